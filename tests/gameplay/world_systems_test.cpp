// The level world: its 23 systems in their fixed order with their events, the making and
// disposal of systems, the world module's life with its scene object, the entity registry,
// the progress triggers, the death follow-up and the level's start and result reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "data/services/ab_test.h"
#include "engine/core/type_name.h"
#include "framework/events/event_center.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/chart/score_blackboard.h"
#include "gameplay/input/level_records.h"
#include "gameplay/level/level_messages.h"
#include "gameplay/world/world_systems.h"
#include "tests/gameplay/level_test_support.h"

namespace {

using Halden::EventCenter;
using Halden::EventID;
using namespace Korvane;

// Fixture for the world tests. The level's statics are reset on both sides of a test, because the
// world, the event centre and the caches are reached through static access. The engine is a
// member, so it exists before SetUp and is still alive while TearDown resets.
class LevelWorldTest : public ::testing::Test {
 protected:
  void SetUp() override { level_test::ResetLevelStatics(); }
  void TearDown() override { level_test::ResetLevelStatics(); }

  // The slot of a system's listener in the event's dispatch list (-1 when absent).
  static int Slot(const BaseSystem& system, EventID id) {
    // The index in the dispatch list stands for the order of delivery, which lets a test compare
    // two systems that share an event. A system without a listener gives -1 before the list is
    // searched, so it cannot match a null entry.
    const auto& table = EventCenter::Instance()->EventDispatches();
    auto it = table.find(id);
    if (it == table.end() || !system.Listener()) return -1;
    for (size_t i = 0; i < it->second.size(); ++i)
      if (it->second[i] == system.Listener()) return static_cast<int>(i);
    return -1;
  }
  // Live dispatchers of an event.
  static size_t Dispatchers(EventID id) {
    // Entries can be null, so the size of the list would overstate who is still listening; only
    // the non-null ones are counted. An event with no list counts as 0.
    const auto& table = EventCenter::Instance()->EventDispatches();
    auto it = table.find(id);
    if (it == table.end()) return 0;
    return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(),
                                             [](auto* d) { return d != nullptr; }));
  }

  engine::Engine eng;
};

TEST_F(LevelWorldTest, TheGameWorldRegistersItsSystemsInTheirOrderWithTheirEvents) {
  // One expected system: its type name and the events it asks for, in the order EventList returns
  // them.
  struct Row {
    const char* name;
    std::vector<EventID> events;
  };
  // The position in this table is part of the contract: it is the index into Systems, which tests
  // here use directly (14 for the progress triggers), and it decides who hears a shared event
  // first.
  const std::vector<Row> expected{
      {"PlayerDeathSystem", {EventID::Dead}},
      {"PlayerReviveSystem", {EventID::GameRevivel}},
      {"LevelFailSystem", {EventID::GameFail}},
      {"GameWinSystem", {EventID::GameWin}},
      {"GamePauseSystem", {EventID::GamePause}},
      {"GameResumeSystem", {EventID::GameResume}},
      {"GameRetrySystem", {EventID::GameRetry}},
      {"StartMovingSystem", {EventID::StartMoving}},
      {"GameStartSystem", {EventID::StartGame}},
      {"BackToMainSystem", {EventID::OnBackMain}},
      {"JumpLandingFxSystem", {EventID::PlayMotoJumpDoneFx}},
      {"RoadFollowPlaneSystem", {EventID::PlayRoadFollowPlaneEffect}},
      {"RimEffectSystem", {EventID::PlayRimEffect}},
      {"ToneFxSystem", {EventID::PlayToneFx}},
      {"SongProgressTriggerSystem", {EventID::OnSongProgressChanged}},
      {"MotorSwapSystem", {EventID::TryMotor}},
      {"SongResultReportSystem",
       {EventID::GameRevivel, EventID::OnPauseRetry, EventID::OnPauseBackMain, EventID::OnGameWin,
        EventID::OnGameFail}},
      {"RoleSkinChangeSystem", {EventID::ChangeRoleSkin}},
      {"PlayerHitSystem", {EventID::HitPlayer}},
      {"PetChangeSystem", {EventID::ChangePet}},
      {"BossDeadSystem", {EventID::BossDead}},
      {"RushToneSystem", {EventID::OnTriggerRushTone, EventID::FinishCG, EventID::Dead}},
      {"BossPhaseSystem",
       {EventID::OnBossAppear, EventID::OnBossDisappear, EventID::GameWin, EventID::GameFail}},
  };
  GameWorld* world = ESModule::NewWord<GameWorld>();
  // The sizes are asserted, not just expected, since the loop below indexes Systems by the table's
  // length.
  ASSERT_EQ(world->Systems.size(), expected.size());
  ASSERT_EQ(world->Systems.size(), GameWorld::kSystemCount);
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    BaseSystem& system = *world->Systems[i];
    // typeid on a reference to a polymorphic object yields the dynamic type, so this compares the
    // concrete system and not BaseSystem.
    EXPECT_EQ(engine::SimpleTypeName(typeid(system)), expected[i].name);
    EXPECT_EQ(system.EventList(), expected[i].events);
    ASSERT_NE(system.Listener(), nullptr);
    for (EventID id : expected[i].events) EXPECT_GE(Slot(system, id), 0);
  }
  // Events listed by several systems reach them in table order.
  EXPECT_LT(Slot(*world->Systems[0], EventID::Dead), Slot(*world->Systems[21], EventID::Dead));
  // GameWin is shared by systems 3 and 22, as Dead is by 0 and 21. The lower index must have the
  // lower slot.
  EXPECT_LT(Slot(*world->Systems[3], EventID::GameWin), Slot(*world->Systems[22], EventID::GameWin));
  // The boss phase system takes its four events and does nothing with them.
  for (EventID id : expected[22].events) EXPECT_NO_THROW(EventCenter::Instance()->Notice(id));
  EXPECT_NE(WorldCache::Instance()->SongResultReportData, nullptr)
      << "the report system creates the level's result report";
}

// A system that records its making and disposal.
struct Probe {
  // Kept outside the system so that the record can still be read after the system has been
  // disposed.
  std::vector<std::string> calls;
  int handled = 0;
};
// Writes each lifecycle call into its Probe, in order. It holds the Probe by reference, so the
// Probe must outlive the system.
class ProbeSystem final : public BaseSystem {
 public:
  ProbeSystem(Probe& probe, std::vector<EventID> events) : probe_(probe), events_(std::move(events)) {}
  // Logged as well, because how often the world asks for the events is part of what the test
  // checks.
  std::vector<EventID> EventList() override {
    probe_.calls.push_back("EventList");
    return events_;
  }
  // The text depends on whether a listener is already attached, which proves that it is set up
  // before OnCreate runs.
  void OnCreate() override { probe_.calls.push_back(Listener() ? "OnCreate listening" : "OnCreate"); }
  void HandleEvent(EventID, const std::any&) override { ++probe_.handled; }
  void OnUpdate() override { probe_.calls.push_back("OnUpdate"); }
  void OnDispose() override { probe_.calls.push_back("OnDispose"); }

 private:
  Probe& probe_;
  std::vector<EventID> events_;
};

TEST_F(LevelWorldTest, SystemsAreMadeThroughTheirOwnTypeAndDisposedWithTheWorldObject) {
  Probe listening, silent;
  // A bare BaseWorld on an ordinary scene object: building, updating and disposing systems needs
  // neither GameWorld nor ESModule.
  engine::SceneObject* object = eng.CreateObject("World");
  auto* world = object->Add<BaseWorld>();
  world->BuildSystem<ProbeSystem>(listening, std::vector<EventID>{EventID::GamePause});
  world->BuildSystem<ProbeSystem>(silent, std::vector<EventID>{});
  // A system with events is asked for them twice, a system without events once; in both cases this
  // happens before OnCreate.
  EXPECT_EQ(listening.calls, (std::vector<std::string>{"EventList", "EventList", "OnCreate listening"}));
  EXPECT_EQ(silent.calls, (std::vector<std::string>{"EventList", "OnCreate"}));
  EXPECT_EQ(world->Systems[1]->Listener(), nullptr) << "a system without events gets no listener";

  EventCenter::Instance()->Notice(EventID::GamePause);
  EXPECT_EQ(listening.handled, 1);
  eng.Step(0.02);
  EXPECT_EQ(listening.calls.back(), "OnUpdate");
  EXPECT_EQ(silent.calls.back(), "OnUpdate") << "every system gets the per-frame hook";

  // The probes are locals while the engine belongs to the fixture, so the world has to end inside
  // the test, before the probes go out of scope. Destruction is carried through by the step that
  // follows.
  eng.Destroy(object);
  eng.Step(0.02);
  EXPECT_EQ(listening.calls.back(), "OnDispose");
  EXPECT_EQ(silent.calls.back(), "OnDispose");
  // The same notice that raised the count to 1 above must now leave it there, since disposal has
  // to take the listener out of the event centre.
  EventCenter::Instance()->Notice(EventID::GamePause);
  EXPECT_EQ(listening.handled, 1) << "a disposed system hears nothing";
}

TEST_F(LevelWorldTest, TheWorldModuleEndsWithItsSceneObject) {
  int destroyed = 0;
  // Added before any world exists; the handler has to wait for the world made on the next line.
  ESModule::OnWorldDestroyEvent().Add([&] { ++destroyed; });
  GameWorld* world = ESModule::NewWord<GameWorld>();
  EXPECT_EQ(ESModule::GetWorld<GameWorld>(), world);
  // Asking by the base type finds the same world as asking by its own type.
  EXPECT_EQ(ESModule::GetWorld<BaseWorld>(), world);
  EXPECT_GT(Dispatchers(EventID::Dead), 0u);

  // The scene object is destroyed directly, without DestroyWorld, so the module must notice the
  // loss by itself and clear its pointers and listeners.
  eng.Destroy(ESModule::ESModuleObject());
  eng.Step(0.02);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(ESModule::World(), nullptr);
  EXPECT_EQ(ESModule::EntityCollection(), nullptr);
  for (EventID id : {EventID::Dead, EventID::GameWin, EventID::GameFail, EventID::GameRevivel,
                     EventID::TryMotor, EventID::OnBossAppear})
    EXPECT_EQ(Dispatchers(id), 0u) << id;

  // The handler ran once and is not kept for later worlds; a second destruction does nothing.
  ESModule::NewWord<GameWorld>();
  // Called twice in a row: the first call ends the second world, the other finds none. The count
  // stays at 1 in both cases, because the handler list was emptied when the first world ended.
  ESModule::DestroyWorld();
  ESModule::DestroyWorld();
  eng.Step(0.02);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(ESModule::OnWorldDestroyEvent().Count(), 0u);
}

TEST_F(LevelWorldTest, ANewWorldDisposesTheWorldBeforeIt) {
  GameWorld* first = ESModule::NewWord<GameWorld>();
  ESModule::NewWord<GameWorld>();
  // Read before the next step: the first world's systems are gone as soon as the new world is
  // made, but its object is looked at only while no frame has run since.
  EXPECT_TRUE(first->Systems.empty());
  eng.Step(0.02);
  // Dead has two listeners per world, systems 0 and 21. If the first world were still listening,
  // the count would be 4.
  EXPECT_EQ(Dispatchers(EventID::Dead), 2u) << "one world: its death and rush systems";
}

// An entity kind for the registry's tests.
class Plate final : public Entity {
 public:
  explicit Plate(std::vector<int>* disposed = nullptr) : disposed_(disposed) {}
  Korvane::EntityType EntityType() const override { return Korvane::EntityType::Plate; }
  void AfterDispose() override {
    if (disposed_) disposed_->push_back(EId());
  }

 private:
  std::vector<int>* disposed_;
};

TEST_F(LevelWorldTest, EntitiesRegisterWithTheWorldOfTheirTime) {
  // Declared ahead of the plates, so it is destroyed after them and their pointers to it stay
  // valid to the end.
  std::vector<int> disposed;
  Plate loose(&disposed);  // no world: not registered
  ESModule::NewWord<GameWorld>();
  EntityCollection& registry = *ESModule::EntityCollection();
  EXPECT_TRUE(registry.EntitiesDictionary.empty());
  // Registered on construction with the current world, receiving ids 0, 1 and 2. The plate made
  // before the world took none of these.
  Plate a(&disposed), b(&disposed), c(&disposed);
  EXPECT_EQ(a.EId(), 0) << "ids restart with each world";
  EXPECT_EQ(c.EId(), 2);
  EXPECT_EQ(registry.GetEntities(EntityType::Plate).size(), 3u);
  EXPECT_TRUE(registry.GetEntities(EntityType::Building).empty());
  // The typed lookup keeps the order of registration, so index 1 is b.
  EXPECT_EQ(registry.GetEntities<Plate>(EntityType::Plate)[1], &b);

  // Disposing an entity also takes it out of the registry, which leaves a (0) and c (2).
  b.Dispose();
  EXPECT_EQ(registry.EntitiesDictionary.size(), 2u);
  EXPECT_THROW(registry.AddEntity(&a), Halden::ArgumentError) << "an id registered already";

  // Drops the id that b has just recorded, so the list below holds only what the registry itself
  // disposes: c, then a, and not b a second time.
  disposed.clear();
  registry.Dispose();
  EXPECT_EQ(disposed, (std::vector<int>{2, 0})) << "each once, last to first";
  EXPECT_TRUE(registry.EntitiesDictionary.empty());
}

TEST_F(LevelWorldTest, AProgressTriggerFiresOnce) {
  GameWorld* world = ESModule::NewWord<GameWorld>();
  // Index 14 is the system's place in the world's fixed order; the cast and the assertion catch a
  // change in that order before the pointer is used.
  auto* triggers = dynamic_cast<SongProgressTriggerSystem*>(world->Systems[14].get());
  ASSERT_NE(triggers, nullptr);
  int fired = 0;
  // Held by shared pointer on both sides, so the test can still inspect the row after the world
  // has been disposed.
  auto row = std::make_shared<TriggerProcessData>(0.5f, [&] { ++fired; });
  triggers->TriggerProcessDatas.push_back(row);
  auto* events = EventCenter::Instance();
  events->Notice(EventID::OnSongProgressChanged, 0.4f);
  EXPECT_EQ(fired, 0);
  // Reaching the threshold exactly is enough: 0.4 does not fire, 0.5 does, and 0.9 finds the row
  // already triggered.
  events->Notice(EventID::OnSongProgressChanged, 0.5f);
  events->Notice(EventID::OnSongProgressChanged, 0.9f);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(row->IsTrigger);
  // A payload of the wrong type must be passed over without an exception, which would otherwise
  // come out of Notice and fail the test.
  events->Notice(EventID::OnSongProgressChanged, std::string("not a number"));
  ESModule::DestroyWorld();
  eng.Step(0.02);
  EXPECT_FALSE(row->OnTrigger) << "the world's disposal disposes the rows";
}

TEST_F(LevelWorldTest, TheDeathFollowUpRevivesFailsOrOffersARevival) {
  // One death and its expected follow-up. A negative revivalPercent means that the remote value is
  // left unset.
  struct Case {
    const char* name;
    bool tutorial;
    float revivalPercent;  // the remote value
    float followTime;      // of a 100-second song
    const char* outcome;
  } cases[] = {
      {"tutorial", true, 0.9f, 10.f, "revive"},
      {"far enough to be offered a revival", false, 0.5f, 60.f, "panel"},
      {"too early", false, 0.5f, 40.f, "fail"},
      // Unset, the remote value is 0.7: an early death fails, and a death exactly at 70 %
      // fails too (the offer needs more than that).
      {"remote value unset, at the start", false, -1.f, 0.f, "fail"},
      {"remote value unset, at 70 %", false, -1.f, 70.f, "fail"},
      {"remote value unset, past 70 %", false, -1.f, 71.f, "panel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one test body, so the listeners, services and remote values of the case
    // before are cleared by hand here.
    EventCenter::Reset();
    LevelServices::Current() = {};
    ABTest::ClearInstance();
    if (c.revivalPercent >= 0.f) ABTest::Instance().rc_revival_percent = c.revivalPercent;
    GameManager::Instance()->IsTutorialLevel = c.tutorial;
    GameManager::Instance()->LevelDone = false;  // a failure before settled its level
    auto* carrier = eng.CreateObject("Character")->Add<Character>();
    carrier->Setup(nullptr, 70.f, 100.f);
    carrier->FollowTime = c.followTime;
    // Progress is the played share of the 100-second song. With a limit of 0.5, a death at 60 s
    // (0.6) gets the offer and one at 40 s (0.4) fails.
    carrier->Progress = c.followTime / 100.f;
    WorldCache::Instance()->Character = carrier;
    std::string outcome;
    // Panel 9 is the one that counts as the offer. Another id is recorded as "other", which no
    // case expects, so it fails the test.
    LevelServices::Current().PanelOpener = [&](int panel) { outcome = panel == 9 ? "panel" : "other"; };
    struct Listener final : Halden::IHandleEvent {
      std::string* outcome;
      std::vector<EventID> EventList() override { return {EventID::GameRevivel, EventID::GameFail}; }
      void HandleEvent(EventID id, const std::any& data) override {
        if (id == EventID::GameRevivel) *outcome = "revive";
        // The pointer form of any_cast gives null on a foreign or empty payload instead of
        // throwing. A failure is recorded only if its message allows the win and fail panel to be
        // skipped.
        const auto* fail = std::any_cast<GameFailMessage>(&data);
        if (id == EventID::GameFail && fail && fail->CanSkipWinFailPanel) *outcome = "fail";
      }
    } listener;
    listener.outcome = &outcome;
    Halden::EventListener registration(&listener, true);

    ESModule::NewWord<GameWorld>();
    EventCenter::Instance()->Notice(EventID::Dead);
    // The two runs bracket the delay: nothing may have happened at 1.9 s, and the outcome must be
    // there at 2.1 s.
    eng.RunFor(1.9, 0.02);
    EXPECT_EQ(outcome, "") << "nothing before 2 s";
    eng.RunFor(0.2, 0.02);
    EXPECT_EQ(outcome, c.outcome);
    GameManager::Instance()->IsTutorialLevel = false;
  }
}

TEST_F(LevelWorldTest, ADeathAfterTheLevelEndedIsIgnored) {
  GameManager::Instance()->LevelDone = true;
  bool failed = false;
  LevelServices::Current().PanelOpener = [&](int) { failed = true; };
  ESModule::NewWord<GameWorld>();
  EventCenter::Instance()->Notice(EventID::Dead);
  // Longer than the 2 s delay of a normal death, so a follow-up that was merely late would still
  // show up.
  eng.RunFor(3.0, 0.02);
  EXPECT_FALSE(failed);
}

}  // namespace

namespace {

TEST_F(LevelWorldTest, TheResultReportIsFilledAtEachEndWithTheValuesOfThatMoment) {
  // Set before the world is made, because the report system creates its report along with the
  // world. FailRetry is expected to appear as the scene failagain.
  GameManager::Instance()->StartFromType = StartFromType::FailRetry;
  GameManager::Instance()->LevelMusicId = "song_r";
  auto* carrier = eng.CreateObject("Character")->Add<Character>();
  carrier->Setup(nullptr, 70.f, 100.f);
  WorldCache::Instance()->Character = carrier;
  auto score = std::make_shared<ScoreBlackboard>();
  score->Perfect = 3;
  score->Miss = 1;
  WorldCache::Instance()->ScoreBlackboard = score;
  int starts = 0;
  std::vector<SongResultEventReportData> reports;
  LevelServices::Current().LevelStartReporter = [&] { ++starts; };
  // Each report is stored by copy, so later changes to the level's report cannot alter the ones
  // already collected.
  LevelServices::Current().LevelResultReporter = [&](const SongResultEventReportData& d) { reports.push_back(d); };

  ESModule::NewWord<GameWorld>();
  auto* center = EventCenter::Instance();
  center->Notice(EventID::StartGame);
  EXPECT_EQ(starts, 1);
  center->Notice(EventID::GameRevivel);
  center->Notice(EventID::GameRevivel);
  EXPECT_TRUE(reports.empty()) << "a revival is counted, not reported";
  // The report must take the carrier's time when the level ends: 30 s for this pause retry, 100 s
  // for the win after it.
  carrier->FollowTime = 30.f;
  center->Notice(EventID::OnPauseRetry);
  carrier->FollowTime = 100.f;
  center->Notice(EventID::OnGameWin);
  // Asserted because the lines below index both reports.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].TriggerScene, SongEntryScene::failagain);
  EXPECT_EQ(reports[0].ReviveNum, 2);
  EXPECT_TRUE(reports[0].IsBreakReturn);
  EXPECT_FALSE(reports[0].IsWin);
  EXPECT_EQ(reports[0].MusicId, "song_r");
  EXPECT_FLOAT_EQ(reports[0].CurrentDuration, 30.f);
  EXPECT_FLOAT_EQ(reports[0].TotalDuration, 100.f);
  // One miss among 3 perfect and 1 missed notes gives 1 / 4 = 0.25.
  EXPECT_FLOAT_EQ(reports[0].MissRate, 0.25f);
  EXPECT_TRUE(reports[1].IsWin);
  EXPECT_FLOAT_EQ(reports[1].CurrentDuration, 100.f);
  // Neither the revivals nor the two ends may count as another start; only the StartGame notice
  // did.
  EXPECT_EQ(starts, 1);
}

}  // namespace
