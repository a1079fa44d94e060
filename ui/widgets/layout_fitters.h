#pragma once
// Components that size, scale or re-shape one rectangle of a screen: text fitters that size a
// label's rectangle to its text up to a maximum, ScaleFitParent that scales a panel to its
// parent's width or height, RectTransformLayoutSelector that switches a rectangle between
// stored presets, and LayoutElementView that shows or hides an element of a layout group so
// that the group closes up around it.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace Korvane {

// Sizes its rectangle along a limited axis to min(the label's preferred size, the maximum);
// an unlimited axis is left alone. A self-sizing controller of the layout system.
class TxtSizeFitterBase : public engine::Component, public engine::LayoutController {
 public:
  bool LimitWidth() const { return _limitWidth; }
  float MaxWidth() const { return _maxWidth; }
  bool LimitHeight() const { return _limitHeight; }
  float MaxHeight() const { return _maxHeight; }
  // A write that changes the value marks the layout for rebuild.
  void SetLimitWidth(bool v) { Set(_limitWidth, v); }
  void SetMaxWidth(float v) { Set(_maxWidth, v); }
  void SetLimitHeight(bool v) { Set(_limitHeight, v); }
  void SetMaxHeight(float v) { Set(_maxHeight, v); }

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  bool SizesSelf() const override { return true; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  virtual const engine::LayoutSource* Label() const = 0;
  engine::RectTransform& Rect() const;

 private:
  template <typename V>
  void Set(V& field, V v) {
    if (field == v) return;
    field = v;
    if (IsActiveAndEnabled()) engine::layout::MarkForRebuild(Rect());
  }
  bool _limitWidth = false;
  float _maxWidth = 100.f;
  bool _limitHeight = false;
  float _maxHeight = 100.f;
  mutable engine::Ref<engine::RectTransform> _rect;
};

// The fitter of the rich text label. The engine's one text label serves both kinds.
class TxtProSizeFitter : public TxtSizeFitterBase {
 protected:
  const engine::LayoutSource* Label() const override;
  mutable engine::Ref<engine::Text> _label;
};
// The fitter of the plain text label.
class TxtSizeFitter : public TxtSizeFitterBase {
 protected:
  const engine::LayoutSource* Label() const override;
  mutable engine::Ref<engine::Text> _label;
};

enum class MatchType : int { Width = 0, Height = 1 };

class ScaleFitParent : public engine::Component {
 public:
  MatchType Match = MatchType::Width;
  bool ExpandWidthOrHeight = false;
  bool Flexible = false;
  float FlexibleWidthOrHeight = 0.f;

  // Width: scale to the parent's width (the height expanded by the scale); Height: to its
  // height (the width expanded by the inverse). An own size of 0 leaves the scale as it is.
  void DoMatch();
  void MatchWidth();
  void MatchHeight();

 private:
  engine::RectTransform& Own() const;
  engine::RectTransform* Parent() const;
  void WarnZero(const char* what);
  mutable engine::Ref<engine::RectTransform> _rect, _parent;
  bool _warned = false;
};

// One stored layout of a rectangle.
struct LayoutData {
  std::string LayoutName;
  engine::Vec2 AnchorPosition{0.f}, AnchorMax{0.5f}, AnchorMin{0.5f}, OffsetMax{0.f}, OffsetMin{0.f}, Pivot{0.5f},
      SizeDelta{0.f};
  engine::Vec3 LocalEulerAngles{0.f}, LocalScale{1.f};

  static constexpr const char* kNamePrefix = "Layout_";
  LayoutData() = default;
  // Captures the rectangle's layout; a blank name becomes the prefix and a new GUID.
  LayoutData(const engine::RectTransform& rect, const std::string& name);
};

class RectTransformLayoutSelector : public engine::Component {
 public:
  std::vector<LayoutData> Layouts;
  engine::Ref<engine::RectTransform> TargetRect;

  // Applies preset `index` when there is one.
  void SetLayout(int index);
  void SetLayout(const LayoutData& data);

 protected:
  void OnAdded() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override { TargetRect = map.Map(TargetRect); }
};

class LayoutElementView : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> Group;
  engine::Ref<engine::LayoutElement> Layout;
  // Shown and touchable and in its group's layout, or hidden, untouchable and left out.
  void SetValid(bool isOn);

 protected:
  void OnAdded() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override {
    Group = map.Map(Group);
    Layout = map.Map(Layout);
  }
};

// The object-layout makers "TxtProSizeFitter", "TxtSizeFitter", "ScaleFitParent",
// "RectTransformLayoutSelector" and "LayoutElementView".
void RegisterLayoutFitterComponents();

}  // namespace Korvane
