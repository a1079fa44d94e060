/*
 * Keeps a toggle's on-graphics in step with its state, and decides whether a touch falls inside a
 * polygon. The toggle listens to its own value event only while enabled and refreshes on enabling;
 * both paths end in RefreshShow, which reads the state afresh. The button image carries the screen
 * point along the camera's ray onto the collider's plane and asks the collider there.
 */
#include "ui/widgets/toggle_widgets.h"

#include <cmath>
#include <mutex>

#include "engine/assets/object_layout.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "ui/widgets/widget_fields.h"

namespace Korvane {

// --- MultiImageToggle ---

void MultiImageToggle::Gather(engine::Graphic* root, std::vector<engine::Ref<engine::Graphic>>& into) {
  into.clear();
  if (!root) return;
  for (engine::Graphic* g : root->Owner().GetAllInChildren<engine::Graphic>()) into.emplace_back(g);
}

// Gathered at the first use that finds the graphic set (a toggle made in code or by a layout is
// enabled before its references are).
const std::vector<engine::Ref<engine::Graphic>>& MultiImageToggle::OffGraphics() {
  if (!_offGathered && targetGraphic) {
    _offGathered = true;
    Gather(targetGraphic.Get(), _offGraphics);
  }
  return _offGraphics;
}

const std::vector<engine::Ref<engine::Graphic>>& MultiImageToggle::OnGraphics() {
  // While no check graphic is set this returns an empty list and leaves the flag down, so a later
  // call still gathers. Once the flag is up, assigning another check graphic does not gather
  // again.
  if (!_onGathered && graphic) {
    _onGathered = true;
    Gather(graphic.Get(), _onGraphics);
  }
  return _onGraphics;
}

void MultiImageToggle::RefreshShow() {
  const bool on = IsOn();
  for (const auto& ref : OnGraphics())
    if (engine::Graphic* g = ref.Get()) g->SetEnabled(on);
}

// The argument is ignored: RefreshShow asks IsOn, which must already hold the new state when the
// event is raised.
void MultiImageToggle::OnValueChange(bool) { RefreshShow(); }

void MultiImageToggle::OnEnabled() {
  engine::Toggle::OnEnabled();
  _valueChanged = onValueChanged.Subscribe([this](bool isOn) { OnValueChange(isOn); });
  RefreshShow();
}

void MultiImageToggle::OnDisabled() {
  engine::Toggle::OnDisabled();
  _valueChanged.Reset();
}

// --- PolygonButtonImage ---

engine::PolygonCollider2D* PolygonButtonImage::Polygon() {
  if (!areaPolygon) areaPolygon = Owner().Get<engine::PolygonCollider2D>();
  return areaPolygon.Get();
}

bool PolygonButtonImage::AcceptsHit(const engine::Vec2& screen, const engine::Camera* camera) const {
  // A const method cannot keep the collider it finds, so it is looked up at each touch until
  // areaPolygon is set or Polygon() has stored it.
  const engine::PolygonCollider2D* polygon = areaPolygon ? areaPolygon.Get() : Owner().Get<engine::PolygonCollider2D>();
  // Without its polygon the button has no hit area.
  if (!polygon) return false;
  if (engine::RectTransform* r = engine::RectOf(polygon->Owner())) r->SyncPlacement();
  const engine::Transform& t = polygon->GetTransform();
  const engine::Ray ray = engine::ui::ScreenRay(camera, screen);
  const engine::Vec3 normal = t.Rotation() * engine::Vec3(0.f, 0.f, 1.f);
  const float along = glm::dot(ray.direction, normal);
  // A ray parallel to the collider's plane never meets it, and the division below would blow up.
  if (std::fabs(along) < 1e-6f) return false;
  // The facing of the plane cancels out: with the ray from z = 0 along +z, the collider at z = 10
  // and its normal turned to -z, along is -1, the dot product is -10 and the distance is 10.
  const float distance = glm::dot(t.Position() - ray.origin, normal) / along;
  return polygon->OverlapPoint(ray.GetPoint(distance));
}

void PolygonButtonImage::CloseChildRaycastTarget() {
  // The search includes this image, so its own flag is saved and put back after the loop.
  const bool own = raycastTarget;
  for (engine::Graphic* g : Owner().GetAllInChildren<engine::Graphic>()) g->raycastTarget = false;
  raycastTarget = own;
}

void PolygonButtonImage::RectFitPloy() {
  engine::PolygonCollider2D* polygon = Polygon();
  if (!polygon) return;
  // Points (-30, 10) and (20, -15) give x = 30 and y = 15, so a size of 60 by 30; a polygon
  // without points gives 0 by 0.
  float x = 0.f, y = 0.f;
  for (const engine::Vec2& p : polygon->points) {
    x = std::max(x, std::fabs(p.x));
    y = std::max(y, std::fabs(p.y));
  }
  Rect().SetSizeDelta(engine::Vec2(2.f * x, 2.f * y));
}

// --- Layouts ---

void RegisterToggleWidgetComponents() {
  static std::once_flag once;
  std::call_once(once, [] {
    using engine::Json;
    using engine::LayoutContext;
    using engine::ObjectLayout;
    using engine::SceneObject;
    ObjectLayout::RegisterComponent("MultiImageToggle", [](SceneObject& object, const Json& f, const LayoutContext&) {
      auto* toggle = object.Add<MultiImageToggle>();
      ObjectLayout::FillToggle(object, *toggle, f, {}, "a MultiImageToggle");
      // Once its graphic and state are set, the on-graphics show the state.
      engine::Ref<MultiImageToggle> ref(toggle);
      ObjectLayout::AfterMakers([ref] {
        if (MultiImageToggle* t = ref.Get(); t && t->IsActiveAndEnabled()) t->RefreshShow();
      });
    });
    ObjectLayout::RegisterComponent("PolygonButtonImage", [](SceneObject& object, const Json& f, const LayoutContext&) {
      widget_fields::Only(f, {"areaPolygon", "raycastTarget", "fitToPolygon"}, "PolygonButtonImage");
      object.GetOrAdd<engine::RectTransform>();
      auto* image = object.Add<PolygonButtonImage>();
      image->raycastTarget = widget_fields::Flag(f, "raycastTarget", true);
      widget_fields::Link(object, f, "areaPolygon", image->areaPolygon, "PolygonCollider2D");
      // What an editor's fit button does, once the polygon is found.
      if (widget_fields::Flag(f, "fitToPolygon", false)) {
        engine::Ref<PolygonButtonImage> ref(image);
        ObjectLayout::AfterMakers([ref] {
          // Without "areaPolygon" this falls back to the collider on the same object, and with
          // none there the size stays as it was.
          if (PolygonButtonImage* i = ref.Get()) i->RectFitPloy();
        });
      }
    });
  });
}

}  // namespace Korvane
