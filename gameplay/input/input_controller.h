#pragma once
// The level's steering input: horizontal drags on the in-game screen's drag area become
// OnDragInput notices, one per drag step, carrying the pointer's horizontal movement divided by
// the screen width (signed, right positive, neither clamped nor smoothed). The motorbike's
// lateral movement listens to them.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "framework/singleton/interfaces.h"
#include "gameplay/actors/actor_interfaces.h"
#include "ui/framework/pointer_handle_event.h"

namespace Korvane {

class InputController : public engine::Component,
                        public Halden::IBuildBind<PointerHandleEvent*>,
                        public ISwitch {
 public:
  engine::Ref<PointerHandleEvent> Source;

  void OnBuildBindSuccess(PointerHandleEvent* source) override { Source = source; }
  // Subscribes the drag handler exactly once, however often it is switched on.
  void SwitchOn() override;
  void SwitchOff() override { dragSubscription_.Reset(); }
  bool IsOn() const { return dragSubscription_.Active(); }

  // The drag handler: one drag step.
  void OnDrag(const PointerEventData& data);

  // The value a drag of `pixels` gives on a screen `screenWidth` pixels wide (0 without a width).
  static float DragValue(float pixels, int screenWidth);

 private:
  engine::Subscription dragSubscription_;
};

}  // namespace Korvane
