#pragma once
// The wait shown instead of the result screen when a new player wins before the level
// resources have loaded (`LoadErrorPanel` on the Notice canvas). It holds the result's data and
// opens the result screen with exactly that data: at once when the resources are in place at
// its show, on LoadResourceSucceed while shown, and after 10 s of unscaled time in any case
// (the start-up UI database holds all the result screen and its popups need), so the win's
// popups and the way home are never out of reach. Hidden, it ignores the notice.

#include <memory>
#include <vector>

#include "flow/win_settlement.h"
#include "framework/events/event_listener.h"
#include "framework/timers/timer_manager.h"
#include "ui/framework/ui_panel.h"
#include "ui/views/notice_views.h"

namespace Korvane {

class LoadErrorPanelMediator : public UIPanel, public Halden::IHandleEvent {
 public:
  static constexpr int32_t TitleKey = 1021001;
  static constexpr float FallbackSeconds = 10.f;

  void Init() override;
  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::LoadResourceSucceed}; }
  void HandleEvent(Halden::EventID id, const std::any& data) override;
  const WinFailData& Data() const { return data_; }

 protected:
  void LoadStaticTxt() override;
  void BeforeShow() override;
  void AfterShow() override;
  void AfterHide() override;
  void BeforeDispose() override;

 private:
  void OpenResult();

  WinFailData data_;
  Halden::TimerManager::Handle fallback_;
  std::unique_ptr<Halden::EventListener> listener_;
};

}  // namespace Korvane
