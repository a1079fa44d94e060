/*
 * Turns pointer, focus and text events into control state, visuals and change events. Selectable
 * keeps the pressed, hovered and focused flags, and its RefreshState derives one state from them
 * and starts a transition when that state differs from the one shown. Toggle, Slider, Dropdown and
 * InputField each send their setters through a Set that stores the value, updates what is shown
 * and then raises the event if the value changed and notice was asked for. ScrollRect works apart
 * from these: drags move its content directly, and the late update adds coasting and the return to
 * an edge.
 */
#include "engine/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text_units.h"
#include "engine/ui/ui_system.h"

namespace engine {

const Color& ColorBlock::ForState(SelectionState state) const {
  switch (state) {
    case SelectionState::Highlighted: return highlighted;
    case SelectionState::Pressed: return pressed;
    case SelectionState::Selected: return selected;
    case SelectionState::Disabled: return disabled;
    case SelectionState::Normal: break;
  }
  return normal;
}

// --- Selectable ---

void Selectable::SetInteractable(bool interactable) {
  if (interactable == interactable_) return;
  interactable_ = interactable;
  // A press does not outlive the loss of interactability, or the control would show pressed when
  // it is switched back on.
  if (!interactable) pressed_ = false;
  RefreshState();
}

// Both the control's own flag and the groups above it must agree. The groups are read afresh on
// each call, so input obeys a group change at once, while the shown colour follows at the next
// RefreshState.
bool Selectable::IsInteractable() const {
  return interactable_ && ui::GroupStateOf(Owner()).interactable;
}

// The order of the tests is the priority: a focused control under the pointer shows Selected, not
// Highlighted, and a disabled one shows Disabled whatever its flags say.
SelectionState Selectable::CurrentState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (focused_) return SelectionState::Selected;
  if (hovered_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::RefreshState(bool instant) {
  if (!IsActiveAndEnabled()) return;
  const SelectionState state = CurrentState();
  // OnEnabled clears shownOnce_, so the first refresh after it always makes a transition, even
  // when shown_ already holds the same state.
  if (shownOnce_ && state == shown_) return;
  shown_ = state;
  shownOnce_ = true;
  DoStateTransition(state, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (transition != Transition::ColorTint) return;
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  Color c = colors.ForState(state) * colors.colorMultiplier;
  g->CrossFadeColor(c, instant ? 0.f : colors.fadeDuration, true, true);
}

void Selectable::OnPointerEntered(PointerEventData&) {
  hovered_ = true;
  RefreshState();
}
void Selectable::OnPointerLeft(PointerEventData&) {
  hovered_ = false;
  RefreshState();
}
void Selectable::OnPressed(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  RefreshState();
}
void Selectable::OnReleased(PointerEventData&) {
  pressed_ = false;
  RefreshState();
}
void Selectable::OnFocused() {
  focused_ = true;
  RefreshState();
}
void Selectable::OnUnfocused() {
  focused_ = false;
  RefreshState();
}

void Selectable::OnEnabled() {
  // With no target set, the control tints the graphic on its own object.
  if (!targetGraphic.Get()) targetGraphic = Owner().Get<Graphic>();
  shownOnce_ = false;
  RefreshState(true);
}

void Selectable::OnDisabled() {
  // A press in progress is released: the control shows normal when it comes back.
  pressed_ = false;
  hovered_ = false;
  if (Graphic* g = targetGraphic.Get(); g && transition == Transition::ColorTint)
    g->CrossFadeColor(colors.normal * colors.colorMultiplier, 0.f, true, true);
  shownOnce_ = false;
}

void Selectable::OnApplicationFocus(bool focused) {
  if (focused) return;
  // The release may never arrive once the application has lost focus, so press and hover are
  // dropped here. focused_ is kept, and a focused control goes back to Selected.
  pressed_ = false;
  hovered_ = false;
  RefreshState(true);
}

void Selectable::OnRemapAfterClone(const CloneMap& map) { targetGraphic = map.Map(targetGraphic); }

// --- Button ---

void Button::OnClicked(PointerEventData&) {
  if (!IsInteractable()) return;
  onClick.Raise();
}

// --- Toggle ---

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  if (!on) {
    // In a group that does not allow switching off, the last toggle that is on refuses to go off:
    // value and graphic stay as they are and no event is raised. A toggle that is not active and
    // enabled is exempt.
    if (ToggleGroup* g = group.Get(); g && !g->allowSwitchOff && IsActiveAndEnabled()) {
      bool other = false;
      for (Toggle* t : g->Toggles()) other = other || (t != this && t->IsOn());
      if (!other) return;  // the group keeps one on
    }
  }
  // Must be stored before NotifyOn. With A on and B being switched on, A's own switch-off looks
  // for another toggle that is on, and it finds B only because B's value is already set.
  isOn_ = on;
  if (on)
    if (ToggleGroup* g = group.Get()) g->NotifyOn(this);
  ShowGraphic();
  if (notify) onValueChanged.Raise(isOn_);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.Get()) g->CrossFadeAlpha(isOn_ ? 1.f : 0.f, 0.f, true);
}

void Toggle::OnClicked(PointerEventData&) {
  if (!IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnEnabled() {
  Selectable::OnEnabled();
  ShowGraphic();
}

void Toggle::OnRemapAfterClone(const CloneMap& map) {
  Selectable::OnRemapAfterClone(map);
  graphic = map.Map(graphic);
  group = map.Map(group);
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
  std::vector<Toggle*> out;
  // Membership lives only in each toggle's `group` reference, so there is no list to keep in step.
  // The price is a search through the engine's toggles on every call.
  for (Toggle* t : GetEngine().FindAll<Toggle>(true))
    if (t->group.Get() == this) out.push_back(t);
  return out;
}

void ToggleGroup::NotifyOn(Toggle* toggle) {
  // The others go off through SetIsOn, so they raise their events before the new toggle raises its
  // own, and also when the new one was set without notice.
  for (Toggle* t : Toggles())
    if (t != toggle && t->IsOn()) t->SetIsOn(false);
}

bool ToggleGroup::AnyOn() const {
  for (Toggle* t : Toggles())
    if (t->IsOn()) return true;
  return false;
}

// --- Slider ---

void Slider::SetRange(float min, float max) {
  if (!std::isfinite(min) || !std::isfinite(max)) return;
  // Swapped bounds are put in order, so SetRange(10, 0) means 0 to 10. Set then pulls the current
  // value into the new range and raises the event if that moved it.
  min_ = std::min(min, max);
  max_ = std::max(min, max);
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::NormalizedValue() const {
  // An empty range reads as 0 instead of dividing by zero.
  return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.f;
}

void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * t); }

void Slider::Set(float v, bool notify) {
  if (!std::isfinite(v)) return;
  v = std::clamp(v, min_, max_);
  if (wholeNumbers_) v = std::round(v);
  const bool changed = v != value_;
  value_ = v;
  // Runs even when the value stays the same, because a new range still moves the visuals: 5 stands
  // at 0.5 in 0 to 10 but at 0.25 in 0 to 20.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Raise(value_);
}

void Slider::UpdateVisuals() {
  const float t = NormalizedValue();
  const bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reverse =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  // Index of the anchor component that follows the value, 0 for x and 1 for y. The other component
  // keeps what the layout gave it.
  const int a = vertical ? 1 : 0;
  if (RectTransform* fill = fillRect.Get()) {
    Vec2 amin = fill->AnchorMin(), amax = fill->AnchorMax();
    if (reverse) {
      // A reversed fill grows from the far edge: at t = 0.25 it spans 0.75 to 1.
      amin[a] = 1.f - t;
      amax[a] = 1.f;
    } else {
      amin[a] = 0.f;
      amax[a] = t;
    }
    fill->SetAnchors(amin, amax);
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vec2 amin = handle->AnchorMin(), amax = handle->AnchorMax();
    // Both anchors get the same value on this axis, so the handle moves without being stretched.
    amin[a] = amax[a] = reverse ? 1.f - t : t;
    handle->SetAnchors(amin, amax);
  }
}

void Slider::ValueFromPointer(const PointerEventData& data) {
  // The fill's anchors are fractions of its parent, so the pointer is measured against that same
  // rectangle and the fill ends under the pointer. Without a fill or a parent for it, the
  // control's own rectangle serves.
  RectTransform* area = fillRect.Get() && fillRect->ParentRect() ? fillRect->ParentRect()
                                                                   : Owner().Get<RectTransform>();
  if (!area) return;
  Vec2 local;
  if (!ui::ScreenPointToLocalPoint(*area, data.position, ui::EventCamera(*area), local)) return;
  const UiRect r = area->Rect();
  const bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reverse =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  // With r.x = -100 and a width of 200, a pointer at local x = 50 gives t = 0.75; a right-to-left
  // slider turns that into 0.25. A rectangle without extent gives 0.
  float t = vertical ? (r.height > 0 ? (local.y - r.y) / r.height : 0.f)
                     : (r.width > 0 ? (local.x - r.x) / r.width : 0.f);
  t = std::clamp(t, 0.f, 1.f);
  SetNormalizedValue(reverse ? 1.f - t : t);
}

void Slider::OnPressed(PointerEventData& data) {
  Selectable::OnPressed(data);
  // The value jumps to the pointer on the press itself, before any drag.
  if (IsInteractable()) ValueFromPointer(data);
}

void Slider::OnDragged(PointerEventData& data) {
  if (IsInteractable()) ValueFromPointer(data);
}

void Slider::OnRemapAfterClone(const CloneMap& map) {
  Selectable::OnRemapAfterClone(map);
  fillRect = map.Map(fillRect);
  handleRect = map.Map(handleRect);
}

// --- Dropdown ---

void Dropdown::SetValue(int index) { Set(index, true); }
void Dropdown::SetValueWithoutNotify(int index) { Set(index, false); }

void Dropdown::Set(int index, bool notify) {
  // An index outside the list goes to the nearest end: 7 among three options becomes 2, and -1
  // becomes 0. Without options the value rests at 0.
  if (options.empty()) index = 0;
  else index = std::clamp(index, 0, static_cast<int>(options.size()) - 1);
  const bool changed = index != value_;
  value_ = index;
  RefreshShownValue();
  if (changed && notify) onValueChanged.Raise(value_);
}

void Dropdown::RefreshShownValue() {
  // Needs value_ to be a valid index unless options is empty; Set clamps it just before calling
  // here.
  if (Text* caption = captionText.Get())
    caption->SetText(options.empty() ? std::string() : options[static_cast<size_t>(value_)].text);
}

// The reference to the list is the only record of being open, so a list destroyed by other means
// also counts as closed.
bool Dropdown::IsExpanded() const { return list_.Get() != nullptr; }

// Builds the list anew at each opening, from the options and the value of that moment. Options
// edited while it is open show only after it is closed and opened again.
void Dropdown::Show() {
  if (IsExpanded() || !IsInteractable()) return;
  Engine& engine = GetEngine();
  SceneObject* list = engine.CreateObject("List", &GetTransform());
  list_ = list;
  auto* lr = list->Add<RectTransform>();
  const float height = itemHeight * static_cast<float>(options.size());
  // Anchored along the control's bottom edge with the pivot at its own top, the list hangs below
  // the control at the same width. Three options with an itemHeight of 40 make it 120 high.
  lr->SetAnchors(Vec2(0.f, 0.f), Vec2(1.f, 0.f));
  lr->SetPivot(Vec2(0.5f, 1.f));
  lr->SetAnchoredPosition(Vec2(0.f));
  lr->SetSizeDelta(Vec2(0.f, height));
  auto* background = list->Add<Image>();
  background->SetColor(Color(0.12f, 0.12f, 0.16f, 1.f));
  for (size_t i = 0; i < options.size(); ++i) {
    SceneObject* item = engine.CreateObject("Item " + std::to_string(i), &list->GetTransform());
    auto* ir = item->Add<RectTransform>();
    ir->SetAnchors(Vec2(0.f, 1.f), Vec2(1.f, 1.f));
    ir->SetPivot(Vec2(0.5f, 1.f));
    // Item i hangs i heights below the top of the list: with an itemHeight of 40, item 2 starts at
    // -80.
    ir->SetAnchoredPosition(Vec2(0.f, -itemHeight * static_cast<float>(i)));
    ir->SetSizeDelta(Vec2(0.f, itemHeight));
    auto* ib = item->Add<Image>();
    ib->SetColor(static_cast<int>(i) == value_ ? Color(0.3f, 0.45f, 0.8f, 1.f)
                                               : Color(0.2f, 0.2f, 0.26f, 1.f));
    auto* button = item->Add<Button>();
    const int index = static_cast<int>(i);
    // The handler holds a Ref and checks it on the click, so it does nothing if the dropdown is
    // gone by then.
    Ref<Dropdown> self(this);
    button->onClick.Connect([self, index] {
      if (Dropdown* d = self.Get()) {
        d->SetValue(index);
        d->Hide();
      }
    });
    SceneObject* label = engine.CreateObject("Label", &item->GetTransform());
    auto* lrt = label->Add<RectTransform>();
    lrt->SetAnchors(Vec2(0.f), Vec2(1.f));
    lrt->SetSizeDelta(Vec2(-20.f, 0.f));
    auto* text = label->Add<Text>();
    // Keeps the label out of hit tests, so that clicks land on the item's image and reach its
    // button.
    text->raycastTarget = false;
    text->SetAlignment(TextAnchor::MiddleLeft);
    text->SetText(options[i].text);
  }
}

void Dropdown::Hide() {
  if (SceneObject* list = list_.Get()) GetEngine().Destroy(list);
  // Reset here so that IsExpanded is false as soon as Hide returns, whenever the object itself
  // goes away.
  list_.Reset();
}

void Dropdown::OnClicked(PointerEventData&) {
  if (!IsInteractable()) return;
  if (IsExpanded()) Hide();
  else Show();
}

void Dropdown::OnRemapAfterClone(const CloneMap& map) {
  Selectable::OnRemapAfterClone(map);
  captionText = map.Map(captionText);
  // The open list belongs to the original, so the clone starts closed and cannot hide a list that
  // is not its own.
  list_.Reset();
}

// --- InputField ---

void InputField::SetText(std::string text) { Set(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }

void InputField::SetCharacterLimit(int units) {
  // Zero or less means no limit. The present text is cut to the new limit at once, with an event
  // if that shortened it.
  characterLimit_ = std::max(0, units);
  Set(text_, true);
}

// Screens typed text before it is appended, so the tests look at both text_ and `out`. A minus
// passes only while both are empty, and a point only if neither has one: with "1.5" in the field,
// typing ".2" adds just "2". Text given to SetText does not come through here.
std::string InputField::Filter(const std::string& text) const {
  if (contentType == ContentType::Standard) return text;
  std::string out;
  for (size_t pos = 0; pos < text.size();) {
    // DecodeUtf8 moves pos past the character it reads; nothing else advances this loop.
    const char32_t c = DecodeUtf8(text, pos);
    bool keep = false;
    switch (contentType) {
      case ContentType::IntegerNumber:
        keep = (c >= '0' && c <= '9') || (c == '-' && out.empty() && text_.empty());
        break;
      case ContentType::DecimalNumber:
        keep = (c >= '0' && c <= '9') || (c == '-' && out.empty() && text_.empty()) ||
               (c == '.' && text_.find('.') == std::string::npos && out.find('.') == std::string::npos);
        break;
      case ContentType::Alphanumeric:
        keep = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        break;
      case ContentType::Standard:
        keep = true;
        break;
    }
    if (keep && c != '\n' && c != '\r') AppendUtf8(out, c);
  }
  return out;
}

void InputField::Set(std::string text, bool notify) {
  // Cut before the comparison, so typing into a full field is no change: with a limit of 3, "abcd"
  // becomes "abc" again and no event is raised.
  if (characterLimit_ > 0) text = Utf16Cut(text, static_cast<size_t>(characterLimit_));
  const bool changed = text != text_;
  text_ = std::move(text);
  Show();
  if (changed && notify) onValueChanged.Raise(text_);
}

void InputField::Show() {
  if (Text* t = textComponent.Get()) t->SetText(text_);
  if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void InputField::OnClicked(PointerEventData&) {
  if (!IsInteractable()) return;
  // Only asks for the focus. Editing starts in OnFocused, so focus gained without a click starts
  // it too.
  UiSystem::Of(GetEngine()).Events().SetFocus(&Owner());
}

void InputField::OnTextTyped(const std::string& typed) {
  if (!editing_ || !IsInteractable()) return;
  std::string next = text_;
  // Typed text goes to the end; the field keeps no cursor position.
  next += Filter(typed);
  Set(std::move(next), true);
}

void InputField::OnSubmitted() {
  if (!editing_) return;
  // Raised before the focus is given up, so listeners hear of the submission before losing the
  // focus ends the edit.
  onSubmit.Raise(text_);
  UiSystem::Of(GetEngine()).Events().SetFocus(nullptr);
}

void InputField::OnFocused() {
  Selectable::OnFocused();
  // Decided once, when the focus arrives: a field that becomes interactable later must be focused
  // again to be edited.
  editing_ = IsInteractable();
}

void InputField::OnUnfocused() {
  Selectable::OnUnfocused();
  // Focus held without editing ends quietly, with no onEndEdit.
  if (!editing_) return;
  editing_ = false;
  onEndEdit.Raise(text_);
}

void InputField::OnEnabled() {
  Selectable::OnEnabled();
  Show();
}

void InputField::OnRemapAfterClone(const CloneMap& map) {
  Selectable::OnRemapAfterClone(map);
  textComponent = map.Map(textComponent);
  placeholder = map.Map(placeholder);
}

// --- ScrollRect ---

RectTransform& ScrollRect::View() const {
  if (RectTransform* v = viewport.Get()) return *v;
  return *Owner().GetOrAdd<RectTransform>();
}

// Gives both rectangles in the viewport's local space, where they can be compared directly.
// Without content it returns false and leaves the outputs unset, so callers must check the result
// first.
bool ScrollRect::Bounds(UiRect& contentBounds, UiRect& viewBounds) const {
  RectTransform* c = content.Get();
  if (!c) return false;
  RectTransform& view = View();
  viewBounds = view.Rect();
  // The content's corners in the viewport's local space.
  const auto corners = c->WorldCorners();
  const Transform& vt = view.GetTransform();
  // Starting from inverted extremes, the loop grows a box around all the corners, which also
  // encloses content that is rotated or scaled against the viewport.
  Vec2 lo(1e30f), hi(-1e30f);
  for (const Vec3& w : corners) {
    const Vec3 p = vt.InverseTransformPoint(w);
    lo = glm::min(lo, Vec2(p));
    hi = glm::max(hi, Vec2(p));
  }
  contentBounds = UiRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  return true;
}

// How far the content, moved by `delta`, would stand outside the viewport.
Vec2 ScrollRect::CalculateOffset(const Vec2& delta) const {
  UiRect cb, vb;
  Vec2 offset(0.f);
  if (movementType == MovementType::Unrestricted || !Bounds(cb, vb)) return offset;
  Vec2 min = cb.Min() + delta, max = cb.Max() + delta;
  for (int a = 0; a < 2; ++a) {
    if (a == 0 && !horizontal) continue;
    if (a == 1 && !vertical) continue;
    const float vmin = vb.Min()[a], vmax = vb.Max()[a];
    if (max[a] - min[a] < vmax - vmin) {
      // Smaller than the view: keep it at the top (vertical) or left (horizontal).
      offset[a] = a == 0 ? vmin - min[a] : vmax - max[a];
    } else if (min[a] > vmin) {
      // The offset is the correction to add, not the overshoot. With a view from -50 to 50 and
      // content from -100 to 100, a delta of 70 puts the low edge at -30, so the offset is -20.
      offset[a] = vmin - min[a];
    } else if (max[a] < vmax) {
      offset[a] = vmax - max[a];
    }
  }
  return offset;
}

// Every move of the content made here passes through this method, which keeps a locked axis where
// it is. It raises nothing; callers follow it with NotifyIfMoved.
void ScrollRect::SetContentPosition(Vec2 position) {
  RectTransform* c = content.Get();
  if (!c) return;
  const Vec2 current = c->AnchoredPosition();
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  c->SetAnchoredPosition(position);
}

Vec2 ScrollRect::NormalizedPosition() {
  UiRect cb, vb;
  if (!Bounds(cb, vb)) return Vec2(0.f);
  Vec2 out(0.f);
  for (int a = 0; a < 2; ++a) {
    // Less than a hundredth of a unit of play is rounding, not room to scroll.
    const float range = cb.Size()[a] - vb.Size()[a];
    // 0 shows the content's left or bottom end and 1 its right or top. Content 300 wide in a view
    // of 100 has a range of 200; with its low edge 50 before the view's, the result is 0.25.
    out[a] = range > 0.01f ? std::clamp((vb.Min()[a] - cb.Min()[a]) / range, 0.f, 1.f) : 0.f;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
  UiRect cb, vb;
  RectTransform* c = content.Get();
  if (!c || !Bounds(cb, vb)) return;
  Vec2 p = c->AnchoredPosition();
  for (int a = 0; a < 2; ++a) {
    const float range = cb.Size()[a] - vb.Size()[a];
    if (range <= 0.01f) continue;
    // Where the content's low edge has to lie for this position. Moving the anchored position by
    // the difference works whatever the content's anchors and pivot are.
    const float target = vb.Min()[a] - std::clamp(position[a], 0.f, 1.f) * range;
    p[a] += target - cb.Min()[a];
  }
  SetContentPosition(p);
  NotifyIfMoved();
}

// Stops coasting content as soon as a drag is armed, before any movement.
void ScrollRect::OnDragArmed(PointerEventData&) { velocity_ = Vec2(0.f); }

void ScrollRect::OnDragStarted(PointerEventData& data) {
  RectTransform* c = content.Get();
  if (!c) return;
  dragging_ = true;
  pointerStart_ = data.position;
  contentStart_ = c->AnchoredPosition();
  prevPosition_ = contentStart_;
}

void ScrollRect::OnDragged(PointerEventData& data) {
  RectTransform* c = content.Get();
  if (!dragging_ || !c) return;
  // Measured from the start of the drag, not from the previous event, so corrections at an edge do
  // not add up and the content meets the pointer again when it comes back.
  const Vec2 raw = contentStart_ + (data.position - pointerStart_) * data.unitsPerPixel;
  const Vec2 offset = CalculateOffset(raw - c->AnchoredPosition());
  Vec2 position = raw;
  if (movementType == MovementType::Clamped) {
    position += offset;
  } else if (movementType == MovementType::Elastic) {
    // Pulled past an edge, the content follows the finger less and less.
    const Vec2 viewSize = View().Rect().Size();
    for (int a = 0; a < 2; ++a) {
      if (offset[a] == 0.f || viewSize[a] <= 0.f) continue;
      const float over = -offset[a];
      // Pulled 100 units past the edge of a 400-unit view, the content shows about 48. The result
      // nears the view's size but does not exceed it, however far the pull.
      const float shown = (1.f - 1.f / (std::fabs(over) * 0.55f / viewSize[a] + 1.f)) * viewSize[a];
      position[a] = raw[a] + offset[a] + (over < 0.f ? -shown : shown);
    }
  }
  SetContentPosition(position);
  NotifyIfMoved();
}

void ScrollRect::OnDragEnded(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnLateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  // Unscaled time keeps the scrolling alive while the game's time scale is 0.
  const float dt = static_cast<float>(GetEngine().Time().UnscaledDelta());
  if (!(dt > 0.f)) return;
  const Vec2 offset = CalculateOffset(Vec2(0.f));
  // During a drag OnDragged alone places the content; springing and coasting wait for its end.
  if (!dragging_ && (offset != Vec2(0.f) || velocity_ != Vec2(0.f))) {
    Vec2 position = c->AnchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && offset[a] != 0.f) {
        // Spring back over about `elasticity` seconds.
        const float k = std::min(1.f, dt / std::max(elasticity, 1e-3f));
        position[a] += offset[a] * k;
        // The last half unit is covered in one go; otherwise the content would creep toward the
        // edge without arriving.
        if (std::fabs(offset[a] * (1.f - k)) < 0.5f) position[a] += offset[a] * (1.f - k);
        velocity_[a] = 0.f;
      } else if (inertia) {
        // decelerationRate is the share of the speed left after one second. The power makes it
        // independent of the frame rate: two frames of 0.5 s slow it as much as one of 1 s.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[a]) < 1.f) velocity_[a] = 0.f;
        position[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0.f;
      }
    }
    // Coasting past an edge is taken back in the same frame, so clamped content never shows beyond
    // it.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->AnchoredPosition());
    SetContentPosition(position);
  }
  if (dragging_ && inertia) {
    const Vec2 now = c->AnchoredPosition();
    const Vec2 v = (now - prevPosition_) / dt;
    // Moves the velocity part of the way to the latest speed, a fifth at 0.02 s and all of it from
    // 0.1 s up. This evens out jerky input and lets the speed die down when the pointer rests
    // before the release.
    velocity_ = velocity_ + (v - velocity_) * std::min(1.f, dt * 10.f);
  }
  // Has to follow the velocity step, which measures the movement since the previous late update.
  prevPosition_ = c->AnchoredPosition();
  NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
  RectTransform* c = content.Get();
  if (!c) return;
  const Vec2 p = c->AnchoredPosition();
  if (p == lastNotified_) return;
  // Stored before the event, so a handler that calls back into this object does not get the same
  // position reported twice. The late update also ends here, so content moved by other code is
  // noticed too.
  lastNotified_ = p;
  onValueChanged.Raise(NormalizedPosition());
}

void ScrollRect::OnDisabled() {
  // The end of the drag may not reach a disabled object, so drag and speed are dropped and the
  // content lies still when it is enabled again.
  dragging_ = false;
  velocity_ = Vec2(0.f);
}

void ScrollRect::OnRemapAfterClone(const CloneMap& map) {
  content = map.Map(content);
  viewport = map.Map(viewport);
}

}  // namespace engine
