#pragma once
// The data records of the tone notices: a platform to jump, and an obstacle tone that appears
// on or leaves the road.

#include "engine/math/types.h"

namespace Korvane {

class ToneObstaclePoolObject;

// Data of OnTriggerPlatform: the jump a platform tone asks of the motorbike.
struct OnTriggerPlatformMsg {
  float Duration = 0.f;  // ms
  float Distance = 0.f;  // road length covered
  bool IsHigh = false;
  float Speed = 0.f;     // the judge's road speed
  bool IsSpecialJump = false;
  engine::Vec3 StartPos{0.f};
  engine::Vec3 EndPos{0.f};
  float TotalTime = 0.f;  // ms
};

// Data of OnObstacleAppear and OnObstacleDisappear. The obstacle is read during the notice
// only: it stays in its pool afterwards and is reused.
struct OnObstacleAppearMessage {
  ToneObstaclePoolObject* Obstacle = nullptr;
};
struct OnObstacleDisappearMessage {
  ToneObstaclePoolObject* Obstacle = nullptr;
};

}  // namespace Korvane
