#pragma once
// The network error screen (`NetworkErrorPanel` on the front-most canvas): a blocking notice
// with a retry button, opened when the game needs the network and has none. Retry reloads the
// connectivity, shows the checking indicator and toast, opens the device's Wi-Fi settings and
// checks again after 3 s of game time: connected, the screen closes; otherwise the retry button
// comes back. At its close OnCloseDone runs once and a pending check is cancelled.

#include <functional>

#include "engine/core/event.h"
#include "framework/timers/timer_manager.h"
#include "ui/framework/ui_panel.h"

namespace Halden::UI::GenerateCode {
class NetWorkErrorPanel;
}

namespace Korvane {

class NetWorkErrorPanelMediator : public UIPanel {
 public:
  static constexpr int32_t kTitleKey = 1008001;
  static constexpr int32_t kDescriptionKey = 1008005;
  static constexpr int32_t kRetryKey = 1008003;
  static constexpr int32_t kCheckingKey = 1008006;
  static constexpr float kRecheckSeconds = 3.f;
  static constexpr const char* kShowClip = "NetWorkErrorPanel_Show";

  void Init() override;
  void OnBtnClick(engine::Button* btn) override;
  void Retry();
  // A re-check waits.
  bool IsChecking() const { return static_cast<bool>(_delay); }

 protected:
  void LoadStaticTxt() override;
  void BeforeShow() override;
  void DoShowLogic() override;
  void AfterHide() override;

 private:
  Halden::UI::GenerateCode::NetWorkErrorPanel* view() const;
  void SetChecking(bool checking);

  Halden::TimerManager::Handle _delay;
  std::function<void()> _onClickClose;
  std::function<void()> _onCloseDone;
  engine::Subscription click_;
};

}  // namespace Korvane
