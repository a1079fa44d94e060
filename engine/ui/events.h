#pragma once
// Pointer events: the raycast, the handlers and the event system.
//
// Raycast: canvases front to back; in each, graphics in reverse draw order (the last drawn is
// hit first). A graphic is skipped when its object is inactive, it is disabled or not a
// raycast target, a group above it does not block raycasts, a mask above it clips the point
// away, the point lies outside its rectangle, or it (or a hit filter on its object) refuses
// the point. Only graphics catch touches: a screen with no raycast target at a point lets the
// touch through to what lies below.
//
// Dispatch: each event goes to the nearest object, from the hit upwards, with an enabled
// handler of its kind, and to every such handler on that object.
//   down   press handler (or, failing one, the click handler) takes the press; the nearest
//          drag handler is armed; the nearest focus handler takes the focus (pressing where
//          there is none clears it)
//   move   past the drag threshold (10 reference units of the pressed canvas) the armed drag
//          handler starts dragging; from then on each move carries the delta since the last
//          event. A drag taken by another object than the pressed one ends the press (the
//          press handler hears the release) and no click follows.
//   up     the press handler hears the release; a click follows when the click handler under
//          the pointer is the one that was pressed and the press was not cut; a drag ends.
// A press whose handler was disabled or deactivated meanwhile is dropped without events. When
// the application loses the focus, presses in progress can no longer click.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/math/types.h"

namespace engine {

class Camera;
class Canvas;
class Engine;
class Graphic;
class SceneObject;
class UiSystem;

struct UiHit {
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;
  Vec2 screenPosition{0.f};
  SceneObject* Object() const;
};

struct PointerEventData {
  int pointerId = 0;
  Vec2 position{0.f};       // screen pixels from the bottom left
  Vec2 delta{0.f};          // since the previous event of this pointer
  Vec2 pressPosition{0.f};
  UiHit hit;                // what lies under the pointer now
  UiHit pressHit;           // what lay under it at the press
  Ref<SceneObject> pressTarget;
  Ref<SceneObject> dragTarget;
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
  // Canvas units per screen pixel of the pressed canvas (for handlers that move content).
  float unitsPerPixel = 1.f;
};

class HoverHandler {
 public:
  virtual ~HoverHandler() = default;
  virtual void OnPointerEntered(PointerEventData&) {}
  virtual void OnPointerLeft(PointerEventData&) {}
};
class PressHandler {
 public:
  virtual ~PressHandler() = default;
  virtual void OnPressed(PointerEventData&) {}
  virtual void OnReleased(PointerEventData&) {}
};
class ClickHandler {
 public:
  virtual ~ClickHandler() = default;
  virtual void OnClicked(PointerEventData&) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  // The pointer went down on or below the handler: a drag may follow.
  virtual void OnDragArmed(PointerEventData&) {}
  virtual void OnDragStarted(PointerEventData&) {}
  virtual void OnDragged(PointerEventData&) {}
  virtual void OnDragEnded(PointerEventData&) {}
};
class FocusHandler {
 public:
  virtual ~FocusHandler() = default;
  virtual void OnFocused() {}
  virtual void OnUnfocused() {}
};
class KeyboardHandler {
 public:
  virtual ~KeyboardHandler() = default;
  virtual void OnTextTyped(const std::string& text) = 0;
  virtual void OnSubmitted() {}
};

enum class PointerPhase { Down, Move, Up };

struct PointerInput {
  int pointerId = 0;
  PointerPhase phase = PointerPhase::Down;
  Vec2 position{0.f};
};

// Something that feeds pointer and key input in the input phase: the scripted driver now,
// a window later.
class PointerSource {
 public:
  virtual ~PointerSource() = default;
  virtual void Deliver(class EventSystem& events) = 0;
};

namespace ui {
// Every hit at a screen point, front to back (the first is the one a touch reaches).
void RaycastAll(UiSystem& system, const Vec2& screen, std::vector<UiHit>& out);
bool Raycast(UiSystem& system, const Vec2& screen, UiHit& out);
// The nearest object from `start` upwards with an enabled handler of type H.
template <typename H>
SceneObject* FindHandlerObject(SceneObject* start) {
  for (SceneObject* o = start; o;
       o = o->GetTransform().Parent() ? &o->GetTransform().Parent()->Owner() : nullptr) {
    if (!o->ActiveInHierarchy()) continue;
    for (size_t i = 0; i < o->ComponentCount(); ++i) {
      Component* c = o->ComponentAt(i);
      if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c)) return o;
    }
  }
  return nullptr;
}
// Calls fn on every enabled handler of type H on the object.
template <typename H, typename Fn>
void ForEachHandler(SceneObject* object, Fn&& fn) {
  if (!object) return;
  for (size_t i = 0; i < object->ComponentCount(); ++i) {
    Component* c = object->ComponentAt(i);
    if (!c->IsActiveAndEnabled()) continue;
    if (H* h = dynamic_cast<H*>(c)) fn(*h);
  }
}
}  // namespace ui

class EventSystem {
 public:
  static constexpr float kDragThresholdUnits = 10.f;
  explicit EventSystem(UiSystem& system);

  void AddSource(PointerSource* source);
  void RemoveSource(PointerSource* source);
  // Reads the sources (the input phase).
  void Poll();

  // Dispatches one pointer input now.
  void Process(const PointerInput& input);
  // Typed text and submit go to the focused object's keyboard handlers.
  void TypeText(const std::string& text);
  void Submit();

  SceneObject* Focused() const { return focused_.Get(); }
  void SetFocus(SceneObject* object);
  // Ends every press and drag in progress as if its pointer was lifted off the screen
  // (no click).
  void CancelAll();

  // Called by the UI system.
  void OnApplicationFocus(bool focused);
  void DropDeadPresses();
  bool IsPressed(int pointerId) const;
  const PointerEventData* Pointer(int pointerId) const;
  // Counters for the benchmark and tests.
  uint64_t ProcessedCount() const { return processed_; }

 private:
  struct PointerState {
    bool down = false;
    PointerEventData data;
    Ref<SceneObject> clickTarget;
    Ref<SceneObject> enterTarget;
  };
  PointerState& State(int pointerId);
  void SetHover(PointerState& state, SceneObject* target);
  void Down(PointerState& state);
  void Move(PointerState& state);
  void Up(PointerState& state);

  UiSystem& system_;
  std::vector<PointerSource*> sources_;
  std::vector<PointerState> pointers_;
  std::vector<int> pointerIds_;
  std::vector<UiHit> hits_;
  std::vector<SceneObject*> oldChain_, newChain_;
  Ref<SceneObject> focused_;
  uint64_t processed_ = 0;
};

}  // namespace engine
