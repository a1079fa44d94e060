/*
 * Buffers the window's pointer events, translated to the engine's types by Take, until the event
 * system calls Deliver, which processes them in arrival order.
 */
#include "engine/desktop/window_pointer_source.h"

#include "engine/ui/ui_system.h"

namespace engine::desktop {

WindowPointerSource::WindowPointerSource(UiSystem& system) : system_(system) {
  pending_.reserve(16);
  system_.Events().AddSource(this);
}

// Uses system_ one last time, so the UiSystem must outlive this source.
WindowPointerSource::~WindowPointerSource() { system_.Events().RemoveSource(this); }

void WindowPointerSource::Take(const DesktopWindow& window) {
  for (const PointerEvent& e : window.Pointers()) {
    PointerInput input;
    input.pointerId = static_cast<int>(e.pointer);
    input.position = e.position;
    switch (e.phase) {
      case desktop::PointerPhase::Down: input.phase = engine::PointerPhase::Down; break;
      case desktop::PointerPhase::Move: input.phase = engine::PointerPhase::Move; break;
      case desktop::PointerPhase::Up: input.phase = engine::PointerPhase::Up; break;
    }
    pending_.push_back(input);
  }
}

void WindowPointerSource::Deliver(EventSystem& events) {
  for (const PointerInput& input : pending_) events.Process(input);
  // Emptied after delivery so that no event is processed twice; until then, repeated Take calls
  // add up.
  pending_.clear();
}

}  // namespace engine::desktop
