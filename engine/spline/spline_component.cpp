/*
 * Keeps a spline's control points in their own space and turns them into a world-space curve when
 * a query, an explicit rebuild or a frame phase asks for it. Point and space changes only raise a
 * dirty flag; the next build converts the stored points with the placement of that moment and
 * remembers it, so later movement can be detected. The trigger half gathers crossings into one
 * shared scratch list, then fires them from there. That list works as a stack, because handlers
 * can start further moves on the same spline.
 */
#include "engine/spline/spline_component.h"

#include <string>

#include "engine/core/errors.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/rotation.h"
#include "engine/spline/spline_follower.h"

namespace engine {

// Type, sample mode, sample rate and closedness live only in curve_, so copying it carries them
// over. Its points belong to the other object's placement, hence dirty_ starts true.
SplineComponent::SplineComponent(const SplineComponent& other)
    : Component(other),
      points_(other.points_),
      space_(other.space_),
      updateMode_(other.updateMode_),
      triggerGroups_(other.triggerGroups_),
      curve_(other.curve_),
      dirty_(true) {}

// These four setters leave dirty_ alone: curve_ tracks its own settings and rebuilds its table on
// next use, while its world-space points remain valid.
void SplineComponent::SetType(SplineType type) { curve_.SetType(type); }
void SplineComponent::SetSampleMode(SplineSampleMode mode) { curve_.SetSampleMode(mode); }
void SplineComponent::SetSampleRate(int rate) { curve_.SetSampleRate(rate); }
void SplineComponent::SetClosed(bool closed) { curve_.SetClosed(closed); }

void SplineComponent::SetSpace(SplineSpace space) {
  if (space_ != space) {
    space_ = space;
    MarkDirty();
  }
}

Mat4 SplineComponent::Placement() const {
  return space_ == SplineSpace::Local ? GetTransform().LocalToWorld() : Mat4(1.f);
}

// Kept apart from Placement() because normals must turn without picking up the scale.
Quat SplineComponent::Turn() const {
  return space_ == SplineSpace::Local ? GetTransform().Rotation() : IdentityQuat();
}

// With a scale of 2 and a shift of (10, 0, 0), a position (1, 0, 0) becomes (12, 0, 0), a tangent
// (1, 0, 0) becomes (2, 0, 0), and a normal stays as it is.
SplinePoint SplineComponent::ToWorld(const SplinePoint& p, const Mat4& m, const Quat& turn) {
  SplinePoint w = p;
  w.position = rotation::MultiplyPoint(m, p.position);
  w.tangent = rotation::MultiplyVector(m, p.tangent);
  w.tangent2 = rotation::MultiplyVector(m, p.tangent2);
  w.normal = turn * p.normal;
  return w;
}

SplinePoint SplineComponent::ToLocal(const SplinePoint& p, const Mat4& inverse,
                                     const Quat& unturn) {
  SplinePoint l = p;
  l.position = rotation::MultiplyPoint(inverse, p.position);
  l.tangent = rotation::MultiplyVector(inverse, p.tangent);
  l.tangent2 = rotation::MultiplyVector(inverse, p.tangent2);
  l.normal = unturn * p.normal;
  return l;
}

std::vector<SplinePoint> SplineComponent::GetPoints(SplineSpace in) const {
  // A world-space spline returns its stored points even when asked for local ones; the owner's
  // transform plays no part in it.
  if (in == space_ || space_ == SplineSpace::World) return points_;
  const Mat4 m = Placement();
  const Quat turn = Turn();
  std::vector<SplinePoint> out;
  out.reserve(points_.size());
  for (const SplinePoint& p : points_) out.push_back(ToWorld(p, m, turn));
  return out;
}

SplinePoint SplineComponent::GetPoint(size_t index, SplineSpace in) const {
  if (index >= points_.size())
    throw EngineError("spline point " + std::to_string(index) + " is out of range (" +
                      std::to_string(points_.size()) + " points)");
  if (in == space_ || space_ == SplineSpace::World) return points_[index];
  return ToWorld(points_[index], Placement(), Turn());
}

void SplineComponent::SetPoints(std::vector<SplinePoint> points, SplineSpace in) {
  if (in == SplineSpace::World && space_ == SplineSpace::Local) {
    // The placement must be invertible: a scale of 0 on an axis has no inverse, and glm::inverse
    // does not check for it.
    const Mat4 inverse = glm::inverse(Placement());
    const Quat unturn = glm::inverse(Turn());
    for (SplinePoint& p : points) p = ToLocal(p, inverse, unturn);
  }
  points_ = std::move(points);
  MarkDirty();
}

void SplineComponent::SetPoint(size_t index, const SplinePoint& point, SplineSpace in) {
  if (index >= points_.size())
    throw EngineError("spline point " + std::to_string(index) + " is out of range (" +
                      std::to_string(points_.size()) + " points)");
  points_[index] = in == SplineSpace::World && space_ == SplineSpace::Local
                       ? ToLocal(point, glm::inverse(Placement()), glm::inverse(Turn()))
                       : point;
  MarkDirty();
}

void SplineComponent::Rebuild() { BuildCurve(); }

void SplineComponent::BuildCurve() const {
  builtPlacement_ = Placement();
  if (space_ == SplineSpace::Local) {
    std::vector<SplinePoint> world;
    world.reserve(points_.size());
    const Quat turn = Turn();
    for (const SplinePoint& p : points_) world.push_back(ToWorld(p, builtPlacement_, turn));
    curve_.SetPoints(std::move(world));
  } else {
    curve_.SetPoints(points_);
  }
  curve_.Rebuild();
  // Cleared last, so a build that throws stays pending for the next query.
  dirty_ = false;
}

const Spline& SplineComponent::Curve() const {
  if (dirty_) BuildCurve();
  return curve_;
}

void SplineComponent::AutoUpdate(SplineUpdateMode phase) {
  if (updateMode_ != phase) return;
  // The placement test is exact, so the smallest change of the matrix triggers a rebuild.
  // World-space splines rebuild here only when dirty.
  if (dirty_ || (space_ == SplineSpace::Local && Placement() != builtPlacement_)) Rebuild();
}

// Names are not checked for duplicates; a second group of the same name is reachable by index
// only.
SplineTriggerGroup& SplineComponent::AddTriggerGroup(std::string name) {
  triggerGroups_.emplace_back(std::move(name));
  return triggerGroups_.back();
}

SplineTriggerGroup* SplineComponent::FindTriggerGroup(std::string_view name) {
  for (SplineTriggerGroup& g : triggerGroups_)
    if (g.name == name) return &g;
  return nullptr;
}

size_t SplineComponent::FireTriggers(double from, double to, SplineDirection direction,
                                     bool wrapped, SplineFollower* follower) {
  if (triggerGroups_.empty()) return 0;
  const size_t first = scratch_.size();
  const bool forward = direction == SplineDirection::Forward;
  if (!wrapped) {
    FindTriggerCrossings(triggerGroups_, from, to, direction, false, scratch_);
  } else {
    // A forward move from 0.9 to 0.1 becomes 0.9 to 1, then 0 to 0.1; a backward one from 0.1 to
    // 0.9 becomes 0.1 to 0, then 1 to 0.9. Only the second stretch includes its start.
    FindTriggerCrossings(triggerGroups_, from, forward ? 1.0 : 0.0, direction, false, scratch_);
    FindTriggerCrossings(triggerGroups_, forward ? 0.0 : 1.0, to, direction, true, scratch_);
  }
  return FireGathered(first, follower);
}

size_t SplineComponent::FireStretch(double from, double to, SplineDirection direction,
                                    bool includeStart, SplineFollower* follower) {
  if (triggerGroups_.empty()) return 0;
  const size_t first = scratch_.size();
  FindTriggerCrossings(triggerGroups_, from, to, direction, includeStart, scratch_);
  return FireGathered(first, follower);
}

size_t SplineComponent::FireGathered(size_t first, SplineFollower* follower) {
  // Handlers may move other followers on this spline, which gather into the same list after
  // ours: walk by index and drop our part at the end, even when a handler throws.
  struct Drop {
    // Refers to the list itself, since nested gathering may reallocate its storage. If ours are
    // entries 0 to 2 and a handler's move adds 3 and 4, the inner call shrinks the list back to 3
    // before the outer loop goes on.
    std::vector<SplineTriggerCrossing>& list;
    size_t first;
    ~Drop() { list.resize(first); }
  } drop{scratch_, first};
  size_t fired = 0;
  const size_t end = scratch_.size();
  for (size_t i = first; i < end; ++i) {
    // Copied, because a reference into scratch_ could dangle once a handler gathers more.
    const SplineTriggerCrossing c = scratch_[i];
    // An earlier handler may have removed or switched off what was found.
    if (c.groupIndex >= triggerGroups_.size()) continue;
    SplineTriggerGroup& group = triggerGroups_[c.groupIndex];
    if (!group.enabled || c.triggerIndex >= group.triggers.size()) continue;
    SplineTrigger& trigger = group.triggers[c.triggerIndex];
    if (!trigger.Accepts(c.direction)) continue;
    // Marked before any handler runs, so a nested move over the same trigger already sees it as
    // worked.
    if (trigger.workOnce) trigger.worked = true;
    SplineTriggerHit hit;
    hit.spline = this;
    hit.follower = follower;
    hit.group = &group;
    hit.trigger = &trigger;
    hit.groupIndex = c.groupIndex;
    hit.triggerIndex = c.triggerIndex;
    hit.direction = c.direction;
    // Counted before the handlers, so a trigger still counts when the follower's handler removes
    // it and the spline's own event is skipped.
    ++fired;
    if (follower) {
      follower->TriggerCrossed.Raise(hit);
      // A handler may have added groups (moving them): point at them afresh.
      if (c.groupIndex >= triggerGroups_.size() ||
          c.triggerIndex >= triggerGroups_[c.groupIndex].triggers.size())
        continue;
      hit.group = &triggerGroups_[c.groupIndex];
      hit.trigger = &triggerGroups_[c.groupIndex].triggers[c.triggerIndex];
    }
    TriggerCrossed.Raise(hit);
  }
  return fired;
}

}  // namespace engine
