/*
 * Runs the motorbike's timed behaviour: each part is armed by a call and then advances on its own
 * update until it switches itself off. Jump and rush both write their pitch through MotoBody. The
 * jump's drop-down leaves as a notice, which the motorbike's event receiver turns into the
 * engine's landing and the trail. The engine sound separates the wanted pitch, moved by a tween,
 * from the audio source, which its update steers back and forth. Timer, tween and volume callbacks
 * hold a bare pointer to their part, so they must be cancelled before it goes.
 */
#include "gameplay/actors/vehicle/moto_parts.h"

#include <any>
#include <string>

#include "data/rules/game_config.h"
#include "data/rules/rule_types.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/math/mathf.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "framework/events/event_center.h"
#include "framework/prefs/local_settings.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/actors/vehicle/moto_body.h"
#include "gameplay/effects/fx_manager.h"
#include "gameplay/effects/sounds.h"

namespace Korvane {

namespace mathf = engine::mathf;
using Halden::EventCenter;
using Halden::EventID;

namespace {
float FrameDelta(const engine::Component& c) { return static_cast<float>(c.GetEngine().Time().Delta()); }
}  // namespace

void PlayDropSound() { Sounds::Instance()->Play(SoundNames::Drop, 0.f); }

// ---- MotoJump ----

void MotoJump::Initialize(Korvane::MotoBody* body, const MotoCurveData& curves) {
  MotoBody = body;
  Curves = curves;
}

void MotoJump::Jump(float distance, bool isHigh, float speed, bool isSpecialJump,
                    const engine::Vec3& start, const engine::Vec3& end, float totalTime) {
  IsHigh = isHigh;
  IsSpecial = isSpecialJump;
  // The message gives milliseconds: 1500 becomes 1.5 s.
  SpecialDuration = totalTime / 1000.f;
  Angle = GameConfig::PLATFORM_ANGLE_HIGH;
  StartPoint = start;
  EndPoint = end;
  // A level without speed would never land: the jump then lasts only the expansion time.
  JumpDuration = (speed > 0.f ? distance / speed : 0.f) + GameConfig::PLATFORM_EXPAND_TIME;
  IsActive = true;
  Elapsed = 0.f;
  SpecialElapsed = 0.f;
  // Both flags are cleared so that a jump started during another sends its own drop-down and
  // landing feedback.
  HasLanded = false;
  HasDropped = false;
  EndHigh = distance * GameConfig::PLATFORM_JUMP_HIGH_FACTOR;
  // A jump of 2 s gets a LandTime of 1.95 s and a DropTime of 1.88 s.
  LandTime = LAND_FRACTION * JumpDuration;
  DropTime = JumpDuration - DROP_LEAD;
}

void MotoJump::OnUpdate() {
  if (!IsActive) return;
  if (IsSpecial)
    UpdateSpecial(FrameDelta(*this));
  else
    UpdateNormal(FrameDelta(*this));
}

void MotoJump::UpdateNormal(float delta) {
  Elapsed += delta;
  const float t = mathf::Clamp01(Elapsed / JumpDuration);
  engine::Transform& tr = GetTransform();
  engine::Vec3 p = tr.LocalPosition();
  // Only the height is replaced; x stays with the steering.
  p.y = EndHigh * mathf::Clamp01(JumpCurve().Evaluate(t));
  tr.SetLocalPosition(p);
  if (Korvane::MotoBody* body = MotoBody.Get()) body->SetPitch(Angle * mathf::Clamp01(AngleCurve().Evaluate(t)));
  // Elapsed is not clamped and this test comes before the jump is switched off, so a single long
  // frame past the end still sends the drop-down.
  if (Elapsed > DropTime && !HasDropped) DropDown();
  if (t >= 1.f) IsActive = false;
}

void MotoJump::UpdateSpecial(float delta) {
  Character* carrier = Carrier();
  if (carrier) carrier->IsJumping = true;
  SpecialElapsed += delta;
  // A flight of no time lands at once.
  const float t = SpecialDuration > 0.f ? mathf::Clamp01(SpecialElapsed / SpecialDuration) : 1.f;
  // The arc is added on top of the straight line from start to end: with an EndHigh of 20 it peaks
  // 25 units above that line.
  const float arc = (EndHigh + SPECIAL_ARC_EXTRA) * mathf::Clamp01(JumpCurve().Evaluate(t));
  if (carrier) {
    engine::Vec3 p = StartPoint + (EndPoint - StartPoint) * t;
    p.y += arc;
    carrier->GetTransform().SetPosition(p);
  }
  if (Korvane::MotoBody* body = MotoBody.Get()) body->SetPitch(Angle * mathf::Clamp01(AngleCurve().Evaluate(t)));
  // The landing time comes from the platform's distance and speed, not from the flight: a flight
  // shorter than it ends before the shake and the landing effect, which are then skipped.
  if (SpecialElapsed > LandTime && !HasLanded) {
    // An EndHigh of 20 gives k = 0.5 and an intensity of 0.2 + 1.8 * 0.5 = 1.1; from 40 upward it
    // stays at 2.
    const float k = mathf::Clamp01(EndHigh / 40.f);
    const float intensity = LAND_SHAKE_RANGE.x + (LAND_SHAKE_RANGE.y - LAND_SHAKE_RANGE.x) * k;
    EventCenter* center = EventCenter::Instance();
    center->Notice(EventID::ShakeCamera,
                   std::any(ShakeCameraData(engine::Vec3(0.1f), engine::Vec3(1.f), intensity)));
    // The payload is a pointer to the motorbike's object, so a listener has to cast to that
    // pointer type.
    center->Notice(EventID::PlayMotoJumpDoneFx, std::any(&Owner()));
    HasLanded = true;
  }
  // A flight of 1.5 s drops down after 1.48 s. As in a normal jump, the test precedes the
  // switch-off, so the last frame can still send it.
  if (SpecialElapsed > SpecialDuration - SPECIAL_DROP_LEAD && !HasDropped) DropDown();
  if (t >= 1.f) {
    IsActive = false;
    // The carrier snaps back to the road on its next fixed step.
    if (carrier) carrier->IsJumping = false;
  }
}

void MotoJump::DropDown() {
  // Set before the notice: should a listener start a new jump at once, setting it afterwards would
  // cost that jump its drop-down.
  HasDropped = true;
  EventCenter::Instance()->Notice(EventID::OnMotoDropDown);
  PlayDropSound();
}

Character* MotoJump::Carrier() const {
  // Walking up the whole chain matters because the finish part can put its RootPoint between
  // motorbike and carrier.
  for (engine::Transform* t = GetTransform().Parent(); t; t = t->Parent())
    if (Character* c = t->Owner().Get<Character>()) return c;
  return nullptr;
}

// ---- MotoRush ----

void MotoRush::StartRush() {
  // The speeds restart from zero but the pitch does not, so a restart causes no jump in the pose.
  RushElapsed = 0.f;
  UpSpeed = 0.f;
  DownSpeed = 0.f;
  IsRushing = true;
}

void MotoRush::OnUpdate() {
  if (!IsRushing) return;
  Korvane::MotoBody* body = Body.Get();
  if (!body) {
    IsRushing = false;
    return;
  }
  const float delta = FrameDelta(*this);
  RushElapsed += delta;
  if (RushElapsed < RUSH_TIME) {
    // The speed grows before it is used. From a flat pose -40 degrees is reached after about 0.37
    // s (half of 600 * t * t) and held until RUSH_TIME is over; the way back takes about 0.52 s.
    UpSpeed += delta * UP_ACC;
    body->SetPitch(mathf::MoveTowards(body->Angle, MAX_ANGLE, delta * UpSpeed));
    return;
  }
  DownSpeed += delta * DOWN_ACC;
  const float pitch = mathf::MoveTowards(body->Angle, 0.f, delta * DownSpeed);
  body->SetPitch(pitch);
  // The exact comparison relies on MoveTowards returning the target itself once it is within one
  // step.
  if (pitch == 0.f) IsRushing = false;
}

// ---- MotorPowerRush ----

void MotorPowerRush::Initialize(Korvane::MotoBody* body) {
  Body = body;
  // Emptied first so that initialising again does not keep trails of an earlier effect.
  TrailRenderers.clear();
  Fx = nullptr;
  // HasInstance is asked first, so a level without an effect manager simply gets no effect.
  FxPoolObject* fx = FxManager::HasInstance() ? FxManager::Instance()->GetFx(FX_ID) : nullptr;
  if (!fx) return;
  Fx = fx;
  fx->Stop(true);
  fx->Clear(true);
  for (engine::TrailRenderer* trail : fx->Owner().GetAllInChildren<engine::TrailRenderer>()) {
    trail->SetEnabled(false);
    TrailRenderers.emplace_back(trail);
  }
  // Without a body the effect hangs on the motorbike's own object.
  engine::SceneObject* under = body && body->Body ? body->Body.Get() : &Owner();
  engine::Transform& tr = fx->GetTransform();
  tr.SetParent(&under->GetTransform(), false);
  tr.SetLocalPositionAndRotation(engine::Vec3(0.f), engine::IdentityQuat());
  tr.SetLocalScale(engine::Vec3(1.f));
}

void MotorPowerRush::Play(float duration) {
  Duration = duration;
  IsPlaying = true;
  // Playing again while the trails show restarts the time, so the new duration counts in full from
  // now.
  PlayingTime = 0.f;
  if (FxPoolObject* fx = Fx.Get()) fx->Play(true);
  SetTrails(true);
}

void MotorPowerRush::Stop() {
  if (FxPoolObject* fx = Fx.Get()) fx->Stop(true);
  SetTrails(false);
  IsPlaying = false;
}

void MotorPowerRush::SetTrails(bool enabled) {
  for (auto& ref : TrailRenderers)
    if (engine::TrailRenderer* trail = ref.Get()) trail->SetEnabled(enabled);
}

void MotorPowerRush::OnUpdate() {
  if (!IsPlaying) return;
  PlayingTime += FrameDelta(*this);
  if (PlayingTime > Duration) Stop();
}

// ---- MotoTrail ----

void MotoTrail::CancelStop() {
  if (StopTimer) StopTimer->ClearAction();
}

void MotoTrail::StopNow() {
  if (engine::ParticleSystem* particle = TrailParticle.Get()) particle->Stop(true);
}

void MotoTrail::Play() {
  CancelStop();
  if (engine::ParticleSystem* particle = TrailParticle.Get()) particle->Play(true);
}

void MotoTrail::StopAfter(float delay) {
  CancelStop();
  if (delay <= 0.f) {
    StopNow();
    return;
  }
  // The action captures this part, which is why OnDestroyed cancels it.
  Halden::TimerManager::Instance()->RewaitUpdateTimeToDo(StopTimer, delay, [this] { StopNow(); });
}

// ---- MotoEngine ----

MotoEngine::MotoEngine(const MotoEngine& other)
    : engine::Component(other),
      IdlePitch(other.IdlePitch),
      NormalPitch(other.NormalPitch),
      BoostPitch(other.BoostPitch),
      CruisePitch(other.CruisePitch),
      RangeLeft(other.RangeLeft),
      RangeRight(other.RangeRight) {}

engine::AudioSource* MotoEngine::Source() const { return Owner().Get<engine::AudioSource>(); }

// A setting of 0.8 gives 0.28, and 0.56 during a boost.
float MotoEngine::NormalVolume() const { return soundSetting_ * VOLUME_FACTOR; }

void MotoEngine::OnAdded() {
  engine::AudioSource* source = Owner().GetOrAdd<engine::AudioSource>();
  // Sound starts only through StartEngine, not when the object is enabled.
  source->SetPlayOnEnable(false);
  // The update turns playback around before the ends; looping keeps the source running if a long
  // frame carries it past one.
  source->SetLoop(true);
  // The setting is read here and kept in step by its change event (reading the stored
  // settings on every boost would cost a lookup by name each time).
  soundSetting_ = Halden::LocalSettings::GetSoundVolume();
  SetVolume(NormalVolume());
  volumeSubscription_ = Halden::LocalSettings::OnSoundVolumeChangedEvent().Subscribe(
      [this](float volume) { OnSoundVolumeChanged(volume); });
  // The engine's one pitch tween and boost timer are made here, idle, and re-aimed from then on:
  // a ride allocates nothing for them.
  PitchTween = engine::Tween::To([this] { return Pitch; }, [this](float v) { Pitch = v; }, Pitch, 1.f)
                   .SetLink(&Owner());
  // Killed at once, so that making the tween does not yet move Pitch.
  PitchTween.Kill();
  BoostTimer = Halden::TimerManager::Instance()->WaitUpdateTimeToDo(BOOST_TIME, nullptr);
  BoostTimer->ClearAction();
}

void MotoEngine::OnDestroyed() {
  // The tween, the timer action and the volume subscription all captured this part and must not
  // call it after its destruction.
  PitchTween.Kill();
  CancelBoost();
  volumeSubscription_.Reset();
}

void MotoEngine::SetVolume(float volume) {
  if (engine::AudioSource* source = Source()) source->SetVolume(volume);
}

void MotoEngine::StartEngine() {
  EngineIsOn = true;
  // A tween still running would overwrite the idle pitch set next.
  PitchTween.Kill();
  Pitch = IdlePitch;
  engine::AudioSource* source = Source();
  if (!source) return;
  // The positive sign also starts playback forward; the update reads the direction from it.
  source->SetPitch(IdlePitch);
  if (!source->Clip()) return;
  // RangeLeft counts as seconds here and as a fraction in the update. In a 2 s clip the start lies
  // at 0.05 of the length, below the lower turning point, which forward play does not test.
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

void MotoEngine::Idle() {
  PitchTween.Kill();
  // A boost end still pending would otherwise pull the pitch up to NormalPitch.
  CancelBoost();
  TweenPitch(IdlePitch, 0.2f);
}

void MotoEngine::SetThrottle(float t, float duration) {
  // Half throttle aims at 0.3 + 0.9 * 0.5 = 0.75 with the default pitches.
  TweenPitch(IdlePitch + (CruisePitch - IdlePitch) * mathf::Clamp01(t), duration);
}

void MotoEngine::Boost() {
  // Doubled from the normal volume, not the current one, so boosts in quick succession do not add
  // up.
  SetVolume(NormalVolume() * 2.f);
  TweenPitch(BoostPitch, 0.1f);
  CancelBoost();
  Halden::TimerManager::Instance()->RewaitUpdateTimeToDo(BoostTimer, BOOST_TIME, [this] { EndBoost(); });
}

void MotoEngine::EndBoost() {
  SetVolume(NormalVolume());
  TweenPitch(NormalPitch, 0.5f);
}

void MotoEngine::Land() {
  SetVolume(NormalVolume());
  // Without this a boost end still pending would replace the cruise pitch with NormalPitch shortly
  // after the landing.
  CancelBoost();
  TweenPitch(CruisePitch, 0.5f);
}

void MotoEngine::OnSoundVolumeChanged(float volume) {
  soundSetting_ = volume;
  SetVolume(NormalVolume());
}

void MotoEngine::CancelBoost() {
  if (BoostTimer) BoostTimer->ClearAction();
}

void MotoEngine::TweenPitch(float target, float duration) {
  // Killed even when the pitch is set at once, since a running tween would overwrite it.
  PitchTween.Kill();
  if (duration <= 0.f) {
    Pitch = target;
    return;
  }
  // One tween for the engine's life (made idle when the engine sound is added), re-aimed.
  PitchTween.Retarget(target, duration);
}

void MotoEngine::OnUpdate() {
  if (!EngineIsOn) return;
  engine::AudioSource* source = Source();
  if (!source || !source->Clip()) return;
  const double length = source->Clip()->Length();
  // Written as a negation so that NaN is refused along with zero, before the division below.
  if (!(length > 0.0)) return;
  const double f = source->Position() / length;
  // The direction stays, the magnitude follows Pitch; a pitch of 0 counts as backward.
  const bool forward = source->Pitch() > 0.f;
  float pitch = forward ? Pitch : -Pitch;
  // Only the bound ahead is tested. Forward at 0.92 flips to backward; on the next frame, perhaps
  // still above 0.9, only RangeLeft counts, so the direction does not flicker.
  if ((forward && f > RangeRight) || (!forward && f < RangeLeft)) pitch = -pitch;
  source->SetPitch(pitch);
}

}  // namespace Korvane
