#pragma once
// The in-game screen's drag area as the steering sees it: a source of drag steps. The least of
// the interface's pointer relay, until the UI's own PointerHandleEvent is merged; the headless
// player's finger drives it through Drag().

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/math/types.h"

namespace Korvane {

// One step of a pointer drag, in screen pixels.
struct PointerEventData {
  engine::Vec2 position{0.f};
  engine::Vec2 delta{0.f};  // movement since the previous drag step
};

class PointerHandleEvent : public engine::Component {
 public:
  engine::Event<const PointerEventData&> DragEvent;

  // Delivers one drag step to the subscribers, as the pointer system does.
  void Drag(const PointerEventData& data) const { DragEvent.Raise(data); }
};

}  // namespace Korvane
