// The pets on their own: the build's table checks and attach order, the blackboard's clamps and
// notices, energy and charges, the shield's veto, the obstacle attack's choice of target, the
// tone save, the boss shot, and the recommendation widget.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/tables/table_helper.h"
#include "data/save/save_data.h"
#include "data/save/save_storage.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "framework/events/event_center.h"
#include "gameplay/actors/event_messages.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/bosses/land_mine_attack.h"
#include "gameplay/level/level_messages.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/pets/pet.h"
#include "gameplay/pets/pet_behaviours.h"
#include "gameplay/pets/pet_messages.h"
#include "gameplay/pets/recommand_pet_component.h"
#include "gameplay/tones/tone_interfaces.h"
#include "gameplay/tones/tone_pool_object.h"
#include "tests/data/save_test_support.h"
#include "tests/gameplay/actors_test_support.h"
#include "tests/gameplay/ui_stub_support.h"

namespace {

using actors_test::ActorsTest;
using actors_test::EventLog;
using Halden::EventID;
using namespace Korvane;

// Skill rows of the bundled tables.
constexpr int32_t kBubbleLv1 = 4;    // Shield, Arg1 40
constexpr int32_t kCrusherLv1 = 7;   // AttackObstacle, Arg1 20, Arg2 1
constexpr int32_t kCrusherLv3 = 9;   // AttackObstacle, Arg1 12, Arg2 3
constexpr int32_t kEchoLv1 = 10;     // AttackTone, Arg1 1
constexpr int32_t kBoltLv1 = 1;      // ChargeAttack, Arg1 30

// Shared fixture for the pet tests: it keeps a bare WorldCache in the scene and builds pets by
// hand, without the tables' build plan. A test fills in just the cache fields its behaviours need
// (Character, Moto, Boss, LoadSceneType), and the rest stay as the cache was created.
class PetsTest : public ActorsTest {
 protected:
  // The base set-up runs first because the cache is a component of an object in its engine.
  // PetServices::Current() is state shared by the whole process, so it is blanked here as well as
  // in TearDown; a hook left by another test would otherwise answer for this one.
  void SetUp() override {
    ActorsTest::SetUp();
    PetServices::Current() = {};
    cache_ = Eng().CreateObject("WorldCache")->Add<WorldCache>();
  }
  // Runs in the reverse order of SetUp. Some tests install hooks that capture their own locals by
  // reference, and those locals are gone by now, so the hooks are dropped before the engine and
  // its objects are torn down.
  void TearDown() override {
    PetServices::Current() = {};
    ActorsTest::TearDown();
  }

  // A pet object with a blackboard on the skill row; behaviours attached in the order given,
  // each initialised and enabled.
  template <typename... Behaviours>
  Pet* MakePet(int32_t skillId) {
    engine::SceneObject* root = Eng().CreateObject("TestPet");
    root->Add<PetBlackboard>();
    Pet* pet = root->Add<Pet>();
    pet->Initialize();
    pet->Cache = cache_;
    // The skill row has to be known before the behaviours are brought up, because they take their
    // numbers from it: with kBubbleLv1 and Shield, the blackboard's total energy reads 40, the
    // row's Arg1, as soon as MakePet returns.
    pet->Blackboard->SkillId = skillId;
    (pet->AttachBehaviour<Behaviours>(), ...);
    // The comma fold above attaches from left to right, so the template arguments give the slot
    // order, and an empty list is valid and gives a pet with a blackboard alone. Initialising and
    // enabling come after the last attach, once the whole set is on the pet.
    pet->InitializeBehaviour();
    pet->EnableBehaviour();
    return pet;
  }

  // Listeners unwrap the payload with std::any_cast, which matches the exact type. A message that
  // travels as a shared_ptr must therefore be wrapped as that shared_ptr, not as the struct it
  // points to.
  static void Notice(EventID id, const std::any& data = {}) { Halden::EventCenter::Instance()->Notice(id, data); }

  // A picked tone at a point.
  struct PickPoint : IPickPoint {
    // The fixed point is distinct on each axis, so a swapped or dropped coordinate shows up where
    // the cube message is compared with it. The message carries the address of point_, which is a
    // fixture member so that it outlives the notice.
    engine::Vec3 GetPickPosition() const override { return {1.f, 2.f, 3.f}; }
  } point_;
  void Pick() { Notice(EventID::OnPickToneSuccess, std::any(OnPickToneSuccessMessage{&point_})); }

  WorldCache* cache_ = nullptr;
};

// ---- The build ----

TEST_F(PetsTest, ABuildResolvesTheSkillOfTheLevelAndItsBehavioursInSlotOrder) {
  // One build to try. A null edit means the bundled tables as they are, and an empty behaviours
  // list sends the case down the error branch, where error is searched for inside the exception's
  // text.
  struct Case {
    const char* what;
    std::function<void(engine::OrderedJson&)> edit;
    int32_t pet, level;
    std::vector<std::string> behaviours;  // empty: an error
    std::string error;                    // a part of its message
  };
  // Returns an edit that overwrites one slot of the proto row with the given name. The inner
  // lambda copies the three pointers, which is enough because string literals live for the whole
  // program.
  const auto proto = [](const char* name, const char* slot, const char* value) {
    return [=](engine::OrderedJson& doc) {
      for (auto& row : doc["proto"]["Data"])
        if (row["Name"] == name) row[slot] = value;
    };
  };
  const auto skillArg = [](const char* name, const char* slot, const char* value) {
    return [=](engine::OrderedJson& doc) {
      for (auto& row : doc["petSkill"]["Data"])
        if (row["Name"] == name) row[slot] = value;
    };
  };
  const std::vector<Case> cases = {
      {"the shield, slot 4 empty", nullptr, 1002, 1, {"CollectEnergy", "Shield", "PetAnimatorController"}, ""},
      {"slots 3 and 4 empty", proto("Shield", "Behaviour3", "None"), 1002, 2, {"CollectEnergy", "Shield"}, ""},
      {"all four", nullptr, 1003, 3, {"CollectEnergy", "FullEnergyAddCounter", "AttackObstacle", "PetAnimatorController"}, ""},
      {"an unowned pet: level 0", nullptr, 1004, 0, {}, "pet 1004 (Echo) at level 0: its skills cover levels 1 to 3"},
      {"past the last skill", nullptr, 1001, 4, {}, "at level 4"},
      {"an argument that is no number", skillArg("Crusher_Lv1", "Arg2", "two"), 1003, 1, {},
       "Arg2 \"two\" is not a whole number (AttackObstacle reads it)"},
      {"an argument no behaviour reads", skillArg("Bubble_Lv1", "Arg2", "x"), 1002, 1,
       {"CollectEnergy", "Shield", "PetAnimatorController"}, ""},
  };
  // The tables are loaded afresh for each case, edited or not, so no edit reaches the next one.
  // Without that, the Shield row whose Behaviour3 was set to None would still be in force in the
  // cases after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.edit) save_test::SaveTest::LoadEditedTables(c.edit);
    else gameplay_test::LoadTables();
    if (c.behaviours.empty()) {
      // Plan gets two numbers and no scene object, so a bad level or argument is found before
      // anything is attached. ADD_FAILURE records the miss and lets the remaining cases run, where
      // FAIL would leave the test.
      try {
        (void)PetBuilder::Plan(c.pet, c.level);
        ADD_FAILURE() << "built";
      } catch (const PetBuildError& e) {
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      }
      continue;
    }
    const PetBuildPlan plan = PetBuilder::Plan(c.pet, c.level);
    Pet* pet = PetBuilder::Assemble(*Eng().CreateObject("Copy"), plan, c.pet, c.level);
    std::vector<std::string> attached;
    for (PetBehaviour* b : pet->BehaviourOrder()) attached.emplace_back(b->BehaviourName());
    EXPECT_EQ(attached, c.behaviours);
    EXPECT_EQ(pet->Blackboard->SkillId, plan.Skill->Id);
    EXPECT_EQ(pet->Blackboard->PetId, c.pet);
    // Assemble stops at attaching. A listener here would mean a behaviour already reacts to events
    // before its pet has been initialised and enabled.
    for (PetBehaviour* b : pet->BehaviourOrder()) EXPECT_EQ(b->Listener(), nullptr) << "attached, not initialised";
  }
}

// Covers both ways to an unknown id: through a table row that Plan reads, and straight through
// Bindings. Attaching a class a second time hands back the first instance; the component count on
// the object is checked too, since an equal pointer alone would not rule out a stray second
// component.
TEST_F(PetsTest, AnUnknownBehaviourIdFailsNamingItAndAClassIsAttachedOnce) {
  save_test::SaveTest::LoadEditedTables([](engine::OrderedJson& doc) {
    for (auto& row : doc["petBehaviour"]["Data"])
      if (row["Name"] == "ResetRota") row["BehaviourId"] = "Spin";
  });
  try {
    (void)PetBuilder::Plan(1001, 1);
    FAIL() << "built";
  } catch (const PetBuildError& e) {
    EXPECT_NE(std::string(e.what()).find("no pet behaviour is bound to the id Spin"), std::string::npos) << e.what();
  }
  engine::SceneObject* o = Eng().CreateObject("Pet");
  Pet* pet = o->Add<Pet>();
  pet->Initialize();
  EXPECT_THROW(Bindings::AttachBehaviour("Spin", *pet), PetBuildError);
  PetBehaviour* first = Bindings::AttachBehaviour("Shield", *pet);
  EXPECT_EQ(Bindings::AttachBehaviour("Shield", *pet), first);
  EXPECT_EQ(o->GetAllInChildren<Shield>(true).size(), 1u);
  EXPECT_EQ(pet->Behaviours().count("Shield"), 1u) << "keyed by class name";
  // A behaviour that was not attached is reported by an exception, so the caller gets no null to
  // test for.
  EXPECT_THROW((void)pet->GetBehaviour("AttackTone"), PetBuildError);
}

// ---- The blackboard ----

TEST_F(PetsTest, SettersClampAndAlwaysNoticeSynchronously) {
  // With no behaviours attached nothing reacts to the notices, so the values and log entries come
  // from the blackboard alone. No frame is stepped either: each entry must be there when the
  // setter returns.
  Pet* pet = MakePet<>(kBubbleLv1);
  PetBlackboard& b = *pet->Blackboard;
  EventLog& log = Log({EventID::OnEnergyChanged, EventID::OnTotalEnergyChanged});
  b.InitializeEnergy(10, 8, true);
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[0].id, EventID::OnTotalEnergyChanged) << "the total first";
  log.Clear();
  // Energy is 8 of 10, so adding 5 is cut to 10. The message reports the change that took place,
  // 2, and not the 5 asked for.
  b.AddEnergy(5, true);
  ASSERT_EQ(log.entries.size(), 1u);
  const auto m = std::any_cast<OnEnergyChangedMessage>(log.entries[0].data);
  EXPECT_EQ(b.Energy, 10);
  EXPECT_EQ(m.Modify, 2);
  EXPECT_EQ(m.Before, 8);
  b.SetEnergy(-4, true);
  EXPECT_EQ(b.Energy, 0);
  log.Clear();
  b.SetEnergy(0, true);
  ASSERT_EQ(log.entries.size(), 1u) << "no change still notices";
  EXPECT_EQ(std::any_cast<OnEnergyChangedMessage>(log.entries[0].data).Modify, 0);
  b.SetEnergy(6, true);
  b.SetTotalEnergy(3, true);
  EXPECT_EQ(b.Energy, 6) << "a total leaves the current value";
  // The first argument is the most charges and the second the count, so a count of 5 is cut to 2.
  b.InitializeResidueCount(2, 5, false);
  EXPECT_EQ(b.ResidueCount, 2);
}

// ---- Energy ----

TEST_F(PetsTest, EnergyArrivesWhenTheCubeLandsAndAFullGaugeTakesNoCube) {
  Pet* pet = MakePet<CollectEnergy, Shield>(kBubbleLv1);
  PetBlackboard& b = *pet->Blackboard;
  // Replaces the total of 40 that Shield took from its row, so that two cubes fill the gauge.
  b.InitializeEnergy(2, 0, false);
  EventLog& log = Log({EventID::PickEnergyCube, EventID::OnEnergyPickFull});
  Pick();
  ASSERT_EQ(log.Count(EventID::PickEnergyCube), 1u);
  EXPECT_EQ(b.Energy, 0) << "not before the cube lands";
  // The message is copied out of the log because its OnHit callback is used after the entry is
  // read. Calling OnHit stands for the cube's landing: energy goes 0, 1, 2 and then stays at 2.
  // Shield is attached, yet the full gauge is kept, since a raised shield gives up its energy when
  // it absorbs a hit and not before.
  const auto cube = std::any_cast<PickEnergyCubeMessage>(log.entries[0].data);
  EXPECT_EQ(cube.WorldPoint, engine::Vec3(1.f, 2.f, 3.f));
  cube.OnHit();
  cube.OnHit();
  cube.OnHit();  // a cube in flight when the gauge filled adds nothing beyond it
  EXPECT_EQ(b.Energy, 2);
  log.Clear();
  Pick();
  EXPECT_EQ(log.Count(EventID::PickEnergyCube), 0u);
  EXPECT_EQ(log.Count(EventID::OnEnergyPickFull), 1u);
}

TEST_F(PetsTest, AFullGaugeBecomesOneChargeWhileBelowTheMost) {
  // A total of 0 (no behaviour sets one): every pick is a full gauge and one charge.
  Pet* pet = MakePet<CollectEnergy, FullEnergyAddCounter>(kCrusherLv1);
  PetBlackboard& b = *pet->Blackboard;
  b.InitializeResidueCount(3, 0, false);
  EventLog& log = Log({EventID::PickEnergyCube});
  // With a total of 0 the gauge counts as full from the start, so each pick skips the cube and
  // goes straight to a charge. Five picks give 1, 2, 3 and then stay at the most, 3.
  for (int i = 0; i < 5; ++i) Pick();
  EXPECT_EQ(b.ResidueCount, 3);
  EXPECT_EQ(log.Count(EventID::PickEnergyCube), 0u);

  // With a gauge of 3: the third landed cube fills it, and it drops to 0 with one more charge.
  b.InitializeEnergy(3, 0, false);
  b.SetResidueCount(0, false);
  // The energy must be added with its notice on, because the notice is what tells the other
  // behaviour that the gauge has filled. The steps are 1, 2, then 3, which turns into 0 energy and
  // one charge.
  for (int i = 0; i < 3; ++i) b.AddEnergy(1, true);
  EXPECT_EQ(b.Energy, 0);
  EXPECT_EQ(b.ResidueCount, 1);
  // At the most charges the gauge stays full until a charge is spent and a tone is picked.
  b.SetResidueCount(3, false);
  for (int i = 0; i < 3; ++i) b.AddEnergy(1, true);
  EXPECT_EQ(b.Energy, 3);
  // Spending a charge brings the count from 3 to 2 but does not convert the waiting gauge by
  // itself. The pick that follows does: energy 3 becomes 0 and the count returns to 3.
  b.AddResidueCount(-1, true);
  EXPECT_EQ(b.Energy, 3);
  Pick();
  EXPECT_EQ(b.Energy, 0);
  EXPECT_EQ(b.ResidueCount, 3);
}

// ---- The shield ----

TEST_F(PetsTest, TheShieldCancelsTheFirstOfTwoHitsAndLeavesAVetoedOneAlone) {
  // Energy 40 raises the shield and is kept while it is up; absorbing a hit drops the shield and
  // empties the gauge in the same notice.
  Pet* pet = MakePet<CollectEnergy, Shield>(kBubbleLv1);
  PetBlackboard& b = *pet->Blackboard;
  auto* shield = pet->GetBehaviour<Shield>();
  EXPECT_EQ(b.TotalEnergy, 40);
  EventLog& log = Log({EventID::OnPetSpell});
  b.SetEnergy(40, true);
  ASSERT_TRUE(shield->IsActiveShield);
  EXPECT_EQ(log.Count(EventID::OnPetSpell), 1u);

  // A damage notice asks before it acts: listeners answer by writing Allow through the shared
  // pointer, and the sender reads it afterwards. This one arrives already refused by someone else,
  // so the shield must not spend itself on it.
  auto vetoed = std::make_shared<BeforeEventMessage>();
  vetoed->Allow = false;
  Notice(EventID::BeforeTriggerDamagePlayer, std::any(vetoed));
  EXPECT_TRUE(shield->IsActiveShield);
  EXPECT_EQ(b.Energy, 40);

  auto first = std::make_shared<BeforeEventMessage>();
  auto second = std::make_shared<BeforeEventMessage>();
  // Both hits fall in the same frame, with no engine step between them. The first is refused and
  // uses the shield up, so the second finds no shield and stays allowed.
  Notice(EventID::BeforeTriggerDamagePlayer, std::any(first));
  Notice(EventID::BeforeTriggerDamagePlayer, std::any(second));
  EXPECT_FALSE(first->Allow);
  EXPECT_TRUE(second->Allow);
  EXPECT_FALSE(shield->IsActiveShield);
  EXPECT_EQ(b.Energy, 0);
}

TEST_F(PetsTest, TheBubbleRidesAtTheMotorbikesRenderCentreAlsoWhileItBursts) {
  Character* carrier = BuildCarrier(BuildRoad(20.f));
  Moto* moto = carrier->Moto.Get();
  moto->RenderCenterForwardOffset = 0.75f;
  cache_->Character = carrier;
  cache_->Moto = moto;
  engine::SceneObject* bubble = Eng().CreateTemplate("Bubble");
  bubble->Add<ShieldPoolObject>();
  engine::SceneObject* root = Eng().CreateObject("TestPet");
  root->Add<PetBlackboard>();
  Pet* pet = root->Add<Pet>();
  // The pet is put together by hand here because the bubble template has to be set before
  // initialisation, and MakePet leaves no gap between adding the Pet and initialising it.
  pet->Shield = bubble;
  pet->Initialize();
  pet->Cache = cache_;
  pet->Blackboard->SkillId = kBubbleLv1;
  auto* shield = pet->AttachBehaviour<Shield>();
  pet->InitializeBehaviour();
  pet->EnableBehaviour();
  ASSERT_NE(shield->ShieldPoolObject.Get(), nullptr) << "made from the template at initialisation";
  pet->Blackboard->SetEnergy(40, true);
  ASSERT_TRUE(shield->IsActiveShield);
  // Worked out anew from the motorbike's transform at each call, since both position and heading
  // change along the road. The 0.75 is the RenderCenterForwardOffset set above, and the two must
  // be changed together.
  const auto renderCentre = [moto] {
    const engine::Transform& t = moto->GetTransform();
    return t.Position() + t.Forward() * 0.75f;
  };
  carrier->StartMoving();
  // Runs 90 frames at 60 per second, 1.5 s in all. The hit at frame 45 takes the shield down, so
  // the second half checks that the bubble still follows while it bursts. Positions are compared
  // after the step, when both objects have moved for that frame.
  for (int frame = 0; frame < 90; ++frame) {
    if (frame == 45) Notice(EventID::BeforeTriggerDamagePlayer, std::any(std::make_shared<BeforeEventMessage>()));
    Eng().Step(1.0 / 60.0);
    const engine::Vec3 at = shield->ShieldPoolObject->GetTransform().Position();
    EXPECT_LT(glm::length(at - renderCentre()), 1e-3f) << "frame " << frame;
  }
  EXPECT_FALSE(shield->IsActiveShield);
  // Guards the loop against passing for nothing: with a carrier that never moved, a bubble that
  // does not follow would match as well.
  EXPECT_GT(carrier->FollowTime, 1.f);
}

// ---- The obstacle attack ----

class ObstacleAttackTest : public PetsTest {
 protected:
  // Makes an obstacle that can be aimed at in two ways: by depth through z, or by song time
  // through timeMs, which is in milliseconds while a mine's time is in seconds.
  ToneObstaclePoolObject* Obstacle(float z, float timeMs = 0.f) {
    auto* o = Eng().CreateObject("Obstacle")->Add<ToneObstaclePoolObject>();
    o->GetTransform().SetPosition({0.f, 0.f, z});
    o->ToneTime = timeMs;
    return o;
  }
  LandMinePoolObject* Mine(float z, float songTime = 0.f) {
    auto* m = Eng().CreateObject("Mine")->Add<LandMinePoolObject>();
    m->GetTransform().SetPosition({0.f, 0.f, z});
    // DeadTime lies LiftTime after the moment the test names, so songTime is the point at which
    // the mine is due and not the value stored in the field.
    m->DeadTime = songTime + GameConfig::BossLandMineAttackConfig::LiftTime;
    return m;
  }
  // A pet with `charges` charges; without a carrier the aim point is z 0 (song time 0.8 s).
  AttackObstacle* Attack(int32_t charges) {
    Pet* pet = MakePet<AttackObstacle>(kCrusherLv3);
    pet->Blackboard->SetResidueCount(charges, false);
    return pet->GetBehaviour<AttackObstacle>();
  }
};

// Targets count when they lie strictly between the aim point and the check distance. Here that is
// between 0 and 84, which is 1.2 s at the speed of 70 units per second used by the aim, so 0 and
// 84 are left alone and 83.9 is shot. On equal distance the mine goes first.
TEST_F(ObstacleAttackTest, ItShootsTheNearerTargetAheadOnePerFrame) {
  struct Case {
    const char* what;
    float obstacle, mine;          // z; below 0: none
    std::vector<std::string> shots;  // per Step
  };
  for (const Case& c : {Case{"the obstacle nearer", 10.f, 20.f, {"obstacle", "mine"}},
                        Case{"equal: the mine", 30.f, 30.f, {"mine", "obstacle"}},
                        Case{"the mine nearer", 50.f, 5.f, {"mine", "obstacle"}},
                        Case{"exactly at the check distance", 84.f, -1.f, {"none"}},
                        Case{"at the aim point", 0.f, -1.f, {"none"}},
                        Case{"just inside", 83.9f, -1.f, {"obstacle"}}}) {
    SCOPED_TRACE(c.what);
    AttackObstacle* attack = Attack(2);
    ToneObstaclePoolObject* o = c.obstacle >= 0.f ? Obstacle(c.obstacle) : nullptr;
    LandMinePoolObject* m = c.mine >= 0.f ? Mine(c.mine) : nullptr;
    if (o) Notice(EventID::OnObstacleAppear, std::any(OnObstacleAppearMessage{o}));
    if (m) Notice(EventID::OnLandMineAppear, std::any(OnLandMineAppearMessage{m}));
    for (const std::string& expected : c.shots) {
      // The state is taken before the step, so a shot counts in the step that changed it.
      // Otherwise an obstacle shot in step one would be read as shot again in step two, when it is
      // the mine's turn.
      const bool obstacleBefore = o && o->IsActive, mineBefore = m && !m->IsExplo;
      attack->Step();
      const std::string shot = obstacleBefore && !o->IsActive ? "obstacle" : mineBefore && m->IsExplo ? "mine" : "none";
      EXPECT_EQ(shot, expected);
    }
    // Each shot costs one charge and a step without a target costs none: two shots leave 0 of 2,
    // and the cases expecting "none" leave 2.
    EXPECT_EQ(attack->Blackboard->ResidueCount, 2 - static_cast<int>(std::count_if(c.shots.begin(), c.shots.end(), [](auto& s) { return s != "none"; })));
    // The cases share one engine and one event centre. The finished pet is switched off so that it
    // takes no part in the next case's announcements.
    attack->Owner().SetActive(false);
    attack->DisableBehaviour();
  }
}

TEST_F(ObstacleAttackTest, WithoutAChargeNothingIsPrunedAndAnObstacleIsHeldOnce) {
  ToneObstaclePoolObject* queued = Obstacle(40.f);
  ToneObstaclePoolObject* behind = Obstacle(-5.f);
  // Reports the obstacles that were on the road before the pet came. It has to be in place before
  // Attack makes the pet, and it is the one source of the obstacle at -5, which is not announced.
  // The one at 40 arrives both ways.
  PetServices::Current().QueuedObstacles = [&](const std::function<void(ToneObstaclePoolObject&)>& visit) {
    visit(*queued);
    visit(*behind);
  };
  AttackObstacle* attack = Attack(0);
  Notice(EventID::OnObstacleAppear, std::any(OnObstacleAppearMessage{queued}));
  ASSERT_EQ(attack->Obstacles.size(), 2u) << "announced twice, held once";
  attack->Step();
  EXPECT_EQ(attack->Obstacles.size(), 2u) << "no charge: not even the one behind is dropped";
  attack->Blackboard->SetResidueCount(1, false);
  // With a charge the list is worked through: the obstacle at -5 lies behind the aim and is
  // dropped, the one at 40 is shot, and both leave the list. The disappearance notice after that
  // names an obstacle no longer held and must do no harm.
  attack->Step();
  EXPECT_FALSE(queued->IsActive) << "the first charge shoots at once";
  EXPECT_TRUE(attack->Obstacles.empty());
  Notice(EventID::OnObstacleDisappear, std::any(OnObstacleDisappearMessage{queued}));
  EXPECT_TRUE(attack->Obstacles.empty());
}

TEST_F(ObstacleAttackTest, TheAimIsWhereTheRiderIsWhenABulletFiredNowArrives) {
  Character* carrier = BuildCarrier(BuildRoad(20.f));
  cache_->Character = carrier;
  AttackObstacle* attack = Attack(1);
  // Set by hand, with no engine step afterwards that could move it on. A bullet takes 0.8 s to
  // arrive, so the aim is (2 + 0.8) * 70 = 196, and with a reach of 84 the obstacle at 250 is
  // inside while the one at 150 has been passed.
  carrier->FollowTime = 2.f;
  EXPECT_NEAR(attack->AimKey(), (2.f + 0.8f) * 70.f, 0.01f);
  ToneObstaclePoolObject* passed = Obstacle(150.f);   // before the aim (196)
  ToneObstaclePoolObject* ahead = Obstacle(250.f);
  for (auto* o : {passed, ahead}) Notice(EventID::OnObstacleAppear, std::any(OnObstacleAppearMessage{o}));
  attack->Step();
  EXPECT_TRUE(passed->IsActive);
  EXPECT_FALSE(ahead->IsActive);
}

TEST_F(ObstacleAttackTest, OnALoopRoadTargetsGoBySongTimeNotDepth) {
  cache_->LoadSceneType = LoadSceneType::LoopScene;
  AttackObstacle* attack = Attack(1);
  // The road turns back: the later obstacle lies at a smaller z. Aim: 0.8 s, reach 1.2 s.
  ToneObstaclePoolObject* sooner = Obstacle(900.f, 1500.f);
  ToneObstaclePoolObject* later = Obstacle(50.f, 1800.f);
  ToneObstaclePoolObject* passed = Obstacle(400.f, 700.f);
  LandMinePoolObject* far = Mine(10.f, 2.5f);
  // The later obstacle is announced first and also has the smaller z, so neither arrival order nor
  // depth can lead to the right answer; song time alone does. The window runs from 0.8 s to 0.8 +
  // 1.2 = 2.0 s: 1.5 and 1.8 are inside, 0.7 is behind and 2.5 is beyond.
  for (auto* o : {later, sooner, passed}) Notice(EventID::OnObstacleAppear, std::any(OnObstacleAppearMessage{o}));
  Notice(EventID::OnLandMineAppear, std::any(OnLandMineAppearMessage{far}));
  EXPECT_FLOAT_EQ(attack->AimKey(), 0.8f);
  EXPECT_FLOAT_EQ(attack->CheckDistance(), 1.2f);
  attack->Step();
  EXPECT_FALSE(sooner->IsActive);
  EXPECT_TRUE(later->IsActive);
  EXPECT_TRUE(passed->IsActive) << "behind the aim: dropped, not shot";
  EXPECT_FALSE(far->IsExplo) << "2.5 s is out of reach";
  ASSERT_EQ(attack->Obstacles.size(), 1u);
  EXPECT_EQ(attack->Obstacles.front().Object.Get(), later);
}

// ---- The tone save and the boss shot ----

TEST_F(PetsTest, ATheToneSaveConvertsOnlyWithACharge) {
  Pet* pet = MakePet<AttackTone>(kEchoLv1);
  EXPECT_EQ(pet->Blackboard->ResidueCount, 1) << "starts with full charges";
  std::vector<bool> converted;
  for (int i = 0; i < 2; ++i) {
    // The behaviour answers by setting ConvertToPick on the shared data, so the test keeps its own
    // pointer and reads the flag after the notice. The first miss takes the single charge and the
    // second finds none.
    auto miss = std::make_shared<LightToneMissData>(nullptr, false);
    Notice(EventID::BeforeLightToneOnMiss, std::any(BeforeLightToneOnMissDataMessage{miss}));
    converted.push_back(miss->ConvertToPick);
  }
  EXPECT_EQ(converted, (std::vector<bool>{true, false}));
  EXPECT_EQ(pet->Blackboard->ResidueCount, 0);
}

TEST_F(PetsTest, TheBossShotFiresOnAFullGaugeWithTheBossShownAndHitsOnlyWhileItStays) {
  engine::SceneObject* root = Eng().CreateObject("Boss");
  auto* board = root->Add<BossBlackboard>();
  Boss* boss = root->Add<Boss>();
  boss->CollectAbilities();
  boss->BindBlackboard();
  // Three hit points leave room for the two shots that land, 3 to 2 to 1, without the boss being
  // beaten before the test sets that up itself.
  board->SetHp(3);
  cache_->Boss = boss;
  Pet* pet = MakePet<ChargeAttack>(kBoltLv1);
  PetBlackboard& b = *pet->Blackboard;
  EventLog& log = Log({EventID::OnPetSpell});
  b.SetEnergy(30, true);
  EXPECT_EQ(log.Count(EventID::OnPetSpell), 0u) << "no boss on stage: the gauge stays full";
  EXPECT_EQ(b.Energy, 30);
  board->IsAppear = true;
  // Showing the boss does not fire the shot; the behaviour looks again at the next energy notice.
  // Setting 30 over 30 is enough, because the setter sends its notice even when nothing changed.
  b.SetEnergy(30, true);
  EXPECT_EQ(log.Count(EventID::OnPetSpell), 1u);
  EXPECT_EQ(b.Energy, 0) << "emptied as the shot leaves";
  EXPECT_EQ(board->Hp(), 2) << "without a bullet template the shot lands at once";
  // A shot arriving after the boss left does nothing.
  board->IsAppear = false;
  // Called directly to stand for a bullet reaching its target. It needs the cache and no pet, and
  // it looks at whether the boss is on stage at arrival, not at firing.
  ChargeAttack::OnShotArrived(cache_);
  EXPECT_EQ(board->Hp(), 2);
  board->IsAppear = true;
  ChargeAttack::OnShotArrived(cache_);
  EXPECT_EQ(board->Hp(), 1);
  // A boss beaten but still on stage draws no shot: the full gauge stays full.
  board->SetHp(0);
  b.SetEnergy(30, true);
  EXPECT_EQ(log.Count(EventID::OnPetSpell), 1u) << "no shot at a beaten boss";
  EXPECT_EQ(b.Energy, 30);
}

// ---- The recommendation widget ----

class RecommendationTest : public PetsTest {
 protected:
  void SetUp() override {
    PetsTest::SetUp();
    SaveDataTool::Build();
    // The widget's parts as the layout sets them: its group, button, icon, text and a looping
    // attention clip.
    engine::SceneObject* root = Eng().CreateObject("Recommend");
    widget_ = root->Add<RecommandPetComponent>();
    widget_->View = root->Add<engine::CanvasGroup>();
    widget_->Animation = root->Add<engine::ClipPlayer>();
    widget_->Animation->AddClip(std::make_shared<engine::AnimationClip>("Attention", 1.f, true));
    auto part = [this, root](const char* name) { return Eng().CreateObject(name, &root->GetTransform()); };
    widget_->Btn = part("Btn")->Add<engine::Button>();
    widget_->Icon = part("Icon")->Add<engine::Image>();
    widget_->TxtDesc = part("TxtDesc")->Add<engine::Text>();
    // The button has to be assigned before it is bound. SwitchOff comes last, so each test starts
    // from the hidden state whatever the fresh parts showed.
    widget_->BindButton();
    widget_->SwitchOff();
  }
  // Raises the button's event itself, without going through touch handling, so it works whether or
  // not the widget is shown.
  void Click() { widget_->Btn->onClick.Raise(); }
  // Shown, taking touches and playing, or none of them.
  void ExpectShown(bool shown) {
    EXPECT_EQ(widget_->IsShown(), shown);
    EXPECT_EQ(widget_->View->Alpha(), shown ? 1.f : 0.f);
    EXPECT_EQ(widget_->View->BlocksRaycasts(), shown) << "a hidden widget lets no touch reach its button";
    EXPECT_EQ(widget_->View->Interactable(), shown);
    EXPECT_EQ(widget_->Animation->IsPlaying("Attention"), shown);
  }
  void TearDown() override {
    ui_stub::StubUI::Reset();
    SaveDataTool::DataSetNull();
    PetsTest::TearDown();
  }
  // The video's outcome, as the SDK would answer it.
  void Video(bool watched) {
    // Answers inside the call, so the outcome is complete when Click returns. Calling Video again
    // replaces the answer, and scenes_ keeps the scenes asked for over the whole test.
    PetServices::Current().ShowRewardedVideo = [this, watched](RewardedVideoScene scene, std::function<void()> ok,
                                                                std::function<void()> fail) {
      scenes_.push_back(scene);
      watched ? ok() : fail();
    };
  }
  RecommandPetComponent* widget_ = nullptr;
  std::vector<RewardedVideoScene> scenes_;
};

TEST_F(RecommendationTest, SwitchedOnItShowsTheRecommendedPetAndOffMidAnimationItHides) {
  ExpectShown(false);
  widget_->SwitchOn();
  ExpectShown(true);
  using Halden::Excel2Json::Export::TableHelper;
  const int32_t desc = TableHelper::AllTables().FindTablePetById(GameConfig::RecommendPet).AbilityDesc;
  // Without a language manager the widget falls back to the description's id as text, and the
  // expectation follows the same choice so that it holds in either set-up.
  EXPECT_EQ(widget_->TxtDesc->GetText(),
            LanguageManager::HasInstance() ? LanguageManager::Instance().GetValue(desc) : std::to_string(desc));
  // Half of the one-second looping clip, so switching off has to stop a clip that would otherwise
  // go on playing.
  widget_->Animation->Advance(0.5f);
  widget_->SwitchOff();
  ExpectShown(false);
}

TEST_F(RecommendationTest, AFailedVideoChangesNothingAndARewardEquipsAndSwapsEvenAnOwnedPet) {
  const int32_t pet = GameConfig::RecommendPet;
  EventLog& log = Log({EventID::ChangePet});
  widget_->SwitchOn();
  Video(false);
  Click();
  ASSERT_EQ(scenes_, std::vector<RewardedVideoScene>{RewardedVideoScene::ad_pet});
  EXPECT_FALSE(SaveData::GetPetData(pet).IsUnlocked);
  EXPECT_NE(SaveData::CurrentEquipPet(), pet);
  EXPECT_EQ(log.Count(EventID::ChangePet), 0u);

  // The pet is now owned but not equipped. A reward must not stop at finding it unlocked: it still
  // equips the pet, opens the panel for it and announces the change.
  SaveData::UnlockPet(pet, PetUnlockReason::ad, std::nullopt, false);
  int shown = -1;
  ui_stub::StubUI::Build();
  ui_stub::StubUI::Handle(PanelType::GetPet, [&](const std::any& data) {
    shown = std::any_cast<const GetPetOpenData&>(data).PetId;
  });
  Video(true);
  Click();
  EXPECT_EQ(SaveData::CurrentEquipPet(), pet);
  EXPECT_EQ(shown, pet);
  // The failed video logged nothing, so the one entry belongs to the rewarded click.
  ASSERT_EQ(log.Count(EventID::ChangePet), 1u);
  EXPECT_EQ(std::any_cast<ChangePetMessage>(log.entries[0].data).Pet, pet);
}

}  // namespace
