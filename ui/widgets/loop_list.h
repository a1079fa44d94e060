#pragma once
// The endless list. It lives on the content of a scroll view: a fixed set of element views lies
// on the content, and as the content scrolls the same elements are moved and re-filled so that
// they always cover the window at the scroll position. The element index grows without bound in
// both directions and is wrapped onto the data, so the list scrolls for ever and shows the data
// over and over.
//
// Three indices:
//   element index  any integer; element i sits at Offset + i pitches along the axis, and the
//                  scroll value names the element whose content position lies nearest to it
//   data index     the element index wrapped onto the data, 0 .. count − 1
//   select index   element index + the index offset of the binding: the element that many
//                  steps after the one at the scroll position (the middle of the viewport, say);
//                  the snapping events report select indices
//
// A frame of the list (late update, so the scroll view has moved the content already):
//   1. with FitCenter, an armed list whose scroll speed fell below FitCenterVelocityRate
//      viewport lengths a second stops the scroll view and glides to the nearest element
//   2. a running glide advances (its clock eases towards 1.1, so it passes 1 and ends)
//   3. the window update: element b shows the element index at the scroll value plus b; an
//      element is re-filled only when its index changes (or after a new binding)
//
// Snapping: idle → armed (pointer up, end of drag, OpenTriggerFitCenter) → gliding (slow enough,
// which disarms) → idle (glide complete). A press, a drag and CloseTriggerFitCenter disarm; up,
// end of drag and OpenTriggerFitCenter arm; all of them stop a running glide without its
// completion. Pointer input comes through a UILoopListPointerListener that the list puts on the
// scroll view's object when it is set up, unless one is there already: then that relay belongs
// to some other list and this one hears no pointer at all.
//
// An empty data list shows nothing (the elements are deactivated until data comes back); a
// pitch of 0 or less is refused by BindList, since every index is a division by it.

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "ui/framework/pointer_handle_event.h"

namespace Korvane {

// The loop list's own relay: its type tells it from other relays on a scroll view.
class UILoopListPointerListener : public PointerHandleEvent {};

class UILoopListElement : public engine::Component {
 public:
  int ElementIndex = 0;
  // The element's view, handed back to the fill callback; the list does not look inside it.
  engine::Ref<engine::Component> Component;

  // The element component of `target` (added when it has none), showing `view`.
  static UILoopListElement* CreateInstance(engine::SceneObject& target, engine::Component* view);
  void ResetState() { _refreshed = false; }
  bool Refreshed() const { return _refreshed; }
  // The window update's test for one element: true when it must be filled with `index` (first
  // fill since binding, or a new index); notes the fill and the index.
  bool IsNeedUpdateElement(int index);
  engine::RectTransform& Rect() const;

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override { Component = map.Map(Component); }

 private:
  bool _refreshed = false;
  mutable engine::Ref<engine::RectTransform> _rect;
};

// Fills one element: (element, element index, data index, the item).
using UpdateLoopElementDelegate =
    std::function<void(UILoopListElement& element, int elementIndex, int dataIndex, const std::any& data)>;

class UILoopList : public engine::Component, public engine::LayoutController {
 public:
  using FitCenterEvent = engine::ComponentEvent<int, int>;  // (select index, data index)
  using DragEvent = engine::ComponentEvent<PointerEventData&>;

  engine::Ref<engine::ScrollRect> ScrollView;
  engine::Ref<engine::RectTransform> ViewPort;
  engine::Vec2 Offset{0.f, 0.f};
  engine::Vec2 CellSize{100.f, 100.f};
  engine::Vec2 Spacing{0.f, 0.f};
  engine::Axis StartAxis = engine::Axis::Horizontal;
  bool IsReverse = false;
  bool FitCenter = false;
  float FitCenterVelocityRate = 1.f;
  float FitCenterTweenSpeed = 5.f;
  float FitCenterNearestDistance = 30.f;
  FitCenterEvent OnMovingFitCenterStartEvent, OnMovingFitCenterNearEvent, OnMovingFitCenterCompleteEvent;
  DragEvent OnDrag, OnBeginDrag, OnEndDrag;

  UILoopList() = default;
  // A copy keeps the settings; bindings, relay, events and state belong to the original.
  UILoopList(const UILoopList& other);
  ~UILoopList() override;

  // Sets the scroll view and sets the list up with it: the relay is put on the scroll view's
  // object unless one is there. A list copied from a template with its scroll view set is set up
  // when it is added; layouts call this once their references resolve.
  void SetScrollView(engine::ScrollRect* scrollView);

  // Drops any earlier binding and binds the elements in array order: each is moved under the
  // list keeping its world position, anchored to the content's top-left corner.
  void BindElements(const std::vector<UILoopListElement*>& elements);
  // Stores the data, the fill and the index offset and fills the elements from element index 0.
  // No elements bound: Korvane::UIError; a pitch of 0 or less along the axis:
  // Halden::ArgumentError naming the list; nothing is stored then.
  void BindList(std::vector<std::any> dataList, UpdateLoopElementDelegate updateDelegate, int indexOffset);
  void UpdateElements(int startIndex);
  // Puts the content on the element index and updates the window at once (neither the scroll
  // view's motion nor a glide is stopped).
  void JumpTo(int elementIndex);
  // The element showing that index; Halden::KeyNotFoundError naming the index when none does.
  UILoopListElement& GetElement(int elementIndex) const;
  [[nodiscard]] int GetCurElementIndex() const;
  [[nodiscard]] int GetCurSelectElementIndex() const { return GetCurElementIndex() + _indexOffset; }
  [[nodiscard]] int CalculateSelectIndexByElementIndex(int element) const { return element + _indexOffset; }
  [[nodiscard]] int CalculateElementIndexBySelectIndex(int selectIndex) const { return selectIndex - _indexOffset; }
  // The element index wrapped onto the data; −1 without data.
  [[nodiscard]] int GetDataIndex(int elementIndex) const;
  // The bound elements in binding order (empty before binding; a destroyed one reads as absent)
  // and whether a binding exists.
  const std::vector<engine::Ref<UILoopListElement>>& Elements() const { return _elements; }
  bool HasElements() const { return _bound; }
  [[nodiscard]] float ScrollValue() const { return CalculateScrollValue(); }
  int DataCount() const { return static_cast<int>(_dataList.size()); }
  int IndexOffset() const { return _indexOffset; }

  // Index offset 0, data, elements and fill dropped; the element objects stay where they are.
  void Clear();
  // Drops every subscriber of the six events.
  void ClearAllEvent();
  void OpenTriggerFitCenter();
  void CloseTriggerFitCenter();
  // Starts a glide to the element at the scroll value now (FitCenter on, elements bound).
  void MoveToFitCenter();
  bool IsTriggerArmed() const { return _openTriggerFitCenter; }
  bool IsMovingFitCenter() const { return _isMovingFitCenter; }
  float TweenTime() const { return _tweenTime; }
  UILoopListPointerListener* PointerListener() const { return _pointerListener.Get(); }

  // The geometry: pitch, content and cell positions, the element index at a scroll value.
  [[nodiscard]] float Pitch() const;
  [[nodiscard]] float CalculateScrollValue() const;
  [[nodiscard]] float CalculateContentPosition(int elementIndex) const;
  [[nodiscard]] engine::Vec2 CalculateContentAnchoredPosition(int elementIndex) const;
  [[nodiscard]] int CalculateElementIndex(float scrollValue) const;
  [[nodiscard]] engine::Vec2 CalculateCellPosition(int elementIndex) const;
  // The wrap on its own: i onto 0 .. count − 1 (count above 0).
  [[nodiscard]] static int Wrap(int elementIndex, int count);

  // The list places nothing in the layout passes; as a group it keeps outer layouts off its
  // elements.
  void SetLayoutHorizontal() override {}
  void SetLayoutVertical() override {}
  bool IsGroup() const override { return true; }

 protected:
  void OnAdded() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateUpdate() override;
  void OnDestroyed() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  engine::RectTransform& Content() const;
  void SetUp();
  void Subscribe();
  void Unsubscribe();
  void TryTriggerFitCenter();
  void AdvanceFitCenter(float frameTime);
  void StopFitCenter();
  void Fill(UILoopListElement& element, int index);
  void ShowElements(bool shown);
  void CheckPitch() const;

  mutable engine::Ref<engine::RectTransform> _rect;
  std::vector<engine::Ref<UILoopListElement>> _elements;
  bool _bound = false;
  UpdateLoopElementDelegate _updateLoopElementDelegate;
  engine::Ref<UILoopListPointerListener> _pointerListener;
  std::vector<std::any> _dataList;
  bool _hasData = false;
  int _indexOffset = 0;
  bool _openTriggerFitCenter = false;
  bool _isMovingFitCenter = false;
  bool _isTriggerNearFitCenter = false;
  engine::Vec2 _movingEndAnchorPos{0.f}, _movingStartAnchorPos{0.f};
  float _tweenTime = 0.f;
  // The running glide's indices (its near and completion events report them).
  int _movingSelectIndex = 0, _movingDataIndex = 0;
  uint64_t _glideSerial = 0;  // changes at every start and stop
  bool _setUp = false;
  bool _hiddenForEmpty = false;
  engine::Subscription _onDown, _onUp, _onBeginDrag, _onDrag, _onEndDrag;
};

// The object-layout makers "UILoopList" ("scrollView" and "viewPort" are paths from the list's
// object) and "UILoopListElement".
void RegisterLoopListComponents();

}  // namespace Korvane
