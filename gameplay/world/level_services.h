#pragma once
// What the level world and its build steps ask of subsystems built elsewhere: analytics
// values (the platform SDK's analytics helper), opening a screen and showing an NPC tip (the
// UI). Each is a hook the composition fills once those subsystems exist; until then the
// defaults below answer: analytics values are remembered (and readable) but go nowhere, a
// screen or a tip is only logged.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/tables/table_rows.h"

namespace Korvane::LevelServices {

// ---- Analytics ----
void SetAnalyticsValue(std::string_view key, std::string_view value);
void SetAnalyticsSink(std::function<void(std::string_view key, std::string_view value)> sink);
// The last value set under the key (empty when none).
std::string AnalyticsValue(std::string_view key);

// ---- UI ----
// Opens a registered screen by its panel type (Revival is 9).
void OpenPanel(int32_t panelType);
void SetPanelOpener(std::function<void(int32_t)> opener);
// Shows a localised NPC tip for some seconds; a revival closes it early.
void ShowNpcTipsById(int32_t languageKey, float seconds);
void SetNpcTipsShower(std::function<void(int32_t, float)> shower);

// The member name of a scene style ("Default", "Simple", "R5", "R6"; the number otherwise).
std::string SceneStyleName(Halden::Excel2Json::Export::EnumSceneStyle style);

// Puts every hook back to its default and forgets the analytics values (tests).
void ResetLevelServices();

}  // namespace Korvane::LevelServices
