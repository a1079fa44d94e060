#pragma once
// A viewing component for tools: holds references (not copies) to the centre's live tables so
// that an inspector or the debug console can show them (valid while that centre lives). It
// records nothing of its own, and nothing in the game attaches it.

#include "engine/core/component.h"
#include "framework/events/event_center.h"
#include "framework/singleton/interfaces.h"

namespace Halden {

class EventCenterMonitor : public engine::Component, public IBuildBind<EventCenter*> {
 public:
  void OnBuildBindSuccess(EventCenter* center) override {
    Listeners = center ? &center->Listeners() : nullptr;
    Executors = center ? &center->EventDispatches() : nullptr;
    GlobalExecutors = &EventCenter::GlobalCommand();
  }

  const EventCenter::ListenerTable* Listeners = nullptr;
  const EventCenter::DispatchTable* Executors = nullptr;
  static inline const EventCenter::CommandTable* GlobalExecutors = nullptr;
};

}  // namespace Halden
