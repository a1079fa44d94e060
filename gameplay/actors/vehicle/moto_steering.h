#pragma once
// Steering: a sideways drag moves the motorbike across the road and rolls it into the turn;
// the roll then relaxes by itself.
//
// The motorbike's lateral position is its local x under the carrier. The tone judge compares
// exactly this x with each tone's lane, so the move is not smoothed: a drag puts the motorbike
// at its new place on the same event.

#include "data/tables/table_rows.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/singleton/interfaces.h"
#include "gameplay/actors/actor_interfaces.h"

namespace Korvane {

using Halden::Excel2Json::Export::TableMoto;

// The roll that follows the lean target.
class MotoLean : public engine::Component,
                 public ISwitch,
                 public Halden::IInitialize<const TableMoto&> {
 public:
  static constexpr float ANGLE_MAX = 30.f;

  // Degrees: the roll target, within ±ANGLE_MAX. A drag to the right makes it negative.
  float LeanAngle = 0.f;
  // Per second: how fast the roll closes on the target.
  float LerpSpeed = 20.f;
  bool IsOn = false;
  // Some motorbikes never roll; the row says so.
  bool IsActiveRoll = true;

  void Initialize(const TableMoto& row) override;
  void SwitchOn() override { IsOn = true; }
  void SwitchOff() override { IsOn = false; }

 protected:
  void OnUpdate() override;
};

// The lateral position and the lean target.
class MotoMovingX : public engine::Component, public Halden::IInitialize<MotoLean*> {
 public:
  // Lanes run from -MOTO_MOVING_RANGE to +MOTO_MOVING_RANGE; a drag never leaves them.
  static constexpr float LEAN_PER_DRAG = 300.f;  // degrees of lean target per screen width

  engine::Ref<MotoLean> Lean;
  // World units of lateral move per screen width of drag; fixed at Initialize.
  float Sensitivity = 0.f;
  float TargetX = 0.f;
  bool IsOn = false;
  // Degrees per second.
  float LeanRecoverySpeed = 40.f;

  // Takes the sensitivity from the stored setting: 10 units per screen width at 0, 30 at 1.
  void Initialize(MotoLean* lean) override;
  // Resumes steering from where the motorbike stands.
  void Enable();
  void Disable() { IsOn = false; }
  // One drag event: the pointer's horizontal move over the screen width (right positive).
  // Ignored entirely while steering is off.
  void OnDrag(float delta);

  // The sensitivity of a stored setting value (clamped to 0..1).
  static float SensitivityOf(float setting);

 protected:
  void OnUpdate() override;

 private:
  void Steer(float delta);
};

}  // namespace Korvane
