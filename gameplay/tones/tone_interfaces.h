#pragma once
// The seams between the tones and the level around them:
//   IToneJudge     the judge as the tones see it (the road speed a platform passes on);
//   IPickPoint     a picked tone's world position, for effects that fly from it;
//   ITonePickTips  a tutorial pick tip as a light tone holds it;
//   IToneStage     the running level: the carrier the hit effects follow, and the road.
// The level's judge, tutorial tips and carrier implement them; ToneStage holds the level's
// stage while it runs.

#include <memory>

#include "engine/core/transform.h"
#include "engine/math/types.h"

namespace Korvane {

class RoadSampleData;

class IToneJudge {
 public:
  virtual ~IToneJudge() = default;
  // World units per second the level's road is ridden at.
  virtual float RoadSpeed() const = 0;
};

class IPickPoint {
 public:
  virtual ~IPickPoint() = default;
  virtual engine::Vec3 GetPickPosition() const = 0;
};

class ITonePickTips {
 public:
  virtual ~ITonePickTips() = default;
  virtual engine::Transform& TipTransform() = 0;
  // Plays the tip's animation, its shadow shown or not.
  virtual void Play(bool shadow) = 0;
  virtual void ReturnToPool() = 0;
};

class IToneStage {
 public:
  virtual ~IToneStage() = default;
  // The carrier's transform (parent of the hit effects), or null when there is none.
  virtual engine::Transform* CarrierTransform() const = 0;
  // Seconds the carrier has ridden since the level started.
  virtual float CarrierFollowTime() const = 0;
  // True from the start of a platform jump to its end.
  virtual bool IsPlatformJumping() const = 0;
  // The road's pose table, or null.
  virtual const RoadSampleData* Road() const = 0;
};

// The stage of the running level. Without one, reactions leave out what needs the carrier or
// the road (the effects that follow the rider, the road trails) and plane effects start at 0.
class ToneStage {
 public:
  static void Install(std::shared_ptr<IToneStage> stage) { Slot() = std::move(stage); }
  static void Clear() { Slot().reset(); }
  static IToneStage* Current() { return Slot().get(); }

  static engine::Transform* CarrierTransform() {
    return Current() ? Current()->CarrierTransform() : nullptr;
  }
  static float CarrierFollowTime() { return Current() ? Current()->CarrierFollowTime() : 0.f; }
  static bool IsPlatformJumping() { return Current() && Current()->IsPlatformJumping(); }
  static const RoadSampleData* Road() { return Current() ? Current()->Road() : nullptr; }

 private:
  static std::shared_ptr<IToneStage>& Slot() {
    static std::shared_ptr<IToneStage> stage;
    return stage;
  }
};

}  // namespace Korvane
