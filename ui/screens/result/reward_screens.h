#pragma once
// The two queue screens of the Height canvas besides the item popups:
//
//   ThreeOneReward  three cards; a pick closes the screen, grants the card (a motorbike, pet
//                   or skin also raises GetThreeOneReward, which puts its popup at the queue's
//                   front), toasts 1024002 and runs the close handler once; take-all by video
//                   grants every card in order, so their popups open in reverse card order
//   RateUs          five star buttons; five stars open the store's review page 0.7 s later;
//                   leaving the application and coming back grants motorbike 18 (unlocked,
//                   driven, its get-motor popup) or, once it is owned, its price in coins,
//                   which fly to the coin counter on screen; the close button grants nothing

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "framework/behaviour/action_handler.h"
#include "framework/events/event_listener.h"
#include "framework/timers/timer_manager.h"
#include "ui/framework/ui_open_data.h"
#include "ui/framework/ui_panel.h"
#include "ui/views/result_views.h"

namespace Korvane {

class ThreeOneRewardItemMediator;

class ThreeChooseOnePanelMediator : public UIPanel {
 public:
  using OpenData = ThreeOneRewardOpenData;
  static constexpr int32_t ToastKey = 1024002;
  static constexpr float ToastSeconds = 1.5f;

  void Init() override;
  void LateInit() override;
  // The cards and the choices they show (for a headless player and tests).
  const std::vector<ThreeOneRewardItemMediator*>& Cards() const { return cards_; }
  const std::vector<ThreeOneRewardModel>& Shown() const { return shown_; }
  // What a card's get button and the take-all button do.
  void TakeOne(const ThreeOneRewardModel& reward);
  void TakeAllByVideo();
  engine::Button* TakeAllButton() const;
  Halden::UI::GenerateCode::ThreeChooseOnePanel* view() const;

 protected:
  void LoadStaticTxt() override;
  void BeforeShow() override;
  void DoShowLogic() override;
  void AfterHide() override;

 private:
  void TakeAll();
  void GrantReward(const ThreeOneRewardModel& reward);
  void RunCloseHandler();

  std::vector<ThreeOneRewardItemMediator*> cards_;
  std::vector<ThreeOneRewardModel> shown_;
  std::function<void()> onClose_;
  std::vector<engine::Subscription> clicks_;
};

// Tells the rate-us screen when the player leaves the application and comes back, while on.
class RateUsChecker {
 public:
  RateUsChecker();
  bool IsOn = false;
  void SwitchOn() { IsOn = true; }
  void SwitchOff() { IsOn = false; }

 private:
  engine::Subscription focus_;
};

class RateUsPanelMediator : public UIPanel, public Halden::IHandleEvent {
 public:
  using OpenData = RateUsOpenData;
  static constexpr int32_t RewardMotor = 18;
  static constexpr float ReviewDelaySeconds = 0.7f;
  static constexpr float StartFill = 0.291f;
  static constexpr float StarFill[5] = {0.2f, 0.4f, 0.6f, 0.8f, 1.f};

  void Init() override;
  void OnBtnClick(engine::Button* btn) override;
  std::vector<Halden::EventID> EventList() override {
    return {Halden::EventID::OnRateUsBack, Halden::EventID::OnRateUsSkip};
  }
  void HandleEvent(Halden::EventID id, const std::any& data) override;
  void OnStarClick(int32_t stars);
  const RateUsChecker& Checker() const { return *checker_; }
  Halden::UI::GenerateCode::RateUsPanel* view() const;

 protected:
  void LoadStaticTxt() override;
  void BeforeShow() override;
  void DoShowLogic() override;
  void AfterHide() override;
  void BeforeDispose() override;

 private:
  void OpenStoreReview();
  void RunOnClose();

  std::function<void()> onClose_;
  bool leftApplication_ = false;
  Halden::TimerManager::Handle reviewTimer_;
  std::shared_ptr<Halden::ActionHandler<engine::SpriteRef>> icon_;
  std::unique_ptr<RateUsChecker> checker_;
  std::unique_ptr<Halden::EventListener> listener_;
  std::vector<engine::Subscription> clicks_;
};

}  // namespace Korvane
