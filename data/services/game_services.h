#pragma once
// What the game data and rules ask of subsystems that are built elsewhere (the save facade,
// the build configuration, the application settings, analytics). Each is a small hook that
// the composition fills once those subsystems exist; until then the calls below answer what a
// fresh install of a default build would report.

#include <functional>

#include "data/services/app_channel.h"

namespace Korvane {

// The level's boss values that GameConfig hands to analytics for the level start and
// result events. GameConfig writes them; the analytics module reads them.
struct BossReportValues {
  float AttackInterval = 0.f;
  float AppearFraction = 0.f;
  float DisappearFraction = 0.f;
};

struct DataServices {
  // The player's count of finished levels (the save facade's GetTotalFinishLevelTimes).
  std::function<int()> TotalFinishLevelTimesSource;
  // The build's channel, read on every call: the composition connects the platform layer's
  // build configuration (AppConfig::CHANNEL).
  std::function<AppChannel()> BuildChannelSource;
  // The application settings' IsAmazonApp flag.
  std::function<bool()> AmazonAppSource;
  BossReportValues BossValues;

  // The services of this process (a test resets them with `= {}`).
  static DataServices& Current();

  // ---- The calls, with the answers of unset hooks ----
  // Default: 0, a new player.
  static int TotalFinishLevelTimes();
  // Default (the data's own tests): Tez, the channel of a new build configuration.
  static AppChannel BuildChannel();
  // Default: false.
  static bool IsAmazonAppSetting();
  static BossReportValues& BossReport() { return Current().BossValues; }
};

}  // namespace Korvane
