#include "gameplay/actors/vehicle/character.h"

#include "gameplay/actors/rider/role.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/world/music_road.h"

namespace Korvane {

void Character::OnBuildBindSuccess(Korvane::Moto* moto, Korvane::Role* role,
                                   Korvane::MusicRoad* road) {
  Moto = moto;
  Role = role;
  MusicRoad = road;
}

void Character::Setup(engine::SplineComponent* spline, float followSpeed, float duration) {
  Spline = spline;
  FollowSpeed = followSpeed;
  FollowTime = 0.f;
  Duration = duration;
  CarrierEffectOn = true;
}

}  // namespace Korvane
