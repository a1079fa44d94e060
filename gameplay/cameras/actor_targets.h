#pragma once
// The riding actors as the cut-scenes drive them: small components placed next to the
// motorbike and the carrier that pass the cut-scenes' requests on to their parts (engine sound,
// wheels, effects, wheelie, trail, steering, finish; the carrier's ride). Being components,
// they go with their actor's object, so a destroyed motorbike reads as absent.

#include "engine/core/component.h"
#include "gameplay/cameras/cut_scene_targets.h"

namespace Korvane {

class Moto;
class Character;

class MotoTarget final : public engine::Component, public CutSceneMoto {
 public:
  // The target on `moto`'s object, added on first use; nullptr for no motorbike.
  static MotoTarget* Of(Moto* moto);

  engine::SceneObject* MotoObject() override { return &Owner(); }
  void SetThrottle(float throttle, float duration) override;
  void StopEngine() override;
  void SetWheelSpeed(float speed) override;
  void PlayDriveVfx() override;
  void PlayRushVfx() override;
  void StartRush() override;
  void PlayTrail() override;
  void EnableSteering() override;
  void DisableSteering() override;
  void PlayFinish() override;

 private:
  Moto* Bike() const;
};

class CarrierTarget final : public engine::Component, public CutSceneCarrier {
 public:
  // The target on `carrier`'s object, added on first use; nullptr for no carrier.
  static CarrierTarget* Of(Character* carrier);

  engine::SceneObject* CarrierObject() override { return &Owner(); }
  CutSceneMoto* RideMoto() override;
  void StopMoving() override;
  void PoseOnRoad() override;
  // The rider's ride animation.
  void TriggerRide() override;

 private:
  Character* Carrier() const;
};

}  // namespace Korvane
