#pragma once
// Every typed preference the game keeps in the stored settings, one enumeration per value
// type. The member name (not the number) is part of the stored key text, so members are
// never renamed.

#include <cstdint>
#include <string_view>

#include "framework/utils/enum_traits.h"

namespace Halden {

enum class BoolPrefKey : int32_t {
  DynamicObstacle = 0,  // light tones may become dynamic obstacles (debug console)
  is_new_user = 1,      // start-up sent the player into the tutorial level
  pop_up_rate_us = 2,   // the rate-us prompt has been offered
};

enum class IntPrefKey : int32_t {
  PopUpReview = 0,                    // cleared by the daily reset
  NewMotorDeliveryAskPopUpCount = 1,  // level starts since the delivery prompt was shown
  max_level = 2,                      // analytics: songs started for the first time
  user_lifenum = 3,                   // distinct days on which the game was started
  fire_base_version = 4,              // stamp of the cached remote configuration
  usercoin_num_level = 5,             // declared, unused
  sum_coin_from_level = 6,            // running sum of coins from level settlement
  sum_coin_from_ad = 7,               // running sum of coins from the gold shop
  inters_pop_up_times = 8,            // interstitial advert attempts
};

enum class FloatPrefKey : int32_t {
  DynamicObstacleCountWeight = 0,       // share of eligible light tones converted (0..1)
  DynamicObstacleDoubleSideWeight = 1,  // chance of obstacles on both sides (0..1)
};

enum class StringPrefKey : int32_t {
  lastMusicId = 0,            // song of the level last started
  firebaseData = 1,           // cached remote-configuration JSON
  play_queue_with_sort = 2,   // analytics: distinct songs played, sorted
  play_queue = 3,             // analytics: distinct songs played, first-played order, <= 20
  select_queue = 4,           // analytics: the same for songs selected
  last_login_day = 5,         // Unix seconds of the local midnight of the last start
  local_clip_load_queue = 6,  // JSON array of song ids queued for local clip loading
};

enum class StyleTypeKey : int32_t {
  Tone = 0,  // style of the tones (debug console)
};

enum class StyleType : int32_t {
  Default = 0,
  Second = 1,
};

template <>
struct EnumTraits<BoolPrefKey> {
  static constexpr std::string_view kName = "Halden.BoolPrefKey";
  static constexpr EnumEntry<BoolPrefKey> kEntries[] = {
      {BoolPrefKey::DynamicObstacle, "DynamicObstacle"},
      {BoolPrefKey::is_new_user, "is_new_user"},
      {BoolPrefKey::pop_up_rate_us, "pop_up_rate_us"},
  };
};

template <>
struct EnumTraits<IntPrefKey> {
  static constexpr std::string_view kName = "Halden.IntPrefKey";
  static constexpr EnumEntry<IntPrefKey> kEntries[] = {
      {IntPrefKey::PopUpReview, "PopUpReview"},
      {IntPrefKey::NewMotorDeliveryAskPopUpCount, "NewMotorDeliveryAskPopUpCount"},
      {IntPrefKey::max_level, "max_level"},
      {IntPrefKey::user_lifenum, "user_lifenum"},
      {IntPrefKey::fire_base_version, "fire_base_version"},
      {IntPrefKey::usercoin_num_level, "usercoin_num_level"},
      {IntPrefKey::sum_coin_from_level, "sum_coin_from_level"},
      {IntPrefKey::sum_coin_from_ad, "sum_coin_from_ad"},
      {IntPrefKey::inters_pop_up_times, "inters_pop_up_times"},
  };
};

template <>
struct EnumTraits<FloatPrefKey> {
  static constexpr std::string_view kName = "Halden.FloatPrefKey";
  static constexpr EnumEntry<FloatPrefKey> kEntries[] = {
      {FloatPrefKey::DynamicObstacleCountWeight, "DynamicObstacleCountWeight"},
      {FloatPrefKey::DynamicObstacleDoubleSideWeight, "DynamicObstacleDoubleSideWeight"},
  };
};

template <>
struct EnumTraits<StringPrefKey> {
  static constexpr std::string_view kName = "Halden.StringPrefKey";
  static constexpr EnumEntry<StringPrefKey> kEntries[] = {
      {StringPrefKey::lastMusicId, "lastMusicId"},
      {StringPrefKey::firebaseData, "firebaseData"},
      {StringPrefKey::play_queue_with_sort, "play_queue_with_sort"},
      {StringPrefKey::play_queue, "play_queue"},
      {StringPrefKey::select_queue, "select_queue"},
      {StringPrefKey::last_login_day, "last_login_day"},
      {StringPrefKey::local_clip_load_queue, "local_clip_load_queue"},
  };
};

template <>
struct EnumTraits<StyleTypeKey> {
  static constexpr std::string_view kName = "Halden.StyleTypeKey";
  static constexpr EnumEntry<StyleTypeKey> kEntries[] = {
      {StyleTypeKey::Tone, "Tone"},
  };
};

template <>
struct EnumTraits<StyleType> {
  static constexpr std::string_view kName = "Halden.StyleType";
  static constexpr EnumEntry<StyleType> kEntries[] = {
      {StyleType::Default, "Default"},
      {StyleType::Second, "Second"},
  };
};

}  // namespace Halden
