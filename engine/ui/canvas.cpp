/*
 * Turns the screen size and the canvas settings into a scale factor, a size in canvas units and a
 * placement in the world, and works out what canvas groups do to a node. ScaleFactor feeds Size,
 * and both feed UpdatePlacement, which writes the rectangle and the transform, so changed settings
 * reach those two at the next placement. Enabling lists a canvas with the UiSystem under a new
 * serial, and disabling takes it off. GroupStateOf walks from a node toward the root and folds the
 * groups it meets into one state.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Canvas::SetSortingLayer(std::string name) {
  if (UiSystem::Of(GetEngine()).SortingLayerIndex(name) < 0)
    throw EngineError("no sorting layer \"" + name + "\"");
  sortingLayer_ = std::move(name);
}

int Canvas::SortingLayerIndex() const {
  return UiSystem::Of(GetEngine()).SortingLayerIndex(sortingLayer_);
}

float Canvas::ScaleFactorFor(int screenWidth, int screenHeight) const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor;
  if (!(referenceResolution.x > 0.f) || !(referenceResolution.y > 0.f)) return 1.f;
  const double logW = std::log2(static_cast<double>(screenWidth) / referenceResolution.x);
  const double logH = std::log2(static_cast<double>(screenHeight) / referenceResolution.y);
  const double match = std::clamp(static_cast<double>(matchWidthOrHeight), 0.0, 1.0);
  // Blending logarithms gives a geometric mean. With a 1080x1920 reference on a 2160x1920 screen
  // logW is 1 and logH is 0, so match 0 gives 2, match 1 gives 1 and match 0.5 gives about 1.41.
  return static_cast<float>(std::exp2(logW + (logH - logW) * match));
}

float Canvas::ScaleFactor() const { return ScaleFactorFor(Screen::Width(), Screen::Height()); }

Vec2 Canvas::Size() const {
  const float s = ScaleFactor();
  return Vec2(static_cast<float>(Screen::Width()) / s, static_cast<float>(Screen::Height()) / s);
}

// A camera canvas whose camera is unset or inactive gets null too, so UpdatePlacement lays it out
// like an overlay.
const Camera* Canvas::EventCamera() const {
  if (renderMode != CanvasRenderMode::Camera) return nullptr;
  const Camera* c = camera.Get();
  return c && c->IsActiveAndEnabled() ? c : nullptr;
}

RectTransform& Canvas::Rect() const { return *Owner().Get<RectTransform>(); }

void Canvas::UpdatePlacement() {
  RectTransform& rect = Rect();
  const float s = ScaleFactor();
  const Vec2 size = Size();
  rect.SetAnchors(Vec2(0.f), Vec2(0.f));
  rect.SetPivot(Vec2(0.5f));
  rect.SetSizeDelta(size);
  Transform& t = GetTransform();
  if (const Camera* cam = EventCamera()) {
    const Transform& ct = cam->GetTransform();
    float visibleHeight;
    if (cam->projection == CameraProjection::Orthographic) {
      visibleHeight = 2.f * cam->orthographicSize;
    } else {
      visibleHeight = 2.f * planeDistance * std::tan(cam->fieldOfView * 0.5f * kDeg2Rad);
    }
    // World units per canvas unit: an orthographicSize of 5 shows a height of 10, so a canvas 1920
    // units high is scaled by 10 / 1920 and just fills the view.
    const float unit = visibleHeight / size.y;
    t.SetPosition(ct.Position() + ct.Forward() * planeDistance);
    t.SetRotation(ct.Rotation());
    t.SetLocalScale(Vec3(unit, unit, unit));
  } else {
    t.SetPosition(Vec3(static_cast<float>(Screen::Width()) * 0.5f,
                       static_cast<float>(Screen::Height()) * 0.5f, 0.f));
    t.SetRotation(IdentityQuat());
    t.SetLocalScale(Vec3(s, s, 1.f));
  }
}

void Canvas::OnAdded() {
  Owner().GetOrAdd<RectTransform>();
}

void Canvas::OnEnabled() {
  UiSystem& ui = UiSystem::Of(GetEngine());
  enableSerial_ = ui.NextCanvasSerial();
  ui.AddCanvas(this);
}

void Canvas::OnDisabled() { UiSystem::Of(GetEngine()).RemoveCanvas(this); }

void CanvasGroup::SetAlpha(float alpha) {
  // A NaN would pass through the clamp and then spread to every alpha multiplied below this group.
  if (!std::isfinite(alpha)) return;
  alpha_ = std::clamp(alpha, 0.f, 1.f);
}

void CanvasGroup::SetInteractable(bool interactable) { interactable_ = interactable; }

bool CanvasGroup::ApplyAnimated(AnimatedProperty property, const Vec4& value) {
  if (property != AnimatedProperty::Alpha) return false;
  SetAlpha(value.x);
  return true;
}

namespace ui {
GroupState GroupStateOf(const SceneObject& object) {
  GroupState state;
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    const SceneObject& o = t->Owner();
    bool stop = false;
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
      const auto* g = ComponentCast<const CanvasGroup>(o.ComponentAt(i));
      if (!g || !g->IsActiveAndEnabled()) continue;
      state.alpha *= g->Alpha();
      state.blocksRaycasts = state.blocksRaycasts && g->BlocksRaycasts();
      state.interactable = state.interactable && g->Interactable();
      // The flag ends the climb only after this object's components are done, so other groups on
      // the same object still count.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop || o.Get<Canvas>()) break;
  }
  return state;
}
}  // namespace ui

}  // namespace engine
