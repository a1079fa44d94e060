#pragma once
// The build's store channel. The game is built once per channel; the channel-setting table
// keys its rows on these values.

#include <cstdint>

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
