#pragma once
// The motorbike's jump, rush, trail, finish, crash, effect and engine-sound parts.
//
// Each part has its full set of operations so that the motorbike, its event receiver and the
// world systems can call them; for now they do the least the ride needs: the jump keeps its
// flag, height and drop-down over the platform, the engine sound runs and mutes, the finish and
// crash play their clips when the template has them. Their tuned feedback (the jump's pitch
// curves, the special point-to-point jump, the wheelie, the pitch tweens, the trails) comes
// with the parts' own work.

#include <string_view>

#include "data/tables/table_rows.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "framework/singleton/interfaces.h"
#include "gameplay/actors/vehicle/moto_body.h"
#include "gameplay/chart/level_inputs.h"
#include "gameplay/tones/tone_messages.h"

namespace engine {
class AudioSource;
class ClipPlayer;
}  // namespace engine

namespace Korvane {

using Halden::Excel2Json::Export::TableMoto;
class MotoBody;

// The platform jump. IsActive is true from the start of a jump until its end.
class MotoJump : public engine::Component,
                 public Halden::IInitialize<Korvane::MotoBody*, const MotoCurveData&> {
 public:
  engine::Ref<Korvane::MotoBody> MotoBody;
  MotoCurveData Curves;
  bool IsHigh = false;
  float EndHigh = 0.f;       // peak height: Distance × PLATFORM_JUMP_HIGH_FACTOR
  float JumpDuration = 0.f;  // Distance / Speed + PLATFORM_EXPAND_TIME
  float Elapsed = 0.f;
  float DropTime = 0.f;      // JumpDuration − 0.12
  bool HasDropped = false;
  bool IsActive = false;
  bool IsSpecial = false;

  void Initialize(Korvane::MotoBody* body, const MotoCurveData& curves) override;
  void Jump(float distance, bool isHigh, float speed, bool isSpecialJump,
            const engine::Vec3& start, const engine::Vec3& end, float totalTime);
  void Jump(const OnTriggerPlatformMsg& msg) {
    Jump(msg.Distance, msg.IsHigh, msg.Speed, msg.IsSpecialJump, msg.StartPos, msg.EndPos,
         msg.TotalTime);
  }

 protected:
  void OnUpdate() override;
};

// The short wheelie of the run-up.
class MotoRush : public engine::Component, public Halden::IInitialize<MotoBody*> {
 public:
  engine::Ref<MotoBody> Body;
  bool IsRushing = false;
  void Initialize(Korvane::MotoBody* body) override { Body = body; }
  void StartRush() {}
};

// The power-rush trails shown for a while after a rush tone.
class MotorPowerRush : public engine::Component, public Halden::IInitialize<MotoBody*> {
 public:
  engine::Ref<MotoBody> Body;
  void Initialize(Korvane::MotoBody* body) override { Body = body; }
  void Play(float /*duration*/) {}
  void Stop() {}
};

// The trail hook: played after a drop-down and on revival, stopped on death.
class MotoTrail : public engine::Component, public Halden::IInitialize<const TableMoto&> {
 public:
  void Initialize(const TableMoto&) override {}
  void OnJump() {}
  void Play() {}
  void Stop() {}
};

// Effect hooks of the motorbike; none of them has an effect.
class MotoVfx : public engine::Component, public Halden::IInitialize<const TableMoto&> {
 public:
  void Initialize(const TableMoto&) override {}
  void PlayDriveVfx() {}
  void PlayRushVfx() {}
  void StopVfx() {}
};

// The finish clip, played by the end cut-scene.
class MotoFinish : public engine::Component, public Halden::IInitialize<> {
 public:
  static constexpr std::string_view FINISH_CLIP = "Moto_Finish_01";
  engine::Ref<engine::ClipPlayer> Anim;
  void Initialize() override;
  void Play();
};

// The crash clip, played by the death system.
class MotoDead : public engine::Component, public Halden::IInitialize<> {
 public:
  static constexpr std::string_view DEAD_CLIP = "Moto_Dead_01";
  engine::Ref<engine::ClipPlayer> Anim;
  void Initialize() override;
  void Play();
};

// The engine noise: the template's audio source, looping, its pitch telling the engine speed.
class MotoEngine : public engine::Component, public Halden::IInitialize<> {
 public:
  float IdlePitch = 0.3f;
  float NormalPitch = 1.0f;
  float BoostPitch = 1.5f;
  float CruisePitch = 1.2f;
  float RangeLeft = 0.1f;  // start of the loop, seconds
  float Pitch = 1.f;
  bool EngineIsOn = false;

  void Initialize() override {}
  void StartEngine();
  void Stop();
  void Mute();
  void Unmute();
  void ResetPitch() { SetPitch(IdlePitch); }
  void Idle() { SetPitch(IdlePitch); }
  void Cruise() { SetPitch(CruisePitch); }
  void SetThrottle(float t, float duration);
  void Boost() { SetPitch(BoostPitch); }
  void EndBoost() { SetPitch(NormalPitch); }
  void Land() { SetPitch(CruisePitch); }

  engine::AudioSource* Source() const;

 protected:
  // The sound plays through the object's audio source; one is added when the template has none.
  void OnAdded() override;

 private:
  void SetPitch(float pitch);
};

}  // namespace Korvane
