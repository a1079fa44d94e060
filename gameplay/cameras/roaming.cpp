/*
 * Places a camera holder on a spline and marks named points along one. When the holder is added it
 * gets an id and looks for its camera; each later placement samples the spline and writes the
 * result to the holder's own transform. Points keep the world position sampled when they were
 * marked.
 */
#include "gameplay/cameras/roaming.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/math/guid.h"
#include "engine/math/random.h"

namespace Korvane {

void RoamingCameraRoot::OnAdded() {
  // An id already present, such as one brought over by the copy constructor, is kept.
  if (UniqueId.empty()) UniqueId = engine::Guid::New().ToString();
  ReloadCamera(false);
}

void RoamingCameraRoot::OnRemapAfterClone(const engine::CloneMap& map) {
  Spline = map.Map(Spline);
  Camera = map.Map(Camera);
}

void RoamingCameraRoot::ReloadCamera(bool force) {
  if (Camera && !force) return;
  Camera = nullptr;
  engine::Transform& own = GetTransform();
  // Searches each child's subtree in order and stops at the first hit; a forced reload that finds
  // none leaves Camera empty.
  for (size_t i = 0; i < own.ChildCount() && !Camera; ++i)
    Camera = own.Child(i)->Owner().GetInChildren<engine::Camera>(true);
}

void RoamingCameraRoot::UpdatePosition(double percent) {
  const engine::SplineComponent* spline = Spline.Get();
  if (!spline) return;
  engine::SplineSample sample;
  spline->Evaluate(percent, sample);
  GetTransform().SetPositionAndRotation(sample.position, sample.rotation);
}

RoamingPoint::RoamingPoint(engine::SplineComponent* spline, const engine::Vec3& worldPoint, std::string name)
    : Guid(engine::Guid::New().ToString()), Spline(spline), WorldPoint(worldPoint), PointName(std::move(name)) {
  engine::Random& random = engine::Random::Shared();
  // Separate statements fix the order of the draws, which constructor arguments would not.
  const float r = random.Range(0.f, 1.f);
  const float g = random.Range(0.f, 1.f);
  const float b = random.Range(0.f, 1.f);
  Color = engine::Color(r, g, b, 1.f);
}

const RoamingPoint& RoamingPoints::AddPoint(engine::SplineComponent& spline, double percent) {
  pointCount += 1;
  // The returned reference lasts only until the list next changes.
  Points.emplace_back(&spline, spline.EvaluatePosition(percent), kNamePattern + std::to_string(pointCount));
  return Points.back();
}

void RoamingPoints::RemovePoint(const std::string& guid) {
  auto it = std::find_if(Points.begin(), Points.end(), [&](const RoamingPoint& p) { return p.Guid == guid; });
  if (it != Points.end()) Points.erase(it);
}

}  // namespace Korvane
