/*
 * Builds a pet from the table rows and drives the skill behaviours attached to it.
 * PetBuilder::Plan resolves and checks the rows, BuildPetAsync loads the template, and Assemble
 * links the blackboard and attaches the planned behaviours through Bindings. The behaviours then
 * share the blackboard, whose setters store a value first and notice it through the event centre
 * afterwards. An assembled pet is still idle: InitializeBehaviour has to hand out the blackboard
 * before EnableBehaviour starts the per-frame work.
 */
#include "gameplay/pets/pet.h"

#include <any>
#include <string>

#include "data/tables/table_extension.h"
#include "data/tables/table_helper.h"
#include "engine/anim/animator.h"
#include "engine/assets/catalog.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "framework/events/event_center.h"
#include "framework/singleton/component_builder.h"
#include "framework/utils/invariant_number.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/pets/pet_behaviours.h"
#include "gameplay/pets/pet_messages.h"
#include "gameplay/pets/pet_texts.h"

namespace Korvane {

using Halden::EventCenter;
using Halden::EventID;
using Halden::Excel2Json::Export::TableExtension;
using Halden::Excel2Json::Export::TableHelper;
using Halden::Excel2Json::Export::TablePetSkill;
using Halden::Excel2Json::Export::TableProto;

PetServices& PetServices::Current() {
  static PetServices services;
  return services;
}

// ---- PetBlackboard ----

namespace {

int32_t Clamp(int32_t value, int32_t total) { return value < 0 ? 0 : (value > total ? total : value); }

// A counter's notice from two boxes kept per message type: a full gauge's conversion notices
// the emptied gauge from within the notice of the filled one, and neither allocates. Deeper
// nesting gets a box of its own.
template <typename Message>
void NoticeCounter(EventID id, const Message& message) {
  // These statics exist once per message type, so energy and charge notices each have their own
  // two boxes and their own depth.
  static std::any boxes[2] = {std::any(Message{}), std::any(Message{})};
  static int depth = 0;
  if (depth >= 2) {
    EventCenter::Instance()->Notice(id, std::any(message));
    return;
  }
  std::any& box = boxes[depth];
  std::any_cast<Message&>(box) = message;
  ++depth;
  // Gives the box back even when a listener throws; otherwise depth would stay raised and later
  // notices would fall through to the allocating branch.
  struct Done {
    int& depth;
    ~Done() { --depth; }
  } done{depth};
  EventCenter::Instance()->Notice(id, box);
}

// One counter's change: clamped, and noticed with the change and the old value.
template <typename Message>
void SetCounter(PetBlackboard* board, int32_t& counter, int32_t total, int32_t value, bool notice, EventID id) {
  const int32_t before = counter;
  // Stored before the notice, so listeners read the new value. The message carries the change
  // after clamping: at 8 of 10, a request for 13 stores 10 and reports a change of 2 from 8.
  counter = Clamp(value, total);
  if (notice) NoticeCounter(id, Message{board, counter - before, before});
}

void SetTotal(PetBlackboard* board, int32_t& total, int32_t value, bool notice, EventID id) {
  total = value;
  if (notice) EventCenter::Instance()->Notice(id, std::any(board));
}

}  // namespace

void PetBlackboard::SetEnergy(int32_t value, bool notice) {
  SetCounter<OnEnergyChangedMessage>(this, Energy, TotalEnergy, value, notice, EventID::OnEnergyChanged);
}

void PetBlackboard::SetTotalEnergy(int32_t value, bool notice) {
  SetTotal(this, TotalEnergy, value, notice, EventID::OnTotalEnergyChanged);
}

void PetBlackboard::InitializeEnergy(int32_t total, int32_t current, bool notice) {
  // SetEnergy clamps against the total, so the total must come first: on a fresh blackboard,
  // InitializeEnergy(10, 4) in the other order would clamp 4 to 0.
  SetTotalEnergy(total, notice);
  SetEnergy(current, notice);
}

void PetBlackboard::SetResidueCount(int32_t value, bool notice) {
  SetCounter<OnResidueCountChangedMessage>(this, ResidueCount, TotalResidueCount, value, notice,
                                           EventID::OnResidueCountChanged);
}

void PetBlackboard::SetTotalResidueCount(int32_t value, bool notice) {
  SetTotal(this, TotalResidueCount, value, notice, EventID::OnTotalResidueCountChanged);
}

void PetBlackboard::InitializeResidueCount(int32_t total, int32_t current, bool notice) {
  // Total first for the same reason as in InitializeEnergy.
  SetTotalResidueCount(total, notice);
  SetResidueCount(current, notice);
}

const TablePetSkill& PetBlackboard::GetTablePetSkill() const {
  // Looked up on each call, so the row follows SkillId if that changes.
  return TableHelper::AllTables().FindTablePetSkillById(SkillId);
}

const TableProto& PetBlackboard::GetTableProto() const {
  return TableHelper::AllTables().FindTableProtoByName(GetTablePetSkill().Proto);
}

// ---- PetBehaviour ----

void PetBehaviour::Initialize(PetBlackboard* blackboard) {
  Blackboard = blackboard;
  // The guard keeps a second Initialize from registering a second listener, though OnInitialize
  // runs again. The blackboard is stored above, so it is in place before the first notice can
  // arrive.
  if (!listener_.value && !EventList().empty())
    listener_.value = std::make_unique<Halden::EventListener>(this, true);
  OnInitialize(blackboard);
}

void PetBehaviour::EnableBehaviour() {
  IsEnable = true;
  EnableEventListener();
}

void PetBehaviour::DisableBehaviour() {
  IsEnable = false;
  DisableEventListener();
}

void PetBehaviour::EnableEventListener() {
  if (listener_.value) listener_.value->EnableAll();
}

void PetBehaviour::DisableEventListener() {
  if (listener_.value) listener_.value->DisableAll();
}

void PetBehaviour::OnUpdate() {
  // OnUpdate is final in the base, so this one check gates the per-frame work of every behaviour.
  if (IsEnable) OnBehaviourUpdate();
}

void PetBehaviour::OnDestroyed() {
  if (listener_.value) {
    listener_.value->Dispose();
    listener_.value.reset();
  }
}

Pet* PetBehaviour::OwnerPet() const {
  // The blackboard's link wins; before Initialize there is no blackboard, and the Pet on the
  // behaviour's own object answers instead.
  if (Blackboard && Blackboard->Pet) return Blackboard->Pet;
  return Owner().Get<Pet>();
}

WorldCache* PetBehaviour::Level() const {
  const Pet* pet = OwnerPet();
  return pet ? pet->RideLevel() : nullptr;
}

// ---- Pet ----

Pet::Pet(const Pet& other)
    : engine::Component(other),
      ShootPoint(other.ShootPoint),
      Bullet(other.Bullet),
      Shield(other.Shield),
      SpellFx(other.SpellFx),
      PetId(other.PetId),
      Level(other.Level) {}

// The copied ShootPoint and SpellFx still refer to the source pet's objects, so they are mapped to
// their counterparts in the clone. The copy constructor leaves out the animator, the blackboard
// and the behaviour lists; LoadComponent finds the first two again, and behaviours have to be
// attached anew.
void Pet::OnRemapAfterClone(const engine::CloneMap& map) {
  ShootPoint = map.Map(ShootPoint);
  SpellFx = map.Map(SpellFx);
  // Bullet and Shield are templates outside the pet: they stay shared.
  LoadComponent();
}

void Pet::LoadComponent() {
  Animator = Owner().GetInChildren<engine::Animator>(true);
  Blackboard = Owner().GetInChildren<PetBlackboard>(true);
  // Searches only when no shoot point is set, so an assigned or remapped one is kept.
  if (!ShootPoint)
    if (engine::Transform* point = GetTransform().Find(PetTexts::ShootPointNode)) ShootPoint = &point->Owner();
}

void Pet::Initialize() {
  if (!Blackboard) LoadComponent();
  if (!Blackboard) Blackboard = Owner().Add<PetBlackboard>();
  // This back link is what OwnerPet and PetBlackboard::GetBehaviour go through to reach the pet.
  Blackboard->Pet = this;
}

PetBehaviour* Pet::GetBehaviour(const std::string& name) const {
  auto it = behaviours_.find(name);
  if (it == behaviours_.end()) throw PetBuildError(std::string(PetTexts::MissingBehaviourPrefix) + name);
  return it->second;
}

void Pet::InitializeBehaviour() {
  if (!Blackboard) Initialize();
  // Walks order_ and not the map, which would sort by class name and lose the order of the table's
  // slots.
  for (PetBehaviour* behaviour : order_) behaviour->Initialize(Blackboard);
}

void Pet::EnableBehaviour() {
  for (PetBehaviour* behaviour : order_) behaviour->EnableBehaviour();
}

void Pet::DisableBehaviour() {
  for (PetBehaviour* behaviour : order_) behaviour->DisableBehaviour();
}

WorldCache* Pet::RideLevel() const {
  if (WorldCache* cache = Cache.Get()) return cache;
  return WorldCache::HasInstance() ? WorldCache::Instance() : nullptr;
}

// ---- Bindings ----

namespace {

// Wraps one behaviour class as a factory, so that the bindings can pick a class by its id text at
// run time.
template <typename T>
Bindings::Factory Attacher() {
  return [](Pet& pet) -> PetBehaviour* { return pet.AttachBehaviour<T>(); };
}

}  // namespace

// Built on the first call and unchanged afterwards, so the pointers Find returns stay valid. The
// numbers in an entry are the skill arguments Plan checks: {1, 2} means Arg1 and Arg2 must parse.
// A new behaviour class needs an entry here, with the arguments it reads.
const std::vector<Bindings::Entry>& Bindings::AttachBindings() {
  static const std::vector<Entry> bindings{
      {"AttackObstacle", Attacher<AttackObstacle>(), {1, 2}},
      {"AttackTone", Attacher<AttackTone>(), {1}},
      {"ChargeAttack", Attacher<ChargeAttack>(), {1}},
      {"CollectEnergy", Attacher<CollectEnergy>(), {}},
      {"FullEnergyAddCounter", Attacher<FullEnergyAddCounter>(), {}},
      {"PetAnimatorController", Attacher<PetAnimatorController>(), {}},
      {"ResetRota", Attacher<ResetRota>(), {}},
      {"Shield", Attacher<Shield>(), {1}},
  };
  return bindings;
}

const Bindings::Entry* Bindings::Find(std::string_view behaviourId) {
  for (const Entry& entry : AttachBindings())
    if (entry.Id == behaviourId) return &entry;
  return nullptr;
}

PetBehaviour* Bindings::AttachBehaviour(std::string_view behaviourId, Pet& pet) {
  const Entry* entry = Find(behaviourId);
  if (!entry) throw PetBuildError(std::string(PetTexts::UnboundBehaviourPrefix) + std::string(behaviourId));
  return entry->Attach(pet);
}

// ---- PetBuilder ----

namespace {

std::string PetNamed(const Halden::Excel2Json::Export::TablePet& row, int32_t level) {
  return "pet " + std::to_string(row.Id) + " (" + row.Name + ") at level " + std::to_string(level);
}

const std::string& ArgumentText(const TablePetSkill& skill, int index) {
  // An index other than 1 or 2 reads Arg3, so callers keep to 1 to 3.
  return index == 1 ? skill.Arg1 : index == 2 ? skill.Arg2 : skill.Arg3;
}

}  // namespace

int32_t PetBuilder::SkillArgument(const TablePetSkill& skill, int index) {
  const std::string& text = ArgumentText(skill, index);
  if (std::optional<int32_t> value = Halden::InvariantNumber::ParseInt32(text)) return *value;
  throw PetBuildError("skill " + skill.Name + ": Arg" + std::to_string(index) + " \"" + text +
                      "\" is not a whole number");
}

PetBuildPlan PetBuilder::Plan(int32_t petId, int32_t level) {
  const auto& tables = TableHelper::AllTables();
  PetBuildPlan plan;
  // The plan points at table rows and does not copy them, so the tables have to outlive any plan,
  // including one held by a pending load.
  plan.Pet = &tables.FindTablePetById(petId);
  const auto& skills = plan.Pet->Skills.SkillItem;
  // Levels count from 1; an unowned pet has level 0.
  if (level < 1 || static_cast<size_t>(level) > skills.size())
    throw PetBuildError(PetNamed(*plan.Pet, level) + ": its skills cover levels 1 to " +
                        std::to_string(skills.size()));
  // Level 1 reads slot 0. With 5 skills, level 5 reads slot 4, while 0 and 6 have thrown above;
  // testing for below 1 first keeps a negative level from turning into a huge size_t.
  plan.Skill = &tables.FindTablePetSkillByName(skills[static_cast<size_t>(level - 1)]);
  plan.Proto = &tables.FindTableProtoByName(plan.Skill->Proto);
  for (const auto* row : TableExtension::GetProtoValidBehaviourList(*plan.Proto)) {
    const Bindings::Entry* entry = Bindings::Find(row->BehaviourId);
    if (!entry)
      throw PetBuildError(PetNamed(*plan.Pet, level) + ": " + std::string(PetTexts::UnboundBehaviourPrefix) +
                          row->BehaviourId);
    // Parses each argument only to find a bad one now, and drops the value; a fault in the tables
    // thus stops the build before a template is loaded.
    for (int index : entry->Arguments) {
      try {
        (void)SkillArgument(*plan.Skill, index);
      } catch (const PetBuildError& e) {
        // Wraps the error again, because SkillArgument knows the skill and argument but not the
        // pet, the level or the behaviour that reads it.
        throw PetBuildError(PetNamed(*plan.Pet, level) + ": " + e.what() + " (" + row->BehaviourId + " reads it)");
      }
    }
    plan.BehaviourIds.push_back(row->BehaviourId);
  }
  return plan;
}

Pet* PetBuilder::Assemble(engine::SceneObject& instance, const PetBuildPlan& plan, int32_t petId, int32_t level) {
  Pet* pet = instance.Get<Pet>();
  if (!pet) pet = instance.Add<Pet>();
  pet->PetId = petId;
  pet->Level = level;
  // Makes sure a blackboard exists before the lines below write to it.
  pet->Initialize();
  pet->Blackboard->SkillId = plan.Skill->Id;
  pet->Blackboard->PetId = petId;
  // Attaching goes by class, so an id that appears twice in the plan still gives one component.
  for (const std::string& id : plan.BehaviourIds) Bindings::AttachBehaviour(id, *pet);
  return pet;
}

void PetBuilder::BuildPetAsync(int32_t petId, int32_t level, std::function<void(Pet*)> complete,
                               engine::InstanceHandle& loader) {
  // Runs before the load starts, so a bad row throws to the caller and leaves loader untouched.
  PetBuildPlan plan = Plan(petId, level);
  loader = engine::AssetCatalog::Current().InstantiateAsync(plan.Pet->Prefab);
  // The plan, the ids and the callback are captured by value, since the load may finish after this
  // function has returned.
  loader.OnCompleted([plan, petId, level, complete = std::move(complete)](const engine::InstanceHandle& h) {
    engine::SceneObject* instance = h.Result();
    if (!instance) return;
    Pet* pet = Assemble(*instance, plan, petId, level);
    if (complete) complete(pet);
  });
}

}  // namespace Korvane
