#pragma once
// The drive-start run-up: from the entry road the carrier drives in a straight line to the
// start of the level road, accelerating from the entry speed to the level speed over
// AccelerationTime, pops a wheelie half-way, hands the camera over to following and, when it
// arrives, notices StartMoving (the carrier then rides the road and the song starts).
// On a loop scene there is no run-up: PlayInPlace only switches engine, camera and steering on.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/curve.h"
#include "engine/math/types.h"
#include "framework/singleton/interfaces.h"
#include "gameplay/cameras/cut_scene_targets.h"
#include "gameplay/actors/actor_interfaces.h"

namespace engine {
class SceneObject;
}

namespace Korvane {

class FollowCamera;

class DriveStartCG : public engine::Component,
                     public Halden::IInitialize<>,
                     public IMotorChanged<CutSceneMoto*> {
 public:
  engine::Vec3 StartPoint{0.f};
  engine::Vec3 EndPoint{0.f};
  float AccelerationTime = 1.f;  // seconds
  float StartSpeed = 50.f;       // world units per second; replaced by Play
  float Speed = 100.f;           // the level speed; replaced by Setup
  // Normalised run-up time to the blend between StartSpeed and Speed.
  engine::Curve SpeedCurve = engine::Curve::Linear(0.f, 0.f, 1.f, 1.f);
  float RushNormalizedTime = 0.5f;
  float UnlockInputNormalizedTime = 0.6f;
  engine::Ref<engine::SceneObject> Character;  // the carrier's scene object
  TargetRef<CutSceneMoto> Moto;
  engine::Ref<Korvane::FollowCamera> FollowCamera;

  void Initialize() override {}
  void Setup(engine::SceneObject* carrierObject, CutSceneMoto* moto, float speed,
             Korvane::FollowCamera* followCamera);
  void Play(float startSpeed, const engine::Vec3& startPoint, const engine::Vec3& endPoint);
  // Loop scenes: the caller notices StartMoving itself.
  void PlayInPlace(float throttle);
  void OnMotorChanged(CutSceneMoto* moto) override { Moto = moto; }

  bool IsRunning() const { return running_; }
  float Elapsed() const { return elapsed_; }
  bool RushDone() const { return rushDone_; }
  bool SteeringDone() const { return steeringDone_; }

 protected:
  void OnUpdate() override;

 private:
  // The camera starts to follow slowly and reaches its normal rate when the run-up ends.
  void HandCameraOver();

  bool running_ = false;
  float elapsed_ = 0.f;
  bool rushDone_ = false;
  bool steeringDone_ = false;
};

}  // namespace Korvane
