#pragma once
// The notice popups the shortcuts open to tell the player something: the message toast, the
// loading tips, the guide's tips and the wait for a rewarded video. The toast, the tips and the
// video wait open themselves through the screen template (never through the manager), so
// opening one closes no other screen.
//
//   Message      opened on first use, then stays open; each message restarts its clip; it
//                never takes touches, so a button under it stays clickable
//   LoadingTips  open while something loads; a second ShowTips only changes the text
//   NPCTips      shown → (duration passed → 0.5 s fade → closed) | listed tutorial notice →
//                closed | a new tip → closed and opened again; 0 or less waits
//   NoAd         a 10 s wait: a ready video is shown at the first whole second (after
//                closing); otherwise the reward is granted when the wait runs out (the
//                revival relies on it), with onSuccess once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/event.h"
#include "framework/events/event_listener.h"
#include "ui/framework/ui_helper.h"
#include "ui/framework/ui_open_data.h"
#include "ui/framework/ui_panel.h"
#include "ui/views/notice_views.h"

namespace Korvane {

// The fixed clip names the popup templates carry.
struct NoticeClips {
  static constexpr const char* MESSAGE = "Message_Show";
  static constexpr const char* POPUP_SHOW = "Popup_Show";
};

// What every notice popup shares: the plain screen base with its keyed texts.
class NoticePanel : public UIPanel {
 protected:
  void LoadStaticTxt() override;
};

class MessagePanelMediator : public NoticePanel, public IMessageScreen {
 public:
  void ShowMessage(const std::string& text) override;
  // Raised with each message shown (headless runs print it).
  static engine::Event<const std::string&>& Shown();

 protected:
  void DoShowLogic() override;

 private:
  Halden::UI::GenerateCode::MessagePanel* view() const;
};

class LoadingTipsPanelMediator : public NoticePanel, public ILoadingTipsScreen {
 public:
  void ShowTips(const std::string& text) override;
  // The text shown (empty while hidden).
  std::string Text() const;

 protected:
  void BeforeShow() override;
  void DoShowLogic() override;
  void AfterHide() override;

 private:
  Halden::UI::GenerateCode::LoadingTipsPanel* view() const;
};

class NpcTipsPanelMediator : public NoticePanel, public INpcTipsScreen, public Halden::IHandleEvent {
 public:
  using OpenData = NpcTipsOpenData;
  static constexpr float FadeInSeconds = 0.3f;
  static constexpr float FadeOutSeconds = 0.5f;

  void Init() override;
  void ShowTips(const std::string& text, float duration, const std::vector<TutorialNoticeType>& interrupt) override;
  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::TutorialNotice}; }
  void HandleEvent(Halden::EventID id, const std::any& data) override;
  // Raised with each tip when it shows (headless runs print it).
  static engine::Event<const std::string&>& Shown();

 protected:
  void BeforeShow() override;
  void DoShowLogic() override;
  void AfterHide() override;
  void BeforeDispose() override;

 private:
  void Tick();
  Halden::UI::GenerateCode::NpcTipsPanel* view() const;

  engine::Tween fadeIn_;
  float elapsed_ = 0.f;
  float duration_ = 0.f;
  float fadeOutTime_ = 0.f;
  std::vector<TutorialNoticeType> interrupt_;
  std::unique_ptr<Halden::EventListener> listener_;
  uint64_t tick_ = 0;
};

class NoAdPanelMediator : public NoticePanel, public INoAdScreen {
 public:
  using OpenData = NoAdOpenData;
  static constexpr float WaitSeconds = 10.f;
  static constexpr int32_t WaitTextKey = 1014005;

  void Init() override;
  void Show(RewardedVideoScene scene, std::function<void()> onSuccess, std::function<void()> onFail,
            std::function<void()> onCancel) override;
  float Remaining() const { return remaining_; }

 protected:
  void BeforeShow() override;
  void AfterHide() override;
  void BeforeDispose() override;

 private:
  void Tick();
  void SetCountdown(int seconds);
  Halden::UI::GenerateCode::NoAdPanel* view() const;

  std::function<void()> onSuccess_;
  std::function<void()> onFail_;
  RewardedVideoScene scene_ = RewardedVideoScene::Home;
  float remaining_ = 0.f;
  uint64_t tick_ = 0;
};

}  // namespace Korvane
