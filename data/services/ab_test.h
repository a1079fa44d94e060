#pragma once
// The remote-configuration holder: the values the remote configuration may set, each declared
// once with its type and its value when the remote configuration does not set it. The start-up
// step reads the remote document into it; the game rules read it afterwards.
//
// Remote values arrive as JSON numbers or as texts. Texts are parsed with the invariant number
// format (a '.' decimal point, no digit grouping, whatever the device's locale); a value that
// does not parse, or does not fit its type, leaves the field at its default.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/json.h"

namespace Korvane {

// X(type, name, default when unset)
// Two defaults that read as the game's rules: rc_revival_percent 0.7 offers a revival only to a
// death past 70 % of the song; rc_change_dif_2 -2 is not the -1 that the by-position difficulty
// replaces by 6, so with that rule and no remote value every song from position 3 on is Hard.
#define TONERUN_AB_TEST_VALUES(X)                                       \
  X(float, rc_light_tone_near_generate_ms_factor, -1.f)                 \
  X(int32_t, rc_continue_light_tone_max_count, -1)                      \
  X(int32_t, rc_speed_rate, -1)                                         \
  X(int32_t, rc_settle_coin_factor, -1)                                 \
  X(int32_t, rc_boss_level_factor, 3)                                   \
  X(float, rc_boss_appear_normalized, -1.f)                             \
  X(float, rc_boss_appear_normalized_factor, -1.f)                      \
  X(float, rc_boss_appear_normalized_limit, -1.f)                       \
  X(float, rc_boss_disappear_normalized, -1.f)                          \
  X(float, rc_boss_disappear_normalized_factor, -1.f)                   \
  X(float, rc_boss_disappear_normalized_limit, -1.f)                    \
  X(int32_t, rc_boss_hp, -1)                                            \
  X(float, rc_boss_hp_factor, -1.f)                                     \
  X(int32_t, rc_boss_max_hp, -1)                                        \
  X(int32_t, rc_close_scene_r5, -1)                                     \
  X(int32_t, rc_google_open_rate_us, -1)                                \
  X(int32_t, rc_rate_us_popup_level, -1)                                \
  X(int32_t, rc_local_max_level_num, -1)                                \
  X(int32_t, rc_inter_show_after, 0)                                    \
  X(int32_t, rc_inters_gap_times_show, 0)                               \
  X(int32_t, rc_ad_newuser_intershow, -1)                               \
  X(float, rc_revival_percent, 0.7f)                                    \
  X(double, rc_splash_hard_obstacle_factor, -1.0)                       \
  X(double, rc_difficulty_add_factor, static_cast<double>(0.01f))       \
  X(double, rc_normal_level_max_hard_factor, static_cast<double>(0.02f)) \
  X(double, rc_boss_level_hard_factor, static_cast<double>(0.02f))      \
  X(double, rc_per_obs_show, -1.0)                                      \
  X(std::string, rc_top_song_sort_origin, std::string())                \
  X(int32_t, rc_r6_low_mode, -1)                                        \
  X(std::string, rc_country, std::string())                             \
  X(std::string, rc_new_scene_show_type, std::string())                 \
  X(int32_t, rc_max_heart_in_normal_level, -1)                          \
  X(std::string, rc_is_sr_toturial, std::string())                      \
  X(std::string, rc_difficulty_type, std::string())                     \
  X(int32_t, rc_change_dif_1, -1)                                       \
  X(int32_t, rc_change_dif_2, -2)                                       \
  X(int32_t, rc_num_moto_gift_show, -1)                                 \
  X(std::string, rc_old_user_moto_gift_is_ignore, std::string())        \
  X(std::string, rc_old_user_moto_gift_show, std::string())

class ABTest {
 public:
#define TONERUN_AB_FIELD(type, name, fallback) type name = fallback;
  TONERUN_AB_TEST_VALUES(TONERUN_AB_FIELD)
#undef TONERUN_AB_FIELD

  static bool HasInstance();
  // The holder, made on first use.
  static ABTest& Instance();
  static void ClearInstance();

  // Takes the known members of a remote document (an object of name → value). Returns the
  // names whose values were refused (left at their defaults); unknown names are ignored.
  std::vector<std::string> Load(const engine::Json& remote);
  // One value given as text; false (and the field unchanged) when the name is unknown or the
  // text does not parse as the field's type.
  bool SetValue(std::string_view name, std::string_view text);
};

// Invariant-format parsing of remote texts; surrounding white space is allowed, anything else
// after the number is not. Non-finite numbers are refused.
bool ParseInvariant(std::string_view text, int32_t& out);
bool ParseInvariant(std::string_view text, float& out);
bool ParseInvariant(std::string_view text, double& out);

}  // namespace Korvane
