/*
 * Moves the carrier along a straight line frame by frame, with elapsed time setting the speed and
 * arrival ending the run. Setup supplies the actors and level speed, so it comes before Play,
 * which places the carrier and starts the updates. PlayInPlace leaves the running state untouched.
 */
#include "gameplay/cameras/drive_start_cg.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/math/mathf.h"
#include "framework/events/event_center.h"
#include "gameplay/cameras/follow_camera.h"

namespace Korvane {

void DriveStartCG::Setup(engine::SceneObject* carrierObject, CutSceneMoto* moto, float speed,
                         Korvane::FollowCamera* followCamera) {
  Character = carrierObject;
  Moto = moto;
  Speed = speed;
  FollowCamera = followCamera;
}

void DriveStartCG::HandCameraOver() {
  Korvane::FollowCamera* camera = FollowCamera.Get();
  if (!camera) return;
  CutSceneMoto* moto = Moto.Get();
  camera->FollowWithSpeedTween(moto ? moto->MotoObject() : nullptr, 1.f, camera->LerpSpeed,
                               AccelerationTime);
}

void DriveStartCG::Play(float startSpeed, const engine::Vec3& startPoint,
                        const engine::Vec3& endPoint) {
  StartSpeed = startSpeed;
  StartPoint = startPoint;
  EndPoint = endPoint;
  running_ = true;
  rushDone_ = false;
  elapsed_ = 0.f;
  if (engine::SceneObject* carrier = Character.Get()) {
    // Unparented first, so that StartPoint is taken as a world position and no former parent moves
    // the carrier during the run.
    carrier->GetTransform().SetParent(nullptr, true);
    carrier->GetTransform().SetPosition(StartPoint);
  }
  if (CutSceneMoto* moto = Moto.Get()) moto->PlayTrail();
  HandCameraOver();
  if (CutSceneMoto* moto = Moto.Get()) moto->EnableSteering();
}

void DriveStartCG::PlayInPlace(float throttle) {
  if (CutSceneMoto* moto = Moto.Get()) moto->SetThrottle(throttle, 0.f);
  HandCameraOver();
  if (CutSceneMoto* moto = Moto.Get()) moto->EnableSteering();
}

void DriveStartCG::OnUpdate() {
  if (!running_) return;
  const float dt = static_cast<float>(GetEngine().Time().Delta());
  elapsed_ += dt;
  // An AccelerationTime of 0 skips the division and gives full progress on the first frame.
  const float t =
      AccelerationTime > 0.f ? engine::mathf::Clamp01(elapsed_ / AccelerationTime) : 1.f;
  CutSceneMoto* moto = Moto.Get();
  // Frames rarely land exactly on the threshold, so the test is "at or past" and the flag keeps it
  // to once per run.
  if (!rushDone_ && t >= RushNormalizedTime) {
    if (moto) {
      moto->StartRush();
      moto->PlayRushVfx();
    }
    rushDone_ = true;
  }
  if (!steeringDone_ && t >= UnlockInputNormalizedTime) {
    if (moto) moto->EnableSteering();
    steeringDone_ = true;
  }
  // With speeds 50 and 100 and the linear curve, half-way gives v = 75 and throttle u = 0.75.
  const float v = engine::mathf::Lerp(StartSpeed, Speed, SpeedCurve.Evaluate(t));
  const float u = engine::mathf::InverseLerp(0.f, Speed, v);

  engine::SceneObject* carrier = Character.Get();
  // Stays true without a carrier, so the run ends at once and StartMoving is still noticed.
  bool arrived = true;
  if (carrier) {
    engine::Transform& transform = carrier->GetTransform();
    // MoveTowards stops exactly on EndPoint, which lets the equality test below detect arrival.
    transform.SetPosition(engine::mathf::MoveTowards(transform.Position(), EndPoint, v * dt));
    arrived = transform.Position() == EndPoint;
  }
  if (moto) {
    moto->SetWheelSpeed(v);
    moto->SetThrottle(u, 0.f);
  }
  if (arrived) {
    // Cleared before the notice, so a listener that calls Play again keeps its new run.
    running_ = false;
    Halden::EventCenter::Instance()->Notice(Halden::EventID::StartMoving);
  }
}

}  // namespace Korvane
