/*
 * Keeps a place on a spline as a percent, works in distances while moving, and poses the object at
 * the result. The setters and Move place the follower through Refresh, which samples the curve and
 * reads the percent back from the sample. Move cuts its distance at the ends of the spline and
 * hands each stretch to Stretch for its triggers. Handlers run before the final Refresh, so they
 * still see Percent() and Result() from before the move.
 */
#include "engine/spline/spline_follower.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/spline/spline_component.h"

namespace engine {

namespace {
SplineDirection Opposite(SplineDirection d) {
  return d == SplineDirection::Forward ? SplineDirection::Backward : SplineDirection::Forward;
}
}  // namespace

// The cursor is left out: the copy starts with none, and CursorFor makes its own on first use.
SplineFollower::SplineFollower(const SplineFollower& other)
    : Component(other),
      followSpeed(other.followSpeed),
      follow(other.follow),
      updateMethod(other.updateMethod),
      direction(other.direction),
      wrapMode(other.wrapMode),
      applyPosition(other.applyPosition),
      applyRotation(other.applyRotation),
      fireTriggers(other.fireTriggers),
      spline_(other.spline_),
      percent_(other.percent_),
      result_(other.result_) {}

// The mapped spline may own a different curve, so the cursor over the old one must go.
void SplineFollower::OnRemapAfterClone(const CloneMap& map) {
  spline_ = map.Map(spline_);
  cursor_.reset();
  cursorCurve_ = nullptr;
}

SplineCursor* SplineFollower::CursorFor(SplineComponent* spline) {
  const Spline& curve = spline->Curve();
  if (!cursor_ || cursorCurve_ != &curve) {
    cursor_.emplace(curve);
    cursorCurve_ = &curve;
  }
  return &*cursor_;
}

void SplineFollower::SetSpline(SplineComponent* spline) {
  spline_ = spline;
  cursor_.reset();
  cursorCurve_ = nullptr;
  if (!spline) return;
  percent_ = spline->Curve().NormalizePercent(percent_);
  Refresh(spline, spline->DistanceAtPercent(percent_), false);
}

double SplineFollower::Distance() const {
  SplineComponent* spline = spline_.Get();
  return spline ? spline->DistanceAtPercent(percent_) : 0.0;
}

void SplineFollower::SetPercent(double percent) {
  SplineComponent* spline = spline_.Get();
  if (!spline) {
    // With no curve to normalise against, the value is held to [0, 1]: 1.5 becomes 1 and NaN
    // becomes 0.
    percent_ = std::isnan(percent) ? 0.0 : std::fmin(std::fmax(percent, 0.0), 1.0);
    return;
  }
  percent_ = spline->Curve().NormalizePercent(percent);
  Refresh(spline, spline->DistanceAtPercent(percent_), true);
}

void SplineFollower::SetDistance(double distance) {
  SplineComponent* spline = spline_.Get();
  if (!spline) return;
  Refresh(spline, spline->Curve().NormalizeDistance(distance), true);
}

void SplineFollower::Refresh(SplineComponent* spline, double distance, bool apply) {
  CursorFor(spline)->Evaluate(distance, result_);
  percent_ = result_.percent;
  if (apply) ApplyPose();
}

void SplineFollower::ApplyPose() {
  Transform& t = GetTransform();
  if (applyPosition && applyRotation)
    t.SetPositionAndRotation(result_.position, result_.rotation);
  else if (applyPosition)
    t.SetPosition(result_.position);
  else if (applyRotation)
    t.SetRotation(result_.rotation);
}

void SplineFollower::Stretch(SplineComponent& spline, double from, double to,
                             SplineDirection dir, bool includeStart) {
  if (!fireTriggers || spline.TriggerGroups().empty()) return;
  SplineCursor& cursor = *CursorFor(&spline);
  const double pFrom = cursor.PercentAtDistance(from);
  const double pTo = cursor.PercentAtDistance(to);
  spline.FireStretch(pFrom, pTo, dir, includeStart, this);
}

double SplineFollower::Move(double distance) {
  SplineComponent* spline = spline_.Get();
  if (!spline) return 0.0;
  const Spline& curve = spline->Curve();
  const double length = curve.Length();
  double d = curve.DistanceAtPercent(percent_);
  // The negated test catches a NaN length too. The pose is still applied.
  if (!(length > 0.0) || !std::isfinite(distance) || distance == 0.0) {
    Refresh(spline, d, true);
    return 0.0;
  }

  SplineDirection dir = distance > 0.0 ? direction : Opposite(direction);
  double remaining = std::fabs(distance);
  if (wrapMode != SplineWrapMode::Clamp && remaining > 2.0 * length)
    remaining -= (std::floor(remaining / length) - 1.0) * length;

  double moved = 0.0;
  bool includeStart = false;
  // Each pass either ends the move or reaches an end of the spline; after the lap reduction
  // above at most four passes are needed.
  for (int pass = 0; pass < 8 && remaining > 0.0; ++pass) {
    const bool forward = dir == SplineDirection::Forward;
    const double edge = forward ? length : 0.0;
    const double room = forward ? length - d : d;
    // Strictly less, so a move ending exactly on the edge counts as reaching it: with length 10, d
    // 7 and 3 left, room is 3 and EndReached is raised.
    if (remaining < room) {
      const double to = forward ? d + remaining : d - remaining;
      Stretch(*spline, d, to, dir, includeStart);
      d = to;
      moved += remaining;
      remaining = 0.0;
      includeStart = false;
      break;
    }
    Stretch(*spline, d, edge, dir, includeStart);
    d = edge;
    moved += room;
    remaining -= room;
    includeStart = false;
    if (wrapMode == SplineWrapMode::Clamp) {
      remaining = 0.0;
      // Pushing on against the end leaves room at 0, so the event is raised on arrival and not
      // again on later moves.
      if (room > 0.0) (forward ? EndReached : BeginningReached).Raise();
      break;
    }
    (forward ? EndReached : BeginningReached).Raise();
    if (wrapMode == SplineWrapMode::Loop) {
      d = forward ? 0.0 : length;
      // A stretch leaves out its own start, so without this a trigger at the wrap point would be
      // missed. With length 10, a move of 5 from 8 runs 8 to 10, then 0 to 3 with 0 included.
      includeStart = true;
    } else {
      // Both flip, because dir is already the opposite of direction when the distance is negative.
      dir = Opposite(dir);
      direction = Opposite(direction);
    }
  }
  // A wrap with nothing left to move still lands on the start: its triggers fire.
  if (includeStart) Stretch(*spline, d, d, dir, true);

  Refresh(spline, d, true);
  return moved;
}

void SplineFollower::Follow(SplineUpdateMethod phase) {
  // Each update hook passes its own phase and only the chosen one moves. At speed 0 the pose is
  // not written again.
  if (!follow || phase != updateMethod || followSpeed == 0.0) return;
  if (!spline_.Get()) return;
  Move(followSpeed * GetEngine().Time().Delta());
}

}  // namespace engine
