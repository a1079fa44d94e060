/*
 * Relays pointer presses, hovers and drags to listener events, and lets scene layouts create the
 * relay by name. Press and drag starts set a trigger flag that the matching end resets, and
 * Interrupt reads those flags to tell listeners which gestures were cut short. The layout names
 * exist only after RegisterPointerRelayComponents has run.
 */
#include "ui/framework/pointer_handle_event.h"

#include <mutex>

#include "engine/assets/object_layout.h"
#include "engine/core/scene_object.h"
#include "engine/io/json.h"
#include "engine/ui/rect_transform.h"

namespace Korvane {

void PointerHandleEvent::RemoveAllEvent() {
  RemoveAllOnDownEvent();
  RemoveAllOnUpEvent();
  RemoveAllOnEnterEvent();
  RemoveAllOnExitEvent();
  RemoveAllOnBeginDragEvent();
  RemoveAllOnDragEvent();
  RemoveAllOnEndDragEvent();
  RemoveAllOnInterruptEvent();
}

// Press and drag are tested separately, so interrupting a held drag raises InterruptDown and then
// InterruptDrag. Each flag is reset after its raise, and only if OnInterrupt has a listener;
// otherwise it stays as it was.
void PointerHandleEvent::Interrupt() {
  if (TriggerDown && OnInterrupt.Count() > 0) {
    OnInterrupt.Raise(PointerInterruptType::InterruptDown);
    ResetTrigger(TriggerDown);
  }
  if (TriggerDrag && OnInterrupt.Count() > 0) {
    OnInterrupt.Raise(PointerInterruptType::InterruptDrag);
    ResetTrigger(TriggerDrag);
  }
}

// The flag is set before the raise, so an OnDown listener that calls Interrupt already finds the
// press under way.
void PointerHandleEvent::OnPressed(PointerEventData& data) {
  SetTrigger(TriggerDown);
  OnDown.Raise(data);
}

void PointerHandleEvent::OnReleased(PointerEventData& data) {
  ResetTrigger(TriggerDown);
  OnUp.Raise(data);
}

void PointerHandleEvent::OnPointerEntered(PointerEventData& data) { OnEnter.Raise(data); }
void PointerHandleEvent::OnPointerLeft(PointerEventData& data) { OnExit.Raise(data); }

void PointerHandleEvent::OnDragStarted(PointerEventData& data) {
  SetTrigger(TriggerDrag);
  OnBeginDragEvent.Raise(data);
}

void PointerHandleEvent::OnDragged(PointerEventData& data) { OnDragEvent.Raise(data); }

// Reset comes first, so an OnEndDragEvent listener that calls Interrupt does not report this drag
// as interrupted.
void PointerHandleEvent::OnDragEnded(PointerEventData& data) {
  ResetTrigger(TriggerDrag);
  OnEndDragEvent.Raise(data);
}

void RegisterPointerRelayComponents() {
  // Repeated or concurrent calls register the two names just once.
  static std::once_flag once;
  std::call_once(once, [] {
    engine::ObjectLayout::RegisterComponent(
        "PointerHandleEvent", [](engine::SceneObject& object, const engine::Json& f, const engine::LayoutContext&) {
          // Members are checked before the component is added, so a misspelled key raises an error
          // instead of being ignored.
          for (const auto& [member, value] : f.items())
            if (member != "type") throw engine::FormatError("unknown member \"" + member + "\" of a PointerHandleEvent");
          object.Add<PointerHandleEvent>();
        });
    engine::ObjectLayout::RegisterComponent(
        "UIRayCast", [](engine::SceneObject& object, const engine::Json& f, const engine::LayoutContext&) {
          for (const auto& [member, value] : f.items())
            if (member != "type" && member != "raycastTarget")
              throw engine::FormatError("unknown member \"" + member + "\" of a UIRayCast");
          object.GetOrAdd<engine::RectTransform>();
          auto* cast = object.Add<UIRayCast>();
          // Without this member the component keeps its own default.
          if (auto it = f.find("raycastTarget"); it != f.end()) {
            if (!it->is_boolean()) throw engine::FormatError("\"raycastTarget\" must be true or false");
            cast->raycastTarget = it->get<bool>();
          }
        });
  });
}

}  // namespace Korvane
