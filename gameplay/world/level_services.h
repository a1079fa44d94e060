#pragma once
// What the level world and its build steps ask of the floors above them and of services built
// elsewhere: analytics values (the platform SDK's analytics helper), opening a screen and
// showing an NPC tip (the UI), and the level flow's settlement of a won level and its retry.
// Each is a hook the composition fills once those exist; until then the calls below answer:
// analytics values are remembered (and readable) but go nowhere, the level's start and result
// reports are dropped, a screen or a tip is only logged, a win or a failure is not settled and
// a retry is not made (each logged).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "data/tables/table_rows.h"
#include "gameplay/input/level_records.h"
#include "gameplay/level/level_messages.h"

namespace Korvane {

struct LevelServices {
  std::function<void(std::string_view key, std::string_view value)> AnalyticsSink;
  // Opens a registered screen by its panel type (Revival is 9).
  std::function<void(int32_t panelType)> PanelOpener;
  // Shows a localised NPC tip for some seconds; a revival closes it early.
  std::function<void(int32_t languageKey, float seconds)> NpcTipsShower;
  // The level flow's settlement of the won level (WinSettlement::Settle).
  std::function<void(const WonLevel& level)> SettleWin;
  // The level flow's settlement of the lost level (coins, experience, the song's record, the
  // result screen).
  std::function<void(const LostLevel& level)> SettleFail;
  // The level flow's retry of the level (GameLogic::RetryLevel).
  std::function<void(RetryFrom from)> RetryLevel;
  // The analytics reports of a level's start and of each of its results (a win, a failure, a
  // retry or leave from the pause screen).
  std::function<void()> LevelStartReporter;
  std::function<void(const SongResultEventReportData& data)> LevelResultReporter;
  // The last analytics value set under each key.
  std::map<std::string, std::string, std::less<>> AnalyticsValues;

  // The services of this process (a test resets them with `= {}`).
  static LevelServices& Current();

  // ---- The calls, with the answers of unset hooks ----
  static void SetAnalyticsValue(std::string_view key, std::string_view value);
  // The last value set under the key (empty when none).
  static std::string AnalyticsValue(std::string_view key);
  static void ReportLevelStart();
  static void ReportLevelResult(const SongResultEventReportData& data);
  static void OpenPanel(int32_t panelType);
  static void ShowNpcTipsById(int32_t languageKey, float seconds);

  // The member name of a scene style ("Default", "Simple", "R5", "R6"; the number otherwise).
  static std::string SceneStyleName(Halden::Excel2Json::Export::EnumSceneStyle style);
};

}  // namespace Korvane
