#pragma once
// The window's mouse and fingers as the UI's event system takes them: what the window read
// from SDL's queue this frame is handed to the event system in the engine's input phase, so a
// click in the window raycasts, presses, drags and clicks exactly as a scripted tap does.
// Positions are the window's reference pixels from the bottom left, the UI's screen points.

#include <vector>

#include "engine/desktop/desktop_window.h"
#include "engine/ui/events.h"

namespace engine {
class UiSystem;
}

namespace engine::desktop {

class WindowPointerSource final : public PointerSource {
 public:
  // Registers with the system's event system until destroyed.
  explicit WindowPointerSource(UiSystem& system);
  ~WindowPointerSource() override;
  WindowPointerSource(const WindowPointerSource&) = delete;
  WindowPointerSource& operator=(const WindowPointerSource&) = delete;

  // Takes the pointer events the window read (call after PollEvents, before the engine's step).
  void Take(const DesktopWindow& window);
  void Deliver(EventSystem& events) override;

 private:
  UiSystem& system_;
  std::vector<PointerInput> pending_;  // kept between frames: no allocation once grown
};

}  // namespace engine::desktop
