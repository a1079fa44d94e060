/*
 * Every report builds its line of text and raises it on Calls() before it looks up its hook, so
 * listeners hear of a call whether or not a hook is set.
 */
#include "ui/screens/game/screen_reports.h"

namespace Korvane {

ScreenReportServices& ScreenReportServices::Current() {
  // Built on the first call, so another file's static initialiser can fill the hooks without
  // meeting an unbuilt object.
  static ScreenReportServices services;
  return services;
}

engine::Event<const std::string&>& ScreenReports::Calls() {
  static engine::Event<const std::string&> calls;
  return calls;
}

void ScreenReports::UiAction(std::string_view scene, std::string_view action) {
  Calls().Raise("ui " + std::string(scene) + " " + std::string(action));
  if (const auto& hook = ScreenReportServices::Current().UiAction) hook(scene, action);
}

void ScreenReports::PanelOpen(std::string_view scene, std::string_view from) {
  // An empty source drops the tail: scene "shop" gives "opened shop", and with source "home" it
  // gives "opened shop from home".
  Calls().Raise("opened " + std::string(scene) + (from.empty() ? "" : " from " + std::string(from)));
  if (const auto& hook = ScreenReportServices::Current().PanelOpen) hook(scene, from);
}

void ScreenReports::GameUiAction(std::string_view action) {
  Calls().Raise("game ui " + std::string(action));
  if (const auto& hook = ScreenReportServices::Current().GameUiAction) hook(action);
}

void ScreenReports::NetworkError(std::string_view moment) {
  Calls().Raise("network error " + std::string(moment));
  if (const auto& hook = ScreenReportServices::Current().NetworkError) hook(moment);
}

void ScreenReports::OpenWifiSettings() {
  Calls().Raise("open Wi-Fi settings");
  if (const auto& hook = ScreenReportServices::Current().OpenWifiSettings) hook();
}

}  // namespace Korvane
