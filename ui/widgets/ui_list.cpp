/*
 * Shows a long list with a small set of reusable cells: the cells that scroll out of a window
 * around the viewport are handed to the items that come in. BindItems sizes the set from the
 * viewport and fills it; from then on OnLateUpdate calls RefreshItem when the content has moved.
 * RefreshItem turns the position into an index, and UpdateDataItem matches cells to the window
 * around it. Content size, cell positions and index rest on the same cell size, spacing and
 * padding, so their formulas have to change together.
 */
#include "ui/widgets/ui_list.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/core/scene_object.h"
#include "framework/extensions/rect_extension.h"
#include "framework/singleton/errors.h"
#include "framework/utils/static_utlis.h"
#include "ui/widgets/widget_fields.h"

namespace Korvane {

UIListElement::UIListElement(UIComponent* com) : Com(com) {
  if (Com) Com->SetVisible(false);
}

void UIListElement::OpenRender(int index) {
  // A slot already in use keeps its index; it has to be closed before it can take another item.
  if (IsRenderer) return;
  Index = index;
  IsRenderer = true;
  if (Com) Com->SetVisible(true);
}

void UIListElement::CloseRender() {
  if (!IsRenderer) return;
  Index = -1;
  IsRenderer = false;
  if (Com) Com->SetVisible(false);
}

void UIListElement::Recycle() {
  if (Com) Com->RecycleToPool();
  Index = -1;
  Com = nullptr;
}

// A copy keeps the settings; slots, handler and state belong to the original.
UIList::UIList(const UIList& other)
    : engine::Component(other),
      ViewPort(other.ViewPort),
      Padding(other.Padding),
      CellSize(other.CellSize),
      Spacing(other.Spacing),
      StartAxis(other.StartAxis),
      HorizontalSortSequence(other.HorizontalSortSequence),
      VerticalSortSequence(other.VerticalSortSequence),
      ConstraintCount(other.ConstraintCount),
      PreviewInEditor(other.PreviewInEditor) {}

UIList::~UIList() = default;

void UIList::OnRemapAfterClone(const engine::CloneMap& map) { ViewPort = map.Map(ViewPort); }

engine::RectTransform& UIList::Content() const {
  if (!_rect) _rect = Owner().GetOrAdd<engine::RectTransform>();
  return *_rect;
}

void UIList::CheckSettings() const {
  const std::string name = "UIList " + Owner().Name();
  if (!ViewPortIsValid(ViewPort.Get())) throw Halden::ArgumentError(name + ": no ViewPort is set");
  if (!ConstraintCountIsValid(ConstraintCount))
    throw Halden::ArgumentError(name + ": ConstraintCount " + std::to_string(ConstraintCount) + " is below 1");
  const float pitch = IsVertical() ? GetTotalCellHeight() : GetTotalCellWidth();
  // The pitch is a divisor in CurIndex and CalculateElementsInstanceNum, so it must be above zero:
  // a cell of 100 with a spacing of -100 is refused. The negated compare makes NaN fail too.
  if (!(pitch > 0.f) || !std::isfinite(pitch))
    throw Halden::ArgumentError(name + (IsVertical() ? ": CellSize.y + Spacing.y" : ": CellSize.x + Spacing.x") +
                                " must be above 0 along the scroll axis");
}

void UIList::BindItems(const std::string& componentType, const std::function<UIComponent*()>& create,
                       ItemRender handle, int itemNum) {
  // The settings are checked before anything divides by the pitch, and the handler and slots are
  // in place before the last call renders the first window. The count is stored directly because
  // SetItemNum does nothing when the new list has as many items as the old one.
  CheckSettings();
  ItemRenderHandle = std::move(handle);
  _elementsNum = CalculateElementsInstanceNum();
  PrepareElements(componentType, create, _elementsNum);
  _itemNum = itemNum;
  WhenItemNumChanged();
}

void UIList::SetItemNum(int value) {
  if (value == _itemNum) return;
  _itemNum = value;
  WhenItemNumChanged();
}

void UIList::ClearResetAll() {
  ItemRenderHandle = nullptr;
  for (UIListElement& e : _listElements) e.Recycle();
  _listElements.clear();
  _openSync = false;
  _contentSize = engine::Vec2(0.f);
  Content().SetSizeWithCurrentAnchors(engine::Axis::Horizontal, 0.f);
  Content().SetSizeWithCurrentAnchors(engine::Axis::Vertical, 0.f);
}

// Returned in slot order, which after scrolling need not be the order of the items.
std::vector<UIListElement> UIList::GetRendererElements() const {
  std::vector<UIListElement> out;
  for (const UIListElement& e : _listElements)
    if (e.IsRenderer) out.push_back(e);
  return out;
}

void UIList::JumpToIndex(int index) {
  if (index >= _itemNum) return;
  const int line = index / std::max(ConstraintCount, 1);
  engine::Vec2 p = Content().AnchoredPosition();
  if (IsVertical())
    p.y = Padding.Top + GetTotalCellHeight() * static_cast<float>(line);
  else
    p.x = -(Padding.Left + GetTotalCellWidth() * static_cast<float>(line));
  Content().SetAnchoredPosition(p);
}

void UIList::RefreshItem() {
  UpdateDataItem(CurIndex());
  _lastMoveX = ContentMovePosX();
  _lastMoveY = ContentMovePosY();
}

float UIList::ContentMovePosX() const { return Content().AnchoredPosition().x; }
float UIList::ContentMovePosY() const { return Content().AnchoredPosition().y; }
engine::Vec2 UIList::ViewPortSize() const { return ViewPort ? ViewPort->Size() : engine::Vec2(0.f); }

int UIList::CurIndex() const {
  const float X = ContentMovePosX(), Y = ContentMovePosY();
  const engine::Vec2 V = ViewPortSize();
  float f = 0.f;
  if (IsVertical()) {
    const float p = GetTotalCellHeight();
    switch (VerticalSortSequence) {
      case VerticalSortSequence::TopToBottom: f = (Y - Padding.Top) / p; break;
      // The far padding is subtracted as the near one is in the forward order.
      case VerticalSortSequence::BottomToTop: f = (_contentSize.y - Y - V.y - Padding.Bottom) / p; break;
      default: return 0;
    }
  } else {
    const float p = GetTotalCellWidth();
    switch (HorizontalSortSequence) {
      case HorizontalSortSequence::LeftToRight: f = (-X - Padding.Left) / p; break;
      case HorizontalSortSequence::RightToLeft: f = (_contentSize.x + X - V.x - Padding.Right) / p; break;
      default: return 0;
    }
  }
  if (!std::isfinite(f)) return 0;
  f = std::clamp(f, -1e8f, 1e8f);
  return ConstraintCount * static_cast<int>(std::trunc(f));
}

int UIList::Lines(int itemNum) const {
  if (itemNum <= 0 || ConstraintCount <= 0) return 0;
  // Rounds up so that a part-filled last line counts: 7 items at 3 per line make 3 lines.
  return static_cast<int>(std::ceil(static_cast<double>(itemNum) / ConstraintCount));
}

float UIList::RowTotalSpace(int lines) const {
  // k cells side by side have k - 1 gaps. In a vertical list a row holds ConstraintCount cells, in
  // a horizontal one it holds a cell per line.
  const int k = IsVertical() ? ConstraintCount : lines;
  return Spacing.x == 0.f || k - 1 <= 0 ? 0.f : Spacing.x * static_cast<float>(k - 1);
}

float UIList::ColumnTotalSpace(int lines) const {
  const int k = IsVertical() ? lines : ConstraintCount;
  return Spacing.y == 0.f || k - 1 <= 0 ? 0.f : Spacing.y * static_cast<float>(k - 1);
}

int UIList::CalculateItemCountPerRow(int num) const { return Lines(num); }
int UIList::CalculateItemCountPerColumn(int num) const { return Lines(num); }

engine::Vec2 UIList::CalculateContentSize(int itemNum) const {
  const int L = Lines(itemNum);
  if (L <= 0) return engine::Vec2(0.f);
  const float C = static_cast<float>(ConstraintCount), lines = static_cast<float>(L);
  const float width = Padding.Left + Padding.Right + CellSize.x * (IsVertical() ? C : lines) + RowTotalSpace(L);
  const float height = Padding.Top + Padding.Bottom + CellSize.y * (IsVertical() ? lines : C) + ColumnTotalSpace(L);
  const engine::Vec2 V = ViewPortSize();
  // Along the scroll axis the content is at least as long as the viewport, so for a short,
  // non-empty list the start offset in ResetScrollPanelXY comes out as 0 and not with the wrong
  // sign.
  return IsVertical() ? engine::Vec2(width, std::max(height, V.y)) : engine::Vec2(std::max(width, V.x), height);
}

int UIList::CalculateElementsInstanceNum() const {
  const engine::Vec2 V = ViewPortSize();
  const float visible = IsVertical() ? (V.y - Padding.Top) / GetTotalCellHeight()
                                     : (V.x - Padding.Left) / GetTotalCellWidth();
  // A viewport 400 high with a top padding of 10 and a pitch of 60 shows 6.5 lines, rounded up to
  // 7. EXPAND_SIZE further lines are added for either side of the visible part.
  const int lines = std::max(0, static_cast<int>(std::ceil(std::clamp(visible, -1e6f, 1e6f))));
  return ConstraintCount * (lines + 2 * EXPAND_SIZE);
}

engine::Vec2 UIList::GetItemPosition(int index) const {
  // Positions are cell centres measured from the content's top left, downward being negative, to
  // suit the anchor and pivot set in CreateElement. With cells 100 by 50, spacing 10, padding 10
  // and 3 per line, index 7 is row 2, column 1: x = 10 + 10 + 150 = 170, y = -(10 + 20 + 125) =
  // -155 from the top.
  const int C = std::max(ConstraintCount, 1);
  if (IsVertical()) {
    const float r = static_cast<float>(index / C), c = static_cast<float>(index % C);
    const float x = Padding.Left + Spacing.x * c + (c + 0.5f) * CellSize.x;
    switch (VerticalSortSequence) {
      case VerticalSortSequence::TopToBottom: return {x, -(Padding.Top + Spacing.y * r + (r + 0.5f) * CellSize.y)};
      case VerticalSortSequence::BottomToTop:
        return {x, -_contentSize.y + Padding.Bottom + Spacing.y * r + (r + 0.5f) * CellSize.y};
      default: return {0.f, 0.f};
    }
  }
  // In a horizontal list items fill a column first, so the quotient is the column and the
  // remainder the row.
  const float c = static_cast<float>(index / C), r = static_cast<float>(index % C);
  const float y = -(Padding.Top + Spacing.y * r + (r + 0.5f) * CellSize.y);
  switch (HorizontalSortSequence) {
    case HorizontalSortSequence::LeftToRight: return {Padding.Left + Spacing.x * c + (c + 0.5f) * CellSize.x, y};
    case HorizontalSortSequence::RightToLeft:
      return {_contentSize.x - Padding.Right - Spacing.x * c - (c + 0.5f) * CellSize.x, y};
    default: return {0.f, 0.f};
  }
}

float UIList::GetContentMoveX(int index) const {
  return (Padding.Left + GetTotalCellWidth() * static_cast<float>(index / std::max(ConstraintCount, 1))) /
         SignCoefficient();
}

float UIList::GetContentMoveY(int index) const {
  return (Padding.Top + GetTotalCellHeight() * static_cast<float>(index / std::max(ConstraintCount, 1))) /
         SignCoefficient();
}

void UIList::GetRendererIndexRange(int curIndex, int& min, int& max) const {
  // The window starts EXPAND_SIZE lines before the current one and is as long as the slot count
  // worked out at binding, both ends included. It may begin below 0 or run past the last item;
  // UpdateDataItem opens no slot for such places.
  min = curIndex - EXPAND_SIZE * ConstraintCount;
  max = min + _elementsNum - 1;
}

void UIList::PrepareElements(const std::string& componentType, const std::function<UIComponent*()>& create, int num) {
  if (_componentType != componentType) {
    // Slots made for another component type are not reused but go back to their pool; with the
    // same type only missing slots are made.
    for (UIListElement& e : _listElements) e.Recycle();
    _listElements.clear();
  }
  _componentType = componentType;
  // Closing the kept slots makes the next refresh render them again, so a new handler or new data
  // also reaches cells whose index did not change.
  for (UIListElement& e : _listElements) e.CloseRender();
  _listElements.reserve(static_cast<size_t>(std::max(num, 0)));
  while (static_cast<int>(_listElements.size()) < num) CreateElement(create);
  _wanted.assign(static_cast<size_t>(std::max(num, 0)), 0);
}

void UIList::CreateElement(const std::function<UIComponent*()>& create) {
  UIComponent* view = create();
  view->GetTransform().SetParent(&GetTransform(), false);
  Halden::StaticUtlis::Reset(view->GetTransform());
  auto* rect = view->Owner().GetOrAdd<engine::RectTransform>();
  Halden::RectTransformExtensions::SetAnchor(*rect, Halden::AnchorPresets::TopLeft);
  rect->SetPivot(engine::Vec2(0.5f));
  rect->SetSizeDelta(CellSize);
  _listElements.emplace_back(view);
}

void UIList::WhenItemNumChanged() {
  _contentSize = CalculateContentSize(_itemNum);
  Content().SetSizeWithCurrentAnchors(engine::Axis::Horizontal, _contentSize.x);
  Content().SetSizeWithCurrentAnchors(engine::Axis::Vertical, _contentSize.y);
  // Comes after the size is stored, since the reversed orders take their start from it, and before
  // the refresh, which reads the position.
  ResetScrollPanelXY();
  RefreshItem();
  _openSync = _itemNum > 0;
}

void UIList::ResetScrollPanelXY() {
  // Back to the first item. Bottom to top, a content of 1000 in a viewport of 400 starts at y =
  // 600; right to left the same sizes give x = -600. The other axis keeps its position.
  engine::Vec2 p = Content().AnchoredPosition();
  const engine::Vec2 V = ViewPortSize();
  if (IsVertical()) {
    if (VerticalSortSequence == VerticalSortSequence::TopToBottom) p.y = 0.f;
    else if (VerticalSortSequence == VerticalSortSequence::BottomToTop) p.y = _contentSize.y - V.y;
  } else {
    if (HorizontalSortSequence == HorizontalSortSequence::LeftToRight) p.x = 0.f;
    else if (HorizontalSortSequence == HorizontalSortSequence::RightToLeft) p.x = -(_contentSize.x - V.x);
  }
  Content().SetAnchoredPosition(p);
}

void UIList::UpdateDataItem(int cur) {
  int min = 0, max = 0;
  GetRendererIndexRange(cur, min, max);
  const int window = _elementsNum;
  if (static_cast<int>(_wanted.size()) < window) _wanted.resize(static_cast<size_t>(window));
  // A 1 at place k means that item min + k still needs a slot.
  std::fill(_wanted.begin(), _wanted.begin() + window, 1);
  // The first pass frees the slots that left the window and ticks off the items that have one, so
  // the second pass can reuse the freed slots. A slot that stays is neither moved nor rendered
  // again.
  for (UIListElement& e : _listElements) {
    if (!e.IsRenderer) continue;
    if (e.Index < min || e.Index > max)
      e.CloseRender();
    else
      _wanted[static_cast<size_t>(e.Index - min)] = 0;
  }
  size_t free = 0;  // slots before this one are all rendering
  for (int k = 0; k < window; ++k) {
    if (!_wanted[static_cast<size_t>(k)]) continue;
    const int index = min + k;
    if (index < 0 || index >= _itemNum) continue;
    while (free < _listElements.size() && _listElements[free].IsRenderer) ++free;
    if (free == _listElements.size()) continue;  // the viewport grew after binding
    UIListElement& slot = _listElements[free];
    if (slot.Com) {
      // Placed and made visible before the handler runs, so the handler finds the cell where it
      // will be seen.
      const engine::Vec2 at = GetItemPosition(index);
      if (auto* rect = slot.Com->Owner().Get<engine::RectTransform>())
        rect->SetAnchoredPosition(at);
      else
        slot.Com->GetTransform().SetLocalPosition(engine::Vec3(at.x, at.y, 0.f));
    }
    slot.OpenRender(index);
    if (ItemRenderHandle) ItemRenderHandle(index, slot.Com);
  }
}

void UIList::OnLateUpdate() {
  if (!_openSync) return;
  const float now = IsHorizontal() ? ContentMovePosX() : ContentMovePosY();
  const float last = IsHorizontal() ? _lastMoveX : _lastMoveY;
  // Any move along the scroll axis counts; one within the same line leaves the window unchanged,
  // so the handler is not called for cells already shown.
  if (now != last) RefreshItem();
}

void RegisterUIListComponent() {
  static std::once_flag once;
  std::call_once(once, [] {
    engine::ObjectLayout::RegisterComponent(
        "UIList", [](engine::SceneObject& object, const engine::Json& f, const engine::LayoutContext&) {
          namespace wf = widget_fields;
          wf::Only(f,
                   {"viewPort", "padding", "cellSize", "spacing", "startAxis", "horizontalSortSequence",
                    "verticalSortSequence", "constraintCount", "previewInEditor"},
                   "UIList");
          object.GetOrAdd<engine::RectTransform>();
          auto* list = object.Add<UIList>();
          wf::Link(object, f, "viewPort", list->ViewPort, "RectTransform");
          if (auto it = f.find("padding"); it != f.end()) {
            if (!it->is_object()) throw engine::FormatError("\"padding\" must be an object of left, right, top, bottom");
            wf::Only(*it, {"left", "right", "top", "bottom"}, "UIList padding");
            list->Padding = {wf::Number(*it, "left", 0.f), wf::Number(*it, "right", 0.f), wf::Number(*it, "top", 0.f),
                             wf::Number(*it, "bottom", 0.f)};
          }
          list->CellSize = wf::Pair(f, "cellSize", list->CellSize);
          list->Spacing = wf::Pair(f, "spacing", list->Spacing);
          // The choice is cast to the enum, so the names have to stand in the order of its values;
          // the same holds for the two sort sequences below.
          list->StartAxis = static_cast<engine::Axis>(wf::Choice(f, "startAxis", 0, {"Horizontal", "Vertical"}));
          list->HorizontalSortSequence = static_cast<HorizontalSortSequence>(
              wf::Choice(f, "horizontalSortSequence", 0, {"LeftToRight", "RightToLeft"}));
          list->VerticalSortSequence =
              static_cast<VerticalSortSequence>(wf::Choice(f, "verticalSortSequence", 0, {"TopToBottom", "BottomToTop"}));
          // Checked again when the list is bound (a screen may change it from code).
          list->ConstraintCount = wf::Whole(f, "constraintCount", 1, 1, 1000);
          list->PreviewInEditor = wf::Flag(f, "previewInEditor", true);
        });
  });
}

}  // namespace Korvane
