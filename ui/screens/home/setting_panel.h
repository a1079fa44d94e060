#pragma once
// The settings screen: the control sensitivity, the music and sound volumes, vibration on or
// off and the language, with the application's version. The values live in the local settings
// and the language manager; every showing reads them again, and hiding writes the settings to
// storage. Each slider's value text follows the slider as it moves. While open it shows a
// native ad (or the banner) and schedules one interstitial attempt.

#include <string>
#include <utility>
#include <vector>

#include "data/localisation/language_manager.h"
#include "engine/core/event.h"
#include "framework/timers/timer_manager.h"
#include "ui/framework/ui_panel.h"
#include "ui/views/home_views.h"

namespace Korvane {

class SettingPanelMediator : public UIPanel {
 public:
  // The language list, in its order.
  static const std::vector<std::pair<LanguageType, std::string>>& LanguageNames();
  // The show clip played on the screen's animation.
  static constexpr const char* ShowClip = "Popup_Show";

  void Init() override;
  void OnBtnClick(engine::Button* btn) override;

  // A slider's value as its text shows it: "30%".
  static std::string ValueText(float value);

 protected:
  void BeforeShow() override;
  void DoShowLogic() override;
  void OnLanguageChanged() override;
  void LoadStaticTxt() override;
  void AfterHide() override;

 private:
  Halden::UI::GenerateCode::SettingPanel* view() const;
  void RefreshSensitivity();
  void RefreshMusicVolume();
  void RefreshSoundVolume();
  void RefreshVibration();
  void RefreshLanguage();
  void BindControls();
  void UnbindControls();

  Halden::TimerManager::Handle interstitialTimer_;
  std::vector<engine::Subscription> clicks_;
  engine::Subscription sensitivity_, music_, sound_, language_;
};

}  // namespace Korvane
