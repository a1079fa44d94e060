#include "data/save/save_services.h"

#include <chrono>
#include <ctime>

#include "data/save/save_data.h"
#include "data/services/game_services.h"
#include "data/tables/table_helper.h"

namespace Korvane {

namespace {

struct Hooks {
  std::shared_ptr<ISaveAnalytics> analytics;
  std::function<bool()> tutorial;
  std::function<int32_t(int32_t)> playerLevel;
  std::function<int64_t()> clock;
};

Hooks& State() {
  static Hooks hooks;
  return hooks;
}

int64_t SystemNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The experience-table rule: thresholds are the running sums of UpExp in table order.
int32_t TablePlayerLevel(int32_t exp) {
  int32_t level = 1;
  int64_t threshold = 0;
  for (const auto& row : Halden::Excel2Json::Export::TableHelper::AllTables().exp.Data) {
    if (exp >= threshold && row.Id > level) level = row.Id;
    threshold += row.UpExp;
  }
  return level;
}

std::tm LocalTime(int64_t unixSeconds) {
  const auto t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

}  // namespace

void SaveServices::SetAnalytics(std::shared_ptr<ISaveAnalytics> analytics) {
  State().analytics = std::move(analytics);
}
ISaveAnalytics* SaveServices::Analytics() { return State().analytics.get(); }

void SaveServices::SetTutorialLevel1CompletedSource(std::function<bool()> source) {
  State().tutorial = std::move(source);
}
bool SaveServices::IsTutorialLevel1Completed() {
  return State().tutorial ? State().tutorial() : false;
}

void SaveServices::SetPlayerLevelSource(std::function<int32_t(int32_t)> source) {
  State().playerLevel = std::move(source);
}
int32_t SaveServices::PlayerLevel(int32_t exp) {
  return State().playerLevel ? State().playerLevel(exp) : TablePlayerLevel(exp);
}

void SaveServices::SetClock(std::function<int64_t()> clock) { State().clock = std::move(clock); }
int64_t SaveServices::Now() { return State().clock ? State().clock() : SystemNow(); }

void SaveServices::ConnectDataServices() {
  DataServices::SetTotalFinishLevelTimesSource([] { return SaveData::GetTotalFinishLevelTimes(); });
}

void SaveServices::Reset() { State() = Hooks{}; }

int64_t LocalMidnight(int64_t unixSeconds) {
  std::tm local = LocalTime(unixSeconds);
  local.tm_hour = 0;
  local.tm_min = 0;
  local.tm_sec = 0;
  local.tm_isdst = -1;  // let the time zone say whether midnight was summer time
  return static_cast<int64_t>(std::mktime(&local));
}

bool SameLocalDay(int64_t a, int64_t b) {
  const std::tm x = LocalTime(a);
  const std::tm y = LocalTime(b);
  return x.tm_year == y.tm_year && x.tm_mon == y.tm_mon && x.tm_mday == y.tm_mday;
}

}  // namespace Korvane
