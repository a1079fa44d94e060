#pragma once
// The carrier that follows the road with the motorbike, the rider and the camera on it. Here
// it holds what the level build gives it (its motorbike, rider and road, the spline it follows,
// the follow speed and the song's duration) and stands at the road's start: advancing the
// follow time along the road's sample table comes with the carrier's own code.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/spline/spline_component.h"
#include "framework/singleton/interfaces.h"

namespace Korvane {

class Moto;
class Role;
class MusicRoad;

class Character final : public engine::Component,
                        public Halden::IBuildBind<Moto*, Role*, MusicRoad*> {
 public:
  engine::Ref<Korvane::Moto> Moto;
  engine::Ref<Korvane::Role> Role;
  engine::Ref<Korvane::MusicRoad> MusicRoad;
  // The player's trigger volume (loop scenes only).
  engine::Ref<engine::SceneObject> PlayerTrigger;
  engine::Ref<engine::SplineComponent> Spline;
  float FollowSpeed = 0.f;  // road units per second of song
  float FollowTime = 0.f;   // seconds ridden since the level started
  float Duration = 0.f;     // seconds of song
  bool CarrierEffectOn = false;

  void OnBuildBindSuccess(Korvane::Moto* moto, Korvane::Role* role,
                          Korvane::MusicRoad* road) override;
  // Follows `spline` at `followSpeed` from its start; FollowTime 0.
  void Setup(engine::SplineComponent* spline, float followSpeed, float duration);
  // Song progress 0..1 (0 before Setup).
  float Progress() const { return Duration > 0.f ? FollowTime / Duration : 0.f; }
};

}  // namespace Korvane
