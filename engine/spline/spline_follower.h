#pragma once
// A component that moves its scene object along a spline: by itself at a speed, or by the
// distances its owner hands it, firing the spline's triggers on the way.
//
// The follower keeps its place as a percent of the spline and, after every move, the sample
// there (Result()). With applyPosition / applyRotation it puts its object at that sample's
// world position and rotation. At the ends of the spline the wrap mode decides: Clamp stops
// there (a closed spline too: choose Loop to circle it), Loop carries on from the other end,
// PingPong turns round (the `direction` field flips).
//
// Triggers fire during the move, in the order they are passed, with the rule of
// spline_trigger.h; the follower's TriggerCrossed is raised first, then the spline's. A single
// move of more than two laps (Loop or PingPong) skips the triggers of the extra whole laps.
// Handlers must not move this same follower.
//
// Moving allocates nothing once the spline's trigger scratch list has grown to the largest
// number of triggers passed in one move.

#include <optional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_trigger.h"
#include "engine/spline/spline_types.h"

namespace engine {

class SplineComponent;

enum class SplineWrapMode : int32_t {
  Clamp = 0,
  Loop = 1,
  PingPong = 2,
};

class SplineFollower : public Component {
 public:
  SplineFollower() = default;
  // Copies the settings, the spline and the place; not the subscribers of the events.
  SplineFollower(const SplineFollower& other);

  // World units per second along `direction` while `follow` is on (negative: against it).
  double followSpeed = 0.0;
  // Moves by itself in the phase `updateMethod`; off, only Move and the setters move it.
  bool follow = true;
  SplineUpdateMethod updateMethod = SplineUpdateMethod::Update;
  SplineDirection direction = SplineDirection::Forward;
  SplineWrapMode wrapMode = SplineWrapMode::Clamp;
  bool applyPosition = true;
  bool applyRotation = true;
  bool fireTriggers = true;

  // Binds the follower to a spline (nullptr unbinds). Keeps the percent (brought into the new
  // spline's range) and refreshes Result(); the object is not moved until the next move.
  void SetSpline(SplineComponent* spline);
  SplineComponent* GetSpline() const { return spline_.Get(); }

  double Percent() const { return percent_; }
  // Distance from the spline's start.
  double Distance() const;
  // Puts the follower at a percent or distance at once: no triggers fire. Applies the pose.
  void SetPercent(double percent);
  void SetDistance(double distance);
  // Moves `distance` world units along `direction` (negative: the other way), firing triggers
  // and obeying the wrap mode, then applies the pose. Returns the distance covered (≥ 0).
  // Without a spline, or on a spline of zero length, nothing moves.
  double Move(double distance);

  // The sample at the follower's place, in world space.
  const SplineSample& Result() const { return result_; }

  Event<const SplineTriggerHit&> TriggerCrossed;
  // The move reached percent 1 going forward (stopping, wrapping or turning there).
  Event<> EndReached;
  // The move reached percent 0 going backward.
  Event<> BeginningReached;

 protected:
  void OnUpdate() override { Follow(SplineUpdateMethod::Update); }
  void OnFixedUpdate() override { Follow(SplineUpdateMethod::FixedUpdate); }
  void OnLateUpdate() override { Follow(SplineUpdateMethod::LateUpdate); }
  void OnRemapAfterClone(const CloneMap& map) override;

 private:
  void Follow(SplineUpdateMethod phase);
  // The cursor over the bound spline's curve (rebound when the spline changed).
  SplineCursor* CursorFor(SplineComponent* spline);
  void Stretch(SplineComponent& spline, double from, double to, SplineDirection dir,
               bool includeStart);
  void Refresh(SplineComponent* spline, double distance, bool apply);
  void ApplyPose();

  Ref<SplineComponent> spline_;
  double percent_ = 0.0;
  SplineSample result_;
  std::optional<SplineCursor> cursor_;
  const Spline* cursorCurve_ = nullptr;
};

}  // namespace engine
