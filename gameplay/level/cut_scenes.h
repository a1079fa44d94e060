#pragma once
// The entry and drive-start cut-scenes of a level as the level's systems reach them: the
// entry cut-scene restores the riding state after a motorbike swap and hands over at the
// start, the drive-start cut-scene drives a motorbike into the run: here it switches the
// steering on and starts moving at once. Their timelines come with the cut-scenes' own code.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"

namespace Korvane {

class Moto;

class EntryCg final : public engine::Component {
 public:
  // The speed the run-up starts at (world units per second).
  float MovingSpeed = 100.f;
  // Ends the entry views at the start of the run.
  void FinishEntry() { finished_ = true; }
  bool IsFinished() const { return finished_; }
  // Restores the riding state (engine pitch, wheel speed, ride trigger) after a swap.
  void RestoreRideState() { ++restoreCount_; }
  int32_t RestoreCount() const { return restoreCount_; }

 private:
  int32_t restoreCount_ = 0;
  bool finished_ = false;
};

class DriveStartCG final : public engine::Component {
 public:
  engine::Ref<Korvane::Moto> Moto;

  // The run-up from startPoint (to endPoint) at startSpeed: steering on, then StartMoving.
  void Play(float startSpeed, const engine::Vec3& startPoint, const engine::Vec3& endPoint);
  // A loop scene's start where the carrier stands: steering on (the caller starts moving).
  void PlayInPlace(float throttle);
  int32_t PlayCount() const { return playCount_; }

 private:
  Korvane::Moto* DrivenMoto() const;
  int32_t playCount_ = 0;
};

}  // namespace Korvane
