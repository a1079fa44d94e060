/*
 * Answers the save's questions about tutorial progress, player level and time from hooks held in
 * one process-wide object, with a local default for each unset hook. Hooks are looked up on every
 * call, so replacing one takes effect at once. The calendar helpers work in the device's time
 * zone.
 */
#include "data/save/save_services.h"

#include <chrono>
#include <ctime>

#include "data/save/save_data.h"
#include "data/services/game_services.h"
#include "data/tables/table_helper.h"

namespace Korvane {

namespace {

int64_t SystemNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The experience-table rule: thresholds are the running sums of UpExp in table order.
int32_t TablePlayerLevel(int32_t exp) {
  int32_t level = 1;
  int64_t threshold = 0;
  // With UpExp 100 then 200 for levels 1 and 2, exp 150 reaches threshold 100 but not 300, giving
  // level 2. Negative exp stays at 1.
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

SaveServices& SaveServices::Current() {
  static SaveServices services;
  return services;
}

bool SaveServices::IsTutorialLevel1Completed() {
  const SaveServices& s = Current();
  return s.TutorialLevel1CompletedSource ? s.TutorialLevel1CompletedSource() : false;
}

int32_t SaveServices::PlayerLevel(int32_t exp) {
  const SaveServices& s = Current();
  return s.PlayerLevelSource ? s.PlayerLevelSource(exp) : TablePlayerLevel(exp);
}

int64_t SaveServices::Now() {
  const SaveServices& s = Current();
  return s.Clock ? s.Clock() : SystemNow();
}

void SaveServices::ConnectDataServices() {
  // Captures nothing and reads the total at each call, so later wins are counted.
  DataServices::Current().TotalFinishLevelTimesSource = [] { return SaveData::GetTotalFinishLevelTimes(); };
}

int64_t LocalMidnight(int64_t unixSeconds) {
  std::tm local = LocalTime(unixSeconds);
  local.tm_hour = 0;
  local.tm_min = 0;
  local.tm_sec = 0;
  local.tm_isdst = -1;  // let the time zone say whether midnight was summer time
  return static_cast<int64_t>(std::mktime(&local));
}

// Compares calendar fields because a local day can last 23 or 25 hours when clocks change.
bool SameLocalDay(int64_t a, int64_t b) {
  const std::tm x = LocalTime(a);
  const std::tm y = LocalTime(b);
  return x.tm_year == y.tm_year && x.tm_mon == y.tm_mon && x.tm_mday == y.tm_mday;
}

}  // namespace Korvane
