#pragma once
// The motorbike's jump, rush, trail, finish, crash, effect and engine-sound parts.
//
//   MotoJump        a platform lifts the motorbike along the jump curve and tilts it along a
//                   pitch curve; a special jump flies the whole carrier from point to point
//   MotoRush        the run-up's wheelie: up to -40 degrees for half a second, then back to 0
//   MotorPowerRush  the power-rush trails under the body, shown for a while after a rush tone
//   MotoTrail       the trail hook: played after a drop-down and on revival, stopped on death
//   MotoFinish      the finish clip, gliding the motorbike back to the carrier's centre line
//   MotoDead        the crash clip
//   MotoEngine      the engine noise: the middle of one clip played back and forth, its
//                   pitch telling the engine's speed, every change tweened
//
// The parts that wait or tween keep one timer entry and one tween for their whole life and
// re-aim them, so a level of jumps allocates nothing for them.

#include <string_view>
#include <vector>

#include "data/tables/table_rows.h"
#include "engine/anim/tween.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "framework/singleton/interfaces.h"
#include "framework/timers/timer_manager.h"
#include "gameplay/actors/vehicle/moto_body.h"
#include "gameplay/chart/level_inputs.h"
#include "gameplay/tones/tone_messages.h"

namespace engine {
class AudioSource;
class ClipPlayer;
class ParticleSystem;
class TrailRenderer;
}  // namespace engine

namespace Korvane {

using Halden::Excel2Json::Export::TableMoto;
class MotoBody;
class Character;
class FxPoolObject;

// The one-shot sound of a drop-down.
void PlayDropSound();

// The platform jump. IsActive is true from the start of a jump until t reaches 1; a new jump
// restarts from its own message without resetting the pose first. Nothing sets the height or
// pitch back afterwards: the curves end at 0, so the motorbike lands flat.
class MotoJump : public engine::Component,
                 public Halden::IInitialize<Korvane::MotoBody*, const MotoCurveData&> {
 public:
  // Camera-shake intensity of a special landing, for peaks from 0 to 40 units.
  static inline const engine::Vec2 LAND_SHAKE_RANGE{0.2f, 2.f};
  // The drop-down comes this long before a normal jump's end...
  static constexpr float DROP_LEAD = 0.12f;
  // ...and this long before a special jump's end.
  static constexpr float SPECIAL_DROP_LEAD = 0.02f;
  // The landing feedback of a special jump, as a fraction of the normal jump's duration.
  static constexpr float LAND_FRACTION = 0.975f;
  // A special jump's arc rises this much above the normal peak.
  static constexpr float SPECIAL_ARC_EXTRA = 5.f;

  engine::Ref<Korvane::MotoBody> MotoBody;
  MotoCurveData Curves;
  bool IsHigh = false;
  float EndHigh = 0.f;       // peak height: Distance × PLATFORM_JUMP_HIGH_FACTOR
  float Angle = 0.f;         // peak pitch, degrees
  float JumpDuration = 0.f;  // Distance / Speed + PLATFORM_EXPAND_TIME
  float Elapsed = 0.f;
  float DropTime = 0.f;      // JumpDuration − DROP_LEAD
  float LandTime = 0.f;      // LAND_FRACTION × JumpDuration
  bool HasDropped = false;
  bool HasLanded = false;
  bool IsActive = false;
  bool IsSpecial = false;
  engine::Vec3 StartPoint{0.f};
  engine::Vec3 EndPoint{0.f};
  float SpecialElapsed = 0.f;
  float SpecialDuration = 0.f;  // TotalTime / 1000

  const engine::Curve& JumpCurve() const { return Curves.JumpHighCurve; }
  // The pitch curve of the running jump: the high platform's or the low one's.
  const engine::Curve& AngleCurve() const {
    return IsHigh ? Curves.AngleCurveHighPlatform : Curves.AngleCurveLowPlatform;
  }

  void Initialize(Korvane::MotoBody* body, const MotoCurveData& curves) override;
  void Jump(float distance, bool isHigh, float speed, bool isSpecialJump,
            const engine::Vec3& start, const engine::Vec3& end, float totalTime);
  void Jump(const OnTriggerPlatformMsg& msg) {
    Jump(msg.Distance, msg.IsHigh, msg.Speed, msg.IsSpecialJump, msg.StartPos, msg.EndPos,
         msg.TotalTime);
  }

 protected:
  void OnUpdate() override;

 private:
  void UpdateNormal(float delta);
  void UpdateSpecial(float delta);
  void DropDown();
  // The carrier the motorbike rides in (its nearest ancestor that is one).
  Character* Carrier() const;
};

// The short wheelie of the run-up: the pitch moves toward MAX_ANGLE at a speed growing by
// UP_ACC for RUSH_TIME, then back toward 0 at a speed growing by DOWN_ACC until it is 0.
class MotoRush : public engine::Component, public Halden::IInitialize<MotoBody*> {
 public:
  static constexpr float MAX_ANGLE = -40.f;
  static constexpr float RUSH_TIME = 0.5f;
  float UP_ACC = 600.f;    // degrees per second squared
  float DOWN_ACC = 300.f;  // degrees per second squared

  engine::Ref<MotoBody> Body;
  bool IsRushing = false;
  float RushElapsed = 0.f;
  float UpSpeed = 0.f;
  float DownSpeed = 0.f;

  void Initialize(Korvane::MotoBody* body) override { Body = body; }
  // Starts (or restarts from the current pitch) the wheelie.
  void StartRush();

 protected:
  void OnUpdate() override;
};

// The power-rush trails: effect FX_ID under the body, its trail renderers off until Play, shown
// for Duration seconds and hidden on the first frame past it. The effect stays on the body for
// the motorbike's life and is never handed back to its pool.
class MotorPowerRush : public engine::Component, public Halden::IInitialize<MotoBody*> {
 public:
  static constexpr int FX_ID = 23;

  engine::Ref<MotoBody> Body;
  engine::Ref<FxPoolObject> Fx;
  std::vector<engine::Ref<engine::TrailRenderer>> TrailRenderers;
  bool IsPlaying = false;
  float PlayingTime = 0.f;
  float Duration = 0.f;

  // Takes the effect from the level's pools (none when they lack it: nothing shows).
  void Initialize(Korvane::MotoBody* body) override;
  void Play(float duration);
  void Stop();

 protected:
  void OnUpdate() override;

 private:
  void SetTrails(bool enabled);
};

// The trail hook. The assembled motorbike has no trail particle, so until one is assigned the
// operations only keep their timing.
class MotoTrail : public engine::Component, public Halden::IInitialize<const TableMoto&> {
 public:
  MotoTrail() = default;
  // A copy has no pending stop.
  MotoTrail(const MotoTrail& other) : engine::Component(other), TrailParticle(other.TrailParticle) {}

  engine::Ref<engine::ParticleSystem> TrailParticle;
  // The entry of the pending timed stop; kept and re-armed, cancelled when nothing is pending.
  Halden::TimerManager::Handle StopTimer;

  void Initialize(const TableMoto&) override {}
  void OnJump() {}
  // Cancels a pending stop and plays the trail.
  void Play();
  // Cancels a pending stop; stops at once when delay <= 0, else after delay seconds.
  void StopAfter(float delay);
  bool HasPendingStop() const { return StopTimer && !StopTimer->IsComplete && !StopTimer->IsClear; }

 protected:
  void OnDestroyed() override { CancelStop(); }

 private:
  void CancelStop();
  void StopNow();
};

// Effect hooks of the motorbike; none of them has an effect.
class MotoVfx : public engine::Component, public Halden::IInitialize<const TableMoto&> {
 public:
  void Initialize(const TableMoto&) override {}
  void PlayDriveVfx() {}
  void PlayRushVfx() {}
  void StopVfx() {}
};

// The finish clip, played by the end cut-scene, with the glide back to the centre line: the
// motorbike hangs under RootPoint, which closes on the carrier's origin by the factor
// clamp(LerpSpeed × delta, 0, 1) of its distance each frame and snaps there below 0.01.
// RootPoint is the motorbike's own: it goes when the motorbike goes.
class MotoFinish : public engine::Component, public Halden::IInitialize<> {
 public:
  static constexpr std::string_view FINISH_CLIP = "Moto_Finish_01";
  static constexpr float SNAP_DISTANCE = 0.01f;
  engine::Ref<engine::ClipPlayer> Anim;
  engine::Ref<engine::SceneObject> RootPoint;
  float LerpSpeed = 5.f;
  bool IsEasing = false;

  void Initialize() override;
  void Play();

 protected:
  void OnUpdate() override;
  void OnDestroyed() override;
};

// The crash clip, played by the death system.
class MotoDead : public engine::Component, public Halden::IInitialize<> {
 public:
  static constexpr std::string_view DEAD_CLIP = "Moto_Dead_01";
  engine::Ref<engine::ClipPlayer> Anim;
  void Initialize() override;
  void Play();
};

// The engine noise. Instead of looping the clip it plays the middle of it forward to RangeRight
// and backward to RangeLeft of its length, so that no loop seam is heard; the engine's speed is
// the playback pitch: idle 0.3, normal 1.0, cruise 1.2, boost 1.5. Every pitch change goes
// through one tween (a new target replaces the running one). The volume is 0.35 of the sound
// setting, twice that while boosting; a boost ends 0.1 s after it began unless a landing or the
// idle cancels that first.
class MotoEngine : public engine::Component, public Halden::IInitialize<> {
 public:
  static constexpr float VOLUME_FACTOR = 0.35f;
  static constexpr float BOOST_TIME = 0.1f;

  MotoEngine() = default;
  // A copy has the settings, not the tween, the pending boost end or the subscription.
  MotoEngine(const MotoEngine& other);

  float IdlePitch = 0.3f;
  float NormalPitch = 1.0f;
  float BoostPitch = 1.5f;
  float CruisePitch = 1.2f;
  float RangeLeft = 0.1f;   // lower turning point (fraction of the clip); also the start, seconds
  float RangeRight = 0.9f;  // upper turning point (fraction of the clip)
  float Pitch = 1.f;        // the magnitude played at; the tween writes it
  bool EngineIsOn = false;
  engine::Tween PitchTween;
  Halden::TimerManager::Handle BoostTimer;

  void Initialize() override {}
  void StartEngine();
  void Stop();
  void Mute();
  void Unmute();
  void ResetPitch() { TweenPitch(IdlePitch, 0.f); }
  void Idle();
  void Cruise() { TweenPitch(CruisePitch, 0.2f); }
  void SetThrottle(float t, float duration);
  void Boost();
  void EndBoost();
  void Land();
  void OnSoundVolumeChanged(float volume);
  // Kills the running tween; sets Pitch at once when duration <= 0, else tweens it there.
  void TweenPitch(float target, float duration);
  bool IsBoosting() const { return BoostTimer && !BoostTimer->IsComplete && !BoostTimer->IsClear; }
  float NormalVolume() const;

  engine::AudioSource* Source() const;

 protected:
  // The sound plays through the object's audio source; one is added when the template has none.
  void OnAdded() override;
  void OnUpdate() override;
  void OnDestroyed() override;

 private:
  void CancelBoost();
  void SetVolume(float volume);

  float soundSetting_ = 1.f;  // the sound-effect volume setting, as last read or raised
  engine::Subscription volumeSubscription_;
};

}  // namespace Korvane
