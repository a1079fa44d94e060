#pragma once
// Automatic layout: sizes that nodes report and controllers that place them.
//
// Sources report a minimum, preferred and flexible size per axis (texts and images from
// their content, layout elements from their settings, groups from their children). Where
// several sources on one object report an axis, the one with the highest priority that sets
// it wins (a layout element is 1, the others 0); a negative value is "not set".
// Controllers place rectangles: groups place their children, self-sizing controllers (the
// content fitter, and fitters of the game's widgets) size their own rectangle.
//
// A rebuild takes the outermost layout root above a marked node and runs four passes over
// its subtree: widths bottom-up (CalculateLayoutInputHorizontal), widths top-down
// (SetLayoutHorizontal; a node's self-sizing controllers before its group), then the same for
// heights. All passes are virtual so that a widget can wrap them (a group that glides its
// children notes their places around the base pass).
//
// Inactive children and children whose layout element ignores layout are left out and keep
// their place; the others close up.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"

namespace engine {

class RectTransform;
class SceneObject;
enum class Axis;

class LayoutSource {
 public:
  virtual ~LayoutSource() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float MinWidth() const { return 0.f; }
  virtual float PreferredWidth() const { return 0.f; }
  virtual float FlexibleWidth() const { return -1.f; }
  virtual float MinHeight() const { return 0.f; }
  virtual float PreferredHeight() const { return 0.f; }
  virtual float FlexibleHeight() const { return -1.f; }
  virtual int LayoutPriority() const { return 0; }
};

class LayoutController {
 public:
  virtual ~LayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
  // Self-sizing controllers run before the groups of their object.
  virtual bool SizesSelf() const { return false; }
  // Groups make their object a layout root for the nodes below.
  virtual bool IsGroup() const { return false; }
};

namespace layout {
float MinSize(const RectTransform& rect, int axis);
float PreferredSize(const RectTransform& rect, int axis);
float FlexibleSize(const RectTransform& rect, int axis);
bool IgnoresLayout(const SceneObject& object);
// Marks the layout around a node for the next rebuild.
void MarkForRebuild(const RectTransform& rect);
void MarkForRebuild(const Component& component);
}  // namespace layout

class LayoutElement : public Component, public LayoutSource {
 public:
  bool IgnoreLayout() const { return ignoreLayout_; }
  void SetIgnoreLayout(bool ignore);
  void SetMinWidth(float v) { Set(minWidth_, v); }
  void SetMinHeight(float v) { Set(minHeight_, v); }
  void SetPreferredWidth(float v) { Set(preferredWidth_, v); }
  void SetPreferredHeight(float v) { Set(preferredHeight_, v); }
  void SetFlexibleWidth(float v) { Set(flexibleWidth_, v); }
  void SetFlexibleHeight(float v) { Set(flexibleHeight_, v); }
  float MinWidth() const override { return minWidth_; }
  float PreferredWidth() const override { return preferredWidth_; }
  float FlexibleWidth() const override { return flexibleWidth_; }
  float MinHeight() const override { return minHeight_; }
  float PreferredHeight() const override { return preferredHeight_; }
  float FlexibleHeight() const override { return flexibleHeight_; }
  int LayoutPriority() const override { return 1; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Set(float& field, float v);
  bool ignoreLayout_ = false;
  float minWidth_ = -1.f, minHeight_ = -1.f;
  float preferredWidth_ = -1.f, preferredHeight_ = -1.f;
  float flexibleWidth_ = -1.f, flexibleHeight_ = -1.f;
};

struct Padding {
  float left = 0.f, right = 0.f, top = 0.f, bottom = 0.f;
  friend bool operator==(const Padding&, const Padding&) = default;
};

enum class ChildAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class LayoutGroup : public Component, public LayoutSource, public LayoutController {
 public:
  Padding padding;
  ChildAlignment childAlignment = ChildAlignment::UpperLeft;

  void CalculateLayoutInputHorizontal() override;
  float MinWidth() const override { return total_[0].min; }
  float PreferredWidth() const override { return total_[0].preferred; }
  float FlexibleWidth() const override { return total_[0].flexible; }
  float MinHeight() const override { return total_[1].min; }
  float PreferredHeight() const override { return total_[1].preferred; }
  float FlexibleHeight() const override { return total_[1].flexible; }
  bool IsGroup() const override { return true; }
  // Marks the group after a change of its settings made from code.
  void SetDirty() const;

  // The children the group places, in sibling order.
  const std::vector<RectTransform*>& Children() const { return children_; }

 protected:
  struct Total {
    float min = 0.f, preferred = 0.f, flexible = -1.f;
  };
  void SetTotals(int axis, float min, float preferred, float flexible);
  // Places a child along one axis: `pos` from the group's top or left edge.
  void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) const;
  float AlignmentOnAxis(int axis) const;
  float StartOffset(int axis, float requiredSpace) const;
  RectTransform& Rect() const;
  void OnEnabled() override;
  void OnDisabled() override;

  std::vector<RectTransform*> children_;
  Total total_[2];
};

// Children in a row (horizontal) or a column (vertical).
class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.f;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool reverseArrangement = false;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 protected:
  explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}
  void CalcAlongAxis(int axis);
  void SetChildrenAlongAxis(int axis);
  bool vertical_;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};
class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public LayoutGroup {
 public:
  Vec2 cellSize{100.f, 100.f};
  Vec2 spacing{0.f, 0.f};
  GridCorner startCorner = GridCorner::UpperLeft;
  Axis startAxis{};  // Horizontal: fill rows first
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 protected:
  void SetCellsAlongAxis(int axis);
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

// Sizes its own rectangle to what the sources on its object report.
class ContentSizeFitter : public Component, public LayoutController {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  bool SizesSelf() const override { return true; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Fit(int axis, FitMode mode);
};

// The per-frame rebuild of marked layouts.
class LayoutRebuilder {
 public:
  void Mark(const RectTransform& rect);
  // Rebuilds every marked root once (marks made meanwhile wait for the next call).
  void Rebuild();
  bool Rebuilding() const { return rebuilding_; }
  size_t PendingCount() const { return pending_.size(); }
  // Rebuilds done since start, for tests and the benchmark.
  uint64_t RebuildCount() const { return rebuilds_; }

 private:
  void RebuildRoot(RectTransform& root);
  std::vector<Ref<RectTransform>> pending_;
  std::vector<Ref<RectTransform>> working_;
  bool rebuilding_ = false;
  uint64_t rebuilds_ = 0;
};

}  // namespace engine
