#include "gameplay/cameras/actor_targets.h"

#include "engine/core/scene_object.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/actors/vehicle/moto.h"

namespace Korvane {

MotoTarget* MotoTarget::Of(Moto* moto) { return moto ? moto->Owner().GetOrAdd<MotoTarget>() : nullptr; }

void MotoTarget::SetThrottle(float throttle, float) {
  Moto* moto = Owner().Get<Moto>();
  if (throttle > 0.f && moto && moto->MotoEngine) moto->MotoEngine->StartEngine();
}

CarrierTarget* CarrierTarget::Of(Character* carrier) {
  return carrier ? carrier->Owner().GetOrAdd<CarrierTarget>() : nullptr;
}

CutSceneMoto* CarrierTarget::RideMoto() {
  Character* carrier = Owner().Get<Character>();
  return carrier ? MotoTarget::Of(carrier->Moto.Get()) : nullptr;
}

}  // namespace Korvane
