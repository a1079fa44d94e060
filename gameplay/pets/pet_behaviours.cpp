/*
 * Turns game events into pet skills by way of two counters on the pet's blackboard, an energy
 * gauge and a number of charges. Picked tones fill the gauge, and a full gauge is either spent
 * directly on a bubble or a shot at the boss, or converted into a charge that later shoots a road
 * target or rescues a missed tone. The behaviours do not call each other except to play the skill
 * animation; they meet through EventCenter notices and the shared blackboard. Changing a counter
 * can raise a notice that re-enters a handler, so the order of flag changes and counter changes
 * matters. Pools and references are set up at initialisation, before events are handled.
 */
#include "gameplay/pets/pet_behaviours.h"

#include <algorithm>
#include <memory>
#include <string>

#include "data/rules/game_config.h"
#include "data/rules/rule_types.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/io/log.h"
#include "engine/math/rotation.h"
#include "engine/render/particle_system.h"
#include "framework/events/event_center.h"
#include "framework/pools/mono_pool.h"
#include "gameplay/actors/event_messages.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/bosses/boss_stage.h"
#include "gameplay/bosses/bullets.h"
#include "gameplay/bosses/land_mine_attack.h"
#include "gameplay/cameras/follow_camera.h"
#include "gameplay/effects/sounds.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/pets/pet_messages.h"
#include "gameplay/pets/pet_texts.h"
#include "gameplay/road/road_sample_data.h"
#include "gameplay/tones/tone_interfaces.h"
#include "gameplay/tones/tone_messages.h"
#include "gameplay/tones/tone_pool_object.h"

namespace Korvane {

using Halden::EventCenter;
using Halden::EventID;

namespace {

template <typename T>
const T* DataAs(const std::any& data) {
  // The pointer form of any_cast yields null on a type mismatch instead of throwing, so callers
  // test the result. The match is exact: a message stored as a derived or merely convertible type
  // is not found.
  return std::any_cast<T>(&data);
}

void PlaySound(SoundNames name) { Sounds::Instance()->Play(name, 0.f); }

void RestartFx(engine::ParticleSystem* fx) {
  // Clearing between stop and play removes particles left from the previous cast, so a quick
  // second cast starts from an empty effect.
  if (!fx) return;
  fx->Stop(true);
  fx->Clear(true);
  fx->Play(true);
}

void StopAndClear(engine::ParticleSystem* fx) {
  if (!fx) return;
  fx->Stop(true);
  fx->Clear(true);
}

// The pet's skill animation, when the prototype lists the controller.
void PlaySkill(const engine::Ref<PetAnimatorController>& controller) {
  if (PetAnimatorController* c = controller.Get()) c->PlaySkill();
}

// A bullet pool of copies of the pet's bullet template, preloaded; none (with a warning) when
// the template has no bullet.
Halden::MonoPool* BuildBulletPool(const Pet& pet, std::string_view name, int preload,
                                  const std::function<void(StandardBulletPoolObject&)>& configure) {
  engine::SceneObject* source = pet.Bullet.Get();
  if (!source || !source->Get<StandardBulletPoolObject>()) {
    engine::Log::Warning("pet ", pet.PetId, ": the pet has no bullet template with a StandardBulletPoolObject; it does not shoot");
    return nullptr;
  }
  // The pool's factory outlives this call, so it keeps a reference to the template and its own
  // copy of configure. The template is looked up again for each new bullet, and a released one
  // throws rather than giving the pool a null object.
  engine::Ref<engine::SceneObject> ref(source);
  Halden::MonoPool* pool = Halden::MonoPool::BuildPool(
      [ref, configure]() -> Halden::IMonoPoolObject* {
        engine::SceneObject* live = ref.Get();
        if (!live) throw engine::DeadObjectError("the pet's bullet template was released");
        auto* bullet = live->GetEngine().Clone(*live)->Get<StandardBulletPoolObject>();
        if (configure) configure(*bullet);
        return bullet;
      },
      false, std::string(name));
  pool->PreLoad(preload);
  return pool;
}

// Casters look the controller up once, while initialising. It must already be attached to the pet
// by then; otherwise the reference stays empty and their casts run without the animation.
engine::Ref<PetAnimatorController> ControllerOf(const Pet* pet) {
  return pet ? engine::Ref<PetAnimatorController>(pet->FindBehaviour<PetAnimatorController>())
             : engine::Ref<PetAnimatorController>();
}

// Reads a number of the pet's skill from its table entry. Index 1 is the gauge total for the
// energy pets and the number of charges for AttackTone; AttackObstacle also reads index 2 as its
// most charges.
int32_t Argument(const PetBlackboard& board, int index) {
  return PetBuilder::SkillArgument(board.GetTablePetSkill(), index);
}

}  // namespace

// ---- PetAnimatorController ----

void PetAnimatorController::OnInitialize(PetBlackboard*) {
  const Pet* pet = OwnerPet();
  Animator = pet ? pet->Animator : engine::Ref<engine::Animator>();
}

void PetAnimatorController::PlaySkill() {
  engine::Animator* animator = Animator.Get();
  if (!animator) return;
  const std::string trigger(TriggerSkill);
  animator->ResetTrigger(trigger);
  animator->SetTrigger(trigger);
}

// ---- ResetRota ----

void ResetRota::OnBehaviourUpdate() {
  engine::Transform& self = GetTransform();
  engine::Transform* parent = self.Parent();
  if (!parent) return;
  const float dt = static_cast<float>(GetEngine().Time().Delta());
  // The frame time itself is the blend factor, so each frame closes a share of the angle that is
  // left: at 60 frames per second about 1/60, which leaves roughly 37% after one second. The turn
  // therefore eases out instead of ending at a fixed time.
  self.SetRotation(engine::rotation::Slerp(self.Rotation(), parent->Rotation(), dt));
}

// ---- CollectEnergy ----

void CollectEnergy::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId != EventID::OnPickToneSuccess || !Blackboard) return;
  PetBlackboard& board = *Blackboard;
  // The gauge counts energy that has landed, not cubes still in flight: at 9 of 10, two quick
  // picks both send a cube. Once it is full, the notice sent here gives listeners that could not
  // use the full gauge earlier another chance, as when FullEnergyAddCounter was at its most
  // charges.
  if (board.Energy >= board.TotalEnergy) {
    EventCenter::Instance()->NoticeMessage(EventID::OnEnergyPickFull, OnEnergyPickFullMessage{&board});
    return;
  }
  const auto* msg = DataAs<OnPickToneSuccessMessage>(data);
  PickEnergyCubeMessage cube;
  // Without a pick point the cube keeps its default start position; it is still sent, so the
  // energy is not lost.
  if (msg && msg->PickPoint) cube.WorldPoint = msg->PickPoint->GetPickPosition();
  WorldCache* level = Level();
  FollowCamera* camera = level ? level->FollowCamera.Get() : nullptr;
  cube.Camera = camera ? camera->Camera.Get() : nullptr;
  // The blackboard may be gone (the pet replaced) when the cube lands.
  cube.OnHit = [target = engine::Ref<PetBlackboard>(&board)] {
    if (PetBlackboard* live = target.Get()) live->AddEnergy(1, true);
  };
  EventCenter::Instance()->NoticeMessage(EventID::PickEnergyCube, cube);
}

// ---- FullEnergyAddCounter ----

void FullEnergyAddCounter::HandleEvent(EventID eventId, const std::any& data) {
  // Both notices carry the blackboard whose gauge changed. That named gauge is tested and emptied,
  // while the charge goes to this behaviour's own blackboard.
  PetBlackboard* named = nullptr;
  if (eventId == EventID::OnEnergyChanged) {
    if (const auto* m = DataAs<OnEnergyChangedMessage>(data)) named = m->Blackboard;
  } else if (eventId == EventID::OnEnergyPickFull) {
    if (const auto* m = DataAs<OnEnergyPickFullMessage>(data)) named = m->Blackboard;
  }
  // The conversion's own notice of the emptied gauge is not a full gauge once more: with a
  // total of 0 an empty gauge is full too, and would convert again without end.
  if (converting_ || !named || !Blackboard || named->Energy < named->TotalEnergy) return;
  // At the most charges nothing is converted and the gauge stays full. After a charge is spent,
  // the next pick on the full gauge raises OnEnergyPickFull and the conversion happens then.
  if (Blackboard->ResidueCount < Blackboard->TotalResidueCount) {
    converting_ = true;
    named->SetEnergy(0, true);
    converting_ = false;
    Blackboard->AddResidueCount(1, true);
  }
}

// ---- Shield ----

void ShieldPoolObject::OnRemapAfterClone(const engine::CloneMap& map) {
  // The copy constructor leaves a clone pointing at the template's effects. Mapping them to the
  // cloned ones makes the bubble play its own effects instead of the template's.
  ShieldFx = map.Map(ShieldFx);
  ShieldBrokenFx = map.Map(ShieldBrokenFx);
}

void Shield::OnInitialize(PetBlackboard* blackboard) {
  Pet* pet = OwnerPet();
  engine::SceneObject* source = pet ? pet->Shield.Get() : nullptr;
  // An existing bubble is kept, so initialising again does not make a second one.
  if (source && !ShieldPoolObject) {
    engine::SceneObject* copy = GetEngine().Clone(*source);
    // Inside Shield the name ShieldPoolObject means the member, which is why the type is written
    // with its namespace here and below.
    ShieldPoolObject = copy->Get<Korvane::ShieldPoolObject>();
    if (!ShieldPoolObject) engine::Log::Warning("pet shield: the shield template has no ShieldPoolObject");
  } else if (!source) {
    engine::Log::Warning("pet shield: the pet has no shield template; the bubble is not seen");
  }
  // Neither effect may show before the first full gauge, so both are stopped and emptied whether
  // the bubble is new or kept from before.
  if (Korvane::ShieldPoolObject* bubble = ShieldPoolObject.Get()) {
    StopAndClear(bubble->ShieldBrokenFx.Get());
    StopAndClear(bubble->ShieldFx.Get());
  }
  if (blackboard) blackboard->InitializeEnergy(Argument(*blackboard, 1), 0, true);
  Controller = ControllerOf(pet);
}

void Shield::HandleEvent(EventID eventId, const std::any& data) {
  switch (eventId) {
    case EventID::OnEnergyChanged:
      if (const auto* m = DataAs<OnEnergyChangedMessage>(data); m && m->Blackboard) TryOpenShield(*m->Blackboard);
      return;
    case EventID::OnEnergyPickFull:
      if (const auto* m = DataAs<OnEnergyPickFullMessage>(data); m && m->Blackboard) TryOpenShield(*m->Blackboard);
      return;
    // The message travels as a shared pointer, so clearing Allow here changes the object the
    // sender holds. A copy inside the any could not carry the veto back.
    case EventID::BeforeTriggerDamagePlayer:
      if (const auto* m = DataAs<std::shared_ptr<BeforeEventMessage>>(data); m && *m) BeforeTriggerDamagePlayer(**m);
      return;
    case EventID::OnFollowTimeChanged:
      Follow();
      return;
    default:
      return;
  }
}

// Raising the bubble does not spend the gauge; it stays full until the bubble bursts. Further
// full-gauge notices arrive in that time, and IsActiveShield makes them do nothing. With a total
// of 5, energy 4 does nothing and 5 raises it.
void Shield::TryOpenShield(PetBlackboard& blackboard) {
  if (IsActiveShield || blackboard.Energy < blackboard.TotalEnergy) return;
  WorldCache* level = Level();
  ActiveShield(level ? level->Moto.Get() : nullptr);
}

void Shield::ActiveShield(Moto* followMotor) {
  EventCenter::Instance()->Notice(EventID::OnPetSpell);
  if (const Pet* pet = OwnerPet()) RestartFx(pet->SpellFx.Get());
  PlaySkill(Controller);
  Korvane::ShieldPoolObject* bubble = ShieldPoolObject.Get();
  WorldCache* level = Level();
  if (bubble)
    if (Character* carrier = level ? level->Character.Get() : nullptr)
      bubble->GetTransform().SetParent(&carrier->GetTransform(), true);
  // Set even when there is no bubble object: the protection depends on this flag, not on the
  // visible effect.
  IsActiveShield = true;
  // Follow does nothing without FollowMotor, so it is set first. Following before the effect
  // starts puts the bubble's first particles at the motorbike and not at its previous place.
  FollowMotor = followMotor;
  Follow();
  if (bubble && bubble->ShieldFx) bubble->ShieldFx->Play(true);
  PlaySound(SoundNames::sfx_shoot_bubble);
}

void Shield::BeforeTriggerDamagePlayer(BeforeEventMessage& message) {
  // A hit that another listener has already cancelled does not cost the bubble.
  if (!message.Allow || !IsActiveShield) return;
  message.Allow = false;
  BrokenShield();
}

void Shield::BrokenShield() {
  // The flag falls before the gauge is emptied, because SetEnergy's notice can come straight back
  // to TryOpenShield. With a total above 0, the emptied gauge does not raise the bubble again.
  IsActiveShield = false;
  if (Korvane::ShieldPoolObject* bubble = ShieldPoolObject.Get()) {
    StopAndClear(bubble->ShieldFx.Get());
    if (bubble->ShieldBrokenFx) bubble->ShieldBrokenFx->Play(true);
  }
  if (Blackboard) Blackboard->SetEnergy(0, true);
  PlaySound(SoundNames::sfx_explo_bubble);
}

void Shield::Follow() {
  // FollowMotor is kept after a burst, so the burst effect still moves along with the motorbike.
  Moto* moto = FollowMotor.Get();
  Korvane::ShieldPoolObject* bubble = ShieldPoolObject.Get();
  if (!moto || !bubble) return;
  const engine::Transform& bike = moto->GetTransform();
  const engine::Transform* parent = bike.Parent();
  bubble->GetTransform().SetPosition(bike.Position() + bike.Forward() * moto->RenderCenterForwardOffset);
  // The parent's rotation leaves out the motorbike's own local turn, so the bubble does not tilt
  // with it. The motorbike's world rotation is the fallback when it has no parent.
  bubble->GetTransform().SetRotation(parent ? parent->Rotation() : bike.Rotation());
}

// ---- AttackObstacle ----

float AttackObstacle::CheckDistance() const {
  // 1.2 s of travel.
  return IsLoopScene() ? 1.2f : static_cast<float>(GameConfig::SpeedRate) * 1.2f;
}

bool AttackObstacle::IsLoopScene() const {
  const WorldCache* level = Level();
  return level && level->LoadSceneType == LoadSceneType::LoopScene;
}

float AttackObstacle::KeyOf(const ToneObstaclePoolObject& obstacle) const {
  // ToneTime is in milliseconds and keys are in seconds: 12500 gives 12.5. Every key, and AimKey
  // as well, must use the same measure for the scene, or the differences taken in Step mean
  // nothing.
  return IsLoopScene() ? obstacle.ToneTime / 1000.f : obstacle.GetTransform().Position().z;
}

float AttackObstacle::KeyOf(const LandMinePoolObject& mine) const {
  // A mine leaves the road LiftTime after the song time of its place.
  return IsLoopScene() ? mine.DeadTime - GameConfig::BossLandMineAttackConfig::LiftTime
                       : mine.GetTransform().Position().z;
}

float AttackObstacle::AimKey() const {
  const WorldCache* level = Level();
  // The time is held at 0 or above, since the follow time can lie before the start: -2 s plus 0.8
  // s would be -1.2 s and becomes 0, while 10 s gives 10.8 s. In a normal scene that time is then
  // turned into the road's z.
  const float t = std::max(0.f, (level ? BossStage::FollowTime(*level) : 0.f) + KillEarlyTime);
  if (IsLoopScene()) return t;
  const RoadSampleData* road = level ? BossStage::Road(*level) : nullptr;
  return road ? road->SamplePosition(t).z : 0.f;
}

namespace {

template <typename T>
void InsertSorted(std::vector<AttackObstacle::Target<T>>& list, T* object, float key) {
  // The upper bound puts an equal key behind those already listed, so of two targets at the same
  // place the earlier one is shot first. The key is stored at insertion and not recalculated, so
  // the order assumes that targets stay where they were placed.
  auto at = std::upper_bound(list.begin(), list.end(), key,
                             [](float k, const AttackObstacle::Target<T>& t) { return k < t.Key; });
  list.insert(at, AttackObstacle::Target<T>{engine::Ref<T>(object), key});
}

template <typename T>
void Erase(std::vector<AttackObstacle::Target<T>>& list, const T* object) {
  // Entries whose object has been released are dropped along with the one asked for, so a removal
  // also tidies the list.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [object](const AttackObstacle::Target<T>& t) {
                              return t.Object.Get() == object || !t.Object.Get();
                            }),
             list.end());
}

}  // namespace

void AttackObstacle::AddObstacle(ToneObstaclePoolObject* obstacle) {
  if (!obstacle) return;
  // An obstacle can arrive both from the queued ones at initialisation and from its appear event.
  // A second entry would cost another charge for the same target.
  for (const auto& known : Obstacles)
    if (known.Object.Get() == obstacle) return;
  InsertSorted(Obstacles, obstacle, KeyOf(*obstacle));
}

void AttackObstacle::RemoveObstacle(ToneObstaclePoolObject* obstacle) { Erase(Obstacles, obstacle); }

void AttackObstacle::AddLandMine(LandMinePoolObject* mine) {
  if (mine) InsertSorted(LandMines, mine, KeyOf(*mine));
}

void AttackObstacle::RemoveLandMine(LandMinePoolObject* mine) { Erase(LandMines, mine); }

void AttackObstacle::OnInitialize(PetBlackboard* blackboard) {
  Pet* pet = OwnerPet();
  Obstacles.reserve(kReserved);
  LandMines.reserve(kReserved);
  // The pool is built once and kept if the behaviour is initialised again.
  if (pet && !BulletPool)
    BulletPool = BuildBulletPool(*pet, PetTexts::BulletPoolName, kPreload, [](StandardBulletPoolObject& bullet) {
      bullet.Configure(ControlPointFactor, MaxControlPointDistance, 5.f,
                       StandardBulletPoolObject::ControlPointDirType::UpR90);
    });
  Controller = ControllerOf(pet);
  if (blackboard) {
    blackboard->InitializeEnergy(Argument(*blackboard, 1), 0, true);
    blackboard->InitializeResidueCount(Argument(*blackboard, 2), 0, true);
  }
  // The obstacles spawned before the pet listened.
  if (const auto& queued = PetServices::Current().QueuedObstacles)
    queued([this](ToneObstaclePoolObject& obstacle) { AddObstacle(&obstacle); });
}

void AttackObstacle::HandleEvent(EventID eventId, const std::any& data) {
  switch (eventId) {
    case EventID::OnObstacleAppear:
      if (const auto* m = DataAs<OnObstacleAppearMessage>(data)) AddObstacle(m->Obstacle);
      return;
    case EventID::OnObstacleDisappear:
      if (const auto* m = DataAs<OnObstacleDisappearMessage>(data)) RemoveObstacle(m->Obstacle);
      return;
    case EventID::OnLandMineAppear:
      if (const auto* m = DataAs<OnLandMineAppearMessage>(data)) AddLandMine(m->LandMine);
      return;
    case EventID::OnLandMineDisappear:
      if (const auto* m = DataAs<OnLandMineDisappearMessage>(data)) RemoveLandMine(m->LandMine);
      return;
    case EventID::OnStartGame:
      // Targets are collected before the game starts too; this flag just holds back the shooting.
      GameStartFlag = true;
      return;
    default:
      return;
  }
}

void AttackObstacle::OnBehaviourUpdate() {
  if (GameStartFlag) Step();
}

void AttackObstacle::Step() {
  const float aim = AimKey();
  // Without a charge nothing is pruned either, so the lists may hold passed or spent targets until
  // a charge comes. That is why the pruning below runs before the front entries are read.
  if (!Blackboard || Blackboard->ResidueCount <= 0) return;
  // Going backwards, an erase moves just the entries already visited, so no index is skipped.
  for (size_t i = Obstacles.size(); i-- > 0;) {
    const ToneObstaclePoolObject* o = Obstacles[i].Object.Get();
    if (!o || !o->IsActive || Obstacles[i].Key < aim) Obstacles.erase(Obstacles.begin() + static_cast<long>(i));
  }
  for (size_t i = LandMines.size(); i-- > 0;) {
    const LandMinePoolObject* m = LandMines[i].Object.Get();
    if (!m || m->IsExplo || LandMines[i].Key < aim) LandMines.erase(LandMines.begin() + static_cast<long>(i));
  }
  // The lists ascend by key, so the front is the nearest target: if it is too far, so are those
  // behind it. With aim 100 and reach 84, a key of 90 was pruned above, 150 is 50 ahead and can be
  // shot, and 200 is 100 ahead and has to wait.
  const float reach = CheckDistance();
  const auto within = [aim, reach](float key) {
    const float d = key - aim;
    return d > 0.f && d < reach;
  };
  const bool obstacle = !Obstacles.empty() && within(Obstacles.front().Key);
  const bool mine = !LandMines.empty() && within(LandMines.front().Key);
  if (!obstacle && !mine) return;
  // Equal distances shoot the mine: it would explode under the rider.
  const bool shootObstacle = obstacle && (!mine || Obstacles.front().Key < LandMines.front().Key);
  Blackboard->AddResidueCount(-1, true);
  if (shootObstacle) {
    ToneObstaclePoolObject* target = Obstacles.front().Object.Get();
    // Taken off the list as the bullet leaves. The target remains active during the flight, and
    // the next frame would otherwise spend another charge on it.
    Obstacles.erase(Obstacles.begin());
    Kill(target);
  } else {
    LandMinePoolObject* target = LandMines.front().Object.Get();
    LandMines.erase(LandMines.begin());
    Kill(target);
  }
}

void AttackObstacle::Launch(const engine::Transform& target, StandardBulletPoolObject::HitCallback hit) {
  EventCenter::Instance()->Notice(EventID::OnPetSpell);
  PlaySkill(Controller);
  const Pet* pet = OwnerPet();
  if (pet) RestartFx(pet->SpellFx.Get());
  Halden::MonoPool* pool = BulletPool.Get();
  auto* bullet = pool ? pool->GetObjectFromPool<StandardBulletPoolObject>() : nullptr;
  PlaySound(SoundNames::sfx_shoot_rocket);
  // Without a bullet the shot lands at once.
  if (!bullet) {
    hit({});
    return;
  }
  // A pooled bullet may still hang under an earlier parent. It is freed first, then placed in
  // world space at the carrier before Shoot gives it its real start and target.
  bullet->GetTransform().SetParent(nullptr, true);
  const WorldCache* level = Level();
  if (const engine::Transform* carrier = level ? BossStage::CarrierNode(*level) : nullptr)
    bullet->GetTransform().SetPositionAndRotation(carrier->Position(), carrier->Rotation());
  const engine::SceneObject* from = pet ? pet->ShootPoint.Get() : nullptr;
  bullet->Shoot(from ? from->GetTransform() : GetTransform(), target, KillEarlyTime, std::move(hit));
}

void AttackObstacle::Kill(ToneObstaclePoolObject* obstacle) {
  if (!obstacle) return;
  // The callbacks hold one reference: small enough to be kept without an allocation.
  Launch(obstacle->GetTransform(), [target = engine::Ref<ToneObstaclePoolObject>(obstacle)](const OnBulletTriggerHitData&) {
    // The obstacle can be released or become inactive while the bullet flies, so both are tested
    // on arrival; the charge stays spent in either case.
    if (ToneObstaclePoolObject* o = target.Get(); o && o->IsActive) o->BreakLight();
  });
}

void AttackObstacle::Kill(LandMinePoolObject* mine) {
  if (!mine) return;
  Launch(mine->GetTransform(), [target = engine::Ref<LandMinePoolObject>(mine)](const OnBulletTriggerHitData&) {
    // A mine that exploded during the flight is left alone, so it does not end twice.
    if (LandMinePoolObject* m = target.Get(); m && !m->IsExplo) m->ShotDown();
  });
}

// ---- AttackTone ----

void AttackTone::OnInitialize(PetBlackboard* blackboard) {
  Pet* pet = OwnerPet();
  engine::ParticleSystem* spell = pet ? pet->SpellFx.Get() : nullptr;
  if (spell && !SpellFxPool) {
    // The pool copies the object that holds the pet's spell effect. Separate copies let tones
    // rescued in quick succession show overlapping effects, where restarting the one effect would
    // cut the last one short.
    engine::Ref<engine::SceneObject> source(&spell->Owner());
    Halden::MonoPool* pool = Halden::MonoPool::BuildPool(
        [source]() -> Halden::IMonoPoolObject* {
          engine::SceneObject* live = source.Get();
          if (!live) throw engine::DeadObjectError("the pet's spell effect was released");
          engine::SceneObject* copy = live->GetEngine().Clone(*live);
          // The component that ties a copy to the pool and limits its life is added to each copy
          // here, as the template is a plain effect object.
          auto* fx = copy->Add<SimpleFXObject>();
          fx->Setup(kSpellLifetime, copy->Get<engine::ParticleSystem>());
          return fx;
        },
        false, std::string(PetTexts::SpellFxPoolName));
    pool->PreLoad(kPreload);
    SpellFxPool = pool;
  }
  if (blackboard) {
    // The total and the starting count are the same number, so this pet begins with its charges
    // full, unlike the pets that begin at 0 and have to collect.
    const int32_t charges = Argument(*blackboard, 1);
    blackboard->InitializeResidueCount(charges, charges, true);
  }
  Controller = ControllerOf(pet);
}

void AttackTone::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId != EventID::BeforeLightToneOnMiss || !Blackboard || Blackboard->ResidueCount <= 0) return;
  const auto* msg = DataAs<BeforeLightToneOnMissDataMessage>(data);
  // Checked before anything is spent: without the miss data there is nothing to convert, and the
  // charge must be kept.
  if (!msg || !msg->MissData) return;
  LightToneMissData& miss = *msg->MissData;
  EventCenter::Instance()->Notice(EventID::OnPetSpell);
  // The pet turns to the tone before the shoot point is read below, so a shoot point beneath the
  // pet carries the new direction. A tone without a pick position just skips the turn and is still
  // converted.
  if (const auto* tone = dynamic_cast<const IPickPoint*>(miss.Tone)) GetTransform().LookAt(tone->GetPickPosition());
  PlaySkill(Controller);
  // Written through the pointer into the sender's data, which is how the code that raised the
  // notice learns that the miss is now a pick.
  miss.ConvertToPick = true;
  Blackboard->AddResidueCount(-1, true);
  Halden::MonoPool* pool = SpellFxPool.Get();
  if (auto* fx = pool ? pool->GetObjectFromPool<SimpleFXObject>() : nullptr) {
    const WorldCache* level = Level();
    // Hung under the carrier so that the effect travels with the ride. The world position is set
    // after the parent, at the pet's shoot point, or at the pet itself when it has none.
    if (engine::Transform* carrier = level ? BossStage::CarrierNode(*level) : nullptr)
      fx->GetTransform().SetParent(carrier, true);
    const Pet* pet = OwnerPet();
    const engine::SceneObject* point = pet ? pet->ShootPoint.Get() : nullptr;
    const engine::Transform& at = point ? point->GetTransform() : GetTransform();
    fx->GetTransform().SetPositionAndRotation(at.Position(), at.Rotation());
    fx->Play(true);
  }
  PlaySound(SoundNames::sfx_shoot_energy);
}

// ---- ChargeAttack ----

void ChargeAttack::OnInitialize(PetBlackboard* blackboard) {
  Pet* pet = OwnerPet();
  if (pet && !Pool) Pool = BuildBulletPool(*pet, PetTexts::ChargeBulletPoolName, kPreload, nullptr);
  Controller = ControllerOf(pet);
  if (blackboard) blackboard->InitializeEnergy(Argument(*blackboard, 1), 0, true);
}

void ChargeAttack::HandleEvent(EventID eventId, const std::any&) {
  if (eventId != EventID::OnEnergyChanged && eventId != EventID::OnEnergyPickFull) return;
  // The shot's own emptying of the gauge fires nothing (a total of 0 would fire without end).
  if (firing_ || !Blackboard || Blackboard->Energy < Blackboard->TotalEnergy) return;
  WorldCache* level = Level();
  Boss* boss = level ? level->Boss.Get() : nullptr;
  // With no living boss on stage the handler leaves the gauge full and spends nothing. A later
  // OnEnergyPickFull, raised by a pick on the full gauge, tries again once the boss has appeared.
  if (!boss || !boss->Blackboard || !boss->Blackboard->IsAppear || !boss->Blackboard->IsAlive()) return;
  EventCenter::Instance()->Notice(EventID::OnPetSpell);
  PlaySkill(Controller);
  Halden::MonoPool* pool = Pool.Get();
  auto* bullet = pool ? pool->GetObjectFromPool<StandardBulletPoolObject>() : nullptr;
  PlaySound(SoundNames::sfx_shoot_rocket);
  // The callback holds a reference to the level and nothing of this behaviour, so a shot can still
  // land after the pet is replaced, and does nothing if the level is gone.
  engine::Ref<WorldCache> ride(level);
  const auto hit = [ride](const OnBulletTriggerHitData&) { OnShotArrived(ride.Get()); };
  if (bullet) {
    bullet->TriggerRange = kTriggerRange;
    // The bullet starts at the carrier's origin with no turn of its own and stays its child,
    // unlike the AttackObstacle bullets, which fly without a parent.
    if (engine::Transform* carrier = BossStage::CarrierNode(*level)) {
      bullet->GetTransform().SetParent(carrier, false);
      bullet->GetTransform().SetLocalPositionAndRotation(engine::Vec3(0.f), engine::Quat(1.f, 0.f, 0.f, 0.f));
    }
    const Pet* pet = OwnerPet();
    const engine::SceneObject* from = pet ? pet->ShootPoint.Get() : nullptr;
    const engine::SceneObject* to = boss->BodyCenter.Get();
    bullet->Shoot(from ? from->GetTransform() : GetTransform(), to ? to->GetTransform() : boss->GetTransform(), kFlight,
                  hit);
  }
  // The gauge empties as the shot leaves: a boss that leaves meanwhile keeps its hit points.
  firing_ = true;
  Blackboard->SetEnergy(0, true);
  firing_ = false;
  // Without a bullet the hit lands at once, but after the gauge is emptied, which keeps the same
  // order as a real flight: energy first, then damage.
  if (!bullet) hit({});
}

void ChargeAttack::OnShotArrived(WorldCache* level) {
  // The boss is looked up afresh instead of being carried by the shot, so the hit applies to the
  // boss on stage at arrival. One that has left or died in the meantime takes no damage and causes
  // no shake or sound.
  Boss* boss = level ? level->Boss.Get() : nullptr;
  BossBlackboard* board = boss ? boss->Blackboard : nullptr;
  if (!board || !board->IsAppear || !board->IsAlive()) return;
  EventCenter::Instance()->Notice(EventID::ShakeCamera,
                                  ShakeCameraData({0.06f, 0.06f, 0.06f}, {0.5f, 0.5f, 0.5f}, 1.5f));
  board->SetHp(board->Hp() - 1);
  PlaySound(SoundNames::sfx_explo_rocket);
}

}  // namespace Korvane
