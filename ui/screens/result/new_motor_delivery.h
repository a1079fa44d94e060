#pragma once
// The new-motorbike offer before a level (`NewMotorDelivery` on the Mid canvas): a video gives
// 300 coins and the motorbike to try in the coming level. The offer counts 3 s of game time
// down (paused games wait) and then closes, running its callback once. The video button holds
// the count while its video or the video wait is open; a failed or cancelled video, or an
// offline press that only shows its message, resumes it, so a claim and the time-out never both
// run.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "framework/behaviour/action_handler.h"
#include "ui/framework/ui_panel.h"
#include "ui/views/result_views.h"

namespace Korvane {

struct NewMotorDeliveryOpenData {
  int32_t MotorId = 0;
  std::function<void()> CallBack;  // the time-out's; may be empty
};

class NewMotorDeliveryPanelMediator : public UIPanel {
 public:
  using OpenData = NewMotorDeliveryOpenData;
  static constexpr int32_t ClaimCoins = 300;

  void Init() override;
  void OnBtnClick(engine::Button* btn) override;
  float Remaining() const { return remaining_; }
  bool Counting() const { return counting_; }
  int32_t MotorId() const { return motorId_; }
  Halden::UI::GenerateCode::NewMotorDeliveryPanel* view() const;

 protected:
  void LoadStaticTxt() override;
  void BeforeShow() override;
  void DoShowLogic() override;
  void AfterHide() override;
  void BeforeDispose() override;

 private:
  void Tick();
  void Claim();
  void Resume();

  int32_t motorId_ = 0;
  std::function<void()> callback_;
  float remaining_ = 0.f;
  bool counting_ = false;
  uint64_t tick_ = 0;
  std::shared_ptr<Halden::ActionHandler<engine::SpriteRef>> icon_;
  std::vector<engine::Subscription> clicks_;
};

}  // namespace Korvane
