#pragma once
// The motorbike's body rig and wheels.
//
// MotoBody poses the body and both wheels for one pitch angle without an animation: a negative
// angle swings the front wheel up about the rear axle (a wheelie), a positive one the rear
// wheel up about the front axle. It is measured once (Calibrate) with the motorbike standing
// flat under an unrotated, unscaled root, and every pose is built from those measures, so
// pitch 0 always puts the parts back where they were.
//
// MotoWheel spins both wheels at the travel speed: 180 degrees per world unit.

#include <string>

#include "data/tables/table_rows.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "framework/singleton/interfaces.h"

namespace engine {
class SceneObject;
}

namespace Korvane {

using Halden::Excel2Json::Export::TableMoto;

// The first object named `name` on or below `root`, depth first; nullptr when there is none.
engine::SceneObject* FindBelow(engine::SceneObject& root, const std::string& name);

class MotoBody : public engine::Component, public Halden::IInitialize<const TableMoto&> {
 public:
  // Degrees: the pitch the rig may show.
  static inline const engine::Vec2 PITCH_RANGE{-70.f, 70.f};

  engine::Ref<engine::SceneObject> Body;
  engine::Ref<engine::SceneObject> WheelF;
  engine::Ref<engine::SceneObject> WheelR;
  float WheelBase = 0.f;
  engine::Vec3 WheelFOffset{0.f};
  engine::Vec3 WheelROffset{0.f};
  float BodyOffset = 0.f;
  engine::Quat BodyDirAxis{1.f, 0.f, 0.f, 0.f};
  engine::Quat ForwardAxis{1.f, 0.f, 0.f, 0.f};
  // The pitch to show; negative lifts the front wheel. Written directly it shows a frame later.
  float Angle = 0.f;
  float PosedAngle = 0.f;

  // Finds the body and wheels by the row's names, then calibrates. A template that lacks one of
  // them leaves the rig unposed (a warning names the motor and the missing part).
  void Initialize(const TableMoto& row) override;
  // Measures the rig as it stands; nothing when a part is missing.
  void Calibrate();
  // Clamps to PITCH_RANGE and poses at once.
  void SetPitch(float angle);
  // True once body and both wheels were found and measured.
  bool IsRigged() const { return rigged_; }

 protected:
  // A rig copied with its parts already assigned measures itself at once.
  void OnAdded() override;
  void OnUpdate() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  void ApplyPitch();

  bool rigged_ = false;
};

class MotoWheel : public engine::Component, public Halden::IInitialize<const TableMoto&> {
 public:
  // World units per second of travel per full turn of a wheel.
  static constexpr float SPEED_FACTOR = 2.f;

  engine::Ref<engine::SceneObject> WheelFront;
  engine::Ref<engine::SceneObject> WheelRear;
  // Travel speed in world units per second; the wheels stand still at 0.
  float Speed = 0.f;

  void Initialize(const TableMoto& row) override;

 protected:
  void OnUpdate() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override {
    WheelFront = map.Map(WheelFront);
    WheelRear = map.Map(WheelRear);
  }
};

}  // namespace Korvane
