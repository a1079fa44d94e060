#include "gameplay/world/level_services.h"

#include <map>

#include "engine/io/log.h"

namespace Korvane::LevelServices {

namespace {

struct Hooks {
  std::function<void(std::string_view, std::string_view)> analytics;
  std::function<void(int32_t)> openPanel;
  std::function<void(int32_t, float)> npcTips;
  std::map<std::string, std::string, std::less<>> values;
};

Hooks& State() {
  static Hooks hooks;
  return hooks;
}

}  // namespace

void SetAnalyticsValue(std::string_view key, std::string_view value) {
  State().values.insert_or_assign(std::string(key), std::string(value));
  if (State().analytics) State().analytics(key, value);
}

void SetAnalyticsSink(std::function<void(std::string_view, std::string_view)> sink) {
  State().analytics = std::move(sink);
}

std::string AnalyticsValue(std::string_view key) {
  auto it = State().values.find(key);
  return it == State().values.end() ? std::string() : it->second;
}

void OpenPanel(int32_t panelType) {
  if (State().openPanel) State().openPanel(panelType);
  else engine::Log::Info("level: open panel ", panelType, " (no UI bound)");
}

void SetPanelOpener(std::function<void(int32_t)> opener) { State().openPanel = std::move(opener); }

void ShowNpcTipsById(int32_t languageKey, float seconds) {
  if (State().npcTips) State().npcTips(languageKey, seconds);
  else engine::Log::Info("level: NPC tip ", languageKey, " for ", seconds, " s (no UI bound)");
}

void SetNpcTipsShower(std::function<void(int32_t, float)> shower) {
  State().npcTips = std::move(shower);
}

std::string SceneStyleName(Halden::Excel2Json::Export::EnumSceneStyle style) {
  using Halden::Excel2Json::Export::EnumSceneStyle;
  switch (style) {
    case EnumSceneStyle::Default: return "Default";
    case EnumSceneStyle::Simple: return "Simple";
    case EnumSceneStyle::R5: return "R5";
    case EnumSceneStyle::R6: return "R6";
  }
  return std::to_string(static_cast<int32_t>(style));
}

void ResetLevelServices() { State() = Hooks(); }

}  // namespace Korvane::LevelServices
