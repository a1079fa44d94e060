#include "gameplay/actors/vehicle/moto_parts.h"

#include <string>

#include "data/rules/game_config.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/math/mathf.h"
#include "framework/events/event_center.h"
#include "framework/prefs/local_settings.h"
#include "gameplay/actors/vehicle/moto_body.h"

namespace Korvane {

namespace mathf = engine::mathf;

// ---- MotoJump ----

void MotoJump::Initialize(Korvane::MotoBody* body, const MotoCurveData& curves) {
  MotoBody = body;
  Curves = curves;
}

void MotoJump::Jump(float distance, bool isHigh, float speed, bool isSpecialJump,
                    const engine::Vec3& /*start*/, const engine::Vec3& /*end*/,
                    float /*totalTime*/) {
  IsHigh = isHigh;
  IsSpecial = isSpecialJump;
  // A level without speed would never land: the jump then lasts only the expansion time.
  JumpDuration = (speed > 0.f ? distance / speed : 0.f) + GameConfig::PLATFORM_EXPAND_TIME;
  IsActive = true;
  Elapsed = 0.f;
  HasDropped = false;
  EndHigh = distance * GameConfig::PLATFORM_JUMP_HIGH_FACTOR;
  DropTime = JumpDuration - 0.12f;
}

void MotoJump::OnUpdate() {
  if (!IsActive) return;
  Elapsed += static_cast<float>(GetEngine().Time().Delta());
  const float t = mathf::Clamp01(Elapsed / JumpDuration);
  engine::Transform& tr = GetTransform();
  engine::Vec3 p = tr.LocalPosition();
  p.y = EndHigh * mathf::Clamp01(Curves.JumpHighCurve.Evaluate(t));
  tr.SetLocalPosition(p);
  if (Elapsed > DropTime && !HasDropped) {
    HasDropped = true;
    Halden::EventCenter::Instance()->Notice(Halden::EventID::OnMotoDropDown);
  }
  if (t >= 1.f) IsActive = false;
}

// ---- MotoEngine ----

engine::AudioSource* MotoEngine::Source() const { return Owner().Get<engine::AudioSource>(); }

void MotoEngine::OnAdded() { Owner().GetOrAdd<engine::AudioSource>(); }

void MotoEngine::StartEngine() {
  EngineIsOn = true;
  engine::AudioSource* source = Source();
  SetPitch(IdlePitch);
  if (!source || !source->Clip()) return;
  source->SetLoop(true);
  source->SetVolume(Halden::LocalSettings::GetSoundVolume() * 0.35f);
  source->SetPosition(RangeLeft);
  if (source->IsActiveAndEnabled()) source->Play();
}

void MotoEngine::Stop() {
  EngineIsOn = false;
  if (engine::AudioSource* source = Source()) source->Stop();
}

void MotoEngine::Mute() {
  if (engine::AudioSource* source = Source()) source->SetMuted(true);
}

void MotoEngine::Unmute() {
  if (engine::AudioSource* source = Source()) source->SetMuted(false);
}

void MotoEngine::SetThrottle(float t, float /*duration*/) {
  SetPitch(IdlePitch + (CruisePitch - IdlePitch) * mathf::Clamp01(t));
}

void MotoEngine::SetPitch(float pitch) {
  Pitch = pitch;
  if (engine::AudioSource* source = Source()) source->SetPitch(pitch);
}

}  // namespace Korvane
