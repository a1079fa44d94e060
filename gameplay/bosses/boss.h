#pragma once
// The least of a level's boss that its build step needs: the root component with its abilities
// and blackboard, the base of the abilities, and the blackboard's hit points. The boss's own
// timeline, attacks and feedback come with the bosses' code.

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"

namespace Korvane {

class Boss;

class BossBlackboard : public engine::Component {
 public:
  Korvane::Boss* Boss = nullptr;  // set by Boss::BindBlackboard
  int32_t Id = 0;
  int32_t MaxHp = 0;
  bool IsAppear = false;

  BossBlackboard() = default;
  BossBlackboard(const BossBlackboard& other) : engine::Component(other) {}

  int32_t Hp() const { return hp_; }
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
  Halden::EventListener* Listener() const { return listener_.get(); }
  // Mutes the ability's listener (the beaten boss hears nothing more).
  void DisableListener();

 protected:
  void OnDestroyed() override;

 private:
  std::unique_ptr<Halden::EventListener> listener_;
};

class Boss : public engine::Component {
 public:
  std::vector<BossAbility*> Abilities;  // in hierarchy order
  BossBlackboard* Blackboard = nullptr;
  // The point the boss bursts from, and its break-apart template (none: it only disappears).
  engine::Ref<engine::SceneObject> BodyCenter;
  engine::Ref<engine::SceneObject> Broken;

  Boss() = default;
  Boss(const Boss& other) : engine::Component(other), BodyCenter(other.BodyCenter), Broken(other.Broken) {}

  // Finds the blackboard and the abilities below the boss (inactive ones included).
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
