#pragma once
// The pet behaviours the tables can attach, by what they do with the counters:
//   PetAnimatorController  the skill animation (TriggerSkill), for every caster
//   ResetRota              turns the pet back to its parent's rotation after a cast
//   CollectEnergy          one energy per picked tone, when its cube lands on the gauge
//   FullEnergyAddCounter   a full gauge becomes one charge, up to the most charges
//   Shield                 a full gauge raises a bubble that cancels the next hit
//   AttackObstacle         a charge shoots the nearest obstacle tone or mine ahead
//   AttackTone             a charge turns a missed light tone into a pick
//   ChargeAttack           a full gauge shoots the boss on stage for one hit point
// Pools (bullets, spell effects) are made when the behaviour initialises; nothing is made per
// frame.

#include <any>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/types.h"
#include "gameplay/effects/fx_pool_object.h"
#include "gameplay/pets/pet.h"

namespace engine {
class Animator;
class ParticleSystem;
}  // namespace engine

namespace Halden {
class MonoPool;
}

namespace Korvane {

class BeforeEventMessage;
class LandMinePoolObject;
class Moto;
class StandardBulletPoolObject;
struct OnBulletTriggerHitData;
class ToneObstaclePoolObject;

class PetAnimatorController final : public PetBehaviour {
 public:
  static constexpr std::string_view TriggerSkill = "TriggerSkill";
  engine::Ref<engine::Animator> Animator;

  std::string_view BehaviourName() const override { return "PetAnimatorController"; }
  // Reset, then set: a cast while the last one is still pending starts the animation again.
  void PlaySkill();

 protected:
  void OnInitialize(PetBlackboard* blackboard) override;
};

class ResetRota final : public PetBehaviour {
 public:
  std::string_view BehaviourName() const override { return "ResetRota"; }

 protected:
  // Slerps the pet's world rotation towards its parent's by the frame time.
  void OnBehaviourUpdate() override;
};

class CollectEnergy final : public PetBehaviour {
 public:
  std::string_view BehaviourName() const override { return "CollectEnergy"; }
  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::OnPickToneSuccess}; }
  // A full gauge: OnEnergyPickFull and no cube. Otherwise PickEnergyCube, whose landing adds 1.
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;
};

class FullEnergyAddCounter final : public PetBehaviour {
 public:
  std::string_view BehaviourName() const override { return "FullEnergyAddCounter"; }
  std::vector<Halden::EventID> EventList() override {
    return {Halden::EventID::OnEnergyChanged, Halden::EventID::OnEnergyPickFull};
  }
  // A full gauge with charges below the most: gauge to 0, one more charge.
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 private:
  bool converting_ = false;
};

// The bubble object: made once per shield from the pet's shield template, never pooled.
class ShieldPoolObject final : public Halden::MonoPoolObject {
 public:
  engine::Ref<engine::ParticleSystem> ShieldFx;        // the standing bubble
  engine::Ref<engine::ParticleSystem> ShieldBrokenFx;  // the burst

  ShieldPoolObject() = default;
  ShieldPoolObject(const ShieldPoolObject& other)
      : Halden::MonoPoolObject(other), ShieldFx(other.ShieldFx), ShieldBrokenFx(other.ShieldBrokenFx) {}

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;
};

class Shield final : public PetBehaviour {
 public:
  bool IsActiveShield = false;
  engine::Ref<Moto> FollowMotor;
  engine::Ref<Korvane::ShieldPoolObject> ShieldPoolObject;
  engine::Ref<PetAnimatorController> Controller;

  std::string_view BehaviourName() const override { return "Shield"; }
  std::vector<Halden::EventID> EventList() override {
    return {Halden::EventID::OnEnergyPickFull, Halden::EventID::OnEnergyChanged,
            Halden::EventID::BeforeTriggerDamagePlayer, Halden::EventID::OnFollowTimeChanged};
  }
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

  void TryOpenShield(PetBlackboard& blackboard);
  void ActiveShield(Moto* followMotor);
  void BrokenShield();
  // Cancels a hit that is still allowed while the bubble is up, and bursts it.
  void BeforeTriggerDamagePlayer(BeforeEventMessage& message);
  // Places the bubble at the motorbike's render centre, turned as the motorbike's parent.
  void Follow();

 protected:
  void OnInitialize(PetBlackboard* blackboard) override;
  void OnBehaviourUpdate() override { Follow(); }
};

class AttackObstacle final : public PetBehaviour {
 public:
  static constexpr float MaxControlPointDistance = 10.f;
  static constexpr float ControlPointFactor = 0.1f;
  static constexpr float KillEarlyTime = 0.8f;  // seconds: a bullet's flight
  static constexpr int kPreload = 5;
  // The most targets kept without growing the lists.
  static constexpr size_t kReserved = 64;

  // A known target and its place on the road: world z in a normal scene, song time (seconds)
  // in a loop scene, whose road is not monotone in z.
  template <typename T>
  struct Target {
    engine::Ref<T> Object;
    float Key = 0.f;
  };
  std::vector<Target<ToneObstaclePoolObject>> Obstacles;  // ascending by Key
  std::vector<Target<LandMinePoolObject>> LandMines;       // ascending by Key
  engine::Ref<Halden::MonoPool> BulletPool;
  engine::Ref<PetAnimatorController> Controller;
  bool GameStartFlag = false;

  // How far ahead of the aim point a target may be: GameConfig::SpeedRate × 1.2 world units
  // (84), or 1.2 s of song in a loop scene.
  float CheckDistance() const;

  std::string_view BehaviourName() const override { return "AttackObstacle"; }
  std::vector<Halden::EventID> EventList() override {
    return {Halden::EventID::OnObstacleAppear, Halden::EventID::OnObstacleDisappear,
            Halden::EventID::OnLandMineAppear, Halden::EventID::OnLandMineDisappear,
            Halden::EventID::OnStartGame};
  }
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

  // Held once (by object), in order.
  void AddObstacle(ToneObstaclePoolObject* obstacle);
  void RemoveObstacle(ToneObstaclePoolObject* obstacle);
  void AddLandMine(LandMinePoolObject* mine);
  void RemoveLandMine(LandMinePoolObject* mine);
  // Where the motorbike will be when a bullet fired now arrives (follow time + 0.8 s), in the
  // targets' measure.
  float AimKey() const;
  // One frame's choice: with a charge, prunes passed and spent targets and shoots the nearer
  // of the first obstacle and the first mine strictly between the aim point and CheckDistance
  // beyond it (equal: the mine). At most one shot.
  void Step();

 protected:
  void OnInitialize(PetBlackboard* blackboard) override;
  void OnBehaviourUpdate() override;

 private:
  bool IsLoopScene() const;
  float KeyOf(const ToneObstaclePoolObject& obstacle) const;
  float KeyOf(const LandMinePoolObject& mine) const;
  void Kill(ToneObstaclePoolObject* obstacle);
  void Kill(LandMinePoolObject* mine);
  // A shot: the cast, the sound, a bullet from the carrier's place flying from the shoot point
  // to the target; `hit` runs when it arrives.
  void Launch(const engine::Transform& target, std::function<void(const OnBulletTriggerHitData&)> hit);
};

class AttackTone final : public PetBehaviour {
 public:
  static constexpr int kPreload = 5;
  static constexpr float kSpellLifetime = 5.f;
  engine::Ref<Halden::MonoPool> SpellFxPool;
  engine::Ref<PetAnimatorController> Controller;

  std::string_view BehaviourName() const override { return "AttackTone"; }
  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::BeforeLightToneOnMiss}; }
  // With a charge: the miss becomes a pick, one charge spent, the spell played at the tone.
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void OnInitialize(PetBlackboard* blackboard) override;
};

class ChargeAttack final : public PetBehaviour {
 public:
  static constexpr int kPreload = 5;
  static constexpr float kFlight = 0.8f;
  static constexpr float kTriggerRange = 0.1f;
  engine::Ref<Halden::MonoPool> Pool;
  engine::Ref<PetAnimatorController> Controller;

  std::string_view BehaviourName() const override { return "ChargeAttack"; }
  std::vector<Halden::EventID> EventList() override {
    return {Halden::EventID::OnEnergyChanged, Halden::EventID::OnEnergyPickFull};
  }
  // A full gauge with the boss on stage and alive fires; the gauge empties as the shot leaves.
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;
  // The shot's arrival: one hit point off a boss still on stage and alive.
  static void OnShotArrived(WorldCache* level);

 protected:
  void OnInitialize(PetBlackboard* blackboard) override;

 private:
  bool firing_ = false;
};

}  // namespace Korvane
