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

// The fixed default texts of the text values.
namespace ABTestTexts {
inline constexpr std::string_view Default = "";              // every text value but two
inline constexpr std::string_view NetworkCheckDefault = "-1";  // rc_network_check_time
inline constexpr std::string_view SceneShowDefault = "";     // rc_new_scene_show_type
inline constexpr std::string_view FirebaseDefault = "";      // FirebaseData before any answer
}  // namespace ABTestTexts

// The analytics user properties, sent by member name.
#define TONERUN_USER_PROPERTY_KEYS(X)                                                          \
  X(rc_is_firebase, 0) X(rc_next_music_sort_id, 1) X(rc_old_player_first_play_song, 2)         \
  X(rc_new_play_song, 4) X(rc_country, 5) X(rc_difficulty_type, 6) X(rc_is_show_build_model, 7) \
  X(rc_is_sr_toturial, 8) X(rc_is_fshow_next, 9) X(rc_is_end_play_music, 10)                   \
  X(rc_top_song_sort, 11) X(rc_top_song_sort_origin, 12) X(rc_end_panel_down_time, 13)         \
  X(rc_game_is_show_banner, 14) X(rc_nun_song_num_change, 15) X(rc_adjacent_abs_per, 16)       \
  X(rc_hard_obstacle_factor, 17) X(rc_end_panel_is_show_banner, 18) X(rc_num_moto_gift_show, 19) \
  X(rc_old_user_moto_gift_show, 20) X(rc_festival_song_pos, 21) X(rc_festival_song_sort, 22)   \
  X(rc_splash_hard_obstacle_factor, 23) X(rc_old_user_moto_gift_show_inter, 24)                \
  X(rc_is_show_other_inter, 25) X(rc_old_user_is_show_home_btn, 26) X(rc_is_show_motor_trail, 27) \
  X(rc_old_user_moto_gift_is_ignore, 28) X(rc_local_max_level_num, 29) X(rc_per_obs_show, 30)  \
  X(rc_difficulty_add_factor, 31) X(rc_inter_show_after, 32) X(rc_inters_gap_times_show, 33)   \
  X(rc_use_scene_style_v2, 34) X(rc_use_tone_style_v2, 35) X(rc_normal_level_max_hard_factor, 36) \
  X(rc_boss_level_hard_factor, 37) X(rc_max_heart_in_normal_level, 38)                         \
  X(rc_free_unlock_music_percent, 39) X(rc_light_tone_near_generate_ms_factor, 40)             \
  X(rc_continue_light_tone_max_count, 41) X(rc_speed_rate, 42) X(rc_settle_coin_factor, 43)    \
  X(rc_boss_level_factor, 44) X(rc_boss_appear_normalized, 45)                                 \
  X(rc_boss_appear_normalized_factor, 46) X(rc_boss_appear_normalized_limit, 47)               \
  X(rc_boss_disappear_normalized, 48) X(rc_boss_disappear_normalized_factor, 49)               \
  X(rc_boss_disappear_normalized_limit, 50) X(rc_boss_hp, 51) X(rc_boss_hp_factor, 52)         \
  X(rc_boss_max_hp, 53) X(rc_ad_newuser_intershow, 54) X(none, 55) X(is_new_user, 56)          \
  X(new_user_contine_song_num, 57) X(google_country_code, 58) X(is_vip, 59) X(play_queue, 60)  \
  X(select_queue, 61) X(user_life_num, 62) X(finish_level, 63) X(user_coin_num_level, 64)      \
  X(user_coin_num_buy, 65) X(cur_career_lv, 66) X(motor_num, 67) X(level_total_enter_times, 68) \
  X(level_total_enter_times_with_diff_song, 69) X(level_total_finish_times, 70)               \
  X(level_total_finish_times_with_diff_song, 71) X(rc_close_scene_r5, 72)                      \
  X(rc_google_open_rate_us, 73) X(rc_close_settle_back_btn, 74) X(rc_r5_low_mode, 75)          \
  X(rc_r6_low_mode, 76) X(rc_rate_us_popup_level, 77) X(device_memory, 78)                     \
  X(rc_network_check_time, 79) X(rc_new_scene_show_type, 80) X(rc_load_map_id, 81)             \
  X(rc_revival_percent, 82)

enum class UserPropertyKey : int32_t {
#define TONERUN_UP_MEMBER(name, number) name = number,
  TONERUN_USER_PROPERTY_KEYS(TONERUN_UP_MEMBER)
#undef TONERUN_UP_MEMBER
};
// The member's name ("rc_speed_rate"); "" for a number that names no member.
std::string_view UserPropertyName(UserPropertyKey key);

// One user property: the name and an integer, a number or a text.
struct UserProperty {
  std::string key;
  engine::Json value;
};
using UserProperties = std::vector<UserProperty>;

// X(type, name, default, read from the remote document, user-property number (-1: not
// reported), scale of the reported value (100: the value x 100 is sent)).
// Two defaults that read as the game's rules: rc_revival_percent 0.7 offers a revival only to a
// death past 70 % of the song; rc_change_dif_2 -2 reads as 6 like -1 (see the level start).
#define TONERUN_AB_TEST_VALUES(X) \
  X(int32_t, rc_is_firebase, -1, true, 0, 1)                                                        \
  X(std::string, rc_next_music_sort_id, std::string(ABTestTexts::Default), true, 1, 1)              \
  X(std::string, rc_old_player_first_play_song, std::string(ABTestTexts::Default), true, 2, 1)      \
  X(int32_t, rc_is_open_top_song_sort, -1, false, -1, 1)                                            \
  X(int32_t, rc_new_play_song, -1, true, 4, 1)                                                      \
  X(std::string, rc_country, std::string(ABTestTexts::Default), true, 5, 1)                         \
  X(std::string, rc_difficulty_type, std::string(ABTestTexts::Default), true, 6, 1)                 \
  X(std::string, rc_is_show_build_model, std::string(ABTestTexts::Default), true, 7, 1)             \
  X(std::string, rc_is_sr_toturial, std::string(ABTestTexts::Default), true, 8, 1)                  \
  X(std::string, rc_is_fshow_next, std::string(ABTestTexts::Default), true, 9, 1)                   \
  X(std::string, rc_is_end_play_music, std::string(ABTestTexts::Default), true, 10, 1)              \
  X(int32_t, rc_change_dif_1, -1, true, -1, 1)                                                      \
  X(int32_t, rc_change_dif_2, -2, true, -1, 1)                                                      \
  X(std::string, rc_top_song_sort_origin, std::string(ABTestTexts::Default), true, 12, 1)           \
  X(int32_t, rc_end_panel_down_time, -1, true, 13, 1)                                               \
  X(std::string, rc_game_is_show_banner, std::string(ABTestTexts::Default), true, 14, 1)            \
  X(int32_t, rc_nun_song_num_change, -1, true, 15, 1)                                               \
  X(float, rc_adjacent_abs_per, -1.f, true, 16, 100)                                                \
  X(float, rc_hard_obstacle_factor, -1.f, true, 17, 100)                                            \
  X(std::string, rc_end_panel_is_show_banner, std::string(ABTestTexts::Default), true, 18, 1)       \
  X(int32_t, rc_num_moto_gift_show, -1, true, 19, 1)                                                \
  X(std::string, rc_old_user_moto_gift_show, std::string(ABTestTexts::Default), true, 20, 1)        \
  X(std::string, rc_festival_song_pos, std::string(ABTestTexts::Default), true, 21, 1)              \
  X(std::string, rc_festival_song_sort, std::string(ABTestTexts::Default), true, 22, 1)             \
  X(double, rc_splash_hard_obstacle_factor, -1.0, true, 23, 100)                                    \
  X(std::string, rc_old_user_moto_gift_show_inter, std::string(ABTestTexts::Default), false, -1, 1) \
  X(std::string, rc_is_show_other_inter, std::string(ABTestTexts::Default), true, 25, 1)            \
  X(std::string, rc_old_user_is_show_home_btn, std::string(ABTestTexts::Default), true, 26, 1)      \
  X(std::string, rc_is_show_motor_trail, std::string(ABTestTexts::Default), true, 27, 1)            \
  X(std::string, rc_old_user_moto_gift_is_ignore, std::string(ABTestTexts::Default), true, 28, 1)   \
  X(int32_t, rc_local_max_level_num, -1, true, 29, 1)                                               \
  X(int32_t, rc_inter_show_after, 0, true, 32, 1)                                                   \
  X(int32_t, rc_inters_gap_times_show, 0, true, 33, 1)                                              \
  X(int32_t, rc_use_scene_style_v2, 0, true, 34, 1)                                                 \
  X(int32_t, rc_use_tone_style_v2, 0, true, 35, 1)                                                  \
  X(int32_t, rc_max_heart_in_normal_level, -1, true, 38, 1)                                         \
  X(float, rc_free_unlock_music_percent, 0.f, true, 39, 100)                                        \
  X(float, rc_light_tone_near_generate_ms_factor, -1.f, true, 40, 1)                                \
  X(int32_t, rc_continue_light_tone_max_count, -1, true, 41, 1)                                     \
  X(int32_t, rc_speed_rate, -1, true, 42, 1)                                                        \
  X(int32_t, rc_settle_coin_factor, -1, true, 43, 1)                                                \
  X(int32_t, rc_boss_level_factor, 3, true, 44, 1)                                                  \
  X(float, rc_boss_appear_normalized, -1.f, true, 45, 100)                                          \
  X(float, rc_boss_appear_normalized_factor, -1.f, true, 46, 100)                                   \
  X(float, rc_boss_appear_normalized_limit, -1.f, true, 47, 100)                                    \
  X(float, rc_boss_disappear_normalized, -1.f, true, 48, 100)                                       \
  X(float, rc_boss_disappear_normalized_factorboss, -1.f, false, -1, 1)                             \
  X(float, rc_boss_disappear_normalized_limit, -1.f, true, 50, 100)                                 \
  X(int32_t, rc_boss_hp, -1, true, 51, 1)                                                           \
  X(float, rc_boss_hp_factor, -1.f, true, 52, 100)                                                  \
  X(int32_t, rc_boss_max_hp, -1, true, 53, 1)                                                       \
  X(int32_t, rc_close_scene_r5, -1, true, 72, 1)                                                    \
  X(int32_t, rc_google_open_rate_us, -1, true, 73, 1)                                               \
  X(int32_t, rc_ad_newuser_intershow, -1, false, -1, 1)                                             \
  X(int32_t, rc_close_settle_back_btn, -1, true, 74, 1)                                             \
  X(int32_t, rc_r5_low_mode, -1, true, 75, 1)                                                       \
  X(int32_t, rc_r6_low_mode, -1, true, 76, 1)                                                       \
  X(int32_t, rc_rate_us_popup_level, -1, true, 77, 1)                                               \
  X(std::string, rc_network_check_time, std::string(ABTestTexts::NetworkCheckDefault), true, 79, 1) \
  X(double, rc_per_obs_show, -1.0, true, 30, 100)                                                   \
  X(double, rc_difficulty_add_factor, static_cast<double>(0.01f), true, 31, 100)                    \
  X(double, rc_normal_level_max_hard_factor, static_cast<double>(0.02f), true, 36, 100)             \
  X(double, rc_boss_level_hard_factor, static_cast<double>(0.02f), true, 37, 100)                   \
  X(float, rc_boss_disappear_normalized_factor, -1.f, true, 49, 100)                                \
  X(std::string, rc_new_scene_show_type, std::string(ABTestTexts::SceneShowDefault), true, 80, 1)   \
  X(float, rc_revival_percent, 0.7f, true, 82, 1)

class ABTest {
 public:
  // The raw text of the last remote answer (empty before one).
  std::string FirebaseData = std::string(ABTestTexts::FirebaseDefault);
#define TONERUN_AB_FIELD(type, name, fallback, remote, property, scale) type name = fallback;
  TONERUN_AB_TEST_VALUES(TONERUN_AB_FIELD)
#undef TONERUN_AB_FIELD

  static bool HasInstance();
  // The holder, made on first use.
  static ABTest& Instance();
  static void ClearInstance();

  // Takes the known members of a remote document (an object of name → value). Returns the
  // names whose values were refused (left at their defaults); unknown names are ignored.
  // Only the values read from the remote document are taken; an absent name or an empty text
  // leaves the value as it is.
  std::vector<std::string> Load(const engine::Json& remote);
  std::vector<std::string> ApplyRemoteConfig(const engine::Json& remote) { return Load(remote); }
  // The values reported as user properties, in declaration order: integers and texts as they
  // are, numbers times their scale (in single precision for float values).
  UserProperties UserPropertyValues() const;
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
