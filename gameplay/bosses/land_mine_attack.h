#pragma once
// The boss's land mines. At assembly the attack plans groups on the chart's tone times inside
// the stage window: a group takes every light-tone or obstacle time of the second that begins
// with its first time, each time on its own lane (one drawn from a triple, free of the light
// tone and the obstacle due then); the next group begins at least one interval after the
// previous group's first time. PlantEarly (1.2 s) before a group's first time the boss casts a
// spell and every mine of the group is laid on the road at its own time and lane.
//
// Life of a mine (who calls in brackets):
//   pooled      its follow-time listener muted
//   planted     on the road, armed, listening (OnLandMineAppear)
//   exploded    the motorbike came within GameConfig::DAMAGE_RADIUS (HitPlayer, heavy shake),
//               or a pet shot it down (ShotDown: light shake, no hit); the explosion rides with
//               the carrier, the mine still listening
//   removed     at DeadTime (its time + LiftTime) back to the pool (OnLandMineDisappear)
// A mine explodes at most once; every appearance is matched by one disappearance. The pool is
// filled at assembly to the most mines the plan has on the road at once.

#include <any>
#include <deque>
#include <vector>

#include "data/rules/rule_types.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/bosses/bullets.h"

namespace engine {
class ParticleSystem;
class Renderer;
class SceneObject;
class Transform;
}  // namespace engine

namespace Halden {
class MonoPool;
}

namespace Korvane {

class LandMinePoolObject;

struct OnLandMineAppearMessage {
  LandMinePoolObject* LandMine = nullptr;
};
struct OnLandMineDisappearMessage {
  LandMinePoolObject* LandMine = nullptr;
};

class LandMinePoolObject : public BulletPoolObject, public Halden::IHandleEvent {
 public:
  std::vector<engine::Ref<engine::Renderer>> Renderers;
  engine::Ref<engine::ParticleSystem> LandMineFx;
  engine::Ref<engine::ParticleSystem> DeployFx;
  engine::Ref<engine::ParticleSystem> ExploFx;
  engine::Ref<engine::SceneObject> FXParent;  // the carrier while planted
  float DeadTime = 5.f;  // seconds of follow time
  bool IsPlaying = false;
  bool IsExplo = false;
  // The level the mine lies in (its carrier's follow time and motorbike); set by the attack.
  engine::Ref<WorldCache> Level;

  LandMinePoolObject() = default;
  LandMinePoolObject(const LandMinePoolObject& other);

  void Plant(const engine::Vec3& position, const engine::Quat& rotation, float deadTime, engine::Transform* carrier);
  void Explode();
  void ExplodeWithShake(CameraShakeType type);
  // A pet's shot: the explosion without a hit.
  void ShotDown() {
    ExplodeWithShake(CameraShakeType::Light);
    Exploded().Raise(*this, false);
  }
  void Remove();
  // The follow-time step of a planted mine: the contact test, then the removal time.
  void Step(float followTime);

  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::OnFollowTimeChanged}; }
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

  void OnPoolObjectInit() override;   // listener made, muted
  void OnPoolObjectReset() override;  // effects stopped
  void OnBeforeRecycle() override;    // unparented, muted, cleared, OnLandMineDisappear

  // Raised when a mine explodes, with whether it hit the motorbike; for traces.
  static engine::Event<const LandMinePoolObject&, bool>& Exploded();

 protected:
  void OnDestroyed() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  FreshSlot<Halden::EventListener> listener_;
  bool planted_ = false;  // out on the road since its last return
};

class LandMineAttack : public BossAttack {
 public:
  struct AttackActionData {
    float TriggerTime = 0.f;       // seconds: the first mine's tone time
    std::vector<float> ClipTimes;  // seconds: one tone time per mine
    std::vector<float> XOffsets;   // the lane of each mine
  };

  engine::Ref<engine::SceneObject> Bullet;  // the mine template
  engine::Ref<Halden::MonoPool> Pool;
  engine::Ref<engine::ParticleSystem> SpellFx;
  std::deque<AttackActionData> AttackActions;

  LandMineAttack() = default;
  LandMineAttack(const LandMineAttack& other)
      : BossAttack(other), Bullet(other.Bullet), SpellFx(other.SpellFx) {}

  // BossTemplateError for a boss without a BossAI or a mine template.
  void Initialize() override;
  void Tick(float followTime, WorldCache& cache) override;
  LandMinePoolObject* Plant(const engine::Vec3& position, const engine::Quat& rotation, engine::Transform* carrier,
                            float deadTime);

  // A lane for tone time k (ms) free of the light tone and the obstacle due then, or none.
  static bool PickXOffset(float k, const ToneIndex& index, float& lane);
  static std::vector<AttackActionData> CreateAttackActions(float start, float end, float interval,
                                                           std::deque<float> times, const ToneIndex& index);
  // The most mines of a plan on the road at once.
  static int PeakOf(const std::deque<AttackActionData>& plan);

  // Raised as a group is planted, with the follow time.
  static engine::Event<const LandMineAttack&, const AttackActionData&, float>& Planted();

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  WorldCache* cache_ = nullptr;
};

}  // namespace Korvane
