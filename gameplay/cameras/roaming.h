#pragma once
// Authoring tools for cameras and marks along a spline, run from scene set-up scripts rather
// than by the running game: a camera holder placed at a fraction of a spline, and a named list
// of points marked on one. Point names count every point ever added ("Point 3"), so removing
// one never renames or repeats a later one.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/types.h"
#include "engine/render/camera.h"
#include "engine/spline/spline_component.h"

namespace Korvane {

class RoamingCameraRoot final : public engine::Component {
 public:
  std::string UniqueId;
  engine::Ref<engine::SplineComponent> Spline;
  engine::Ref<engine::Camera> Camera;

  RoamingCameraRoot() = default;
  RoamingCameraRoot(const RoamingCameraRoot& other)
      : engine::Component(other), UniqueId(other.UniqueId), Spline(other.Spline), Camera(other.Camera) {}

  // When no camera is set, or `force`: the first camera among the children.
  void ReloadCamera(bool force);
  // The holder at the spline's sample of `percent` (position and rotation); nothing without a
  // spline.
  void UpdatePosition(double percent);

 protected:
  // First added: a new id, and the camera below.
  void OnAdded() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override;
};

struct RoamingPoint {
  std::string Guid;
  engine::Ref<engine::SplineComponent> Spline;
  engine::Vec3 WorldPoint{0.f};
  std::string PointName;
  engine::Color Color;  // random red, green and blue, alpha 1

  RoamingPoint(engine::SplineComponent* spline, const engine::Vec3& worldPoint, std::string name);
};

class RoamingPoints final : public engine::Component {
 public:
  static constexpr const char* kNamePattern = "Point ";  // + the count of points ever added

  int pointCount = 0;
  std::vector<RoamingPoint> Points;

  RoamingPoints() = default;
  RoamingPoints(const RoamingPoints& other) : engine::Component(other), pointCount(other.pointCount), Points(other.Points) {}

  // Marks the spline's sample at `percent`; returns the new point.
  const RoamingPoint& AddPoint(engine::SplineComponent& spline, double percent);
  // Removes the first point with that id; nothing when none has it.
  void RemovePoint(const std::string& guid);
};

}  // namespace Korvane
