#pragma once
// What the in-level screens and the network error screen send beyond the UI: the analytics of
// their buttons and moments, and the device's Wi-Fi settings. The composition (app/) fills the
// hooks from the platform layer; unfilled, a call does nothing. Every call is announced on
// Calls() as one line ("ui revive time_out", "open Wi-Fi settings"), so a walk can print it.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace Korvane {

struct ScreenReportServices {
  // The UI event of a screen: its scene and its action ("revive", "time_out").
  std::function<void(std::string_view scene, std::string_view action)> UiAction;
  // A screen opened from a source (empty: none).
  std::function<void(std::string_view scene, std::string_view from)> PanelOpen;
  // An action of the game screen ("click_btn_home").
  std::function<void(std::string_view action)> GameUiAction;
  // The network error screen's moment ("shown", "retry", "closed").
  std::function<void(std::string_view moment)> NetworkError;
  std::function<void()> OpenWifiSettings;

  // The services of this process (a test resets them with `= {}`).
  static ScreenReportServices& Current();
};

class ScreenReports {
 public:
  static void UiAction(std::string_view scene, std::string_view action);
  static void PanelOpen(std::string_view scene, std::string_view from);
  static void GameUiAction(std::string_view action);
  static void NetworkError(std::string_view moment);
  static void OpenWifiSettings();
  static engine::Event<const std::string&>& Calls();
};

}  // namespace Korvane
