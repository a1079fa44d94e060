#pragma once
// What the game data and rules ask of subsystems that are built elsewhere (the save facade,
// the build configuration, the application settings, analytics). Each is a small hook that
// the composition fills once those subsystems exist; until then the defaults below answer,
// which is what a fresh install of a default build would report.

#include <functional>

#include "data/services/app_channel.h"

namespace Korvane::DataServices {

// The player's count of finished levels (the save facade's GetTotalFinishLevelTimes).
// Default: 0, a new player.
int TotalFinishLevelTimes();
void SetTotalFinishLevelTimesSource(std::function<int()> source);

// The build's channel, read on every call: the composition connects the platform layer's
// build configuration (AppConfig::CHANNEL). Until it is connected (the data's own tests):
// Tez, the channel of a new build configuration.
AppChannel BuildChannel();
void SetBuildChannelSource(std::function<AppChannel()> source);

// The application settings' IsAmazonApp flag. Default: false.
bool IsAmazonAppSetting();
void SetAmazonAppSource(std::function<bool()> source);

// The level's boss values that GameConfig hands to analytics for the level start and
// result events. GameConfig writes them; the analytics module reads them (or installs a
// sink to be told at once).
struct BossReportValues {
  float AttackInterval = 0.f;
  float AppearFraction = 0.f;
  float DisappearFraction = 0.f;
};
BossReportValues& BossReport();

// Puts every hook back to its default (tests).
void ResetDataServices();

}  // namespace Korvane::DataServices
