/*
 * Sizes, scales and places UI rectangles from their content, their parent or stored presets. The
 * text fitters follow the layout passes: each pass asks the label for its preferred size and caps
 * it. ScaleFitParent acts when DoMatch is called, and the layout selector and element view when an
 * index, preset or on/off state is set. References to neighbouring components are looked up when
 * first needed or when the component is added. The registration at the end exposes the components
 * to object layouts and must agree with the enum order and defaults used here.
 */
#include "ui/widgets/layout_fitters.h"

#include <algorithm>
#include <mutex>

#include "engine/core/scene_object.h"
#include "engine/io/log.h"
#include "engine/math/guid.h"
#include "framework/extensions/rect_extension.h"
#include "ui/widgets/widget_fields.h"

namespace Korvane {

engine::RectTransform& TxtSizeFitterBase::Rect() const {
  // Looked up on first use and then kept; a missing rectangle is added, so the dereference below
  // has something to refer to.
  if (!_rect) _rect = Owner().GetOrAdd<engine::RectTransform>();
  return *_rect;
}

void TxtSizeFitterBase::SetLayoutHorizontal() {
  // With the limit off the width is left entirely alone, not merely uncapped.
  if (!_limitWidth) return;
  const engine::LayoutSource* label = Label();
  const float preferred = label ? label->PreferredWidth() : 0.f;
  // With a maximum of 100, a preferred width of 80 gives 80 and one of 140 gives 100. Without a
  // label the preferred width counts as 0, so the rectangle collapses.
  Rect().SetSizeWithCurrentAnchors(engine::Axis::Horizontal, preferred < _maxWidth ? preferred : _maxWidth);
}

void TxtSizeFitterBase::SetLayoutVertical() {
  if (!_limitHeight) return;
  const engine::LayoutSource* label = Label();
  const float preferred = label ? label->PreferredHeight() : 0.f;
  Rect().SetSizeWithCurrentAnchors(engine::Axis::Vertical, preferred < _maxHeight ? preferred : _maxHeight);
}

// Switching the fitter on or off asks for a new layout pass, so the size does not wait for some
// other change to trigger one.
void TxtSizeFitterBase::OnEnabled() { engine::layout::MarkForRebuild(Rect()); }
void TxtSizeFitterBase::OnDisabled() { engine::layout::MarkForRebuild(Rect()); }

const engine::LayoutSource* TxtProSizeFitter::Label() const {
  // A label that is not found is not remembered as missing: the search is repeated on the next
  // call, so a Text added later is picked up.
  if (!_label) _label = Owner().Get<engine::Text>();
  return _label.Get();
}
const engine::LayoutSource* TxtSizeFitter::Label() const {
  if (!_label) _label = Owner().Get<engine::Text>();
  return _label.Get();
}

engine::RectTransform& ScaleFitParent::Own() const {
  if (!_rect) _rect = Owner().GetOrAdd<engine::RectTransform>();
  return *_rect;
}

engine::RectTransform* ScaleFitParent::Parent() const {
  // While there is no parent the result is null and the lookup is repeated on each call; the match
  // methods then change nothing.
  if (!_parent) _parent = Own().ParentRect();
  return _parent.Get();
}

void ScaleFitParent::WarnZero(const char* what) {
  // One flag serves width and height, so a component that is matched again and again logs a single
  // line.
  if (_warned) return;
  _warned = true;
  engine::Log::Warning("ScaleFitParent ", Owner().Name(), ": its own ", what, " is 0, the scale stays as it is");
}

void ScaleFitParent::DoMatch() {
  switch (Match) {
    case MatchType::Width: MatchWidth(); break;
    case MatchType::Height: MatchHeight(); break;
    // Match is a public field and can hold a number that is neither enumerator, which is reported
    // here instead of being ignored.
    default: throw std::out_of_range("ScaleFitParent " + Owner().Name() + ": Match " +
                                     std::to_string(static_cast<int>(Match)) + " is neither Width nor Height");
  }
}

void ScaleFitParent::MatchWidth() {
  engine::RectTransform* parent = Parent();
  if (!parent) return;
  const engine::Vec2 ps = parent->Size();
  // Flexible caps the parent's width at FlexibleWidthOrHeight. The inner max keeps the upper bound
  // from going below 0, as std::clamp is undefined when its bounds are reversed.
  const float W = Flexible ? std::clamp(ps.x, 0.f, std::max(FlexibleWidthOrHeight, 0.f)) : ps.x;
  const float own = Own().Size().x;
  if (own == 0.f) return WarnZero("width");
  // A parent 800 wide with a cap of 500 and an own width of 250 gives s = 2. The zero test above
  // must stay ahead of this division.
  const float s = W / own;
  GetTransform().SetLocalScale(engine::Vec3(s, s, 1.f));
  if (ExpandWidthOrHeight) Own().SetSizeWithCurrentAnchors(engine::Axis::Vertical, s * ps.y);
}

void ScaleFitParent::MatchHeight() {
  engine::RectTransform* parent = Parent();
  if (!parent) return;
  const engine::Vec2 ps = parent->Size();
  const float H = Flexible ? std::clamp(ps.y, 0.f, std::max(FlexibleWidthOrHeight, 0.f)) : ps.y;
  const float own = Own().Size().y;
  if (own == 0.f) return WarnZero("height");
  // A parent of 900 x 600 and an own height of 300 give s = 2. With the expansion on, the own
  // width becomes 900 / 2 = 450, which spans the parent once scaled by 2.
  const float s = H / own;
  GetTransform().SetLocalScale(engine::Vec3(s, s, 1.f));
  // A parent of height 0 gives no scale to divide by: the width stays.
  if (ExpandWidthOrHeight && s != 0.f) Own().SetSizeWithCurrentAnchors(engine::Axis::Horizontal, ps.x / s);
}

LayoutData::LayoutData(const engine::RectTransform& rect, const std::string& name) {
  // An empty name counts as blank too, since all_of is true for an empty range. The unsigned char
  // matters: isspace is undefined for negative values.
  const bool blank = std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); });
  // A blank name is replaced by the prefix and a new GUID, so unnamed snapshots can be told apart.
  LayoutName = blank ? std::string(kNamePrefix) + engine::Guid::New().ToString() : name;
  AnchorPosition = rect.AnchoredPosition();
  AnchorMax = rect.AnchorMax();
  AnchorMin = rect.AnchorMin();
  OffsetMax = rect.OffsetMax();
  OffsetMin = rect.OffsetMin();
  Pivot = rect.Pivot();
  SizeDelta = rect.SizeDelta();
  LocalEulerAngles = rect.GetTransform().LocalEulerAngles();
  LocalScale = rect.GetTransform().LocalScale();
}

void RectTransformLayoutSelector::OnAdded() {
  // Only an empty target is filled, so one that was set earlier is kept.
  if (!TargetRect) TargetRect = Owner().Get<engine::RectTransform>();
}

void RectTransformLayoutSelector::SetLayout(int index) {
  // An index outside the presets changes nothing.
  if (index >= 0 && static_cast<size_t>(index) < Layouts.size()) SetLayout(Layouts[static_cast<size_t>(index)]);
}

void RectTransformLayoutSelector::SetLayout(const LayoutData& data) {
  engine::RectTransform* rect = TargetRect.Get();
  if (!rect) return;
  // In this order: later fields win where they overlap.
  rect->SetAnchoredPosition(data.AnchorPosition);
  rect->SetAnchorMax(data.AnchorMax);
  rect->SetAnchorMin(data.AnchorMin);
  // Offsets are measured from the anchors, so the anchors have to be in place before them.
  rect->SetOffsetMax(data.OffsetMax);
  rect->SetOffsetMin(data.OffsetMin);
  rect->SetPivot(data.Pivot);
  rect->SetSizeDelta(data.SizeDelta);
  rect->GetTransform().SetLocalEulerAngles(data.LocalEulerAngles);
  rect->GetTransform().SetLocalScale(data.LocalScale);
}

void LayoutElementView::OnAdded() {
  if (!Group) Group = Owner().Get<engine::CanvasGroup>();
  if (!Layout) Layout = Owner().Get<engine::LayoutElement>();
}

void LayoutElementView::SetValid(bool isOn) {
  if (engine::CanvasGroup* g = Group.Get()) Halden::CanvasGroupExtension::SetValid(*g, isOn);
  // An element that is off is also taken out of its parent's layout, so its siblings can close the
  // gap. The two halves are independent: either one works when the other component is missing.
  if (engine::LayoutElement* l = Layout.Get()) l->SetIgnoreLayout(!isOn);
}

void RegisterLayoutFitterComponents() {
  static std::once_flag once;
  std::call_once(once, [] {
    namespace wf = widget_fields;
    // Both text fitters have the same setters, so one generic filler serves them. The makers
    // capture it by value because they are called long after this block has ended.
    auto fitter = [](auto* made, const engine::Json& f, const char* what) {
      wf::Only(f, {"limitWidth", "maxWidth", "limitHeight", "maxHeight"}, what);
      made->SetLimitWidth(wf::Flag(f, "limitWidth", false));
      made->SetMaxWidth(wf::Number(f, "maxWidth", 100.f));
      made->SetLimitHeight(wf::Flag(f, "limitHeight", false));
      made->SetMaxHeight(wf::Number(f, "maxHeight", 100.f));
    };
    engine::ObjectLayout::RegisterComponent(
        "TxtProSizeFitter", [fitter](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
          fitter(o.Add<TxtProSizeFitter>(), f, "TxtProSizeFitter");
        });
    engine::ObjectLayout::RegisterComponent(
        "TxtSizeFitter", [fitter](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
          fitter(o.Add<TxtSizeFitter>(), f, "TxtSizeFitter");
        });
    engine::ObjectLayout::RegisterComponent(
        "ScaleFitParent", [](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
          wf::Only(f, {"match", "expandWidthOrHeight", "flexible", "flexibleWidthOrHeight"}, "ScaleFitParent");
          o.GetOrAdd<engine::RectTransform>();
          auto* c = o.Add<ScaleFitParent>();
          // The choice comes back as a position in the list of names, so the names must stay in
          // the order of the MatchType values.
          c->Match = static_cast<MatchType>(wf::Choice(f, "match", 0, {"Width", "Height"}));
          c->ExpandWidthOrHeight = wf::Flag(f, "expandWidthOrHeight", false);
          c->Flexible = wf::Flag(f, "flexible", false);
          c->FlexibleWidthOrHeight = wf::Number(f, "flexibleWidthOrHeight", 0.f);
        });
    engine::ObjectLayout::RegisterComponent(
        "RectTransformLayoutSelector", [](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
          wf::Only(f, {"targetRect", "layouts"}, "RectTransformLayoutSelector");
          // The rectangle is made sure of before the selector is added, so OnAdded can take it as
          // the default target; a "targetRect" link is read afterwards.
          o.GetOrAdd<engine::RectTransform>();
          auto* c = o.Add<RectTransformLayoutSelector>();
          wf::Link(o, f, "targetRect", c->TargetRect, "RectTransform");
          auto it = f.find("layouts");
          if (it == f.end()) return;
          if (!it->is_array() || it->size() > 64) throw engine::FormatError("\"layouts\" must be an array of at most 64 presets");
          for (const engine::Json& p : *it) {
            if (!p.is_object()) throw engine::FormatError("a layout preset must be an object");
            wf::Only(p, {"layoutName", "anchorPosition", "anchorMax", "anchorMin", "offsetMax", "offsetMin", "pivot",
                         "sizeDelta", "localEulerAngles", "localScale"},
                     "layout preset");
            // The defaults of a fresh LayoutData fill the fields a preset leaves out. SetLayout
            // writes all of them, so a field left out does not keep the target's present value.
            LayoutData d;
            d.LayoutName = wf::Text(p, "layoutName", "");
            d.AnchorPosition = wf::Pair(p, "anchorPosition", d.AnchorPosition);
            d.AnchorMax = wf::Pair(p, "anchorMax", d.AnchorMax);
            d.AnchorMin = wf::Pair(p, "anchorMin", d.AnchorMin);
            d.OffsetMax = wf::Pair(p, "offsetMax", d.OffsetMax);
            d.OffsetMin = wf::Pair(p, "offsetMin", d.OffsetMin);
            d.Pivot = wf::Pair(p, "pivot", d.Pivot);
            d.SizeDelta = wf::Pair(p, "sizeDelta", d.SizeDelta);
            d.LocalEulerAngles = wf::Triple(p, "localEulerAngles", d.LocalEulerAngles);
            d.LocalScale = wf::Triple(p, "localScale", d.LocalScale);
            c->Layouts.push_back(d);
          }
        });
    engine::ObjectLayout::RegisterComponent(
        "LayoutElementView", [](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
          wf::Only(f, {"group", "layout"}, "LayoutElementView");
          auto* c = o.Add<LayoutElementView>();
          // Links are read after the component is added, so what OnAdded found on the object
          // itself is already there when they are handled.
          wf::Link(o, f, "group", c->Group, "CanvasGroup");
          wf::Link(o, f, "layout", c->Layout, "LayoutElement");
        });
  });
}

}  // namespace Korvane
