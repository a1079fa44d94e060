/*
 * Relays drag steps from the bound source to the event centre; binding alone delivers nothing
 * until SwitchOn subscribes.
 */
#include "gameplay/input/input_controller.h"

#include <any>

#include "engine/device/device.h"
#include "framework/events/event_center.h"

namespace Korvane {

void InputController::SwitchOn() {
  // Dropping the old subscription first keeps a repeated call from doubling notices; without a
  // source the controller ends up off.
  dragSubscription_.Reset();
  if (PointerHandleEvent* source = Source.Get())
    dragSubscription_ =
        source->OnDragEvent.Subscribe([this](PointerEventData& data) { OnDrag(data); });
}

// 54 pixels on a 1080-pixel-wide screen give 0.05.
float InputController::DragValue(float pixels, int screenWidth) {
  return screenWidth > 0 ? pixels / static_cast<float>(screenWidth) : 0.f;
}

void InputController::OnDrag(const PointerEventData& data) {
  const float value = DragValue(data.delta.x, engine::Device::Facts().screenWidth);
  Halden::EventCenter::Instance()->Notice(Halden::EventID::OnDragInput, std::any(value));
}

}  // namespace Korvane
