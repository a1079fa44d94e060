#pragma once
// A pet rides beside the motorbike and helps with one skill. The skill is not coded per pet:
// a pet template carries a `Pet` and a `PetBlackboard`, and its build attaches small behaviour
// components chosen by the tables:
//   pet row --Skills.SkillItem[level - 1]--> skill row --Proto--> proto row
//   --Behaviour1..4 (those above 0)--> behaviour rows --BehaviourId--> Bindings --> class
// Behaviours talk to each other only through the blackboard's counters (energy, charges) and
// the event centre.
//
// Life of a pet (who calls in brackets):
//   built        template copied, blackboard linked, SkillId and PetId set, behaviours
//                attached but neither initialised nor listening (PetBuilder)
//   placed       parented under the motorbike (the player build step, the pet change system)
//   initialised  each behaviour in attach order: its listener registered, OnInitialize
//                (the game-start system)
//   enabled      listeners unmuted, per-frame work running (the game-start system)
//   destroyed    with the level, or when replaced; each behaviour disposes its listener
//
// Life of a behaviour: attached (inactive) → initialised (listening) → enabled (per-frame work
// runs). Notices reach HandleEvent once initialised and unmuted, whatever IsEnable says.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/table_rows.h"
#include "engine/assets/handle.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/type_name.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "gameplay/bosses/boss.h"

namespace engine {
class Animator;
class ParticleSystem;
class SceneObject;
}  // namespace engine

namespace Korvane {

class Pet;
class PetBehaviour;
class WorldCache;

// A pet that cannot be built as asked: a level outside its skill list, a skill argument that is
// not a whole number, a behaviour id without a class. The message names the pet, the level and
// the row or argument.
class PetBuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The pet's counters. Every change through the setters keeps 0 <= Energy <= TotalEnergy and
// 0 <= ResidueCount <= TotalResidueCount; the totals are stored as given and leave the current
// values alone. Notices are raised synchronously: listeners run (and may change the blackboard
// again) before a setter returns.
class PetBlackboard : public engine::Component {
 public:
  Korvane::Pet* Pet = nullptr;
  int32_t PetId = -1;
  int32_t SkillId = 0;  // the petSkill row
  int32_t TotalEnergy = 0;
  int32_t Energy = 0;
  int32_t TotalResidueCount = 0;  // the most charges
  int32_t ResidueCount = 0;       // the charges held

  PetBlackboard() = default;
  PetBlackboard(const PetBlackboard& other) : engine::Component(other) {}

  // Clamped to [0, TotalEnergy]; with `notice`, OnEnergyChanged (new − old, old) even when
  // nothing changed.
  void SetEnergy(int32_t value, bool notice);
  void AddEnergy(int32_t delta, bool notice) { SetEnergy(Energy + delta, notice); }
  void SetTotalEnergy(int32_t value, bool notice);
  // The total first (and its notice), then the current value.
  void InitializeEnergy(int32_t total, int32_t current, bool notice);
  void SetResidueCount(int32_t value, bool notice);
  void AddResidueCount(int32_t delta, bool notice) { SetResidueCount(ResidueCount + delta, notice); }
  void SetTotalResidueCount(int32_t value, bool notice);
  void InitializeResidueCount(int32_t total, int32_t current, bool notice);

  // The skill row of SkillId and its prototype row (the table's missing-key error otherwise).
  const Halden::Excel2Json::Export::TablePetSkill& GetTablePetSkill() const;
  const Halden::Excel2Json::Export::TableProto& GetTableProto() const;
  template <typename T>
  T* GetBehaviour() const;
};

// The base of every pet behaviour. A behaviour's per-frame work (OnBehaviourUpdate) runs only
// while it is enabled; its listener exists once it is initialised and lists events.
class PetBehaviour : public engine::Component, public Halden::IHandleEvent {
 public:
  PetBlackboard* Blackboard = nullptr;
  bool IsEnable = false;

  PetBehaviour() = default;
  PetBehaviour(const PetBehaviour& other) : engine::Component(other) {}

  // Takes the blackboard, makes and registers the listener when the behaviour lists events
  // (once), then OnInitialize.
  void Initialize(PetBlackboard* blackboard);
  void EnableBehaviour();
  void DisableBehaviour();
  void EnableEventListener();
  void DisableEventListener();
  Halden::EventListener* Listener() const { return listener_.value.get(); }

  // The behaviour's id text, the key of its class in Bindings.
  virtual std::string_view BehaviourName() const = 0;
  std::vector<Halden::EventID> EventList() override { return {}; }
  void HandleEvent(Halden::EventID, const std::any&) override {}

 protected:
  virtual void OnInitialize(PetBlackboard*) {}
  virtual void OnBehaviourUpdate() {}
  void OnUpdate() final;
  void OnDestroyed() override;

  // The pet this behaviour belongs to (its blackboard's), and the level it rides in.
  Korvane::Pet* OwnerPet() const;
  WorldCache* Level() const;

 private:
  FreshSlot<Halden::EventListener> listener_;
};

class Pet : public engine::Component {
 public:
  engine::Ref<engine::Animator> Animator;
  PetBlackboard* Blackboard = nullptr;
  engine::Ref<engine::SceneObject> ShootPoint;
  // Templates of the pet's bullet (carrying a StandardBulletPoolObject) and of its shield
  // (carrying a ShieldPoolObject), and the particle system it plays when it casts.
  engine::Ref<engine::SceneObject> Bullet;
  engine::Ref<engine::SceneObject> Shield;
  engine::Ref<engine::ParticleSystem> SpellFx;
  // The id and level the pet was built for.
  int32_t PetId = -1;
  int32_t Level = 1;
  // The level it rides in (set when it starts); unset, the current world cache.
  engine::Ref<WorldCache> Cache;

  Pet() = default;
  Pet(const Pet& other);

  // Finds the animator, the blackboard and the shoot point below the pet (the authoring step).
  void LoadComponent();
  // Links the blackboard to this pet (a template without one gets an empty blackboard).
  void Initialize();

  // The behaviour stored under T's class name, or a new T added to the pet's object.
  template <typename T>
  T* AttachBehaviour() {
    const std::string name = engine::SimpleTypeName<T>();
    if (auto it = behaviours_.find(name); it != behaviours_.end()) return static_cast<T*>(it->second);
    T* added = Owner().Add<T>();
    behaviours_.emplace(name, added);
    order_.push_back(added);
    return added;
  }
  // The stored behaviour (PetBuildError naming the key when there is none).
  PetBehaviour* GetBehaviour(const std::string& name) const;
  template <typename T>
  T* GetBehaviour() const {
    return static_cast<T*>(GetBehaviour(engine::SimpleTypeName<T>()));
  }
  template <typename T>
  T* FindBehaviour() const {
    auto it = behaviours_.find(engine::SimpleTypeName<T>());
    return it == behaviours_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // Keyed by class name ("AttackObstacle", "Shield", ...).
  const std::map<std::string, PetBehaviour*>& Behaviours() const { return behaviours_; }
  // In the order they were attached.
  const std::vector<PetBehaviour*>& BehaviourOrder() const { return order_; }

  // Each walks the behaviours in attach order.
  void InitializeBehaviour();
  void EnableBehaviour();
  void DisableBehaviour();

  // The level the pet rides in: Cache, else the current world cache, else none.
  WorldCache* RideLevel() const;

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  std::map<std::string, PetBehaviour*> behaviours_;
  std::vector<PetBehaviour*> order_;
};

template <typename T>
T* PetBlackboard::GetBehaviour() const {
  return Pet ? Pet->GetBehaviour<T>() : nullptr;
}

// The behaviour classes by their behaviour id text, in table order.
class Bindings {
 public:
  using Factory = std::function<PetBehaviour*(Pet&)>;
  struct Entry {
    std::string_view Id;
    Factory Attach;
    // The skill arguments (1..3) the class reads as whole numbers.
    std::vector<int> Arguments;
  };
  static const std::vector<Entry>& AttachBindings();
  // The entry of the id, or null.
  static const Entry* Find(std::string_view behaviourId);
  // PetBuildError with the fixed text and the id when the id has no entry.
  static PetBehaviour* AttachBehaviour(std::string_view behaviourId, Pet& pet);
};

// What a pet build reads of the tables, checked before anything is made.
struct PetBuildPlan {
  const Halden::Excel2Json::Export::TablePet* Pet = nullptr;
  const Halden::Excel2Json::Export::TablePetSkill* Skill = nullptr;
  const Halden::Excel2Json::Export::TableProto* Proto = nullptr;
  std::vector<std::string> BehaviourIds;  // valid slots, in order
};

class PetBuilder {
 public:
  // Resolves the rows of pet `petId` at `level`: the pet row (the table's missing-key error),
  // the skill row of the level and its prototype; every valid behaviour id must have a class
  // and every argument those classes read must be a whole number (PetBuildError naming the
  // pet, the level and the row or argument otherwise).
  static PetBuildPlan Plan(int32_t petId, int32_t level);
  // Checks the plan (its errors reach the caller at once), then copies the pet row's template
  // (no parent) asynchronously; `loader` receives the load's handle, which the caller keeps.
  // On completion the pet is initialised, its blackboard's SkillId and PetId set and the
  // behaviours attached, and `complete` (if any) gets the pet. A failed copy never completes:
  // the handle says why.
  static void BuildPetAsync(int32_t petId, int32_t level, std::function<void(Pet*)> complete,
                            engine::InstanceHandle& loader);
  // Binds a Pet to a made copy of the template and attaches the plan's behaviours.
  static Pet* Assemble(engine::SceneObject& instance, const PetBuildPlan& plan, int32_t petId, int32_t level);
  // A skill argument as a 32-bit integer (PetBuildError naming it when it is not one).
  static int32_t SkillArgument(const Halden::Excel2Json::Export::TablePetSkill& skill, int index);
};

}  // namespace Korvane
