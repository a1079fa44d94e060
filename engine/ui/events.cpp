/*
 * Finds the graphics under a screen point and turns pointer and keyboard input into handler calls.
 * Poll first drops presses whose targets can no longer respond, then lets the sources deliver
 * their input. Process raycasts each input into the pointer's own state and hands it to Down, Move
 * or Up, which rely on that fresh hit. Press, drag and hover targets are kept per pointer id,
 * while the focus is shared by all pointers and receives typed text and submits.
 */
#include "engine/ui/events.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {

SceneObject* UiHit::Object() const {
  Graphic* g = graphic.Get();
  return g ? &g->Owner() : nullptr;
}

namespace ui {
namespace {

// Fallback for objects without a RectTransform, which have no UiParts to read the group from. One
// enabled group that lets raycasts through is enough; disabled groups are ignored.
bool Blocks(const SceneObject& o) {
  for (size_t i = 0; i < o.ComponentCount(); ++i) {
    const auto* g = ComponentCast<const CanvasGroup>(o.ComponentAt(i));
    if (g && g->IsActiveAndEnabled() && !g->BlocksRaycasts()) return false;
  }
  return true;
}

// What a cast asks of every node of a canvas: the screen point, the event camera and the
// ray between them.
struct Probe {
  Vec2 screen;
  const Camera* camera = nullptr;
  Ray ray;
};

// Reverse draw order: children last to first, then the node itself. Each node is placed in
// its parent's rectangle and its pose taken from its parent's, as the hit tests need them.
bool Walk(SceneObject& o, Canvas& canvas, const Probe& probe, const WorldPose* parentPose,
          std::vector<UiHit>& out, bool first) {
  if (!o.ActiveInHierarchy()) return false;
  RectTransform* rect = RectOf(o);
  const UiParts* parts = rect ? &rect->Parts() : nullptr;
  if (parts) {
    // Returning before the children are visited lets the pointer through the whole subtree.
    if (CanvasGroup* g = parts->group; g && g->IsActiveAndEnabled() && !g->BlocksRaycasts())
      return false;
  } else if (!Blocks(o)) {
    return false;
  }
  const Transform& t = o.GetTransform();
  const auto& children = t.Children();
  const bool clips = parts && ((parts->mask && parts->mask->IsActiveAndEnabled()) ||
                               (parts->rectMask && parts->rectMask->IsActiveAndEnabled()));
  Graphic* g = parts ? parts->graphic : nullptr;
  const bool target = g && g->IsActiveAndEnabled() && g->raycastTarget;
  // Leaves before any placement or ray work is spent on a node that could not add a hit.
  if (!clips && !target && children.empty()) return false;  // nothing here can be hit
  // Placement has to come before the pose is read, or the hit test would use the old position.
  if (rect) rect->PlaceInParent();
  const WorldPose pose = parentPose ? WorldPose::Of(t, *parentPose) : WorldPose::Of(t);
  Vec2 local;
  // A point outside a mask rules out everything below it and the mask's own graphic too.
  if (clips && !(RayToLocalPoint(pose, probe.ray, local) && rect->Rect().Contains(local)))
    return false;
  // Later children are drawn on top, so they are tried first. When only the first hit is wanted,
  // true unwinds the whole recursion.
  for (size_t i = children.size(); i-- > 0;)
    if (Walk(children[i]->Owner(), canvas, probe, &pose, out, first) && first) return true;
  if (!target) return false;
  // The local point is worked out again because the test above computes it only for clipping
  // nodes.
  if (!RayToLocalPoint(pose, probe.ray, local) ||
      !g->HitTestLocal(local, probe.screen, probe.camera))
    return false;
  out.push_back(UiHit{g, &canvas, probe.screen});
  return first;
}

// Canvases are listed back to front, so going backwards meets the topmost one first.
void Cast(UiSystem& system, const Vec2& screen, std::vector<UiHit>& out, bool first) {
  const std::vector<Canvas*>& canvases = system.Canvases();
  for (size_t i = canvases.size(); i-- > 0;) {
    Canvas& canvas = *canvases[i];
    canvas.UpdatePlacement();
    const Camera* camera = canvas.EventCamera();
    const Probe probe{screen, camera, ScreenRay(camera, screen)};
    if (Walk(canvas.Owner(), canvas, probe, nullptr, out, first) && first) return;
  }
}

}  // namespace

// Hits come out topmost first; whatever the vector held before is discarded.
void RaycastAll(UiSystem& system, const Vec2& screen, std::vector<UiHit>& out) {
  out.clear();
  Cast(system, screen, out, false);
}

bool Raycast(UiSystem& system, const Vec2& screen, UiHit& out) {
  // Kept between calls so that its capacity is reused.
  static thread_local std::vector<UiHit> hits;
  hits.clear();
  Cast(system, screen, hits, true);
  if (hits.empty()) {
    out = UiHit{};
    // A miss still reports where the pointer was.
    out.screenPosition = screen;
    return false;
  }
  out = hits.front();
  return true;
}

}  // namespace ui

EventSystem::EventSystem(UiSystem& system) : system_(system) {}

// Adding the same source twice has no effect. Only the pointer is stored and Poll dereferences it,
// so a source must be removed before it is destroyed.
void EventSystem::AddSource(PointerSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
    sources_.push_back(source);
}

void EventSystem::RemoveSource(PointerSource* source) { std::erase(sources_, source); }

void EventSystem::Poll() {
  DropDeadPresses();
  // Indexing rereads the size on each step, so a source may add another while it delivers.
  for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->Deliver(*this);
}

// pointerIds_ and pointers_ run in parallel: an id and its state share an index, so both must grow
// together.
EventSystem::PointerState& EventSystem::State(int pointerId) {
  for (size_t i = 0; i < pointerIds_.size(); ++i)
    if (pointerIds_[i] == pointerId) return pointers_[i];
  pointerIds_.push_back(pointerId);
  pointers_.emplace_back();
  pointers_.back().data.pointerId = pointerId;
  return pointers_.back();
}

bool EventSystem::IsPressed(int pointerId) const {
  for (size_t i = 0; i < pointerIds_.size(); ++i)
    if (pointerIds_[i] == pointerId) return pointers_[i].down;
  return false;
}

// Null for an id that has not sent any input yet.
const PointerEventData* EventSystem::Pointer(int pointerId) const {
  for (size_t i = 0; i < pointerIds_.size(); ++i)
    if (pointerIds_[i] == pointerId) return &pointers_[i].data;
  return nullptr;
}

void EventSystem::Process(const PointerInput& input) {
  ++processed_;
  PointerState& state = State(input.pointerId);
  PointerEventData& d = state.data;
  // The delta needs the previous position, so it is taken before that is overwritten.
  d.delta = input.position - d.position;
  d.position = input.position;
  ui::Raycast(system_, input.position, d.hit);
  switch (input.phase) {
    case PointerPhase::Down:
      if (state.down) Up(state);  // a lost release
      Down(state);
      break;
    case PointerPhase::Move:
      Move(state);
      break;
    case PointerPhase::Up:
      // A release without a press, such as one following CancelAll, is ignored.
      if (state.down) Up(state);
      break;
  }
}

namespace {
SceneObject* Live(const Ref<SceneObject>& r) {
  SceneObject* o = r.Get();
  return o && o->ActiveInHierarchy() ? o : nullptr;
}
template <typename H>
bool HasEnabled(SceneObject* o) {
  // ForEachHandler serves as a probe here: one visited handler is enough.
  bool found = false;
  ui::ForEachHandler<H>(o, [&](H&) { found = true; });
  return found;
}
}  // namespace

// Only the difference between the two ancestor chains is notified. Moving from child A to child B
// of panel P tells A that the pointer left and B that it entered, while P hears nothing. Leaving
// runs from the innermost object outwards, entering from the outermost inwards.
void EventSystem::SetHover(PointerState& state, SceneObject* target) {
  SceneObject* old = Live(state.enterTarget);
  if (old == target) return;
  const auto chain = [](SceneObject* o, std::vector<SceneObject*>& out) {
    out.clear();
    for (; o; o = o->GetTransform().Parent() ? &o->GetTransform().Parent()->Owner() : nullptr)
      out.push_back(o);
  };
  chain(old, oldChain_);
  chain(target, newChain_);
  state.enterTarget = target;
  for (SceneObject* o : oldChain_)
    if (std::find(newChain_.begin(), newChain_.end(), o) == newChain_.end())
      ui::ForEachHandler<HoverHandler>(o, [&](HoverHandler& h) { h.OnPointerLeft(state.data); });
  for (size_t i = newChain_.size(); i-- > 0;) {
    SceneObject* o = newChain_[i];
    if (std::find(oldChain_.begin(), oldChain_.end(), o) == oldChain_.end())
      ui::ForEachHandler<HoverHandler>(o, [&](HoverHandler& h) { h.OnPointerEntered(state.data); });
  }
}

void EventSystem::Down(PointerState& state) {
  PointerEventData& d = state.data;
  state.down = true;
  d.pressPosition = d.position;
  // The jump from the last known position to the press is not movement.
  d.delta = Vec2(0.f);
  d.pressHit = d.hit;
  d.dragging = false;
  d.eligibleForClick = true;
  const Canvas* canvas = d.hit.canvas.Get();
  // With a scale factor of 2 one pixel is 0.5 canvas units; without a canvas the two are equal.
  d.unitsPerPixel = canvas ? 1.f / canvas->ScaleFactor() : 1.f;
  SceneObject* hit = d.hit.Object();
  SetHover(state, hit);
  SceneObject* click = ui::FindHandlerObject<ClickHandler>(hit);
  SceneObject* press = ui::FindHandlerObject<PressHandler>(hit);
  // An object that only handles clicks still becomes the press target, so a drag elsewhere can
  // take the gesture from it.
  if (!press) press = click;
  state.clickTarget = click;
  d.pressTarget = press;
  if (click) d.clickCount = 1;
  ui::ForEachHandler<PressHandler>(press, [&](PressHandler& h) { h.OnPressed(d); });
  SceneObject* drag = ui::FindHandlerObject<DragHandler>(hit);
  d.dragTarget = drag;
  ui::ForEachHandler<DragHandler>(drag, [&](DragHandler& h) { h.OnDragArmed(d); });
  // Pressing where no focus handler is found passes null, which clears the current focus.
  SetFocus(ui::FindHandlerObject<FocusHandler>(hit));
}

void EventSystem::Move(PointerState& state) {
  PointerEventData& d = state.data;
  if (!state.down) {
    SetHover(state, d.hit.Object());
    return;
  }
  SetHover(state, d.hit.Object());
  SceneObject* drag = Live(d.dragTarget);
  if (drag && !d.dragging) {
    // The threshold is set in canvas units and compared in pixels: at a scale factor of 2 it is
    // twice as many pixels as units.
    const float threshold = kDragThresholdUnits / d.unitsPerPixel;
    if (glm::length(d.position - d.pressPosition) >= threshold) {
      d.dragging = true;
      SceneObject* press = Live(d.pressTarget);
      // When one object takes both press and drag, the press goes on and a click remains possible.
      if (press && press != drag) {
        // Another object took the gesture: the press ends here, without a click.
        ui::ForEachHandler<PressHandler>(press, [&](PressHandler& h) { h.OnReleased(d); });
        d.pressTarget.Reset();
        d.eligibleForClick = false;
      }
      ui::ForEachHandler<DragHandler>(drag, [&](DragHandler& h) { h.OnDragStarted(d); });
    }
  }
  // The move that crosses the threshold raises both OnDragStarted and OnDragged.
  if (d.dragging && drag)
    ui::ForEachHandler<DragHandler>(drag, [&](DragHandler& h) { h.OnDragged(d); });
}

// Handlers run in the order release, click, drag end. The state is cleared only afterwards, so
// they can still read the targets and the dragging flag.
void EventSystem::Up(PointerState& state) {
  PointerEventData& d = state.data;
  SceneObject* press = Live(d.pressTarget);
  ui::ForEachHandler<PressHandler>(press, [&](PressHandler& h) { h.OnReleased(d); });
  SceneObject* click = Live(state.clickTarget);
  // The release must resolve to the same click object as the press, though the graphic hit may be
  // a different one.
  if (d.eligibleForClick && click && ui::FindHandlerObject<ClickHandler>(d.hit.Object()) == click)
    ui::ForEachHandler<ClickHandler>(click, [&](ClickHandler& h) { h.OnClicked(d); });
  if (SceneObject* drag = Live(d.dragTarget); drag && d.dragging)
    ui::ForEachHandler<DragHandler>(drag, [&](DragHandler& h) { h.OnDragEnded(d); });
  state.down = false;
  d.dragging = false;
  d.eligibleForClick = false;
  d.pressTarget.Reset();
  d.dragTarget.Reset();
  state.clickTarget.Reset();
  // The hover ends with the release; the next Move sets it again if something is still under the
  // pointer.
  SetHover(state, nullptr);
}

void EventSystem::DropDeadPresses() {
  for (PointerState& state : pointers_) {
    if (!state.down) continue;
    PointerEventData& d = state.data;
    SceneObject* press = Live(d.pressTarget);
    // Either handler keeps the press alive, because Down may have stored a click-only object here.
    // The pointer itself stays down until its release arrives.
    if (d.pressTarget.Get() && !(press && (HasEnabled<PressHandler>(press) || HasEnabled<ClickHandler>(press)))) {
      d.pressTarget.Reset();
      state.clickTarget.Reset();
      d.eligibleForClick = false;
    }
    SceneObject* click = Live(state.clickTarget);
    if (state.clickTarget.Get() && !(click && HasEnabled<ClickHandler>(click))) {
      state.clickTarget.Reset();
      d.eligibleForClick = false;
    }
    SceneObject* drag = Live(d.dragTarget);
    if (d.dragTarget.Get() && !(drag && HasEnabled<DragHandler>(drag))) {
      d.dragTarget.Reset();
      d.dragging = false;
    }
  }
}

// Losing the application focus only rules out the click; the press and drag stay until their
// release.
void EventSystem::OnApplicationFocus(bool focused) {
  if (focused) return;
  for (PointerState& state : pointers_)
    if (state.down) state.data.eligibleForClick = false;
}

void EventSystem::CancelAll() {
  for (PointerState& state : pointers_) {
    if (!state.down) continue;
    state.data.eligibleForClick = false;
    // Going through Up still delivers OnReleased and OnDragEnded, so controls do not stay stuck in
    // a pressed or dragging state.
    Up(state);
  }
}

void EventSystem::TypeText(const std::string& text) {
  ui::ForEachHandler<KeyboardHandler>(Live(focused_), [&](KeyboardHandler& h) { h.OnTextTyped(text); });
}

void EventSystem::Submit() {
  ui::ForEachHandler<KeyboardHandler>(Live(focused_), [&](KeyboardHandler& h) { h.OnSubmitted(); });
}

void EventSystem::SetFocus(SceneObject* object) {
  // Get rather than Live, so an object that has been deactivated is still looked up to be told it
  // lost the focus.
  SceneObject* old = focused_.Get();
  if (old == object) return;
  // Stored before the callbacks, so a handler that asks for the same focus again returns at once
  // instead of recursing.
  focused_ = object;
  ui::ForEachHandler<FocusHandler>(old, [](FocusHandler& h) { h.OnUnfocused(); });
  ui::ForEachHandler<FocusHandler>(object, [](FocusHandler& h) { h.OnFocused(); });
}

}  // namespace engine
