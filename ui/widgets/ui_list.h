#pragma once
// The virtualised grid list. It lives on the content of a scroll view: its own rectangle is the
// content, which the scroll view moves, and ViewPort is the visible window. Items are laid out
// in ConstraintCount lines across the scroll axis; only C·(visible lines + 4) pooled item views
// exist whatever the item count (two lines of margin on each side). As the content moves, the
// views of indices that left the window are handed to those that came in and the render
// handler fills them; a view whose index stays in the window is neither moved nor refilled.
//
// Positions are cell centres relative to the content's top-left corner, x to the right and y
// upwards (rows below the top are negative): the content's pivot is taken to be its top-left
// corner, and each item view's pivot is set to its centre.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/ui/rect_transform.h"
#include "ui/framework/ui_component.h"

namespace Korvane {

struct Padding {
  float Left = 0.f, Right = 0.f, Top = 0.f, Bottom = 0.f;
};

enum class HorizontalSortSequence : int { LeftToRight = 0, RightToLeft = 1 };
enum class VerticalSortSequence : int { TopToBottom = 0, BottomToTop = 1 };

// One slot: a pooled view and the item it shows (−1 while idle).
class UIListElement {
 public:
  explicit UIListElement(UIComponent* com);
  UIComponent* Com = nullptr;
  int Index = -1;
  bool IsRenderer = false;
  void OpenRender(int index);
  void CloseRender();
  void Recycle();
};

class UIList : public engine::Component {
 public:
  static constexpr int EXPAND_SIZE = 2;
  using ItemRender = std::function<void(int itemIndex, UIComponent* view)>;

  engine::Ref<engine::RectTransform> ViewPort;
  Korvane::Padding Padding;
  engine::Vec2 CellSize{100.f, 100.f};
  engine::Vec2 Spacing{0.f, 0.f};
  engine::Axis StartAxis = engine::Axis::Horizontal;
  Korvane::HorizontalSortSequence HorizontalSortSequence = HorizontalSortSequence::LeftToRight;
  Korvane::VerticalSortSequence VerticalSortSequence = VerticalSortSequence::TopToBottom;
  int ConstraintCount = 1;
  bool PreviewInEditor = true;
  ItemRender ItemRenderHandle;

  UIList() = default;
  UIList(const UIList& other);
  ~UIList() override;

  // Stores the handler, prepares the slots for the viewport (pooled views of T), sizes the
  // content for the count, scrolls back to the start and fills the visible items. Settings it
  // cannot lay out (no viewport, a pitch of 0 along the axis, fewer than one line across it)
  // raise Halden::ArgumentError naming the list and the setting, before anything changes.
  template <typename T>
  void BindItemsRenderHandle(std::function<void(int, T*)> handle, int itemNum);
  // The same with views of any kind: `create` makes one (a pooled view), `componentType` names
  // the kind (views of another kind are recycled first).
  void BindItems(const std::string& componentType, const std::function<UIComponent*()>& create, ItemRender handle,
                 int itemNum);

  int ItemNum() const { return _itemNum; }
  void SetItemNum(int value);
  // Drops the handler, returns every view to its pool, stops following the content and sizes
  // it to zero.
  void ClearResetAll();
  [[nodiscard]] std::vector<UIListElement> GetRendererElements() const;
  // Moves the content so that the line of the index comes first (in the forward order,
  // whatever the sort sequence); the items follow through the position watch.
  void JumpToIndex(int index);
  void RefreshItem();

  [[nodiscard]] int CurIndex() const;
  float ContentMovePosX() const;
  float ContentMovePosY() const;
  engine::Vec2 ViewPortSize() const;
  bool IsVertical() const { return StartAxis == engine::Axis::Vertical; }
  bool IsHorizontal() const { return StartAxis == engine::Axis::Horizontal; }
  float SignCoefficient() const { return IsHorizontal() ? -1.f : 1.f; }

  [[nodiscard]] engine::Vec2 CalculateContentSize(int itemNum) const;
  [[nodiscard]] int CalculateElementsInstanceNum() const;
  [[nodiscard]] engine::Vec2 GetItemPosition(int index) const;
  float GetContentMoveX(int index) const;
  float GetContentMoveY(int index) const;
  float GetTotalCellWidth() const { return CellSize.x + Spacing.x; }
  float GetTotalCellHeight() const { return CellSize.y + Spacing.y; }
  float RowTotalSpace(int lines) const;
  float ColumnTotalSpace(int lines) const;
  int CalculateItemCountPerRow(int num) const;
  int CalculateItemCountPerColumn(int num) const;
  void GetRendererIndexRange(int curIndex, int& min, int& max) const;
  static bool ConstraintCountIsValid(int value) { return value > 0; }
  static bool ViewPortIsValid(const engine::RectTransform* rect) { return rect != nullptr; }

  engine::Vec2 ContentSize() const { return _contentSize; }
  int ElementsNum() const { return _elementsNum; }
  const std::vector<UIListElement>& Elements() const { return _listElements; }
  bool Following() const { return _openSync; }
  const std::string& ComponentType() const { return _componentType; }

 protected:
  void OnLateUpdate() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  engine::RectTransform& Content() const;
  void CheckSettings() const;
  void PrepareElements(const std::string& componentType, const std::function<UIComponent*()>& create, int num);
  void CreateElement(const std::function<UIComponent*()>& create);
  void WhenItemNumChanged();
  void ResetScrollPanelXY();
  void UpdateDataItem(int cur);
  int Lines(int itemNum) const;

  mutable engine::Ref<engine::RectTransform> _rect;
  engine::Vec2 _contentSize{0.f, 0.f};
  int _elementsNum = 0;
  std::vector<UIListElement> _listElements;
  float _lastMoveX = 0.f, _lastMoveY = 0.f;
  bool _openSync = false;
  int _itemNum = 0;
  std::string _componentType;
  std::vector<unsigned char> _wanted;  // per window index: still to be filled (kept between refreshes)
};

template <typename T>
void UIList::BindItemsRenderHandle(std::function<void(int, T*)> handle, int itemNum) {
  BindItems(
      engine::TypeName<T>(), [] { return static_cast<UIComponent*>(UIComponent::CreateInstance<T>()); },
      handle ? ItemRender([h = std::move(handle)](int i, UIComponent* v) { h(i, dynamic_cast<T*>(v)); }) : ItemRender(),
      itemNum);
}

// The object-layout maker "UIList" ("viewPort" is a path from the list's object).
void RegisterUIListComponent();

}  // namespace Korvane
