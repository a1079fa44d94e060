/*
 * Shows a data list of any length, repeated endlessly in both directions, with a fixed set of
 * elements that are moved along a scrolled content rectangle. Each late update turns the content's
 * anchored position into the index of the nearest cell, gives the elements consecutive indices
 * from there, and refills those whose index changed. Pointer events from a relay on the scroll
 * view arm or disarm a snap; once armed and slow enough, the content glides to the nearest cell
 * and raises start, near and complete events. BindElements has to come before BindList, which
 * throws without it.
 */
#include "ui/widgets/loop_list.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "framework/singleton/errors.h"
#include "ui/framework/ui_types.h"
#include "ui/widgets/widget_fields.h"
#include "ui/widgets/widget_texts.h"

namespace Korvane {

// --- UILoopListElement ---

UILoopListElement* UILoopListElement::CreateInstance(engine::SceneObject& target, engine::Component* view) {
  // An element already on the object is reused, so a second call only replaces its view.
  UILoopListElement* element = target.GetOrAdd<UILoopListElement>();
  element->Component = view;
  return element;
}

// Records the new index as well as answering, so asking twice with the same index gives true at
// most once. The first call answers true whatever the index, as the element holds no content yet.
bool UILoopListElement::IsNeedUpdateElement(int index) {
  if (!_refreshed) {
    _refreshed = true;
    ElementIndex = index;
    return true;
  }
  if (ElementIndex == index) return false;
  ElementIndex = index;
  return true;
}

engine::RectTransform& UILoopListElement::Rect() const {
  if (!_rect) _rect = Owner().GetOrAdd<engine::RectTransform>();
  return *_rect;
}

// --- UILoopList ---

UILoopList::UILoopList(const UILoopList& other)
    : engine::Component(other),
      engine::LayoutController(other),
      ScrollView(other.ScrollView),
      ViewPort(other.ViewPort),
      Offset(other.Offset),
      CellSize(other.CellSize),
      Spacing(other.Spacing),
      StartAxis(other.StartAxis),
      IsReverse(other.IsReverse),
      FitCenter(other.FitCenter),
      FitCenterVelocityRate(other.FitCenterVelocityRate),
      FitCenterTweenSpeed(other.FitCenterTweenSpeed),
      FitCenterNearestDistance(other.FitCenterNearestDistance) {}

UILoopList::~UILoopList() = default;

// The copy constructor takes these references from the original, so they are exchanged for the
// clone's counterparts here. Elements, data and subscriptions are not copied: a clone has to be
// bound on its own.
void UILoopList::OnRemapAfterClone(const engine::CloneMap& map) {
  ScrollView = map.Map(ScrollView);
  ViewPort = map.Map(ViewPort);
}

engine::RectTransform& UILoopList::Content() const {
  if (!_rect) _rect = Owner().GetOrAdd<engine::RectTransform>();
  return *_rect;
}

void UILoopList::OnAdded() {
  if (ScrollView) SetUp();
}

void UILoopList::SetScrollView(engine::ScrollRect* scrollView) {
  ScrollView = scrollView;
  if (scrollView) SetUp();
}

void UILoopList::SetUp() {
  // A template leaves before the flag is set and adds no relay to its scroll view.
  if (_setUp || Owner().IsTemplate()) return;
  _setUp = true;
  engine::ScrollRect* scroll = ScrollView.Get();
  if (!scroll) return;
  engine::SceneObject& host = scroll->Owner();
  // A relay already there belongs to another list: this one then hears no pointer.
  if (!host.Get<UILoopListPointerListener>()) _pointerListener = host.Add<UILoopListPointerListener>();
  if (IsActiveAndEnabled()) Subscribe();
}

void UILoopList::OnEnabled() {
  engine::layout::MarkForRebuild(*this);
  Subscribe();
}

void UILoopList::OnDisabled() {
  engine::layout::MarkForRebuild(*this);
  Unsubscribe();
}

// Both SetUp and OnEnabled may call this, so it drops the old subscriptions first and no event is
// handled twice. Begin, drag and down disarm the snap, end and up arm it, and each of them stops a
// running glide.
void UILoopList::Subscribe() {
  Unsubscribe();
  UILoopListPointerListener* relay = _pointerListener.Get();
  if (!relay) return;
  _onBeginDrag = relay->OnBeginDragEvent.Subscribe([this](PointerEventData& data) {
    _openTriggerFitCenter = false;
    // The list's own state changes before the event goes out, so what a subscriber does to the
    // snap or the glide is not overwritten here.
    StopFitCenter();
    OnBeginDrag.Raise(data);
  });
  _onEndDrag = relay->OnEndDragEvent.Subscribe([this](PointerEventData& data) {
    _openTriggerFitCenter = true;
    StopFitCenter();
    OnEndDrag.Raise(data);
  });
  _onDrag = relay->OnDragEvent.Subscribe([this](PointerEventData& data) {
    _openTriggerFitCenter = false;
    StopFitCenter();
    OnDrag.Raise(data);
  });
  _onDown = relay->OnDown.Subscribe([this](PointerEventData&) {
    _openTriggerFitCenter = false;
    StopFitCenter();
  });
  _onUp = relay->OnUp.Subscribe([this](PointerEventData&) {
    _openTriggerFitCenter = true;
    StopFitCenter();
  });
}

// The handlers capture this list, so they must be gone before it is; disabling and destroying both
// come through here.
void UILoopList::Unsubscribe() {
  _onBeginDrag.Reset();
  _onEndDrag.Reset();
  _onDrag.Reset();
  _onDown.Reset();
  _onUp.Reset();
}

void UILoopList::OnDestroyed() {
  Unsubscribe();
  Clear();
  ClearAllEvent();
}

void UILoopList::BindElements(const std::vector<UILoopListElement*>& elements) {
  // Clears the data too, so a list that is given new elements needs BindList again.
  Clear();
  _bound = true;
  _elements.reserve(elements.size());
  for (UILoopListElement* element : elements) {
    // Skipped entries leave no gap: the elements after them move up and take the next indices.
    if (!element) continue;
    element->ResetState();
    _elements.emplace_back(element);
    element->GetTransform().SetParent(&GetTransform(), true);
    // Both anchors sit on one corner of the content, the point from which CalculateCellPosition
    // measures.
    element->Rect().SetAnchors(engine::Vec2(0.f, 1.f), engine::Vec2(0.f, 1.f));
  }
}

// CalculateElementIndex divides by the pitch. The negated comparison also catches NaN. A negative
// spacing is accepted while the sum stays positive: a cell of 100 with a spacing of -20 gives 80.
void UILoopList::CheckPitch() const {
  const float p = Pitch();
  if (!(p > 0.f) || !std::isfinite(p))
    throw Halden::ArgumentError(std::string(WidgetTexts::LOOP_LIST) + Owner().Name() +
                                (StartAxis == engine::Axis::Vertical ? WidgetTexts::LOOP_LIST_PITCH_Y
                                                                     : WidgetTexts::LOOP_LIST_PITCH_X));
}

void UILoopList::BindList(std::vector<std::any> dataList, UpdateLoopElementDelegate updateDelegate,
                          int indexOffset) {
  if (!_bound) throw UIError(std::string(WidgetTexts::LOOP_LIST) + Owner().Name() + WidgetTexts::LOOP_LIST_UNBOUND);
  // Both checks come before the first assignment, so a throw leaves the earlier data and delegate
  // in place.
  CheckPitch();
  _dataList = std::move(dataList);
  _hasData = true;
  _updateLoopElementDelegate = std::move(updateDelegate);
  _indexOffset = indexOffset;
  UpdateElements(0);
}

void UILoopList::ShowElements(bool shown) {
  for (const auto& ref : _elements)
    if (UILoopListElement* e = ref.Get()) {
      if (!shown) e->ResetState();  // filled again when data comes back
      e->Owner().SetActive(shown);
    }
  _hiddenForEmpty = !shown;
}

void UILoopList::UpdateElements(int startIndex) {
  if (_hasData && _dataList.empty()) {
    // The flag keeps the elements from being hidden again on each frame while the list is empty.
    if (!_hiddenForEmpty) ShowElements(false);
    return;
  }
  if (_hiddenForEmpty) ShowElements(true);
  // By position, so a fill that binds again or clears the list ends the walk safely.
  for (size_t b = 0; b < _elements.size(); ++b) {
    UILoopListElement* e = _elements[b].Get();
    if (!e) continue;
    // The index follows from the element's place in the set: with four elements, start 3 gives 3,
    // 4, 5, 6 and start 4 gives 4, 5, 6, 7, so one step of scrolling refills all four.
    const int index = startIndex + static_cast<int>(b);
    if (e->IsNeedUpdateElement(index)) Fill(*e, index);
  }
}

void UILoopList::Fill(UILoopListElement& element, int index) {
  element.ElementIndex = index;
  element.Rect().SetAnchoredPosition(CalculateCellPosition(index));
  if (!_hasData) return;
  const int d = GetDataIndex(index);
  // The element is already placed when the delegate runs. UpdateElements returns early on an empty
  // list, so d is a valid subscript and not -1.
  if (_updateLoopElementDelegate) _updateLoopElementDelegate(element, index, d, _dataList[static_cast<size_t>(d)]);
}

void UILoopList::JumpTo(int elementIndex) {
  Content().SetAnchoredPosition(CalculateContentAnchoredPosition(elementIndex));
  // Refreshes at once instead of waiting for the late update, so GetElement can find the new
  // indices right after the jump.
  if (_bound && _hasData) UpdateElements(GetCurElementIndex());
}

// Looks for the element index, not the data index: with 10 data entries, indices 2 and 12 show the
// same entry but are different elements. Throws when no element holds the index at the moment.
UILoopListElement& UILoopList::GetElement(int elementIndex) const {
  for (const auto& ref : _elements)
    if (UILoopListElement* e = ref.Get(); e && e->ElementIndex == elementIndex) return *e;
  throw Halden::KeyNotFoundError(WidgetTexts::LOOP_LIST_NO_ELEMENT + std::to_string(elementIndex));
}

int UILoopList::GetCurElementIndex() const { return CalculateElementIndex(CalculateScrollValue()); }

int UILoopList::Wrap(int i, int n) {
  const int r = i % n;  // the sign of i
  // For i = -1 and n = 5 the remainder is -1 and the result 4. The second remainder is for exact
  // multiples: -5 leaves 0, and 0 + 5 has to come back to 0.
  return i < 0 ? (r + n) % n : r;
}

int UILoopList::GetDataIndex(int elementIndex) const {
  const int n = DataCount();
  return n > 0 ? Wrap(elementIndex, n) : -1;
}

// Forgets elements, data and delegate but keeps the settings, the event subscribers and the
// content's position.
void UILoopList::Clear() {
  _indexOffset = 0;
  _dataList.clear();
  _hasData = false;
  _elements.clear();
  _bound = false;
  _hiddenForEmpty = false;
  _updateLoopElementDelegate = nullptr;
}

void UILoopList::ClearAllEvent() {
  OnMovingFitCenterStartEvent.Clear();
  OnMovingFitCenterNearEvent.Clear();  // a subscriber must not outlive what it calls
  OnMovingFitCenterCompleteEvent.Clear();
  OnDrag.Clear();
  OnBeginDrag.Clear();
  OnEndDrag.Clear();
}

void UILoopList::OpenTriggerFitCenter() {
  _openTriggerFitCenter = true;
  StopFitCenter();
}

void UILoopList::CloseTriggerFitCenter() {
  _openTriggerFitCenter = false;
  StopFitCenter();
}

// The content stays where the glide had brought it, and no completion is raised. The new serial
// tells an AdvanceFitCenter that is just raising an event that its glide is over.
void UILoopList::StopFitCenter() {
  ++_glideSerial;
  _isMovingFitCenter = false;
  _isTriggerNearFitCenter = false;
}

// --- Geometry ---

float UILoopList::Pitch() const {
  return StartAxis == engine::Axis::Vertical ? CellSize.y + Spacing.y : CellSize.x + Spacing.x;
}

float UILoopList::CalculateScrollValue() const {
  const engine::Vec2 p = Content().AnchoredPosition();
  switch (StartAxis) {
    case engine::Axis::Horizontal: return p.x;
    case engine::Axis::Vertical: return p.y;
  }
  throw Halden::ArgumentError(std::string(WidgetTexts::LOOP_LIST) + Owner().Name() + WidgetTexts::LOOP_LIST_AXIS);
}

// The content moves against its cells: with a pitch of 110, index 3 gives -330 on the horizontal
// axis and 330 on the vertical one, and IsReverse swaps the signs. CalculateElementIndex is the
// inverse and CalculateCellPosition has the opposite sign, so the three must change together.
float UILoopList::CalculateContentPosition(int i) const {
  const float v = Pitch() * static_cast<float>(i);
  if (StartAxis == engine::Axis::Horizontal) return IsReverse ? v : -v;
  return IsReverse ? -v : v;
}

engine::Vec2 UILoopList::CalculateContentAnchoredPosition(int i) const {
  // The coordinate across the scroll axis keeps its present value.
  engine::Vec2 p = Content().AnchoredPosition();
  (StartAxis == engine::Axis::Horizontal ? p.x : p.y) = CalculateContentPosition(i);
  return p;
}

int UILoopList::CalculateElementIndex(float v) const {
  const float p = Pitch();
  float f = StartAxis == engine::Axis::Horizontal ? -v / p : v / p;
  if (IsReverse) f = -f;
  // Nearest, halves to even (the default rounding mode); a value beyond the ints (or a pitch of
  // 0, refused at binding) stops at the ends instead of overflowing.
  if (std::isnan(f)) return 0;
  // With a pitch of 110, a horizontal scroll value of -300 gives 2.73 and so index 3; -275 gives
  // 2.5 and so index 2.
  const float r = std::nearbyint(f);
  constexpr float kLimit = 2147483520.f;  // the largest float below 2^31
  return static_cast<int>(std::clamp(r, -kLimit, kLimit));
}

// The spacing across the scroll axis is added once per index, so a value other than 0 sets the
// cells in a slanting row: on the horizontal axis, a Spacing.y of 5 puts cell 3 15 units off.
// IsReverse does not turn this shift round.
engine::Vec2 UILoopList::CalculateCellPosition(int i) const {
  const float k = static_cast<float>(i);
  if (StartAxis == engine::Axis::Horizontal) {
    const float step = (CellSize.x + Spacing.x) * k;
    return {IsReverse ? Offset.x - step : Offset.x + step, Offset.y + Spacing.y * k};
  }
  const float step = (CellSize.y + Spacing.y) * k;
  return {Offset.x + Spacing.x * k, IsReverse ? Offset.y + step : Offset.y - step};
}

// --- The frame ---

void UILoopList::OnLateUpdate() {
  // The order matters: a snap triggered here takes its first step in the same frame, and the
  // elements are placed last, from the content's position after that step.
  if (FitCenter) TryTriggerFitCenter();
  if (_isMovingFitCenter) AdvanceFitCenter(static_cast<float>(GetEngine().Time().Delta()));
  if (_bound && _hasData) UpdateElements(GetCurElementIndex());
}

void UILoopList::TryTriggerFitCenter() {
  if (!_openTriggerFitCenter) return;
  engine::ScrollRect* scroll = ScrollView.Get();
  const engine::Vec2 velocity = scroll ? scroll->Velocity() : engine::Vec2(0.f);
  const bool horizontal = StartAxis == engine::Axis::Horizontal;
  const float v = horizontal ? velocity.x : velocity.y;
  float length;
  if (engine::RectTransform* view = ViewPort.Get())
    length = horizontal ? view->Size().x : view->Size().y;
  else
    length = static_cast<float>(horizontal ? engine::Screen::Width() : engine::Screen::Height());
  // The limit grows with the view: a rate of 0.5 and a length of 400 snap below a speed of 200.
  // The comparison is strict, so a rate of 0 never snaps.
  if (std::fabs(v) < FitCenterVelocityRate * length) {
    // Left-over scroll speed would otherwise go on pulling the content during the glide.
    if (scroll) scroll->SetVelocity(engine::Vec2(0.f));
    MoveToFitCenter();
    // One arming gives one snap; if it stayed armed, the glide would start afresh on every frame.
    _openTriggerFitCenter = false;
  }
}

void UILoopList::MoveToFitCenter() {
  if (!FitCenter || !_bound) return;
  const int i = GetCurElementIndex();
  _movingEndAnchorPos = CalculateContentAnchoredPosition(i);
  // The indices are noted once, so the near and complete events report the same pair as the start
  // event.
  _movingSelectIndex = CalculateSelectIndexByElementIndex(i);
  _movingDataIndex = GetDataIndex(_movingSelectIndex);
  _movingStartAnchorPos = Content().AnchoredPosition();
  _tweenTime = 0.f;
  ++_glideSerial;
  _isMovingFitCenter = true;
  _isTriggerNearFitCenter = true;
  // Raised last, with the whole glide state in place, so a handler can already stop the glide.
  OnMovingFitCenterStartEvent.Raise(_movingSelectIndex, _movingDataIndex);
}

// With a speed of 5 and frames of 0.1 s, half of the rest to 1.1 is added each time: the clock
// reads 0.55, 0.825, 0.9625, 1.03, and the fourth frame lands exactly on the end position. The cap
// of 1 on the step keeps a long frame from overshooting 1.1.
void UILoopList::AdvanceFitCenter(float frameTime) {
  // Eases towards 1.1 rather than 1, so the clock passes 1 after finitely many frames.
  _tweenTime += (1.1f - _tweenTime) * std::min(1.f, frameTime * FitCenterTweenSpeed);
  const float q = std::clamp(_tweenTime, 0.f, 1.f);
  const engine::Vec2 at =
      q >= 1.f ? _movingEndAnchorPos : _movingStartAnchorPos + (_movingEndAnchorPos - _movingStartAnchorPos) * q;
  Content().SetAnchoredPosition(at);
  // Copied because a near handler may start another glide, which overwrites the members.
  const int s = _movingSelectIndex, d = _movingDataIndex;
  const uint64_t glide = _glideSerial;
  if (_isTriggerNearFitCenter && glm::distance(at, _movingEndAnchorPos) < FitCenterNearestDistance) {
    _isTriggerNearFitCenter = false;
    OnMovingFitCenterNearEvent.Raise(s, d);
  }
  // A near handler that stopped or restarted the glide has ended this one without completion.
  if (q >= 1.f && _isMovingFitCenter && glide == _glideSerial) {
    // Cleared before the event, so a handler that starts a new glide does not have it switched off
    // again.
    _isMovingFitCenter = false;
    OnMovingFitCenterCompleteEvent.Raise(s, d);
  }
}

// --- Layouts ---

void RegisterLoopListComponents() {
  static std::once_flag once;
  std::call_once(once, [] {
    engine::ObjectLayout::RegisterComponent(
        "UILoopList", [](engine::SceneObject& object, const engine::Json& f, const engine::LayoutContext&) {
          namespace wf = widget_fields;
          wf::Only(f,
                   {"scrollView", "viewPort", "offset", "cellSize", "spacing", "startAxis", "isReverse", "fitCenter",
                    "fitCenterVelocityRate", "fitCenterTweenSpeed", "fitCenterNearestDistance"},
                   "UILoopList");
          object.GetOrAdd<engine::RectTransform>();
          auto* list = object.Add<UILoopList>();
          wf::Link(object, f, "viewPort", list->ViewPort, "RectTransform");
          list->Offset = wf::Pair(f, "offset", list->Offset);
          list->CellSize = wf::Pair(f, "cellSize", list->CellSize);
          list->Spacing = wf::Pair(f, "spacing", list->Spacing);
          // The place of the name in this list becomes the enum value, so the names must keep the
          // order of the axis enum.
          list->StartAxis = static_cast<engine::Axis>(wf::Choice(f, "startAxis", 0, {"Horizontal", "Vertical"}));
          list->IsReverse = wf::Flag(f, "isReverse", false);
          list->FitCenter = wf::Flag(f, "fitCenter", false);
          list->FitCenterVelocityRate = wf::Number(f, "fitCenterVelocityRate", list->FitCenterVelocityRate);
          list->FitCenterTweenSpeed = wf::Number(f, "fitCenterTweenSpeed", list->FitCenterTweenSpeed);
          list->FitCenterNearestDistance = wf::Number(f, "fitCenterNearestDistance", list->FitCenterNearestDistance);
          if (f.contains("scrollView")) {
            // Set up once the path resolves (a template is set up in each copy instead).
            engine::Ref<engine::ScrollRect>* slot = &list->ScrollView;
            wf::Link(object, f, "scrollView", *slot, "ScrollRect");
            engine::Ref<UILoopList> ref(list);
            // Holds a reference instead of the plain pointer, since the list may be gone by the
            // time the makers have finished.
            engine::ObjectLayout::AfterMakers([ref] {
              if (UILoopList* l = ref.Get()) l->SetScrollView(l->ScrollView.Get());
            });
          }
        });
    engine::ObjectLayout::RegisterComponent(
        "UILoopListElement", [](engine::SceneObject& object, const engine::Json& f, const engine::LayoutContext&) {
          widget_fields::Only(f, {}, "UILoopListElement");
          object.GetOrAdd<engine::RectTransform>();
          object.Add<UILoopListElement>();
        });
  });
}

}  // namespace Korvane
