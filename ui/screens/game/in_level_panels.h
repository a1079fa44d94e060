#pragma once
// The screens that interrupt or follow a run:
//   pause        game time stands (time scale 0) while it shows; its clips run on unscaled
//                time. Continue plays the hide clip, closes, then notices GameResume; Replay
//                notices OnPauseRetry, closes, then GameRetry(Pause). Replay is not offered in
//                the tutorial level.
//   revival      three seconds of game time, the bar draining; the video button holds the count
//                and offers a rewarded video (or the wait-for-video screen): success closes and
//                notices GameRevivel once, failure lets the count run on from the time left;
//                reaching 0 reports time_out and notices GameFail once.
//   boss notice  a one-button announcement of a coming boss level; its button closes the
//                screen, then runs OnNext once.

#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "framework/timers/timer_manager.h"
#include "ui/framework/ui_panel.h"

namespace Halden::UI::GenerateCode {
class PausePanel;
class RevivalPanel_v2;
class BossNotificationPanel;
}  // namespace Halden::UI::GenerateCode

namespace Korvane {

class PausePanelMediator : public UIPanel {
 public:
  static constexpr const char* UI_PasuePanel_Show = "UI_PasuePanel_Show";
  static constexpr const char* UI_PasuePanel_Hide = "UI_PasuePanel_Hide";
  static constexpr int32_t kContinueKey = 1010003;
  static constexpr int32_t kReplayKey = 1010002;

  void Init() override;
  void OnContinue();
  void OnReplay();
  // The hide clip is playing: Continue was pressed and the close comes at its end.
  bool IsLeaving() const { return static_cast<bool>(hideDone_); }

 protected:
  void LoadStaticTxt() override;
  void BeforeShow() override;
  void DoShowLogic() override;
  void AfterHide() override;

 private:
  Halden::UI::GenerateCode::PausePanel* view() const;
  // Plays the clip on unscaled time; `done` runs once when it has ended.
  void PlayClip(const char* name, std::function<void()> done);

  std::vector<engine::Subscription> clicks_;
  Halden::TimerManager::Handle hideDone_;
};

class RevivalPanelMediator : public UIPanel {
 public:
  static constexpr int32_t kReviveKey = 1016001;

  void Init() override;
  void OnBtnClick(engine::Button* btn) override;

  float TimeLeft() const { return timeLeft_; }
  bool IsRunning() const { return running_; }

 protected:
  void LoadStaticTxt() override;
  void BeforeShow() override;
  void AfterHide() override;

 private:
  Halden::UI::GenerateCode::RevivalPanel_v2* view() const;
  void Tick();
  void RefreshBar();
  void TimeOut();
  void Revive();
  void Resume();

  float timeLeft_ = 0.f;
  bool running_ = false;
  // One offer of this showing is answered at most once (a late video answer after the close
  // does nothing).
  uint32_t showing_ = 0;
  std::vector<engine::Subscription> clicks_;
  engine::Subscription tick_;
};

class BossNotificationPanelMediator : public UIPanel {
 public:
  static constexpr int32_t kButtonKey = 1026001;

  void Init() override;
  void OnBtnClick(engine::Button* btn) override;
  // The press of its button.
  void Accept();
  // Raised once the notice is shown (the headless player answers it).
  static engine::Event<BossNotificationPanelMediator&>& Shown();

 protected:
  void LoadStaticTxt() override;
  void BeforeShow() override;
  void DoShowLogic() override;
  void AfterShow() override;
  void AfterHide() override;

 private:
  Halden::UI::GenerateCode::BossNotificationPanel* view() const;

  std::function<void()> next_;
  engine::Subscription click_;
};

}  // namespace Korvane
