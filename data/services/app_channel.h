#pragma once
// The build's store channel. The game is built once per channel (the build configuration
// names it); the channel-setting table keys its rows on these values. The one definition of
// the channel vocabulary: the platform layer's configuration reads and writes these names.

#include <cstdint>

#include "framework/utils/enum_traits.h"

namespace Korvane {

enum class AppChannel : int32_t {
  Tez = 1,
  Google = 2,
  IOSInland = 3,
  IOSOverseas = 4,
  ByteDanceMiniGame = 5,
  Test = 6,
  WeChat = 7,
  ByteDanceMiniGameIOS = 8,
  OppoMini = 9,
  VivoMini = 10,
  PavliGoogle = 11,
  WeChat_ASC = 12,
  Vivo_ASC = 13,
  Oppo_ASC = 14,
  WeChat_TREL = 15,
  Vivo_TREL = 16,
  Oppo_TREL = 17,
  Douyin_TREL_Android = 18,
  Douyin_TREL_IOS = 19,
  IOS_VOSK_China = 20,
  IOS_VOSK_Sea = 21,
  Android_Light = 22,
  Kuaishou_TREL_Android = 23,
};

}  // namespace Korvane

namespace Halden {

template <>
struct EnumTraits<Korvane::AppChannel> {
  using E = Korvane::AppChannel;
  static constexpr std::string_view kName = "Korvane.AppChannel";
  static constexpr EnumEntry<E> kEntries[] = {
      {E::Tez, "Tez"},
      {E::Google, "Google"},
      {E::IOSInland, "IOSInland"},
      {E::IOSOverseas, "IOSOverseas"},
      {E::ByteDanceMiniGame, "ByteDanceMiniGame"},
      {E::Test, "Test"},
      {E::WeChat, "WeChat"},
      {E::ByteDanceMiniGameIOS, "ByteDanceMiniGameIOS"},
      {E::OppoMini, "OppoMini"},
      {E::VivoMini, "VivoMini"},
      {E::PavliGoogle, "PavliGoogle"},
      {E::WeChat_ASC, "WeChat_ASC"},
      {E::Vivo_ASC, "Vivo_ASC"},
      {E::Oppo_ASC, "Oppo_ASC"},
      {E::WeChat_TREL, "WeChat_TREL"},
      {E::Vivo_TREL, "Vivo_TREL"},
      {E::Oppo_TREL, "Oppo_TREL"},
      {E::Douyin_TREL_Android, "Douyin_TREL_Android"},
      {E::Douyin_TREL_IOS, "Douyin_TREL_IOS"},
      {E::IOS_VOSK_China, "IOS_VOSK_China"},
      {E::IOS_VOSK_Sea, "IOS_VOSK_Sea"},
      {E::Android_Light, "Android_Light"},
      {E::Kuaishou_TREL_Android, "Kuaishou_TREL_Android"},
  };
};

}  // namespace Halden
