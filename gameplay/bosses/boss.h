#pragma once
// A level's boss: the root `Boss` with its `BossBlackboard` and its abilities, components below
// it derived from `BossAbility`. The template decides which abilities a boss has:
//   BossAI       the timeline: warning, stage window, the attack's heartbeat (boss_ai.h)
//   BossAppear   shows and hides the boss's renderers
//   BossMoving   keeps the boss turned toward the rider
//   BossBeHit    the hit flash (boss_be_hit.h)
//   one attack   derived from BossAttack (missiles_attack.h, land_mine_attack.h)
//
// Life of a boss (who calls in brackets):
//   assembled   placed on the carrier, blackboard bound, every ability built in `Abilities`
//               order: its listener made muted, then Initialize (the boss build step)
//   started     listeners unmuted, BossMoving looks at the motorbike (the start system)
//   beaten      BossDead: every listener muted again, the boss hidden, its debris played
//               (the boss death system)
//   destroyed   with the level scene; each ability disposes its listener

#include <any>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_name.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "gameplay/bosses/boss_texts.h"

namespace engine {
class Animator;
class Renderer;
}  // namespace engine

namespace Korvane {

class Boss;
class ElementNode;
class ToneLightElementData;
class ToneObstacleElementData;
class WorldCache;

// A boss template that lacks what its abilities need (an ability of a type, a shoot point).
// The payload of the HitPlayer notice that a boss's projectile (a missile, a mine) sends, so
// that a count of hits can tell them from the road's obstacles.
struct BossProjectileHit {};

class BossTemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A member that a component copy starts without (a listener, a pool): copies of a template
// get their own when they are built.
template <typename T>
class FreshSlot {
 public:
  FreshSlot() = default;
  FreshSlot(const FreshSlot&) {}
  FreshSlot& operator=(const FreshSlot&) { return *this; }
  std::unique_ptr<T> value;
};

class BossBlackboard : public engine::Component {
 public:
  Korvane::Boss* Boss = nullptr;  // set by Boss::BindBlackboard
  int32_t Id = 0;
  int32_t MaxHp = 0;
  bool IsAppear = false;

  BossBlackboard() = default;
  BossBlackboard(const BossBlackboard& other) : engine::Component(other) {}

  int32_t Hp() const { return hp_; }
  bool IsAlive() const { return hp_ > 0; }
  // Clamped at 0; notices OnBossHpChanged on a change, and BossDead when it falls from above 0
  // to below 1.
  void SetHp(int32_t value);

 private:
  int32_t hp_ = 0;
};

// Data of OnBossHpChanged.
struct OnBossHpChangedMessage {
  BossBlackboard* Blackboard = nullptr;  // read during the notice only
  int32_t Modify = 0;                    // new hit points minus old
};

class BossAbility : public engine::Component, public Halden::IHandleEvent {
 public:
  Korvane::Boss* Boss = nullptr;

  BossAbility() = default;
  BossAbility(const BossAbility& other) : engine::Component(other) {}

  // Makes the listener (muted) when the ability lists events, then initialises the ability.
  void Build();
  virtual void Initialize() {}
  std::vector<Halden::EventID> EventList() override { return {}; }
  void HandleEvent(Halden::EventID, const std::any&) override {}
  Halden::EventListener* Listener() const { return listener_.value.get(); }
  // Mutes the ability's listener (the beaten boss hears nothing more).
  void DisableListener();

 protected:
  // The level the boss belongs to (set by the build step before the abilities are built).
  WorldCache* Level() const;
  void OnDestroyed() override;

 private:
  FreshSlot<Halden::EventListener> listener_;
};

// The base of every attack: ticked by the timeline on each fixed step of the carrier.
class BossAttack : public BossAbility {
 public:
  struct InputOptions {
    const std::vector<ElementNode>* Nodes = nullptr;  // the level's placed elements
    float ClipLength = 0.f;                          // seconds (not read by the index)
  };
  // The chart's light tones (not in the air) and obstacles by tone time (ms), and their times
  // ascending without repeats. A later light of the same time replaces the earlier one.
  struct ToneIndex {
    std::map<float, const ToneLightElementData*> Lights;
    std::map<float, const ToneObstacleElementData*> Obstacles;
    std::vector<float> Times;
  };

  virtual void Tick(float followTime, WorldCache& cache) = 0;
  static ToneIndex BuildToneIndex(const InputOptions& options);
  // Whether a shot at lane x would strike a rider at `lane`: closer than the damage radius.
  // With lanes 2.9 apart this is the same lane and no other; the bundled lights also lie
  // between those lanes, and a shot beside such a light must still miss its rider.
  static bool SameLane(float x, float lane);
  // The most of the given spans (from, to; seconds) that overlap at one moment, both ends
  // counted: what a pool must hold so that none of them waits for an object.
  static int PeakAlive(std::vector<std::pair<float, float>> spans);

 protected:
  // What an attack plans over (seconds): the boss's appearance and disappearance, the least
  // interval between two attacks, and the level's tones with their times (ms, ascending).
  struct PlanInput {
    float Appear = 0.f;
    float Disappear = 0.f;
    float Interval = 0.f;
    ToneIndex Index;
    std::deque<float> Times;
  };
  // Reads the plan's input from the level (none: an empty index over a song of length 0).
  static PlanInput PlanInputOf(const WorldCache* cache);
};

// Shows and hides the boss: every renderer below it.
class BossAppear : public BossAbility {
 public:
  std::vector<engine::Ref<engine::Renderer>> Renderers;
  float StartSize = 2.f;  // authoring values of an entrance that the level never starts
  float EndSize = 1.f;
  float Duration = 1.2f;  // seconds
  bool IsPlaying = false;
  float PlayingTime = 0.f;
  bool IsDisappear = false;
  bool ShowGizmos = true;

  // Collects the renderers below the boss (inactive ones included).
  void CollectRenderers();
  void Initialize() override { Hide(); }
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  void EndPhase();

 protected:
  void OnUpdate() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  void SetVisible(bool visible);
};

// Keeps the boss turned toward a target, its roll held at 0.
class BossMoving : public BossAbility {
 public:
  engine::Ref<engine::SceneObject> LookTarget;
  bool IsPlaying = false;

  void StartLookAt(engine::SceneObject* target) {
    LookTarget = target;
    IsPlaying = true;
  }

 protected:
  void OnUpdate() override;
};

class Boss : public engine::Component {
 public:
  engine::Ref<engine::Animator> Animator;  // the first one below the boss
  std::vector<BossAbility*> Abilities;     // in hierarchy order, inactive ones included
  BossBlackboard* Blackboard = nullptr;
  // The point pets aim at and the debris starts from, and the break-apart template (none: the
  // boss only disappears).
  engine::Ref<engine::SceneObject> BodyCenter;
  engine::Ref<engine::SceneObject> Broken;
  // The level the boss plays in; the build step sets it before building the abilities.
  engine::Ref<WorldCache> Cache;

  Boss() = default;
  Boss(const Boss& other)
      : engine::Component(other), BodyCenter(other.BodyCenter), Broken(other.Broken) {}

  // The first ability of type T in `Abilities` order; BossTemplateError naming T otherwise.
  template <typename T>
  T* GetAbility() const {
    for (BossAbility* ability : Abilities)
      if (auto* found = dynamic_cast<T*>(ability)) return found;
    throw BossTemplateError(std::string(BossTexts::MissingAbilityPrefix) + engine::TypeName<T>());
  }
  template <typename T>
  T* FindAbility() const {
    for (BossAbility* ability : Abilities)
      if (auto* found = dynamic_cast<T*>(ability)) return found;
    return nullptr;
  }
  // Adds a T to the boss object when it has none (the template tooling).
  template <typename T>
  T* EnsureAbility() {
    if (T* found = Owner().Get<T>()) return found;
    T* added = Owner().Add<T>();
    CollectAbilities();
    return added;
  }

  // Unmutes the listener of every ability that has one.
  void EnableAbilities();
  // Finds the blackboard, the animator and the abilities below the boss.
  void CollectAbilities();
  void BindBlackboard();

 protected:
  // The body centre of a copy is the copy's; a template outside the boss stays shared.
  void OnRemapAfterClone(const engine::CloneMap& map) override {
    BodyCenter = map.Map(BodyCenter);
    Broken = map.Map(Broken);
    CollectAbilities();
  }
};

}  // namespace Korvane
