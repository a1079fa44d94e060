/*
 * Turns changes to UI nodes into queued layout roots and, on a rebuild, measures and places
 * everything below each root. Settings and enable hooks end in LayoutRebuilder::Mark, which climbs
 * to the outermost connected group and queues it; Rebuild then walks each queued subtree, one axis
 * after the other. Within an axis, sources are measured from the leaves up and controllers place
 * from the root down, so a group reads finished child sizes and then its own final size. The
 * horizontal measuring pass of a group also gathers its child list, on which its other three
 * passes rely. Totals stored by measuring are read back both by the parent group and by the
 * group's own placing pass.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// The layout components of a node's object come from its rectangle's kept parts. Hooks may
// add or remove components on the way: the lists are read by index, afresh at each step.
template <typename Fn>
void ForEachSource(const RectTransform& rect, Fn&& fn) {
  for (size_t i = 0; i < rect.Parts().sources.size(); ++i) {
    // Copies the pair instead of binding to it: fn may change the components, and the next Parts()
    // call would then refill the vector that holds this entry.
    const auto [c, s] = rect.Parts().sources[i];
    if (c->IsActiveAndEnabled()) fn(*s);
  }
}

// The value of the highest-priority source that sets it (negative: unset).
float Resolve(const RectTransform& rect, float (LayoutSource::*get)() const, float fallback) {
  // Negative values drop out before priorities are compared, so an unset field of a high-priority
  // source does not hide a lower one. A layout element with preferred 50 (priority 1) beats a text
  // with 80 (priority 0); with the element at -1 the text's 80 is used. Equal priorities give the
  // larger value.
  float best = fallback;
  int priority = -1000;
  for (const auto& [c, s] : rect.Parts().sources) {
    if (!c->IsActiveAndEnabled()) continue;
    const float v = (s->*get)();
    // Written as a negated comparison so that NaN is skipped along with negative values.
    if (!(v >= 0.f)) continue;
    const int p = s->LayoutPriority();
    if (p > priority) {
      priority = p;
      best = v;
    } else if (p == priority) {
      best = std::max(best, v);
    }
  }
  return best;
}

// With groupsOnly set, a fitter alone does not count; Mark uses that form to climb and the wider
// form to decide whether the root has any layout work at all.
bool HasController(const SceneObject& o, bool groupsOnly) {
  const RectTransform* rect = RectOf(o);
  if (!rect) return false;
  for (const auto& [c, lc] : rect->Parts().controllers)
    if (c->IsActiveAndEnabled() && (!groupsOnly || lc->IsGroup())) return true;
  return false;
}

RectTransform* ParentOf(const RectTransform& r) { return r.ParentRect(); }

}  // namespace

namespace layout {

float MinSize(const RectTransform& rect, int axis) {
  return std::max(0.f, Resolve(rect, axis == 0 ? &LayoutSource::MinWidth : &LayoutSource::MinHeight, 0.f));
}
float PreferredSize(const RectTransform& rect, int axis) {
  const float pref = Resolve(
      rect, axis == 0 ? &LayoutSource::PreferredWidth : &LayoutSource::PreferredHeight, 0.f);
  // Keeps preferred at or above minimum, which the groups need to blend between the two: min 120
  // with preferred 80 reports 120.
  return std::max(MinSize(rect, axis), pref);
}
float FlexibleSize(const RectTransform& rect, int axis) {
  return std::max(0.f, Resolve(rect, axis == 0 ? &LayoutSource::FlexibleWidth
                                               : &LayoutSource::FlexibleHeight, 0.f));
}

// One enabled element that asks for it is enough; a disabled element has no say. An object without
// a RectTransform reports false, so LayoutGroup tests for the rectangle separately.
bool IgnoresLayout(const SceneObject& object) {
  const RectTransform* rect = RectOf(object);
  if (!rect) return false;
  for (const LayoutElement* e : rect->Parts().elements)
    if (e->IsActiveAndEnabled() && e->IgnoreLayout()) return true;
  return false;
}

void MarkForRebuild(const RectTransform& rect) {
  // Templates are not laid out, so their changes stop here, before the engine's UI system is
  // looked up.
  if (rect.Owner().IsTemplate()) return;
  UiSystem::Of(rect.GetEngine()).Layout().Mark(rect);
}

void MarkForRebuild(const Component& component) {
  if (component.Owner().IsTemplate()) return;
  // A component on an object without a RectTransform has no layout to mark, and the call does
  // nothing.
  if (auto* rect = component.Owner().Get<RectTransform>()) MarkForRebuild(*rect);
}

}  // namespace layout

// --- LayoutElement ---

void LayoutElement::SetIgnoreLayout(bool ignore) {
  if (ignore == ignoreLayout_) return;
  ignoreLayout_ = ignore;
  // The parent is marked, not this node, because it is the parent's group that gains or loses a
  // child.
  if (auto* rect = Owner().Get<RectTransform>())
    if (RectTransform* parent = rect->ParentRect()) layout::MarkForRebuild(*parent);
}

void LayoutElement::Set(float& field, float v) {
  // Infinite and NaN values are refused and the old value stays. Negative values pass, since they
  // are how a field is unset again. An equal value returns early and queues no rebuild.
  if (!std::isfinite(v) || v == field) return;
  field = v;
  layout::MarkForRebuild(*this);
}

void LayoutElement::OnEnabled() { layout::MarkForRebuild(*this); }
void LayoutElement::OnDisabled() { layout::MarkForRebuild(*this); }

// --- LayoutGroup ---

RectTransform& LayoutGroup::Rect() const { return *Owner().GetOrAdd<RectTransform>(); }

// Goes through Rect(), so a missing RectTransform is added here, whereas marking by component
// would give up.
void LayoutGroup::SetDirty() const { layout::MarkForRebuild(Rect()); }

void LayoutGroup::OnEnabled() { layout::MarkForRebuild(*this); }
void LayoutGroup::OnDisabled() { layout::MarkForRebuild(*this); }

// Derived groups must call this before they measure widths: the list filled here, in sibling
// order, also serves the vertical measuring and both placing passes. A child activated or added
// after this point is picked up by the next rebuild's horizontal pass.
void LayoutGroup::CalculateLayoutInputHorizontal() {
  children_.clear();
  const Transform& t = GetTransform();
  for (Transform* child : t.Children()) {
    SceneObject& o = child->Owner();
    if (!o.ActiveInHierarchy()) continue;
    auto* rect = o.Get<RectTransform>();
    if (!rect || layout::IgnoresLayout(o)) continue;
    children_.push_back(rect);
  }
}

void LayoutGroup::SetTotals(int axis, float min, float preferred, float flexible) {
  total_[axis] = {min, preferred, flexible};
}

// Relies on the enumerators of ChildAlignment running row by row, three to a row. MiddleRight is
// 5: 5 % 3 = 2 gives 1.0 across (right), 5 / 3 = 1 gives 0.5 down (middle).
float LayoutGroup::AlignmentOnAxis(int axis) const {
  const int a = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Takes the content size without padding and adds the padding itself. Width 300, padding 10 left
// and 20 right, content 120: the surplus is 150, so centred content starts at 10 + 75 = 85.
// Content that is too large gives a negative surplus, and centring then lets it stick out on both
// sides.
float LayoutGroup::StartOffset(int axis, float requiredSpace) const {
  const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
  const float available = Rect().Rect().Size()[axis];
  const float surplus = available - (requiredSpace + pad);
  return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) const {
  Vec2 amin = child.AnchorMin(), amax = child.AnchorMax();
  // Both anchors go to one point, the left edge for x and the top edge for y (y grows upwards).
  // With no stretch between the anchors, the size delta set next is the child's actual size.
  amin[axis] = amax[axis] = axis == 0 ? 0.f : 1.f;
  child.SetAnchors(amin, amax);
  Vec2 delta = child.SizeDelta();
  delta[axis] = size;
  child.SetSizeDelta(delta);
  Vec2 p = child.AnchoredPosition();
  // Converts an edge distance to the pivot's position. With pos 10, size 40 and pivot 0.5, x
  // becomes 10 + 20 = 30 and y becomes -10 - 20 = -30, as down is negative.
  p[axis] = axis == 0 ? pos + size * child.Pivot().x : -pos - size * (1.f - child.Pivot().y);
  child.SetAnchoredPosition(p);
}

// --- Linear groups ---

namespace {
// A child whose size is not controlled counts with its current size delta as both minimum and
// preferred, which equals its real size once SetChildAlongAxis has joined its anchors. Forced
// expansion raises the flexible share to at least 1, so such a child gets a wider slot but keeps
// its own size inside it.
void ChildSizes(const RectTransform& child, int axis, bool control, bool expand, float& min,
                float& pref, float& flex) {
  if (!control) {
    min = child.SizeDelta()[axis];
    pref = min;
    flex = 0.f;
  } else {
    min = layout::MinSize(child, axis);
    pref = layout::PreferredSize(child, axis);
    flex = layout::FlexibleSize(child, axis);
  }
  if (expand) flex = std::max(flex, 1.f);
}
}  // namespace

void LinearLayoutGroup::CalculateLayoutInputHorizontal() {
  // The base pass must come first, as CalcAlongAxis walks the child list it gathers.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0);
}
void LinearLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1); }
void LinearLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0); }
void LinearLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1); }

void LinearLayoutGroup::CalcAlongAxis(int axis) {
  const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  // True on the axis the children do not line up on: a column (vertical_) measured for width gives
  // true != false, so across; measured for height it gives false.
  const bool across = vertical_ != (axis == 1);
  float totalMin = pad, totalPref = pad, totalFlex = 0.f;
  for (RectTransform* child : children_) {
    float min, pref, flex;
    ChildSizes(*child, axis, control, expand, min, pref, flex);
    if (across) {
      // Across the line the largest child counts; along it the children add up. Minimums 50 and 70
      // with padding 20 and spacing 5 give 90 across and 20 + 55 + 75 - 5 = 145 along.
      totalMin = std::max(min + pad, totalMin);
      totalPref = std::max(pref + pad, totalPref);
      totalFlex = std::max(flex, totalFlex);
    } else {
      totalMin += min + spacing;
      totalPref += pref + spacing;
      totalFlex += flex;
    }
  }
  // The loop added a gap after each child, and the last one has none. An empty group has no gap to
  // take back and keeps just its padding.
  if (!across && !children_.empty()) {
    totalMin -= spacing;
    totalPref -= spacing;
  }
  SetTotals(axis, totalMin, std::max(totalMin, totalPref), totalFlex);
}

// Needs this axis's totals from CalcAlongAxis and the group's final size, which the parent's
// placing pass has already set. Each child is measured again the same way, so slots agree with the
// totals.
void LinearLayoutGroup::SetChildrenAlongAxis(int axis) {
  const float size = Rect().Rect().Size()[axis];
  const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float alignment = AlignmentOnAxis(axis);
  const bool across = vertical_ != (axis == 1);
  if (across) {
    const float inner = size - pad;
    for (RectTransform* child : children_) {
      float min, pref, flex;
      ChildSizes(*child, axis, control, expand, min, pref, flex);
      const float required = std::clamp(inner, min, flex > 0.f ? size : std::max(min, pref));
      // Each child is aligned on its own here, since across the line the children do not share the
      // room.
      const float start = StartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(*child, axis, start, required);
      } else {
        const float current = child->SizeDelta()[axis];
        // An uncontrolled child keeps its size and is shifted within its slot by the alignment:
        // slot 100, size 40, centred, moves it by 30.
        SetChildAlongAxis(*child, axis, start + (required - current) * alignment, current);
      }
    }
    return;
  }
  float pos = axis == 0 ? padding.left : padding.top;
  float flexMultiplier = 0.f;
  // Room beyond the preferred total goes to the flexible children by share: size 400, preferred
  // 300 and a flexible total of 2 give 50 to a child of share 1. With no flexible child the whole
  // block is aligned instead; the padding is subtracted there because StartOffset adds it again.
  const float surplus = size - total_[axis].preferred;
  if (surplus > 0.f) {
    if (total_[axis].flexible <= 0.f)
      pos = StartOffset(axis, total_[axis].preferred - pad);
    else
      flexMultiplier = surplus / total_[axis].flexible;
  }
  float minMaxLerp = 0.f;
  // Short of the preferred total, all children shrink by the same fraction between preferred and
  // minimum: min 100, preferred 300, size 200 gives 0.5, so a child of 40 to 100 gets 70. Below
  // the minimum the factor stays 0 and children run past the edge. The test avoids dividing by
  // zero.
  if (total_[axis].min != total_[axis].preferred)
    minMaxLerp = std::clamp((size - total_[axis].min) / (total_[axis].preferred - total_[axis].min),
                            0.f, 1.f);
  const size_t n = children_.size();
  for (size_t k = 0; k < n; ++k) {
    // Reversing changes which child comes next, while positions still grow from the left or top
    // edge.
    RectTransform& child = *children_[reverseArrangement ? n - 1 - k : k];
    float min, pref, flex;
    ChildSizes(child, axis, control, expand, min, pref, flex);
    const float childSize = min + (pref - min) * minMaxLerp + flex * flexMultiplier;
    if (control) {
      SetChildAlongAxis(child, axis, pos, childSize);
    } else {
      const float current = child.SizeDelta()[axis];
      SetChildAlongAxis(child, axis, pos + (childSize - current) * alignment, current);
    }
    // Advances by the slot, not by the size an uncontrolled child kept, so later children stay in
    // their computed places.
    pos += childSize + spacing;
  }
}

// --- Grid ---

namespace {
// Rounds up: 7 children in lines of 3 give 9 / 3 = 3 lines, and 0 children give 0.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int n = static_cast<int>(children_.size());
  const int count = std::max(1, constraintCount);
  int minCols = 1, prefCols = 1;
  if (constraint == GridConstraint::FixedColumnCount) {
    minCols = prefCols = count;
  } else if (constraint == GridConstraint::FixedRowCount) {
    minCols = prefCols = CeilDiv(n, count);
  } else {
    // A free grid can shrink to one column but prefers a roughly square shape: 7 children give
    // ceil(2.65) = 3 columns.
    prefCols = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))));
  }
  const float pad = padding.left + padding.right;
  // Each column brings a gap and one gap is taken back: 3 columns of 100 with spacing 10 and
  // padding 20 need 20 + 330 - 10 = 340. The flexible size of -1 leaves that value to other
  // sources.
  SetTotals(0, pad + (cellSize.x + spacing.x) * static_cast<float>(minCols) - spacing.x,
            pad + (cellSize.x + spacing.x) * static_cast<float>(prefCols) - spacing.x, -1.f);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int n = static_cast<int>(children_.size());
  const int count = std::max(1, constraintCount);
  int rows;
  if (constraint == GridConstraint::FixedColumnCount) {
    rows = CeilDiv(n, count);
  } else if (constraint == GridConstraint::FixedRowCount) {
    rows = count;
  } else {
    // Reads the real width, which is final because the horizontal placing pass runs before heights
    // are measured. One spacing is added since n columns have n - 1 gaps; the small term keeps
    // rounding from losing a column that fits exactly, as with 320 for three columns of 100 and
    // spacing 10.
    const float width = Rect().Rect().width;
    const int cols = std::max(1, static_cast<int>(std::floor(
                                     (width - padding.left - padding.right + spacing.x + 0.001f) /
                                     (cellSize.x + spacing.x))));
    rows = CeilDiv(n, cols);
  }
  const float space = padding.top + padding.bottom +
                      (cellSize.y + spacing.y) * static_cast<float>(rows) - spacing.y;
  SetTotals(1, space, space, -1.f);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  // Widths first; the vertical pass places every cell.
  if (axis == 0) {
    for (RectTransform* child : children_) {
      Vec2 amin = child->AnchorMin(), amax = child->AnchorMax();
      // Joins the anchors so that the size delta is the cell width. The children's own subtrees
      // are laid out against this width before any height is measured.
      amin.x = amax.x = 0.f;
      child->SetAnchors(amin, amax);
      child->SetSizeDelta(Vec2(cellSize.x, child->SizeDelta().y));
    }
    return;
  }
  const int n = static_cast<int>(children_.size());
  if (n == 0) return;
  const UiRect r = Rect().Rect();
  const int count = std::max(1, constraintCount);
  int cellsX, cellsY;
  if (constraint == GridConstraint::FixedColumnCount) {
    cellsX = count;
    cellsY = CeilDiv(n, cellsX);
  } else if (constraint == GridConstraint::FixedRowCount) {
    cellsY = count;
    cellsX = CeilDiv(n, cellsY);
  } else {
    cellsX = std::max(1, static_cast<int>(std::floor((r.width - padding.left - padding.right +
                                                      spacing.x + 0.001f) /
                                                     (cellSize.x + spacing.x))));
    cellsY = std::max(1, static_cast<int>(std::floor((r.height - padding.top - padding.bottom +
                                                      spacing.y + 0.001f) /
                                                     (cellSize.y + spacing.y))));
  }
  // Relies on the order of GridCorner: the low bit is right, the high bit is bottom. LowerRight is
  // 3 and sets both.
  const int cornerX = static_cast<int>(startCorner) % 2;
  const int cornerY = static_cast<int>(startCorner) / 2;
  int perMain, actualX, actualY;
  if (startAxis == Axis::Horizontal) {
    // Counts the columns and rows in use, so that alignment moves the filled block and not the
    // empty room. With 5 children and room for 4 by 3 cells, filling rows first, the block is 4 by
    // 2.
    perMain = cellsX;
    actualX = std::clamp(cellsX, 1, n);
    actualY = std::clamp(cellsY, 1, CeilDiv(n, perMain));
  } else {
    perMain = cellsY;
    actualY = std::clamp(cellsY, 1, n);
    actualX = std::clamp(cellsX, 1, CeilDiv(n, perMain));
  }
  const Vec2 required(static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
                      static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y);
  const Vec2 start(StartOffset(0, required.x), StartOffset(1, required.y));
  for (int i = 0; i < n; ++i) {
    int x, y;
    if (startAxis == Axis::Horizontal) {
      // Child 5 with four cells to a row lands in column 1 of row 1.
      x = i % perMain;
      y = i / perMain;
    } else {
      x = i / perMain;
      y = i % perMain;
    }
    // Mirrors inside the filled block: with 4 columns, column 1 becomes 2 when filling starts on
    // the right.
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    SetChildAlongAxis(*children_[static_cast<size_t>(i)], 0,
                      start.x + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
    SetChildAlongAxis(*children_[static_cast<size_t>(i)], 1,
                      start.y + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
  }
}

// --- ContentSizeFitter ---

void ContentSizeFitter::Fit(int axis, FitMode mode) {
  if (mode == FitMode::Unconstrained) return;
  RectTransform& rect = *Owner().GetOrAdd<RectTransform>();
  const float size =
      mode == FitMode::MinSize ? layout::MinSize(rect, axis) : layout::PreferredSize(rect, axis);
  // Sets the size through the anchors, so a stretched rectangle also ends at the wanted size. If
  // that changes the size, the resulting mark reaches LayoutRebuilder::Mark while the rebuild is
  // running.
  rect.SetSizeWithCurrentAnchors(static_cast<Axis>(axis), size);
}

void ContentSizeFitter::SetLayoutHorizontal() { Fit(0, horizontalFit); }
void ContentSizeFitter::SetLayoutVertical() { Fit(1, verticalFit); }
void ContentSizeFitter::OnEnabled() { layout::MarkForRebuild(*this); }
void ContentSizeFitter::OnDisabled() { layout::MarkForRebuild(*this); }

// --- The rebuild ---

void LayoutRebuilder::Mark(const RectTransform& rect) {
  if (!rect.Owner().ActiveInHierarchy()) {
    // An object that just went inactive still changes its parent's group.
    if (RectTransform* parent = ParentOf(rect))
      if (parent->Owner().ActiveInHierarchy()) return Mark(*parent);
    return;
  }
  // Climbs as long as the parent has an enabled group, since a change of size can travel through
  // each of them. A text in a row in a column queues the column; the first parent without a group
  // ends the climb.
  const RectTransform* root = &rect;
  for (RectTransform* p = ParentOf(rect); p && HasController(p->Owner(), true); p = ParentOf(*p))
    root = p;
  // A node with neither group nor fitter at the top of its chain has nothing to rebuild.
  if (!HasController(root->Owner(), false)) return;
  // Placing children changes their sizes, which marks them again. Marks from below a root of the
  // running rebuild are dropped, or each rebuild would queue another one.
  if (rebuilding_) {
    for (const Ref<RectTransform>& r : working_)
      if (RectTransform* w = r.Get(); w && root->GetTransform().IsChildOf(w->GetTransform())) return;
  }
  for (const Ref<RectTransform>& r : pending_)
    if (r.Get() == root) return;
  pending_.emplace_back(const_cast<RectTransform*>(root));
}

namespace {

// Visits children before the node's own sources, because a group adds up what its children report.
// A child that is inactive or has no RectTransform ends the walk for everything below it.
void CalcInputs(RectTransform& node, int axis) {
  for (Transform* child : node.GetTransform().Children()) {
    SceneObject& o = child->Owner();
    if (!o.ActiveInHierarchy()) continue;
    if (auto* r = o.Get<RectTransform>()) CalcInputs(*r, axis);
  }
  ForEachSource(node, [&](LayoutSource& s) {
    if (axis == 0) s.CalculateLayoutInputHorizontal();
    else s.CalculateLayoutInputVertical();
  });
}

// Places the node before its children, so each level works with a size already given from above.
// The first pass lets self-sizing controllers settle the rectangle that a group on the same object
// then divides.
void SetLayouts(RectTransform& node, int axis) {
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < node.Parts().controllers.size(); ++i) {
      const auto [c, lc] = node.Parts().controllers[i];
      if (!c->IsActiveAndEnabled() || lc->SizesSelf() != (pass == 0)) continue;
      if (axis == 0) lc->SetLayoutHorizontal();
      else lc->SetLayoutVertical();
    }
  }
  for (Transform* child : node.GetTransform().Children()) {
    SceneObject& co = child->Owner();
    if (!co.ActiveInHierarchy()) continue;
    if (auto* r = co.Get<RectTransform>()) SetLayouts(*r, axis);
  }
}

}  // namespace

void LayoutRebuilder::RebuildRoot(RectTransform& root) {
  // Widths are finished for the whole subtree before heights begin, because heights may depend on
  // them, as the rows of a free grid do.
  for (int axis = 0; axis < 2; ++axis) {
    CalcInputs(root, axis);
    SetLayouts(root, axis);
  }
}

void LayoutRebuilder::Rebuild() {
  if (rebuilding_ || pending_.empty()) return;
  rebuilding_ = true;
  // New marks go to the emptied pending list, so the loop's list does not change under it. The
  // flag above turns away a nested call, which would swap the lists in mid-loop.
  working_.swap(pending_);
  pending_.clear();
  for (const Ref<RectTransform>& r : working_) {
    RectTransform* root = r.Get();
    // A root may have been destroyed or switched off after it was marked.
    if (!root || !root->Owner().ActiveInHierarchy()) continue;
    // A root inside another root of this rebuild is laid out with it.
    bool nested = false;
    for (const Ref<RectTransform>& other : working_)
      if (RectTransform* o = other.Get(); o && o != root && root->GetTransform().IsChildOf(o->GetTransform()))
        nested = true;
    if (nested) continue;
    RebuildRoot(*root);
    ++rebuilds_;
  }
  working_.clear();
  rebuilding_ = false;
}

}  // namespace engine
