#pragma once
// A spline on a scene object: control points in the object's space or in world space, named
// trigger groups, and the built curve in world space.
//
// The curve is built in world space: a local-space spline takes its owner's placement at the
// moment it is built, so every query answers in world coordinates without touching the
// transform. When it is rebuilt:
//   - Rebuild(): at once;
//   - after a change of points or settings: on the next query (a query never sees a curve
//     that disagrees with the points);
//   - after the owner moved (local space only): in the frame phase named by the update mode,
//     and never with SplineUpdateMode::None (the default: a spline placed once stays as
//     built until Rebuild()).
// A copy made from a template rebuilds on its first query, in its own placement.
//
// Control points are stored in the spline's own space; SetPoints and GetPoints convert from and
// to world coordinates on request, with the owner's current placement (positions through the
// full placement, tangents through rotation and scale, normals through rotation only).
// Changing the space does not convert the stored points: they are then read in the new space.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/math/types.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_trigger.h"

namespace engine {

class SplineComponent : public Component {
 public:
  SplineComponent() = default;
  // Copies points, settings and trigger groups; not the subscribers of TriggerCrossed.
  SplineComponent(const SplineComponent& other);

  // --- Settings ---
  SplineType Type() const { return curve_.Type(); }
  void SetType(SplineType type);
  SplineSpace Space() const { return space_; }
  void SetSpace(SplineSpace space);
  SplineSampleMode SampleMode() const { return curve_.SampleMode(); }
  void SetSampleMode(SplineSampleMode mode);
  int SampleRate() const { return curve_.SampleRate(); }
  void SetSampleRate(int rate);
  bool IsClosed() const { return curve_.IsClosed(); }
  void SetClosed(bool closed);
  SplineUpdateMode UpdateMode() const { return updateMode_; }
  void SetUpdateMode(SplineUpdateMode mode) { updateMode_ = mode; }

  // --- Control points ---
  size_t PointCount() const { return points_.size(); }
  // The stored points, in the spline's own space.
  const std::vector<SplinePoint>& Points() const { return points_; }
  // The points in the given coordinates.
  std::vector<SplinePoint> GetPoints(SplineSpace in) const;
  SplinePoint GetPoint(size_t index, SplineSpace in) const;
  // Replaces all points; `in` says which coordinates they are given in.
  void SetPoints(std::vector<SplinePoint> points, SplineSpace in);
  void SetPoint(size_t index, const SplinePoint& point, SplineSpace in);

  // --- Building ---
  void Rebuild();
  // The built curve in world space (rebuilt first when points or settings changed).
  const Spline& Curve() const;
  uint64_t BuildVersion() const { return Curve().BuildVersion(); }

  // --- Queries on the built curve (world space); see Spline ---
  double Length() const { return Curve().Length(); }
  double CalculateLength(double from = 0.0, double to = 1.0) const {
    return Curve().CalculateLength(from, to);
  }
  void Evaluate(double percent, SplineSample& out) const { Curve().Evaluate(percent, out); }
  SplineSample Evaluate(double percent) const { return Curve().Evaluate(percent); }
  Vec3 EvaluatePosition(double percent) const { return Curve().EvaluatePosition(percent); }
  void EvaluateAtDistance(double distance, SplineSample& out) const {
    Curve().EvaluateAtDistance(distance, out);
  }
  SplineSample EvaluateAtDistance(double distance) const {
    return Curve().EvaluateAtDistance(distance);
  }
  Vec3 EvaluatePositionAtDistance(double distance) const {
    return Curve().EvaluatePositionAtDistance(distance);
  }
  double Travel(double start, double distance, SplineDirection direction = SplineDirection::Forward,
                double* moved = nullptr) const {
    return Curve().Travel(start, distance, direction, moved);
  }
  double Project(const Vec3& point, double from = 0.0, double to = 1.0) const {
    return Curve().Project(point, from, to);
  }
  double DistanceAtPercent(double percent) const { return Curve().DistanceAtPercent(percent); }
  double PercentAtDistance(double distance) const { return Curve().PercentAtDistance(distance); }

  // --- Triggers ---
  // The groups in order. Adding or removing groups moves them: keep indices, not references.
  std::vector<SplineTriggerGroup>& TriggerGroups() { return triggerGroups_; }
  const std::vector<SplineTriggerGroup>& TriggerGroups() const { return triggerGroups_; }
  SplineTriggerGroup& AddTriggerGroup(std::string name);
  // The first group with this name, or nullptr.
  SplineTriggerGroup* FindTriggerGroup(std::string_view name);

  // Fires, in order, the triggers a move from percent `from` to `to` passes, with the seam
  // rule of spline_trigger.h (`wrapped`: the move went across the end of the spline in
  // `direction`). Marks work-once triggers as worked. Returns how many fired. Followers call
  // this; anything else that moves along the spline may too.
  size_t FireTriggers(double from, double to, SplineDirection direction, bool wrapped,
                      SplineFollower* follower = nullptr);
  // Raised for every trigger fired on this spline, by any follower.
  Event<const SplineTriggerHit&> TriggerCrossed;

 protected:
  void OnUpdate() override { AutoUpdate(SplineUpdateMode::Update); }
  void OnFixedUpdate() override { AutoUpdate(SplineUpdateMode::FixedUpdate); }
  void OnLateUpdate() override { AutoUpdate(SplineUpdateMode::LateUpdate); }

 private:
  friend class SplineFollower;

  void AutoUpdate(SplineUpdateMode phase);
  void MarkDirty() { dirty_ = true; }
  // Builds the world-space curve from the points and the current placement.
  void BuildCurve() const;
  Mat4 Placement() const;
  static SplinePoint ToWorld(const SplinePoint& p, const Mat4& m, const Quat& turn);
  static SplinePoint ToLocal(const SplinePoint& p, const Mat4& inverse, const Quat& unturn);
  Quat Turn() const;
  // Fires the triggers of one stretch without a seam.
  size_t FireStretch(double from, double to, SplineDirection direction, bool includeStart,
                     SplineFollower* follower);
  // Fires the crossings gathered in scratch_ from `first` on, then drops them.
  size_t FireGathered(size_t first, SplineFollower* follower);

  std::vector<SplinePoint> points_;
  SplineSpace space_ = SplineSpace::Local;
  SplineUpdateMode updateMode_ = SplineUpdateMode::None;
  std::vector<SplineTriggerGroup> triggerGroups_;

  mutable Spline curve_;        // world-space points and the table
  mutable bool dirty_ = true;   // points or settings changed since the last build
  mutable Mat4 builtPlacement_{1.f};
  std::vector<SplineTriggerCrossing> scratch_;  // reused by FireTriggers
};

}  // namespace engine
