#pragma once
// Two extensions of the engine's controls. MultiImageToggle is a toggle whose look when on may be
// several graphics: every graphic at and below its check graphic is switched on and off with the
// state. PolygonButtonImage is an invisible image that serves as the touch area of a button and
// takes a touch only inside a polygon, so a button can have a slanted or irregular hit shape.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/physics/collider_2d.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace Korvane {

// The graphics are gathered once, at first use, from the objects active then, and never again:
// a graphic added below the check graphic later is not switched. A state set while the toggle
// is disabled shows when it is enabled again.
class MultiImageToggle : public engine::Toggle {
 public:
  MultiImageToggle() = default;
  MultiImageToggle(const MultiImageToggle& other) : engine::Toggle(other) {}

  // The graphics on the target graphic's object and below (the widget does not switch them).
  const std::vector<engine::Ref<engine::Graphic>>& OffGraphics();
  // The graphics on the check graphic's object and below.
  const std::vector<engine::Ref<engine::Graphic>>& OnGraphics();
  // Every on-graphic enabled when the toggle is on, disabled when off (the objects stay active).
  void RefreshShow();
  void OnValueChange(bool isOn);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  static void Gather(engine::Graphic* root, std::vector<engine::Ref<engine::Graphic>>& into);
  std::vector<engine::Ref<engine::Graphic>> _offGraphics, _onGraphics;
  bool _offGathered = false, _onGathered = false;
  engine::Subscription _valueChanged;
};

// Draws nothing; a touch counts only inside the image's rectangle and inside the polygon of its
// collider. The screen point is carried along the event camera's ray (straight into the screen
// for an overlay canvas) to the collider's plane and tested there.
class PolygonButtonImage : public engine::Image {
 public:
  engine::Ref<engine::PolygonCollider2D> areaPolygon;

  // The collider: the one set, else the one on this object (kept once found).
  engine::PolygonCollider2D* Polygon();
  bool AcceptsHit(const engine::Vec2& screenPoint, const engine::Camera* eventCamera) const override;
  // Turns touches off on every graphic on its object and below but itself.
  void CloseChildRaycastTarget();
  // Sizes the rectangle to enclose the polygon centred on the pivot: (2·max |x|, 2·max |y|).
  void RectFitPloy();

 protected:
  void PopulateMesh(engine::UiMesh& mesh, const engine::UiRect&, const engine::Color&) override { mesh.Clear(); }
  void OnRemapAfterClone(const engine::CloneMap& map) override {
    engine::Image::OnRemapAfterClone(map);
    areaPolygon = map.Map(areaPolygon);
  }
};

// The object-layout makers "MultiImageToggle" (a Toggle's members) and "PolygonButtonImage"
// ("areaPolygon": a path to an object with a PolygonCollider2D; "raycastTarget"; "fitToPolygon":
// sizes the rectangle to the polygon once it is found).
void RegisterToggleWidgetComponents();

}  // namespace Korvane
