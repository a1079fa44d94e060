/*
 * Passes the level's analytics, reports, panels and tips to callbacks held in one shared object.
 * Each callback is optional: without one, reports are dropped silently, while panel and tip
 * requests go to the log. Analytics values are also stored, so they can be read back with no sink
 * bound.
 */
#include "gameplay/world/level_services.h"

#include "engine/io/log.h"

namespace Korvane {

LevelServices& LevelServices::Current() {
  static LevelServices services;
  return services;
}

void LevelServices::SetAnalyticsValue(std::string_view key, std::string_view value) {
  LevelServices& s = Current();
  // Stored before the sink is called, so a sink that reads the key back gets the new value; a
  // repeated key keeps the last one.
  s.AnalyticsValues.insert_or_assign(std::string(key), std::string(value));
  if (s.AnalyticsSink) s.AnalyticsSink(key, value);
}

std::string LevelServices::AnalyticsValue(std::string_view key) {
  const LevelServices& s = Current();
  auto it = s.AnalyticsValues.find(key);
  // An absent key reads the same as a key stored with an empty value.
  return it == s.AnalyticsValues.end() ? std::string() : it->second;
}

void LevelServices::ReportLevelStart() {
  if (const LevelServices& s = Current(); s.LevelStartReporter) s.LevelStartReporter();
}

void LevelServices::ReportLevelResult(const SongResultEventReportData& data) {
  if (const LevelServices& s = Current(); s.LevelResultReporter) s.LevelResultReporter(data);
}

void LevelServices::OpenPanel(int32_t panelType) {
  const LevelServices& s = Current();
  if (s.PanelOpener) s.PanelOpener(panelType);
  else engine::Log::Info("level: open panel ", panelType, " (no UI bound)");
}

void LevelServices::ShowNpcTipsById(int32_t languageKey, float seconds) {
  const LevelServices& s = Current();
  if (s.NpcTipsShower) s.NpcTipsShower(languageKey, seconds);
  else engine::Log::Info("level: NPC tip ", languageKey, " for ", seconds, " s (no UI bound)");
}

std::string LevelServices::SceneStyleName(Halden::Excel2Json::Export::EnumSceneStyle style) {
  using Halden::Excel2Json::Export::EnumSceneStyle;
  switch (style) {
    case EnumSceneStyle::Default: return "Default";
    case EnumSceneStyle::Simple: return "Simple";
    case EnumSceneStyle::R5: return "R5";
    case EnumSceneStyle::R6: return "R6";
  }
  // Reached by a value outside the four named styles, which becomes its decimal number.
  return std::to_string(static_cast<int32_t>(style));
}

}  // namespace Korvane
