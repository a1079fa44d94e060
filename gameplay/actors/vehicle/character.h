#pragma once
// The level's player carrier: an invisible object that travels the road with the motorbike
// under it and the rider on the motorbike.
//
// Forward motion is not simulated. The carrier owns the level's song clock FollowTime, advances
// it by the engine's fixed step and takes its pose from the road's sample table at that time;
// everything else that moves with the song reads FollowTime when the carrier announces a step.
// It is the heartbeat of a level:
//   every fixed step while moving   OnFollowTimeChanged (after FollowTime and the pose)
//   every frame while moving        ZValueChanged (at most once a second), then
//                                   ZValueChangedImmediately (z), then OnSongProgressChanged
//   at the song's end               OnSongProgressChanged(1), then FinishCG (this carrier)
// Pausing sets the time scale to 0: no fixed steps run and frames carry unchanged values; the
// carrier is not told.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "framework/singleton/interfaces.h"
#include "gameplay/actors/actor_interfaces.h"

namespace engine {
class SceneObject;
class SplineComponent;
class SplineFollower;
}  // namespace engine

namespace Korvane {

class Moto;
class Role;
class RoadSampleData;
class FxPoolObject;

class Character : public engine::Component,
                  public Halden::IBuildBind<Korvane::Moto*, Korvane::Role*,
                                            std::shared_ptr<const RoadSampleData>>,
                  public IMotorChanged<Korvane::Moto*> {
 public:
  // The effect that rides with the carrier (an effect table id).
  static constexpr int CARRIER_FX_ID = 2;
  // Room kept under the carrier for the effects and pivots parented to it at once in a ride.
  static constexpr size_t kCarriedAtOnce = 16;

  engine::Ref<Korvane::Moto> Moto;
  engine::Ref<Korvane::Role> Role;
  // The music road's pose table, handed over by the player build step.
  std::shared_ptr<const RoadSampleData> RoadSample;
  // Bound to the road spline with the follow speed; it never moves the carrier itself.
  engine::Ref<engine::SplineFollower> Follower;
  float ZValueTimer = 0.f;  // seconds since the last ZValueChanged
  bool IsMoving = false;
  float FollowTime = 0.f;   // seconds of song time travelled
  float Duration = 0.f;     // the song's length in seconds
  float Progress = 0.f;     // FollowTime / Duration, 1 at the finish
  engine::Ref<FxPoolObject> CarrierFx;
  // Written by the platform jump: while set the carrier keeps its pose (time still runs).
  bool IsJumping = false;
  bool IsLoopScene = false;
  // Loop scenes only: the trigger object under the carrier that meets scene obstacles.
  engine::Ref<engine::SceneObject> PlayerTrigger;

  void OnBuildBindSuccess(Korvane::Moto* moto, Korvane::Role* role,
                          std::shared_ptr<const RoadSampleData> road) override;
  // Prepares a run at time 0, stopped; announces progress 0.
  void Setup(engine::SplineComponent* spline, float followSpeed, float duration);
  // Rides on from the kept FollowTime, posed at once.
  void StartMoving();
  // Stops; the pose and FollowTime stay.
  void StopMoving() { IsMoving = false; }
  // Places the carrier at the road pose of the current FollowTime.
  void PoseOnRoad() { SyncPose(); }
  void OnMotorChanged(Korvane::Moto* moto) override;

  // The follower's speed: world units of road per second of song.
  double FollowSpeed() const;

 protected:
  void OnFixedUpdate() override;
  void OnUpdate() override;

 private:
  void SyncPose();
  bool SampleRoad(float t, engine::Vec3& position, engine::Quat& rotation) const;
  void NoticeProgress();
  void Finish();
  void OnHighChanged(bool isHigh);

  engine::Subscription highStateSubscription_;
};

}  // namespace Korvane
