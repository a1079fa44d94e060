#include "data/services/game_services.h"

namespace Korvane::DataServices {
namespace {

struct Hooks {
  std::function<int()> finishTimes;
  std::function<AppChannel()> channel;
  std::function<bool()> amazon;
  BossReportValues boss;
};

Hooks& State() {
  static Hooks hooks;
  return hooks;
}

}  // namespace

int TotalFinishLevelTimes() { return State().finishTimes ? State().finishTimes() : 0; }
void SetTotalFinishLevelTimesSource(std::function<int()> source) {
  State().finishTimes = std::move(source);
}

AppChannel BuildChannel() { return State().channel ? State().channel() : AppChannel::Tez; }
void SetBuildChannelSource(std::function<AppChannel()> source) {
  State().channel = std::move(source);
}

bool IsAmazonAppSetting() { return State().amazon ? State().amazon() : false; }
void SetAmazonAppSource(std::function<bool()> source) { State().amazon = std::move(source); }

BossReportValues& BossReport() { return State().boss; }

void ResetDataServices() { State() = Hooks{}; }

}  // namespace Korvane::DataServices
