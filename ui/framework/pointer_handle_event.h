#pragma once
// The pointer relay of a touch area: the event system's presses, hovers and drags on the area
// go to handler lists that controllers fill, so that a controller need not be a component of
// the area. The relay remembers whether a press or a drag is under way and, when the area is
// disabled or the application loses the focus, tells its interrupt handlers which gesture was
// cut off. `UIRayCast` is the invisible graphic such a relay usually stands on: hit over its
// rectangle, never drawn.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"

namespace Korvane {

using PointerEventData = engine::PointerEventData;

enum class PointerInterruptType : int { InterruptDown = 0, InterruptDrag = 1 };

class PointerHandleEvent : public engine::Component,
                           public engine::PressHandler,
                           public engine::HoverHandler,
                           public engine::DragHandler {
 public:
  using OnPointerDownHandle = std::function<void(PointerEventData&)>;
  using OnPointerUpHandle = OnPointerDownHandle;
  using OnPointerEnterHandle = OnPointerDownHandle;
  using OnPointerExitHandle = OnPointerDownHandle;
  using OnBeginDragHandle = OnPointerDownHandle;
  using OnDragHandle = OnPointerDownHandle;
  using OnEndDragHandle = OnPointerDownHandle;
  using OnInterruptHandle = std::function<void(PointerInterruptType)>;

  // Handlers of one list run in the order they were added; Subscribe gives a token that
  // removes its handler, Clear empties the list.
  // A copy of a template starts with no handlers.
  engine::ComponentEvent<PointerEventData&> OnDown, OnUp, OnEnter, OnExit, OnBeginDragEvent, OnDragEvent, OnEndDragEvent;
  engine::ComponentEvent<PointerInterruptType> OnInterrupt;

  bool TriggerDown = false;
  bool TriggerDrag = false;

  void RemoveAllOnDownEvent() { OnDown.Clear(); }
  void RemoveAllOnUpEvent() { OnUp.Clear(); }
  void RemoveAllOnEnterEvent() { OnEnter.Clear(); }
  void RemoveAllOnExitEvent() { OnExit.Clear(); }
  void RemoveAllOnBeginDragEvent() { OnBeginDragEvent.Clear(); }
  void RemoveAllOnDragEvent() { OnDragEvent.Clear(); }
  void RemoveAllOnEndDragEvent() { OnEndDragEvent.Clear(); }
  void RemoveAllOnInterruptEvent() { OnInterrupt.Clear(); }
  void RemoveAllEvent();

  // Tells the interrupt handlers of a press and then of a drag under way, clearing each flag;
  // without interrupt handlers both flags stay.
  void Interrupt();
  static void SetTrigger(bool& flag) { flag = true; }
  static void ResetTrigger(bool& flag) { flag = false; }

  // The event system's callbacks.
  void OnPressed(PointerEventData& data) override;
  void OnReleased(PointerEventData& data) override;
  void OnPointerEntered(PointerEventData& data) override;
  void OnPointerLeft(PointerEventData& data) override;
  void OnDragStarted(PointerEventData& data) override;
  void OnDragged(PointerEventData& data) override;
  void OnDragEnded(PointerEventData& data) override;

 protected:
  void OnDisabled() override { Interrupt(); }
  void OnApplicationFocus(bool focused) override {
    if (!focused) Interrupt();
  }
};

// An invisible touch area: its mesh is always empty, so the draw list skips it while the
// raycast still hits its whole rectangle.
class UIRayCast : public engine::Graphic {
 protected:
  void PopulateMesh(engine::UiMesh& mesh, const engine::UiRect&, const engine::Color&) override { mesh.Clear(); }
};

// The object-layout makers "PointerHandleEvent" and "UIRayCast".
void RegisterPointerRelayComponents();

}  // namespace Korvane
