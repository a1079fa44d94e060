/*
 * Forwards cut-scene requests to the motorbike's and carrier's parts, holding no state of its own.
 * Each call looks the actor up again on the shared object, then the part it needs, and does
 * nothing when either is missing. A carrier's target leads to its motorbike's target through
 * RideMoto, so a cut-scene can start from the carrier alone.
 */
#include "gameplay/cameras/actor_targets.h"

#include "engine/core/scene_object.h"
#include "gameplay/actors/rider/role.h"
#include "gameplay/actors/rider/role_anim_controller.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/actors/vehicle/moto_body.h"
#include "gameplay/actors/vehicle/moto_parts.h"

namespace Korvane {

MotoTarget* MotoTarget::Of(Moto* moto) { return moto ? moto->Owner().GetOrAdd<MotoTarget>() : nullptr; }

// Null when the object has no Moto, so each caller tests the result before use.
Moto* MotoTarget::Bike() const { return Owner().Get<Moto>(); }

// A stopped engine is started first, but only for a throttle above 0: a request of 0.5 starts it
// and then sets 0.5, while a request of 0 leaves it off.
void MotoTarget::SetThrottle(float throttle, float duration) {
  Moto* moto = Bike();
  Korvane::MotoEngine* sound = moto ? moto->MotoEngine.Get() : nullptr;
  if (!sound) return;
  if (!sound->EngineIsOn && throttle > 0.f) sound->StartEngine();
  sound->SetThrottle(throttle, duration);
}

void MotoTarget::StopEngine() {
  if (Moto* moto = Bike())
    if (Korvane::MotoEngine* sound = moto->MotoEngine.Get()) sound->Stop();
}

// Writes the speed with no ramp; acceleration comes from the caller, as in the run-up, which calls
// this every frame.
void MotoTarget::SetWheelSpeed(float speed) {
  if (Moto* moto = Bike())
    if (MotoWheel* wheel = moto->MotoWheel.Get()) wheel->Speed = speed;
}

void MotoTarget::PlayDriveVfx() {
  if (Moto* moto = Bike())
    if (MotoVfx* vfx = moto->MotoVfx.Get()) vfx->PlayDriveVfx();
}

void MotoTarget::PlayRushVfx() {
  if (Moto* moto = Bike())
    if (MotoVfx* vfx = moto->MotoVfx.Get()) vfx->PlayRushVfx();
}

void MotoTarget::StartRush() {
  if (Moto* moto = Bike())
    if (MotoRush* rush = moto->MotoRush.Get()) rush->StartRush();
}

void MotoTarget::PlayTrail() {
  if (Moto* moto = Bike())
    if (MotoTrail* trail = moto->MotoTrail.Get()) trail->Play();
}

void MotoTarget::EnableSteering() {
  if (Moto* moto = Bike()) moto->EnableSteering();
}

void MotoTarget::DisableSteering() {
  if (Moto* moto = Bike()) moto->DisableSteering();
}

void MotoTarget::PlayFinish() {
  if (Moto* moto = Bike())
    if (MotoFinish* finish = moto->MotoFinish.Get()) finish->Play();
}

CarrierTarget* CarrierTarget::Of(Character* carrier) {
  return carrier ? carrier->Owner().GetOrAdd<CarrierTarget>() : nullptr;
}

Character* CarrierTarget::Carrier() const { return Owner().Get<Character>(); }

// Follows the carrier's current motorbike and may add the target to it on first use.
CutSceneMoto* CarrierTarget::RideMoto() {
  Character* carrier = Carrier();
  return carrier ? MotoTarget::Of(carrier->Moto.Get()) : nullptr;
}

void CarrierTarget::StopMoving() {
  if (Character* carrier = Carrier()) carrier->StopMoving();
}

void CarrierTarget::PoseOnRoad() {
  if (Character* carrier = Carrier()) carrier->PoseOnRoad();
}

void CarrierTarget::TriggerRide() {
  Character* carrier = Carrier();
  Role* role = carrier ? carrier->Role.Get() : nullptr;
  if (RoleAnimController* anim = role ? role->AnimController.Get() : nullptr) anim->TriggerRide();
}

}  // namespace Korvane
