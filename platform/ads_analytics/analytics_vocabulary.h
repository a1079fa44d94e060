/*
 * Defines ten scoped enumerations in Orvex and, in Halden, one EnumTraits specialisation for each
 * that lists its members beside their texts. The first half fixes the numbers and the second half
 * fixes the spelling; only the matching entries tie the two together. A new member therefore takes
 * two edits, one in the enumeration and one in its table. Callers such as AnalyticsHelper pass
 * members around as typed values, and the string literal in the table holds the text for each.
 * There is no mutable state and no order of calls to keep, since the tables are compile-time
 * constants.
 */
#pragma once
// The analytics vocabulary. Every event, parameter key and most text values are members of
// these enumerations, and a member goes out as its name, letter for letter: the names are a
// wire vocabulary, irregular spellings included (rete_us, level_cosume_name,
// rc_is_sr_toturial, rc_nun_song_num_change, new_user_contine_song_num). The values keep their
// numbers; a reserved number has no member and no name, so it can never be sent (a key/value
// bag refuses it).
//
// C++ keywords cannot be member names, so the members `auto` and `typename` of AnalyticsParam
// are spelled `auto_` and `typename_` in code; their names, the texts that go out, are "auto"
// and "typename".

#include <cstdint>
#include <string_view>

#include "framework/utils/enum_traits.h"

namespace Orvex {

// Analytics event names. 5 is reserved.
enum class AnalyticsEventId : int32_t {
  // Zero is a real member here, with its own entry in the table below. A value-initialised id is
  // therefore `none` and has the text "none"; it is not treated like a reserved number, which has
  // no text at all.
  none = 0,
  first_frame = 1,
  end_frame = 2,
  firebase_suc = 3,
  first_music = 4,
  // The explicit 6 keeps the gap. Left to count on from first_music = 4, this member would become
  // 5, and the ones after it would keep their own written numbers. The underlying type is fixed as
  // int32_t, so casting 5 to this type is legal C++ and compiles, but the result matches no
  // member.
  entry_recommend_fail = 6,
  inters_ad_try = 7,
  ue = 8,
  level = 9,
  consume = 10,
  obtain = 11,
  unlock_motor = 12,
  unlock_pet = 13,
  unlock_skin = 14,
  rate_us = 15,
  pad = 16,
  cdn = 17,
};

// Parameter keys, and text values such as `ue_action` and `level_status` values. 51 to 54 are reserved.
enum class AnalyticsParam : int32_t {
  // Keys and values share this one type, so the compiler can't tell them apart: `level_status` is
  // a key and `win` a value for it, yet either is accepted wherever an AnalyticsParam is taken.
  // ReportEventFlag takes a key and ReportUiAction takes an action, both with this same type, so
  // choosing a member of the right kind is up to the caller.
  none = 0,
  start_music = 1,
  music_25 = 2,
  music_50 = 3,
  music_75 = 4,
  music_100 = 5,
  revive_num = 6,
  is_exception = 7,
  frame = 8,
  suc = 9,
  song_id = 10,
  song_name = 11,
  total_new_songs = 12,
  played_song_list = 13,
  first_enter = 14,
  boss_level_id = 15,
  hard_factor = 16,
  finish_times = 17,
  sky_box = 18,
  boss_attack_time = 19,
  level_heart = 20,
  boss_max_hp = 21,
  boss_hp = 22,
  boss_appear_time = 23,
  boss_disappear_time = 24,
  kill_boss = 25,
  pet_id = 26,
  scene = 27,
  ue_action = 28,
  mode = 29,
  level_id = 30,
  level_name = 31,
  level_time = 32,
  level_consume_num = 33,
  // Spelled without the first "n" of "consume", unlike level_consume_num just above. A search for
  // "consume" finds 33 and misses 34, so look for both spellings when tracing the two keys.
  level_cosume_name = 34,
  level_status = 35,
  loading_time = 36,
  miss_rate = 37,
  complete_rate = 38,
  name = 39,
  num = 40,
  typename_ = 41,
  has_popup = 42,
  reason = 43,
  motor_id = 44,
  skin_id = 45,
  level_reward_num = 46,
  open_from = 47,
  open = 48,
  close = 49,
  click_btn_video = 50,
  // Numbering jumps from 50 to 55 here. From this member on, a member's position in the list is
  // four less than its value: click_btn_home is at position 51 counting from zero and has the
  // value 55, and cdn_time is at 82 with the value 86.
  click_btn_home = 55,
  click_btn_skin = 56,
  click_btn_next_level = 57,
  click_btn_retry = 58,
  click_game_start = 59,
  time_out = 60,
  start = 61,
  win = 62,
  fail = 63,
  manual = 64,
  free = 65,
  auto_ = 66,
  home_recommend = 67,
  home_music = 68,
  buy_motor_coin_not_enough = 69,
  buy_skin_coin_not_enough = 70,
  buy_pet_coin_not_enough = 71,
  scene_style = 72,
  click_btn_close = 73,
  click_star = 74,
  skip_rate_us_shop = 75,
  scene_id = 76,
  pad_name = 77,
  pad_action = 78,
  pad_code = 79,
  pad_message = 80,
  pad_time = 81,
  pad_retry_times = 82,
  has_network = 83,
  cdn_name = 84,
  cdn_action = 85,
  cdn_time = 86,
};

// Values of `scene` in `ue` events. 4 is reserved.
enum class UiEventSource : int32_t {
  // There is no `none` or `unknown` member in this enumeration, and zero means `revive`. A source
  // that was zeroed but never set can't be told from a genuine revival event, so pass the source
  // explicitly.
  revive = 0,
  new_motor_delivery = 1,
  get_coin = 2,
  game_room = 3,
  game = 5,
  get_motor = 6,
  home_recommend = 7,
  home_music = 8,
  home_room = 9,
  // `win` and `fail` are 10 and 11 here but 62 and 63 in AnalyticsParam, while the texts are the
  // same in both. home_recommend and home_music overlap in the same way, as 7 and 8 here against
  // 67 and 68 there. Scoped enumerations don't convert into each other, and a cast through the
  // integer would pick a different name: 10 as an AnalyticsParam is song_id.
  win = 10,
  fail = 11,
  home_music_all_song = 12,
  home_music_new_song = 13,
  home_music_favourite_song = 14,
  rate_us = 15,
};

// Values of `scene` in `level` events.
enum class LevelEntrySource : int32_t {
  // The first three members are in camel case and the rest in lower case, and the texts in the
  // table keep that difference, so a comparison must respect case. Zero is splashRecommend and not
  // `unknown`, which is 7; a default that should mean "not known" has to name `unknown` itself.
  splashRecommend = 0,
  songMain = 1,
  songList = 2,
  again = 3,
  failagain = 4,
  winnext = 5,
  failnext = 6,
  unknown = 7,
  tutorial = 8,
  random_old = 9,
};

// User property names; the rc_ members are also the keys of remote-configuration values reported as user properties. 59 is reserved.
enum class UserPropertyKey : int32_t {
  // Zero is a remote-configuration key in this enumeration, because `none` sits at 55. A
  // value-initialised UserPropertyKey therefore names rc_is_firebase, and code that needs an empty
  // key has to write UserPropertyKey::none.
  rc_is_firebase = 0,
  rc_next_music_sort_id = 1,
  rc_old_player_first_play_song = 2,
  rc_is_open_top_song_sort = 3,
  rc_new_play_song = 4,
  rc_country = 5,
  rc_difficulty_type = 6,
  rc_is_show_build_model = 7,
  rc_is_sr_toturial = 8,
  rc_is_fshow_next = 9,
  rc_is_end_play_music = 10,
  rc_top_song_sort = 11,
  rc_top_song_sort_origin = 12,
  rc_end_panel_down_time = 13,
  rc_game_is_show_banner = 14,
  rc_nun_song_num_change = 15,
  rc_adjacent_abs_per = 16,
  rc_hard_obstacle_factor = 17,
  rc_end_panel_is_show_banner = 18,
  rc_num_moto_gift_show = 19,
  rc_old_user_moto_gift_show = 20,
  rc_festival_song_pos = 21,
  rc_festival_song_sort = 22,
  rc_splash_hard_obstacle_factor = 23,
  rc_old_user_moto_gift_show_inter = 24,
  rc_is_show_other_inter = 25,
  rc_old_user_is_show_home_btn = 26,
  rc_is_show_motor_trail = 27,
  rc_old_user_moto_gift_is_ignore = 28,
  rc_local_max_level_num = 29,
  rc_per_obs_show = 30,
  rc_difficulty_add_factor = 31,
  rc_inter_show_after = 32,
  rc_inters_gap_times_show = 33,
  rc_use_scene_style_v2 = 34,
  rc_use_tone_style_v2 = 35,
  rc_normal_level_max_hard_factor = 36,
  rc_boss_level_hard_factor = 37,
  rc_max_heart_in_normal_level = 38,
  rc_free_unlock_music_percent = 39,
  rc_light_tone_near_generate_ms_factor = 40,
  rc_continue_light_tone_max_count = 41,
  rc_speed_rate = 42,
  rc_settle_coin_factor = 43,
  rc_boss_level_factor = 44,
  rc_boss_appear_normalized = 45,
  rc_boss_appear_normalized_factor = 46,
  rc_boss_appear_normalized_limit = 47,
  rc_boss_disappear_normalized = 48,
  rc_boss_disappear_normalized_factor = 49,
  rc_boss_disappear_normalized_limit = 50,
  // The rc_ prefix is what keeps this text apart from `boss_hp` in AnalyticsParam, and
  // rc_boss_max_hp apart from `boss_max_hp`. Dropping it would give a user property and an event
  // parameter the same name.
  rc_boss_hp = 51,
  rc_boss_hp_factor = 52,
  rc_boss_max_hp = 53,
  rc_ad_newuser_intershow = 54,
  none = 55,
  is_new_user = 56,
  new_user_contine_song_num = 57,
  google_country_code = 58,
  // Follows the reserved 59, so from here on the position in the list is one less than the value:
  // play_queue is at position 59 and has the value 60. Of the three queues AnalyticsHelper keeps,
  // play_queue and select_queue have a member here; the sorted one has none, so no key of this
  // type names it.
  play_queue = 60,
  select_queue = 61,
  user_life_num = 62,
  finish_level = 63,
  user_coin_num_level = 64,
  user_coin_num_buy = 65,
  cur_career_lv = 66,
  motor_num = 67,
  level_total_enter_times = 68,
  level_total_enter_times_with_diff_song = 69,
  level_total_finish_times = 70,
  level_total_finish_times_with_diff_song = 71,
  // The rc_ members start again here, so they don't form one numeric range: they take 0 to 54, 72
  // to 77 and 79 to 82, with device_memory at 78 in between. A test such as "below 55" would miss
  // the later ones; the prefix of the name is the mark that holds for them all.
  rc_close_scene_r5 = 72,
  rc_google_open_rate_us = 73,
  rc_close_settle_back_btn = 74,
  rc_r5_low_mode = 75,
  rc_r6_low_mode = 76,
  rc_rate_us_popup_level = 77,
  device_memory = 78,
  rc_network_check_time = 79,
  rc_new_scene_show_type = 80,
  rc_load_map_id = 81,
  rc_revival_percent = 82,
};

// `name` of `consume` events.
enum class CurrencyType : int32_t {
  // With a single member, zero is both the default and the one valid currency. BuildObtain takes
  // this type as well as ReportConsume, so a second currency would reach both payloads.
  coin = 0,
};

// `scene` of `consume` events.
enum class CoinChangeReason : int32_t {
  // ReportConsume and BuildObtain take their reason as a string and not as this type, so the
  // compiler doesn't hold callers to these members. A misspelled reason would compile; taking the
  // text from the table for this enumeration avoids that.
  unknown = 0,
  failsettle = 1,
  winsettle = 2,
  goldshop_active = 3,
  goldshop_passive = 4,
  grade_award = 5,
  unlocksong = 6,
  unlockskin = 7,
  try_motor = 8,
  three_one = 9,
  buy_role_skin = 10,
  buy_pet = 11,
  level_reward = 12,
  buy_motor = 13,
  // The text is "rete_us", whereas AnalyticsEventId, UiEventSource and MotorUnlockReason spell
  // theirs "rate_us". Anything that matches on the text has to use both forms to cover them all.
  rete_us = 14,
};

// `reason` of the motorbike unlock payload.
enum class MotorUnlockReason : int32_t {
  // The three unlock enumerations share texts but not numbers: `three_one` is 5 here, 3 for pets
  // and 2 for skins, and `shop` is 2, 1 and 0. Keep a stored or passed number together with its
  // type, because 3 means game_shop, three_one or level_reward depending on which enumeration it
  // came from.
  unknown = 0,
  career_reward = 1,
  shop = 2,
  game_shop = 3,
  recommend = 4,
  three_one = 5,
  level_reward = 6,
  rate_us = 7,
};

// `reason` of the pet unlock payload.
enum class PetUnlockReason : int32_t {
  // Zero is `normal`, an ordinary reason, and there is no `unknown` to fall back on as there is
  // for motorbikes.
  normal = 0,
  shop = 1,
  game_shop = 2,
  three_one = 3,
  level_reward = 4,
  ad = 5,
};

// `reason` of the skin unlock payload.
enum class SkinUnlockReason : int32_t {
  // Zero is `shop`, so a reason left at zero reads as a shop unlock.
  shop = 0,
  game_shop = 1,
  three_one = 2,
  level_reward = 3,
};

}  // namespace Orvex

namespace Halden {

// The specialisations stand in Halden because a template can only be specialised in a namespace
// that encloses it, and they come after the enumerations because the entries name their members. A
// specialisation must also be seen before the first use of the traits for that type, so code that
// needs the names has to include this header first.
template <>
struct EnumTraits<Orvex::AnalyticsEventId> {
  using E = Orvex::AnalyticsEventId;
  // A plain literal with a dot, not a C++ qualified name. Renaming the enumeration or its
  // namespace leaves this text as it was, with no error from the compiler.
  static constexpr std::string_view kName = "Orvex.AnalyticsEventId";
  // The compiler rejects an entry whose member no longer exists, but it notices neither a
  // forgotten entry nor a wrong text. Position is not the number either: entry_recommend_fail is
  // at index 5 and has the value 6, so look entries up by value and don't index with the cast id.
  static constexpr EnumEntry<E> kEntries[] = {
      {E::none, "none"},
      {E::first_frame, "first_frame"},
      {E::end_frame, "end_frame"},
      {E::firebase_suc, "firebase_suc"},
      {E::first_music, "first_music"},
      {E::entry_recommend_fail, "entry_recommend_fail"},
      {E::inters_ad_try, "inters_ad_try"},
      {E::ue, "ue"},
      {E::level, "level"},
      {E::consume, "consume"},
      {E::obtain, "obtain"},
      {E::unlock_motor, "unlock_motor"},
      {E::unlock_pet, "unlock_pet"},
      {E::unlock_skin, "unlock_skin"},
      {E::rate_us, "rate_us"},
      {E::pad, "pad"},
      {E::cdn, "cdn"},
  };
};

// The texts are written out by hand, which lets auto_ and typename_ map to "auto" and "typename".
// Generating them from the identifiers would put the trailing underscore into the text.
template <>
struct EnumTraits<Orvex::AnalyticsParam> {
  using E = Orvex::AnalyticsParam;
  static constexpr std::string_view kName = "Orvex.AnalyticsParam";
  static constexpr EnumEntry<E> kEntries[] = {
      {E::none, "none"},
      {E::start_music, "start_music"},
      {E::music_25, "music_25"},
      {E::music_50, "music_50"},
      {E::music_75, "music_75"},
      {E::music_100, "music_100"},
      {E::revive_num, "revive_num"},
      {E::is_exception, "is_exception"},
      {E::frame, "frame"},
      {E::suc, "suc"},
      {E::song_id, "song_id"},
      {E::song_name, "song_name"},
      {E::total_new_songs, "total_new_songs"},
      {E::played_song_list, "played_song_list"},
      {E::first_enter, "first_enter"},
      {E::boss_level_id, "boss_level_id"},
      {E::hard_factor, "hard_factor"},
      {E::finish_times, "finish_times"},
      {E::sky_box, "sky_box"},
      {E::boss_attack_time, "boss_attack_time"},
      {E::level_heart, "level_heart"},
      {E::boss_max_hp, "boss_max_hp"},
      {E::boss_hp, "boss_hp"},
      {E::boss_appear_time, "boss_appear_time"},
      {E::boss_disappear_time, "boss_disappear_time"},
      {E::kill_boss, "kill_boss"},
      {E::pet_id, "pet_id"},
      {E::scene, "scene"},
      {E::ue_action, "ue_action"},
      {E::mode, "mode"},
      {E::level_id, "level_id"},
      {E::level_name, "level_name"},
      {E::level_time, "level_time"},
      {E::level_consume_num, "level_consume_num"},
      {E::level_cosume_name, "level_cosume_name"},
      {E::level_status, "level_status"},
      {E::loading_time, "loading_time"},
      {E::miss_rate, "miss_rate"},
      {E::complete_rate, "complete_rate"},
      {E::name, "name"},
      {E::num, "num"},
      {E::typename_, "typename"},
      {E::has_popup, "has_popup"},
      {E::reason, "reason"},
      {E::motor_id, "motor_id"},
      {E::skin_id, "skin_id"},
      {E::level_reward_num, "level_reward_num"},
      {E::open_from, "open_from"},
      {E::open, "open"},
      {E::close, "close"},
      {E::click_btn_video, "click_btn_video"},
      {E::click_btn_home, "click_btn_home"},
      {E::click_btn_skin, "click_btn_skin"},
      {E::click_btn_next_level, "click_btn_next_level"},
      {E::click_btn_retry, "click_btn_retry"},
      {E::click_game_start, "click_game_start"},
      {E::time_out, "time_out"},
      {E::start, "start"},
      {E::win, "win"},
      {E::fail, "fail"},
      {E::manual, "manual"},
      {E::free, "free"},
      {E::auto_, "auto"},
      {E::home_recommend, "home_recommend"},
      {E::home_music, "home_music"},
      {E::buy_motor_coin_not_enough, "buy_motor_coin_not_enough"},
      {E::buy_skin_coin_not_enough, "buy_skin_coin_not_enough"},
      {E::buy_pet_coin_not_enough, "buy_pet_coin_not_enough"},
      {E::scene_style, "scene_style"},
      {E::click_btn_close, "click_btn_close"},
      {E::click_star, "click_star"},
      {E::skip_rate_us_shop, "skip_rate_us_shop"},
      {E::scene_id, "scene_id"},
      {E::pad_name, "pad_name"},
      {E::pad_action, "pad_action"},
      {E::pad_code, "pad_code"},
      {E::pad_message, "pad_message"},
      {E::pad_time, "pad_time"},
      {E::pad_retry_times, "pad_retry_times"},
      {E::has_network, "has_network"},
      {E::cdn_name, "cdn_name"},
      {E::cdn_action, "cdn_action"},
      {E::cdn_time, "cdn_time"},
  };
};

template <>
struct EnumTraits<Orvex::UiEventSource> {
  using E = Orvex::UiEventSource;
  static constexpr std::string_view kName = "Orvex.UiEventSource";
  // Reserved 4 has no row, so the row at index 4 is `game`, whose value is 5.
  static constexpr EnumEntry<E> kEntries[] = {
      {E::revive, "revive"},
      {E::new_motor_delivery, "new_motor_delivery"},
      {E::get_coin, "get_coin"},
      {E::game_room, "game_room"},
      {E::game, "game"},
      {E::get_motor, "get_motor"},
      {E::home_recommend, "home_recommend"},
      {E::home_music, "home_music"},
      {E::home_room, "home_room"},
      {E::win, "win"},
      {E::fail, "fail"},
      {E::home_music_all_song, "home_music_all_song"},
      {E::home_music_new_song, "home_music_new_song"},
      {E::home_music_favourite_song, "home_music_favourite_song"},
      {E::rate_us, "rate_us"},
  };
};

template <>
struct EnumTraits<Orvex::LevelEntrySource> {
  using E = Orvex::LevelEntrySource;
  static constexpr std::string_view kName = "Orvex.LevelEntrySource";
  static constexpr EnumEntry<E> kEntries[] = {
      {E::splashRecommend, "splashRecommend"},
      {E::songMain, "songMain"},
      {E::songList, "songList"},
      {E::again, "again"},
      {E::failagain, "failagain"},
      {E::winnext, "winnext"},
      {E::failnext, "failnext"},
      {E::unknown, "unknown"},
      {E::tutorial, "tutorial"},
      {E::random_old, "random_old"},
  };
};

template <>
struct EnumTraits<Orvex::UserPropertyKey> {
  using E = Orvex::UserPropertyKey;
  static constexpr std::string_view kName = "Orvex.UserPropertyKey";
  // `none` keeps its place by number, between rc_ad_newuser_intershow and is_new_user, so the rows
  // run in ascending order of value. Don't take the first row for the empty key.
  static constexpr EnumEntry<E> kEntries[] = {
      {E::rc_is_firebase, "rc_is_firebase"},
      {E::rc_next_music_sort_id, "rc_next_music_sort_id"},
      {E::rc_old_player_first_play_song, "rc_old_player_first_play_song"},
      {E::rc_is_open_top_song_sort, "rc_is_open_top_song_sort"},
      {E::rc_new_play_song, "rc_new_play_song"},
      {E::rc_country, "rc_country"},
      {E::rc_difficulty_type, "rc_difficulty_type"},
      {E::rc_is_show_build_model, "rc_is_show_build_model"},
      {E::rc_is_sr_toturial, "rc_is_sr_toturial"},
      {E::rc_is_fshow_next, "rc_is_fshow_next"},
      {E::rc_is_end_play_music, "rc_is_end_play_music"},
      {E::rc_top_song_sort, "rc_top_song_sort"},
      {E::rc_top_song_sort_origin, "rc_top_song_sort_origin"},
      {E::rc_end_panel_down_time, "rc_end_panel_down_time"},
      {E::rc_game_is_show_banner, "rc_game_is_show_banner"},
      {E::rc_nun_song_num_change, "rc_nun_song_num_change"},
      {E::rc_adjacent_abs_per, "rc_adjacent_abs_per"},
      {E::rc_hard_obstacle_factor, "rc_hard_obstacle_factor"},
      {E::rc_end_panel_is_show_banner, "rc_end_panel_is_show_banner"},
      {E::rc_num_moto_gift_show, "rc_num_moto_gift_show"},
      {E::rc_old_user_moto_gift_show, "rc_old_user_moto_gift_show"},
      {E::rc_festival_song_pos, "rc_festival_song_pos"},
      {E::rc_festival_song_sort, "rc_festival_song_sort"},
      {E::rc_splash_hard_obstacle_factor, "rc_splash_hard_obstacle_factor"},
      {E::rc_old_user_moto_gift_show_inter, "rc_old_user_moto_gift_show_inter"},
      {E::rc_is_show_other_inter, "rc_is_show_other_inter"},
      {E::rc_old_user_is_show_home_btn, "rc_old_user_is_show_home_btn"},
      {E::rc_is_show_motor_trail, "rc_is_show_motor_trail"},
      {E::rc_old_user_moto_gift_is_ignore, "rc_old_user_moto_gift_is_ignore"},
      {E::rc_local_max_level_num, "rc_local_max_level_num"},
      {E::rc_per_obs_show, "rc_per_obs_show"},
      {E::rc_difficulty_add_factor, "rc_difficulty_add_factor"},
      {E::rc_inter_show_after, "rc_inter_show_after"},
      {E::rc_inters_gap_times_show, "rc_inters_gap_times_show"},
      {E::rc_use_scene_style_v2, "rc_use_scene_style_v2"},
      {E::rc_use_tone_style_v2, "rc_use_tone_style_v2"},
      {E::rc_normal_level_max_hard_factor, "rc_normal_level_max_hard_factor"},
      {E::rc_boss_level_hard_factor, "rc_boss_level_hard_factor"},
      {E::rc_max_heart_in_normal_level, "rc_max_heart_in_normal_level"},
      {E::rc_free_unlock_music_percent, "rc_free_unlock_music_percent"},
      {E::rc_light_tone_near_generate_ms_factor, "rc_light_tone_near_generate_ms_factor"},
      {E::rc_continue_light_tone_max_count, "rc_continue_light_tone_max_count"},
      {E::rc_speed_rate, "rc_speed_rate"},
      {E::rc_settle_coin_factor, "rc_settle_coin_factor"},
      {E::rc_boss_level_factor, "rc_boss_level_factor"},
      {E::rc_boss_appear_normalized, "rc_boss_appear_normalized"},
      {E::rc_boss_appear_normalized_factor, "rc_boss_appear_normalized_factor"},
      {E::rc_boss_appear_normalized_limit, "rc_boss_appear_normalized_limit"},
      {E::rc_boss_disappear_normalized, "rc_boss_disappear_normalized"},
      {E::rc_boss_disappear_normalized_factor, "rc_boss_disappear_normalized_factor"},
      {E::rc_boss_disappear_normalized_limit, "rc_boss_disappear_normalized_limit"},
      {E::rc_boss_hp, "rc_boss_hp"},
      {E::rc_boss_hp_factor, "rc_boss_hp_factor"},
      {E::rc_boss_max_hp, "rc_boss_max_hp"},
      {E::rc_ad_newuser_intershow, "rc_ad_newuser_intershow"},
      {E::none, "none"},
      {E::is_new_user, "is_new_user"},
      {E::new_user_contine_song_num, "new_user_contine_song_num"},
      {E::google_country_code, "google_country_code"},
      {E::play_queue, "play_queue"},
      {E::select_queue, "select_queue"},
      {E::user_life_num, "user_life_num"},
      {E::finish_level, "finish_level"},
      {E::user_coin_num_level, "user_coin_num_level"},
      {E::user_coin_num_buy, "user_coin_num_buy"},
      {E::cur_career_lv, "cur_career_lv"},
      {E::motor_num, "motor_num"},
      {E::level_total_enter_times, "level_total_enter_times"},
      {E::level_total_enter_times_with_diff_song, "level_total_enter_times_with_diff_song"},
      {E::level_total_finish_times, "level_total_finish_times"},
      {E::level_total_finish_times_with_diff_song, "level_total_finish_times_with_diff_song"},
      {E::rc_close_scene_r5, "rc_close_scene_r5"},
      {E::rc_google_open_rate_us, "rc_google_open_rate_us"},
      {E::rc_close_settle_back_btn, "rc_close_settle_back_btn"},
      {E::rc_r5_low_mode, "rc_r5_low_mode"},
      {E::rc_r6_low_mode, "rc_r6_low_mode"},
      {E::rc_rate_us_popup_level, "rc_rate_us_popup_level"},
      {E::device_memory, "device_memory"},
      {E::rc_network_check_time, "rc_network_check_time"},
      {E::rc_new_scene_show_type, "rc_new_scene_show_type"},
      {E::rc_load_map_id, "rc_load_map_id"},
      {E::rc_revival_percent, "rc_revival_percent"},
  };
};

// One row still makes an array of length one, so code that walks the entries needs no special case
// for this type.
template <>
struct EnumTraits<Orvex::CurrencyType> {
  using E = Orvex::CurrencyType;
  static constexpr std::string_view kName = "Orvex.CurrencyType";
  static constexpr EnumEntry<E> kEntries[] = {
      {E::coin, "coin"},
  };
};

template <>
struct EnumTraits<Orvex::CoinChangeReason> {
  using E = Orvex::CoinChangeReason;
  static constexpr std::string_view kName = "Orvex.CoinChangeReason";
  // Values run from 0 to 14 without a gap, so index and value agree here. That is a result of the
  // present numbering and doesn't hold for the tables with reserved numbers.
  static constexpr EnumEntry<E> kEntries[] = {
      {E::unknown, "unknown"},
      {E::failsettle, "failsettle"},
      {E::winsettle, "winsettle"},
      {E::goldshop_active, "goldshop_active"},
      {E::goldshop_passive, "goldshop_passive"},
      {E::grade_award, "grade_award"},
      {E::unlocksong, "unlocksong"},
      {E::unlockskin, "unlockskin"},
      {E::try_motor, "try_motor"},
      {E::three_one, "three_one"},
      {E::buy_role_skin, "buy_role_skin"},
      {E::buy_pet, "buy_pet"},
      {E::level_reward, "level_reward"},
      {E::buy_motor, "buy_motor"},
      {E::rete_us, "rete_us"},
  };
};

// Turning a text back into a member needs the right table: "three_one" also appears in the coin,
// pet and skin tables, with a different number in each.
template <>
struct EnumTraits<Orvex::MotorUnlockReason> {
  using E = Orvex::MotorUnlockReason;
  static constexpr std::string_view kName = "Orvex.MotorUnlockReason";
  static constexpr EnumEntry<E> kEntries[] = {
      {E::unknown, "unknown"},
      {E::career_reward, "career_reward"},
      {E::shop, "shop"},
      {E::game_shop, "game_shop"},
      {E::recommend, "recommend"},
      {E::three_one, "three_one"},
      {E::level_reward, "level_reward"},
      {E::rate_us, "rate_us"},
  };
};

template <>
struct EnumTraits<Orvex::PetUnlockReason> {
  using E = Orvex::PetUnlockReason;
  static constexpr std::string_view kName = "Orvex.PetUnlockReason";
  static constexpr EnumEntry<E> kEntries[] = {
      {E::normal, "normal"},
      {E::shop, "shop"},
      {E::game_shop, "game_shop"},
      {E::three_one, "three_one"},
      {E::level_reward, "level_reward"},
      {E::ad, "ad"},
  };
};

template <>
struct EnumTraits<Orvex::SkinUnlockReason> {
  using E = Orvex::SkinUnlockReason;
  // All four texts below also occur in the motorbike and pet tables, so this name, and not the
  // entries, is what tells the type apart.
  static constexpr std::string_view kName = "Orvex.SkinUnlockReason";
  static constexpr EnumEntry<E> kEntries[] = {
      {E::shop, "shop"},
      {E::game_shop, "game_shop"},
      {E::three_one, "three_one"},
      {E::level_reward, "level_reward"},
  };
};

}  // namespace Halden
