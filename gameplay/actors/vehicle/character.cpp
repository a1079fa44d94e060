/*
 * Moves the carrier by a clock: each fixed step adds to FollowTime, looks up the road pose for
 * that time and tells the listeners. Frame updates only report position and progress.
 * OnBuildBindSuccess must come first, as it supplies the road table and the follower; Setup then
 * rewinds the run, and StartMoving lets both update methods act. Finish ends the run from within a
 * fixed step.
 */
#include "gameplay/actors/vehicle/character.h"

#include <any>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/spline/spline_follower.h"
#include "framework/events/event_center.h"
#include "gameplay/actors/rider/role.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/actors/vehicle/moto_body.h"
#include "gameplay/effects/fx_manager.h"
#include "gameplay/effects/high_state.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/road/road_sample_data.h"

namespace Korvane {

using Halden::EventCenter;
using Halden::EventID;

namespace {
// The level's road kind, from the world cache (a normal scene when there is none).
bool LevelIsLoopScene() {
  return WorldCache::HasInstance() &&
         WorldCache::Instance()->LoadSceneType == LoadSceneType::LoopScene;
}
}  // namespace

void Character::OnBuildBindSuccess(Korvane::Moto* moto, Korvane::Role* role,
                                   std::shared_ptr<const RoadSampleData> road) {
  Moto = moto;
  Role = role;
  RoadSample = std::move(road);
  engine::SplineFollower* follower = Owner().GetOrAdd<engine::SplineFollower>();
  follower->updateMethod = engine::SplineUpdateMethod::FixedUpdate;
  // With following on, the follower would compete with SyncPose for the carrier's transform.
  follower->follow = false;
  Follower = follower;
  Progress = 0.f;
}

void Character::Setup(engine::SplineComponent* spline, float followSpeed, float duration) {
  // Assigning the new subscription ends the earlier one: repeated setups leave exactly one.
  highStateSubscription_ =
      HighState::Instance()->HighStateChangedEvent.Subscribe([this](bool on) { OnHighChanged(on); });
  IsMoving = false;
  FollowTime = 0.f;
  Duration = duration;
  if (engine::SplineFollower* follower = Follower.Get()) {
    follower->SetSpline(spline);
    follower->followSpeed = followSpeed;
  }
  Progress = 0.f;
  NoticeProgress();
  // Room for what rides on the carrier at once (the effects the tones play on it, the finish's
  // pivot), so that parenting them in the ride allocates nothing.
  GetTransform().ReserveChildren(GetTransform().ChildCount() + kCarriedAtOnce);
  CarrierFx = FxManager::Instance()->GetFx(CARRIER_FX_ID);
  if (FxPoolObject* fx = CarrierFx.Get()) {
    fx->Stop();
    fx->GetTransform().SetParent(&GetTransform(), true);
    // These values are relative to the parent, so they are set after SetParent and put the effect
    // on the carrier's origin.
    fx->GetTransform().SetLocalPositionAndRotation(engine::Vec3(0.f), engine::IdentityQuat());
    fx->GetTransform().SetLocalScale(engine::Vec3(1.f));
  }
  // Kept for OnUpdate, so the world cache must hold the level's kind before Setup runs.
  IsLoopScene = LevelIsLoopScene();
}

void Character::StartMoving() {
  IsMoving = true;
  SyncPose();
  if (!LevelIsLoopScene()) return;
  if (Korvane::Moto* moto = Moto.Get())
    if (MotoWheel* wheel = moto->MotoWheel.Get()) wheel->Speed = static_cast<float>(FollowSpeed());
}

void Character::OnMotorChanged(Korvane::Moto* moto) { Moto = moto; }

double Character::FollowSpeed() const {
  const engine::SplineFollower* follower = Follower.Get();
  return follower ? follower->followSpeed : 0.0;
}

void Character::OnFixedUpdate() {
  if (!IsMoving) return;
  FollowTime += static_cast<float>(GetEngine().Time().FixedDelta());
  // The pose is set before the event, so listeners see time and pose of the same step. During a
  // jump the event still goes out, with the pose left alone.
  if (!IsJumping) SyncPose();
  EventCenter::Instance()->Notice(EventID::OnFollowTimeChanged);
  Progress = FollowTime / Duration;
  // The last step may overshoot: with Duration 60 and FollowTime 60.01, Progress is about 1.0002
  // until Finish sets it to exactly 1. A Duration of 0 finishes on the first step.
  if (FollowTime >= Duration) Finish();
}

void Character::OnUpdate() {
  if (!IsMoving) return;
  auto* center = EventCenter::Instance();
  ZValueTimer += static_cast<float>(GetEngine().Time().Delta());
  if (ZValueTimer > 1.f) {
    if (IsLoopScene) {
      // The payload depends on the scene: song milliseconds here (12.5 s gives 12500), the
      // carrier's z in a normal scene.
      center->Notice(EventID::ZValueChanged, std::any(FollowTime * 1000.f));
      engine::SceneObject* trigger = PlayerTrigger.Get();
      Korvane::Moto* moto = Moto.Get();
      if (trigger && moto) trigger->GetTransform().SetPosition(moto->GetTransform().Position());
    } else {
      center->Notice(EventID::ZValueChanged, std::any(GetTransform().Position().z));
    }
    // The excess over a second is dropped, not carried over: with frames of 0.4 s the event comes
    // every 1.2 s.
    ZValueTimer = 0.f;
  }
  center->Notice(EventID::ZValueChangedImmediately, std::any(GetTransform().Position().z));
  NoticeProgress();
}

void Character::SyncPose() {
  engine::Vec3 position;
  engine::Quat rotation;
  if (SampleRoad(FollowTime, position, rotation))
    GetTransform().SetPositionAndRotation(position, rotation);
}

bool Character::SampleRoad(float t, engine::Vec3& position, engine::Quat& rotation) const {
  // Without a road table SyncPose leaves the transform as it is, while the clock and events go on.
  if (!RoadSample) return false;
  RoadSample->Sample(t, position, rotation);
  return true;
}

void Character::NoticeProgress() {
  EventCenter::Instance()->Notice(EventID::OnSongProgressChanged, std::any(Progress));
}

void Character::Finish() {
  Progress = 1.f;
  NoticeProgress();
  // Cleared before FinishCG, so a listener that starts the carrier again is not undone afterwards.
  IsMoving = false;
  EventCenter::Instance()->Notice(EventID::FinishCG, std::any(this));
}

void Character::OnHighChanged(bool isHigh) {
  // The start of the high state changes nothing here; its end stops the carrier's effect.
  if (isHigh) return;
  if (FxPoolObject* fx = CarrierFx.Get()) fx->Stop();
}

}  // namespace Korvane
