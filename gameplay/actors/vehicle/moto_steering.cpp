/*
 * Moves the motorbike sideways at once on a drag and rolls it smoothly. MotoMovingX pushes the
 * LeanAngle it shares with MotoLean on a drag and draws it back to 0 on its updates, while
 * MotoLean turns the transform toward that value. Both must be switched on separately.
 */
#include "gameplay/actors/vehicle/moto_steering.h"

#include <any>

#include "data/rules/game_config.h"
#include "engine/core/engine.h"
#include "engine/math/mathf.h"
#include "framework/events/event_center.h"
#include "framework/prefs/local_settings.h"
#include "framework/utils/static_utlis.h"

namespace Korvane {

namespace mathf = engine::mathf;

void MotoLean::Initialize(const TableMoto& row) { IsActiveRoll = row.IsActiveRoll; }

void MotoLean::OnUpdate() {
  if (!IsActiveRoll || !IsOn) return;
  engine::Transform& t = GetTransform();
  const engine::Vec3 euler = t.LocalEulerAngles();
  // LeanAngle is signed, so the current roll must be too: blending from 350 instead of -10 would
  // swing the long way round.
  const float current = Halden::StaticUtlis::AngleTo180(euler.z);
  // LerpUnclamped would overshoot on a long frame, so k stops at 1: at speed 20 that is any frame
  // of 0.05 s or more.
  const float k = mathf::Clamp01(static_cast<float>(GetEngine().Time().Delta()) * LerpSpeed);
  const float next = mathf::LerpUnclamped(current, LeanAngle, k);
  t.SetLocalEulerAngles(engine::Vec3(euler.x, euler.y, next));
}

float MotoMovingX::SensitivityOf(float setting) {
  const engine::Vec2 range = GameConfig::SENSITIVE_RANGE;
  return mathf::Lerp(range.x, range.y, setting);
}

void MotoMovingX::Initialize(MotoLean* lean) {
  Lean = lean;
  Sensitivity = SensitivityOf(Halden::LocalSettings::GetSensitivity());
}

void MotoMovingX::Enable() {
  IsOn = true;
  // Without this the next drag would add to an old target and the motorbike would jump.
  TargetX = GetTransform().LocalPosition().x;
}

void MotoMovingX::OnDrag(float delta) {
  if (IsOn) Steer(delta);
}

void MotoMovingX::Steer(float delta) {
  const float range = GameConfig::MOTO_MOVING_RANGE;
  // At Sensitivity 20, a drag of 0.05 moves 1 unit and lowers LeanAngle by 15 degrees.
  TargetX = mathf::Clamp(TargetX + Sensitivity * delta, -range, range);
  if (MotoLean* lean = Lean.Get())
    lean->LeanAngle = mathf::Clamp(lean->LeanAngle - LEAN_PER_DRAG * delta, -MotoLean::ANGLE_MAX,
                                   MotoLean::ANGLE_MAX);
  Halden::EventCenter::Instance()->Notice(Halden::EventID::OnMotoLean, std::any(delta));
  engine::Transform& t = GetTransform();
  engine::Vec3 p = t.LocalPosition();
  p.x = TargetX;
  t.SetLocalPosition(p);
}

void MotoMovingX::OnUpdate() {
  MotoLean* lean = Lean.Get();
  if (!IsOn || !lean) return;
  const float step = LeanRecoverySpeed * static_cast<float>(GetEngine().Time().Delta());
  lean->LeanAngle = mathf::Clamp(mathf::MoveTowards(lean->LeanAngle, 0.f, step),
                                 -MotoLean::ANGLE_MAX, MotoLean::ANGLE_MAX);
}

}  // namespace Korvane
