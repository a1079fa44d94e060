#pragma once
// The effects overlay (UIEffect, on the Notice canvas): the layer the coins fly on. Its
// listener lives as long as the screen, so a flight starts even while the overlay is hidden;
// the overlay then opens itself. Nothing closes it but closing every screen.

#include <memory>

#include "framework/events/event_listener.h"
#include "ui/framework/ui_panel.h"
#include "ui/items/fly_coin.h"

namespace Korvane {

class UIEffectPanelMediator : public UIPanel, public Halden::IHandleEvent {
 public:
  void Init() override;
  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::PlayFlyCoin}; }
  void HandleEvent(Halden::EventID id, const std::any& data) override;
  FlyCoinController* Controller() const { return controller_.get(); }

 protected:
  void BeforeDispose() override;

 private:
  std::unique_ptr<FlyCoinController> controller_;
  std::unique_ptr<Halden::EventListener> listener_;
};

}  // namespace Korvane
