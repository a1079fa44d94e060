#pragma once
// The in-game screen's drag area as the steering sees it: a source of drag steps. The least of
// the interface's pointer relay, until the UI's own PointerHandleEvent is merged. The event
// system's drags reach it as a drag handler; the headless player's finger drives it through
// Drag().

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/math/types.h"
#include "engine/ui/events.h"

namespace Korvane {

// A pointer event in screen pixels (position, and delta since the previous event).
using PointerEventData = engine::PointerEventData;

class PointerHandleEvent : public engine::Component, public engine::DragHandler {
 public:
  engine::Event<const PointerEventData&> DragEvent;

  // Delivers one drag step to the subscribers, as the pointer system does.
  void Drag(const PointerEventData& data) const { DragEvent.Raise(data); }
  void OnDragged(PointerEventData& data) override { Drag(data); }
};

}  // namespace Korvane
