// The level build queue on the bundled content: a normal and a loop-scene level from start to
// end, a failing asset load, the sky box of each style, the tutorial's style, the road's
// resampling and sample rate, the loop map's obstacle groups, and the player's build and swaps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/services/game_services.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/io/log.h"
#include "engine/render/render_settings.h"
#include "engine/spline/spline_follower.h"
#include "framework/events/event_center.h"
#include "gameplay/actors/rider/role.h"
#include "gameplay/actors/rider/role_anim_controller.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/actors/vehicle/moto.h"
#include "gameplay/actors/vehicle/moto_body.h"
#include "gameplay/actors/vehicle/moto_parts.h"
#include "gameplay/actors/vehicle/obstacle_trigger.h"
#include "gameplay/cameras/actor_targets.h"
#include "gameplay/cameras/drive_start_cg.h"
#include "gameplay/cameras/entry_cg.h"
#include "gameplay/cameras/follow_camera.h"
#include "gameplay/effects/sky_box_effect.h"
#include "gameplay/level/level_messages.h"
#include "gameplay/level/player_board.h"
#include "gameplay/pets/pet.h"
#include "gameplay/pets/pet_behaviours.h"
#include "gameplay/pets/pet_messages.h"
#include "gameplay/road/road_spline_builder.h"
#include "gameplay/scenery/map.h"
#include "gameplay/world/level_setup_commands.h"
#include "gameplay/world/load_player_command.h"
#include "gameplay/world/music_road.h"
#include "gameplay/world/road_commands.h"
#include "gameplay/world/world_texts.h"
#include "tests/gameplay/actors_event_log.h"
#include "tests/gameplay/level_test_support.h"

namespace {

using namespace Korvane;
using Halden::Excel2Json::Export::EnumSceneStyle;

// Runs the level's load commands on a headless scene and reads the result from the world cache and
// the scene objects. Most tests call Prepare with a song length in seconds, adjust the settings,
// then call Build, which runs the queue to its end or to the failure that Failure() reports;
// others execute one command or call its static helper. Tables are replaced before Prepare, while
// save data, style overrides and faults are set between Prepare and Build. Tests of swaps go on
// from a built level by sending events and stepping the engine until the loads arrive.
class LevelBuildTest : public level_test::LevelTest {
 protected:
  // The bundled tables with one motorbike row that hides its rider.
  static void LoadTablesHidingRiderOf(int motorId) {
    engine::OrderedJson doc =
        engine::json::ParseOrdered(gameplay_test::BundledTablesText(), "tables");
    // An id that matches no row changes nothing and reports nothing, so callers must pass a
    // motorbike the tables hold.
    for (auto& row : doc["moto"]["Data"])
      if (row["Id"] == motorId) row["IsShowRole"] = false;
    gameplay_test::LoadTables(doc.dump());
  }
  void OverrideStyle(EnumSceneStyle style) {
    GameManager::Instance()->IsOverrideSceneStyle = true;
    GameManager::Instance()->OverrideSceneStyle = style;
  }
};

TEST_F(LevelBuildTest, ANormalLevelIsBuiltUpToThePlayerOnTheRoad) {
  Prepare(100.0);
  std::vector<std::string> steps;
  ASSERT_TRUE(Build()) << Failure();
  WorldCache& cache = Cache();

  // The road: a random road as long as the song rides, resampled, its notes and its drawing.
  auto* builder = eng.FindFirst<RoadSplineBuilder>();
  ASSERT_NE(builder, nullptr);
  // The length follows from the song alone: 100 * 70 = 7000.
  EXPECT_EQ(builder->Length, 7000.f) << "100 s of song at 70 units per second";
  ASSERT_TRUE(cache.RoadSpline);
  EXPECT_EQ(cache.RoadSpline.Get(), builder->Spline.Get()) << "the cache keeps the raw road";
  ASSERT_NE(cache.NoteJson, nullptr);
  EXPECT_FALSE(cache.NoteJson->Light.empty());
  MusicRoad* road = cache.MusicRoad.Get();
  ASSERT_NE(road, nullptr);
  EXPECT_EQ(road->Clips.size(), cache.NoteJson->RoadClips.size());
  // Compared with the helper, not with a number, so the check holds for whichever style the level
  // picked.
  EXPECT_EQ(road->SampleRate, BuildMusicRoadCommand::SampleRateOf(cache.SceneStyle));
  const auto rawPoints = cache.RoadSpline->GetPoints(engine::SplineSpace::World);
  // The markers sit on the ends of the raw road, not of the resampled one. The carrier is later
  // compared with the begin marker, so this also fixes where the player starts.
  EXPECT_EQ(cache.Begin->GetTransform().Position(), rawPoints.front().position);
  EXPECT_EQ(cache.End->GetTransform().Position(), rawPoints.back().position);

  // The world and the managers.
  ASSERT_NE(ESModule::GetWorld<GameWorld>(), nullptr);
  // An exact count: adding a system to the world or removing one means changing it here.
  EXPECT_EQ(ESModule::World()->Systems.size(), 23u);
  EXPECT_NE(cache.ScoreBlackboard, nullptr);
  EXPECT_NE(cache.LevelStyleDatabase, nullptr);

  // The player at the road's start, riding at the road's length over the song's.
  Character* carrier = cache.Character.Get();
  ASSERT_NE(carrier, nullptr);
  // Speed is road length over song length, so that the ride ends with the music: roughly 7000 /
  // 100 = 70 units per second. The length is that of the resampled road, hence no fixed number.
  EXPECT_NEAR(cache.FollowSpeed * 100.f, road->GetRoadLength(), 1e-2f);
  EXPECT_FLOAT_EQ(static_cast<float>(carrier->FollowSpeed()), cache.FollowSpeed);
  EXPECT_EQ(carrier->Duration, 100.f);
  EXPECT_EQ(carrier->Follower->GetSpline(), road->Spline.Get());
  EXPECT_EQ(carrier->GetTransform().Position(), cache.Begin->GetTransform().Position());
  EXPECT_FALSE(carrier->PlayerTrigger) << "a normal scene gives the carrier no trigger";
  Moto* moto = cache.Moto.Get();
  ASSERT_NE(moto, nullptr);
  EXPECT_EQ(moto->MotorId, 2);
  EXPECT_EQ(moto->GetTransform().Parent(), &carrier->GetTransform());
  EXPECT_TRUE(moto->MotoEngine->EngineIsOn);
  EXPECT_EQ(moto->Owner().Layer(), LoadPlayerCommand::kPlayerLayer);
  Role* rider = cache.Role.Get();
  ASSERT_NE(rider, nullptr);
  // The rider hangs on the bike's body, not on its root. The motor swap test expects the same
  // parent on the new bike.
  EXPECT_EQ(rider->GetTransform().Parent(), &moto->MotoBody->Body->GetTransform());
  EXPECT_EQ(rider->Owner().Layer(), LoadPlayerCommand::kPlayerLayer);
  ASSERT_NE(rider->RoleSkin->Material(), nullptr);
  EXPECT_EQ(rider->RoleSkin->Material()->Name(), "Kai_Classic_Mat");
  // The bundled bike and rider carry what their parts play.
  EXPECT_TRUE(moto->MotorPowerRush->Fx) << "the power-rush effect from the level's pools";
  ASSERT_TRUE(moto->Animation);
  EXPECT_TRUE(moto->Animation->GetClip("Moto_Finish_01"));
  EXPECT_TRUE(moto->Animation->GetClip("Moto_Dead_01"));
  ASSERT_TRUE(moto->MotoEngine->Source()->Clip());
  EXPECT_NEAR(moto->MotoEngine->Source()->Clip()->Length(), 2.0, 1e-3);
  EXPECT_TRUE(rider->AnimController->HasController());
  for (const char* clip : {"Anim_Jump_Hop", "Anim_Jump_Tuck", "Anim_Jump_Spin", "Anim_Jump_Superman"})
    EXPECT_EQ(rider->AnimController->GetClip(clip)->name, clip);
  const auto* ik = rider->Owner().Get<BikeAnimation>();
  ASSERT_NE(ik, nullptr);
  EXPECT_TRUE(ik->IKPoints.rightHand && ik->IKPoints.leftFoot && ik->IKPoints.chest) << "the bike's target points";
  EXPECT_FALSE(cache.Pet) << "no pet equipped";
  ASSERT_TRUE(cache.PlayerBoard);
  EXPECT_EQ(cache.PlayerBoard->Hp, 3);
  EXPECT_EQ(&cache.PlayerBoard->Owner(), &carrier->Owner());
  EXPECT_TRUE(cache.FollowCamera->EventReceiver) << "the rig is initialised";
  EXPECT_EQ(cache.FollowCamera->GetTransform().Parent(), &carrier->GetTransform());

  // The player's board: one point per hit, Dead at the last.
  int deaths = 0;
  // A minimal handler that counts Dead notices. It is declared before its listener, so the
  // listener goes out of scope first and never outlives what it calls.
  struct Deaths final : Halden::IHandleEvent {
    int* n;
    std::vector<Halden::EventID> EventList() override { return {Halden::EventID::Dead}; }
    void HandleEvent(Halden::EventID, const std::any&) override { ++*n; }
  } counter;
  counter.n = &deaths;
  Halden::EventListener listening(&counter, true);
  // Four hits on three points: Hp goes 3, 2, 1, 0, and the fourth finds it at 0. It must neither
  // take Hp below zero nor send Dead a second time.
  for (int i = 0; i < 4; ++i) Halden::EventCenter::Instance()->Notice(Halden::EventID::DamagePlayer);
  EXPECT_EQ(cache.PlayerBoard->Hp, 0);
  EXPECT_EQ(deaths, 1);
}

TEST_F(LevelBuildTest, AnAssetThatFailsToLoadFailsTheBuildAtItsStep) {
  struct Case {
    const char* address;
    const char* step;
  } cases[] = {
      {"LevelCoreSources", "LoadLevelCoreSourcesCommand"},
      {"LevelStyles/R6", "LoadLevelStyleCommand"},
      {"Motors/Rookie", "LoadPlayerCommand"},
      {"RoleDatabase/Kai", "LoadPlayerCommand"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    Prepare(20.0);
    // Forces the style whose address is in the list; with another style LevelStyles/R6 would not
    // be asked for and its fault would not be met.
    OverrideStyle(EnumSceneStyle::R6);
    // Drops the fault of the case before. If it stayed, the failing LevelCoreSources load of the
    // first case would stop the later ones at the wrong step.
    Catalog().Faults().Clear();
    Catalog().Faults().FailLoad(c.address, "no such file");
    EXPECT_FALSE(Build());
    // The step, the address once, and the reason.
    EXPECT_EQ(Failure(), std::string(c.step) + ": cannot load \"" + c.address + "\": no such file (injected)");
    EXPECT_FALSE(Cache().Character) << "no later step ran";
    // Leaves the half-built level, so the next case prepares a fresh scene.
    eng.LoadSceneNow(std::string(LevelTexts::GameScene));
  }
}

TEST_F(LevelBuildTest, TheSkyBoxFollowsTheStyleMaterials) {
  struct Case {
    EnumSceneStyle style;
    const char* a;  // empty: no sky box object
    const char* b;
    const char* analytics;
  } cases[] = {
      {EnumSceneStyle::R5, "SkyR5A", "SkyR5A", "r5"},  // only one material: used twice
      {EnumSceneStyle::R6, "SkyR6A", "SkyR6B", "r6"},
      {EnumSceneStyle::Simple, "SkySimpleA", "SkySimpleB", "simple"},  // a sky of its own, not black
  };
  Prepare(10.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(LevelServices::SceneStyleName(c.style));
    eng.LoadSceneNow(std::string(LevelTexts::GameScene));
    // Set after the scene load, because the former cache goes with its scene and a style written
    // earlier would be lost with it.
    Cache().SceneStyle = c.style;
    auto queue = std::make_shared<LoadCommandQueue>();
    // The style comes first: the sky box is built from the materials of the style database that
    // this step puts in the cache.
    queue->Add(std::make_shared<LoadLevelStyleCommand>(Cache()));
    queue->Add(std::make_shared<BuildSkyBoxCommand>(Cache()));
    bool done = false;
    queue->Execute([&] { done = true; });
    // The loads finish over several frames. The limit of ten turns a queue that never finishes
    // into a failed assertion instead of an endless loop.
    for (int i = 0; i < 10 && !done; ++i) eng.Step(0.02);
    ASSERT_TRUE(done);
    engine::SceneObject* sky = eng.Find(WorldTexts::SkyBoxObject);
    EXPECT_EQ(LevelServices::AnalyticsValue(WorldTexts::AnalyticsSkyBox), c.analytics);
    EXPECT_EQ(LevelServices::AnalyticsValue(WorldTexts::AnalyticsSceneStyle),
              LevelServices::SceneStyleName(c.style));
    if (!*c.a) {
      EXPECT_EQ(sky, nullptr);
      continue;
    }
    ASSERT_NE(sky, nullptr);
    auto* effect = sky->Get<SkyBoxEffect>();
    EXPECT_EQ(effect->MaterialA()->Name(), c.a);
    EXPECT_EQ(effect->MaterialB()->Name(), c.b);
    // The scene's sky must be the effect's own material A, not another one of the same name.
    EXPECT_EQ(engine::RenderSettings::Current().skybox, effect->MaterialA());
  }
}

TEST_F(LevelBuildTest, AStepWhoseLevelIsGoneFailsRatherThanBuildingANewOne) {
  Prepare(10.0);
  // Made while the level still exists, then run after it is gone, like a load that outlives its
  // scene.
  auto step = std::make_shared<LoadLevelStyleCommand>(Cache());
  eng.LoadSceneNow(std::string(LevelTexts::GameScene));  // the level's cache goes with its scene
  std::string failure;
  // Set before Execute, so that a failure reported at once is caught as well.
  step->SetFailureHandler([&](const std::string& reason) { failure = reason; });
  bool done = false;
  step->Execute([&] { done = true; });
  eng.Step(0.02);
  // A failed step must not call its completion, or the queue would go on to the steps that depend
  // on it.
  EXPECT_FALSE(done);
  EXPECT_EQ(failure, "the level's world cache is gone");
  EXPECT_FALSE(WorldCache::HasInstance()) << "no cache was made for it";
}

TEST_F(LevelBuildTest, TheTutorialLoadsTheFirstStyleWhateverTheSceneStyle) {
  Prepare(10.0);
  GameManager::Instance()->IsTutorialLevel = true;
  Cache().SceneStyle = EnumSceneStyle::R5;
  // The second argument says whether this is the tutorial. With it the row is 1 whatever the cache
  // holds; without it the cache's R5 gives row 3.
  EXPECT_EQ(LoadLevelStyleCommand::StyleRowOf(Cache(), true), 1);
  EXPECT_EQ(LoadLevelStyleCommand::StyleRowOf(Cache(), false), 3);
  auto step = std::make_shared<LoadLevelStyleCommand>(Cache());
  bool done = false;
  step->Execute([&] { done = true; });
  eng.Step(0.02);
  ASSERT_TRUE(done);
  // The name of the database in row 1, so the step itself took the tutorial flag into account and
  // not just the helper.
  EXPECT_EQ(Cache().LevelStyleDatabase->Name, "default");
  EXPECT_EQ(Cache().SceneStyle, EnumSceneStyle::R5) << "the scene style itself stays";
}

// Points are placed at multiples of the spacing and the road's end is added last. For 120 that
// gives 0, 50, 100 and then 120, a last gap of 20. At 100 the end falls on a multiple and must
// appear once, and at 30 there is no multiple between start and end.
TEST_F(LevelBuildTest, TheRoadIsResampledEveryFiftyUnitsToItsEnd) {
  struct Case {
    float length;
    std::vector<float> distances;
  } cases[] = {
      {120.f, {0.f, 50.f, 100.f, 120.f}},
      {100.f, {0.f, 50.f, 100.f}},
      {30.f, {0.f, 30.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const engine::Spline road = gameplay_test::StraightRoad(c.length);
    const auto points = BuildRoadSplineCommand::Resample(road, 50.f);
    ASSERT_EQ(points.size(), c.distances.size());
    for (size_t i = 0; i < points.size(); ++i) {
      // The test road is straight along z, so z reads directly as the distance travelled.
      EXPECT_NEAR(points[i].position.z, c.distances[i], 1e-3f);
      EXPECT_EQ(points[i].tangent, engine::Vec3(0.f));
      EXPECT_EQ(points[i].size, 1.f);
    }
  }
  // Steps of zero length would never reach the end of the road, so the spacing is refused.
  EXPECT_THROW(BuildRoadSplineCommand::Resample(gameplay_test::StraightRoad(10.f), 0.f),
               Halden::ArgumentError);
}

TEST_F(LevelBuildTest, R5SamplesTheRoadTenTimesFinerAndTheOverrideWins) {
  for (EnumSceneStyle style : {EnumSceneStyle::Default, EnumSceneStyle::Simple, EnumSceneStyle::R5,
                               EnumSceneStyle::R6})
    EXPECT_FLOAT_EQ(BuildMusicRoadCommand::SampleRateOf(style),
                    style == EnumSceneStyle::R5 ? 0.001f : 0.01f);

  Prepare(8.0);
  OverrideStyle(EnumSceneStyle::R5);
  ASSERT_TRUE(Build()) << Failure();
  EXPECT_EQ(Cache().SceneStyle, EnumSceneStyle::R5);
  const MusicRoad& road = *Cache().MusicRoad;
  EXPECT_FLOAT_EQ(road.SampleRate, 0.001f);
  // Eight seconds in steps of 0.001 are 8000 steps, or 8001 samples with both ends. At the usual
  // 0.01 there would be about 801, so the count shows that the rate is really used. The tolerance
  // of 2 absorbs rounding.
  EXPECT_NEAR(road.SampleData->SampleCount(), 8001, 2);
}

TEST_F(LevelBuildTest, ALoopSceneRidesTheMapWithItsProgressObstacles) {
  struct Case {
    int finished;
    int groups;
  } counts[] = {{0, 0}, {8, 0}, {9, 1}, {18, 1}, {19, 2}, {28, 2}, {29, 3}, {35, 3}, {1000, 3}};
  // The expected counts fit (finished + 1) / 10 in whole numbers, held at 3: 8 gives 0, 9 gives 1,
  // 28 gives 2, 29 gives 3, and 1000 would give 100 but stays at 3.
  for (const Case& c : counts) EXPECT_EQ(LoadLoopSceneCommand::ObstacleGroupCount(c.finished), c.groups) << c.finished;

  Prepare(30.0);
  // 28 finished levels is the last count with two groups, so the third group below must exist but
  // stay switched off.
  DataServices::Current().TotalFinishLevelTimesSource = [] { return 28; };
  StartInOptions options;
  options.LoadSceneType = LoadSceneType::LoopScene;
  ASSERT_TRUE(Build(options)) << Failure();
  WorldCache& cache = Cache();
  EXPECT_FALSE(cache.RoadSpline) << "a loop scene has no generated road";
  ASSERT_NE(cache.MapData, nullptr);
  MusicRoad* road = cache.MusicRoad.Get();
  ASSERT_NE(road, nullptr);
  // The map's road is a closed loop, unlike the generated road, which runs from a begin marker to
  // an end marker.
  EXPECT_TRUE(road->Spline->IsClosed());
  EXPECT_FLOAT_EQ(road->SampleRate, 0.01f);
  EXPECT_TRUE(road->Clips.empty()) << "the map draws its own road";
  EXPECT_EQ(cache.LightTriggers.size(), 6u);
  EXPECT_EQ(cache.PlatformTriggers.size(), 4u);
  EXPECT_NE(cache.NoteJson, nullptr);

  Map* map = road->Owner().Get<Map>();
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->IsDecompressed());
  ASSERT_EQ(map->ObstacleGroup.size(), 3u);
  EXPECT_TRUE(map->ObstacleGroup[0]->ActiveSelf());
  EXPECT_TRUE(map->ObstacleGroup[1]->ActiveSelf());
  // The count of finished levels decides this: a group beyond it stays in the map but is inactive.
  EXPECT_FALSE(map->ObstacleGroup[2]->ActiveSelf());
  ASSERT_EQ(cache.SceneObstaclePos.size(), 3u) << "the obstacles of the two active groups";
  for (const auto& p : cache.SceneObstaclePos) EXPECT_EQ(p.y, 0.f);
  // FindAll without its flag leaves out inactive objects, so this counts the triggers of the two
  // active groups and agrees with the three cached positions.
  EXPECT_EQ(eng.FindAll<ObstacleTrigger>().size(), 3u);

  Character* carrier = cache.Character.Get();
  ASSERT_TRUE(carrier->PlayerTrigger) << "a loop scene gives the carrier its trigger";
  EXPECT_EQ(carrier->PlayerTrigger->GetTransform().Parent(), &carrier->GetTransform());
  // The same rule as on a normal road, here over a song of 30 seconds.
  EXPECT_NEAR(cache.FollowSpeed * 30.f, road->GetRoadLength(), 1e-2f);
  EXPECT_EQ(engine::RenderSettings::Current().skybox->Name(), "SkyLoop0");
}

// The begin marker's start child places the player; without it, or without the skin's
// material, the build goes on and says what it fell back from.
TEST_F(LevelBuildTest, ThePlayerBuildReportsWhatItFallsBackFrom) {
  struct Case {
    const char* what;
    bool startChild;
    const char* skinMaterial;
    const char* riderMaterial;  // the skin material set, "none" when none was
    const char* warning;        // nullptr: none
  } cases[] = {
      {"as shipped", true, "Kai_Classic_Mat", "Kai_Classic_Mat", nullptr},
      {"no start child", false, "Kai_Classic_Mat", "Kai_Classic_Mat", "has no child StartPoint"},
      {"no such skin material", true, "Kai_Lost_Mat", "none", "has no material Kai_Lost_Mat for skin 101"},
  };
  auto log = std::make_shared<engine::CaptureSink>();
  engine::Log::AddSink(log);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::OrderedJson doc = engine::json::ParseOrdered(gameplay_test::BundledTablesText(), "tables");
    // Changes the material name of skin 101 in the parsed copy, before the tables are loaded and
    // the level is prepared.
    for (auto& row : doc["roleSkin"]["Data"])
      if (row["Id"] == 101) row["Mat"] = c.skinMaterial;
    gameplay_test::LoadTables(doc.dump());
    Prepare(10.0);
    engine::SceneObject* begin = eng.Find(GameConfig::ENV_BEGIN);
    ASSERT_NE(begin, nullptr);
    engine::Transform* start = begin->GetTransform().Find(WorldTexts::StartPointChild);
    ASSERT_NE(start, nullptr);
    // Moves the start child 5 units off the marker. Left at the marker's own position, it could
    // not be told from the fallback, and a build that ignored it would pass.
    if (c.startChild) start->SetLocalPosition(engine::Vec3(0.f, 0.f, 5.f));
    else eng.DestroyImmediate(&start->Owner());
    // Forgets what loading the tables and preparing the level logged, so the checks below count
    // the build's warnings alone.
    log->Clear();
    ASSERT_TRUE(Build()) << Failure();
    WorldCache& cache = Cache();
    // Worked out after the build, because the build moves the begin marker to the start of the
    // road. TransformPoint also takes in the marker's rotation and scale.
    const engine::Vec3 expected =
        c.startChild ? begin->GetTransform().TransformPoint(engine::Vec3(0.f, 0.f, 5.f))
                     : begin->GetTransform().Position();
    EXPECT_EQ(cache.Character->GetTransform().Position(), expected);
    // A skin whose material is missing leaves the reference empty, which reads as "none" in the
    // table of cases.
    const engine::MaterialRef& skin = cache.Role->RoleSkin->Material();
    EXPECT_EQ(skin ? skin->Name() : std::string("none"), c.riderMaterial);
    if (c.warning) {
      EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, c.warning));
    } else {
      // The shipped content has to build without a single warning, so a new one from any build
      // step fails here.
      EXPECT_EQ(log->Count(engine::LogLevel::Warning), 0u);
    }
    eng.LoadSceneNow(std::string(LevelTexts::GameScene));
  }
  engine::Log::RemoveSink(log);
}

TEST_F(LevelBuildTest, AnEquippedPetRidesTheMotorbikeAndAHiddenRiderItsOwnLayer) {
  // Motorbike 2 is the one the level is built with, so hiding its rider affects the first build
  // without a swap.
  LoadTablesHidingRiderOf(2);
  Prepare(10.0);
  SaveData::GetPetData(1002).IsUnlocked = true;  // only an owned pet rides along
  SaveData::EquipPet(1002, false);
  ASSERT_TRUE(Build()) << Failure();
  WorldCache& cache = Cache();
  Pet* pet = cache.Pet.Get();
  ASSERT_NE(pet, nullptr);
  EXPECT_EQ(pet->PetId, 1002);
  EXPECT_EQ(pet->GetTransform().Parent(), &cache.Moto->GetTransform());
  EXPECT_EQ(pet->GetTransform().LocalPosition(), GameConfig::PetOffset);
  // The rider is still built and attached; only its layer differs, while the bike stays on the
  // player's layer.
  EXPECT_EQ(cache.Role->Owner().Layer(), LoadPlayerCommand::kHiddenRiderLayer);
  EXPECT_EQ(cache.Moto->Owner().Layer(), LoadPlayerCommand::kPlayerLayer);

  // Built with its skill's behaviours, which start with the run: initialised, enabled, and the
  // skill display of its prototype (the shield's energy bar) shown.
  ASSERT_EQ(pet->BehaviourOrder().size(), 3u);
  // The behaviours exist but do not listen yet; StartGame sets that up, and the last line of the
  // test finds the listener in place.
  EXPECT_EQ(pet->GetBehaviour<Shield>()->Listener(), nullptr);
  // Must listen before StartGame is sent, since the skill info goes out while that notice is being
  // handled.
  actors_test::EventLog log({Halden::EventID::ShowPetSkillInfo});
  Halden::EventCenter::Instance()->Notice(Halden::EventID::StartGame);
  ASSERT_EQ(log.entries.size(), 1u);
  const auto shown = std::any_cast<ShowPetSkillInfoMessage>(log.entries[0].data);
  EXPECT_EQ(shown.Style, 1);
  // The message carries the pet's own blackboard, so a display that keeps it sees later changes of
  // the energy.
  EXPECT_EQ(shown.Blackboard, pet->Blackboard);
  EXPECT_EQ(pet->Blackboard->TotalEnergy, 40);
  for (PetBehaviour* b : pet->BehaviourOrder()) EXPECT_TRUE(b->IsEnable) << b->BehaviourName();
  EXPECT_NE(pet->GetBehaviour<Shield>()->Listener(), nullptr);
}

TEST_F(LevelBuildTest, APetLevelOutsideItsSkillsFailsThePlayerStepNamingIt) {
  Prepare(10.0);
  SaveData::GetPetData(1003).IsUnlocked = true;
  // One below the lowest level the skills cover. The error has to name the step, the pet, its
  // level and the allowed range, so that a bad save can be traced.
  SaveData::GetPetData(1003).Level = 0;
  SaveData::EquipPet(1003, false);
  ASSERT_FALSE(Build());
  EXPECT_NE(Failure().find("LoadPlayerCommand: pet 1003 (Crusher) at level 0: its skills cover levels 1 to 3"),
            std::string::npos)
      << Failure();
}

TEST_F(LevelBuildTest, AMotorSwapMovesRiderAndPetOntoTheNewMotorbike) {
  // Hides the rider on the new bike, not on the one the level starts with, so the layer check at
  // the end proves that the swap sets the layer again.
  LoadTablesHidingRiderOf(5);
  Prepare(10.0);
  SaveData::GetPetData(1001).IsUnlocked = true;
  SaveData::EquipPet(1001, false);
  ASSERT_TRUE(Build()) << Failure();
  WorldCache& cache = Cache();
  // A checked reference that turns false once the object is destroyed; a raw pointer could not be
  // asked.
  engine::Ref<Moto> old = cache.Moto;
  int called = 0;
  Halden::EventCenter::Instance()->Notice(Halden::EventID::TryMotor, TryMotorMsg{5, [&] { ++called; }});
  // Waits for the callback, which comes when the new bike has been loaded and put in place.
  for (int i = 0; i < 5 && !called; ++i) eng.Step(0.02);
  ASSERT_EQ(called, 1);
  // One more frame, so the removal of the old bike has taken effect before the reference to it is
  // tested.
  eng.Step(0.02);
  Moto* moto = cache.Moto.Get();
  ASSERT_NE(moto, nullptr);
  EXPECT_EQ(moto->MotorId, 5);
  EXPECT_FALSE(old) << "the old motorbike is destroyed";
  // From here on, each holder of the old bike must have been moved to the new one: the carrier,
  // the start camera, the rider and the pet. One left behind would refer to a destroyed object.
  EXPECT_EQ(cache.Character->Moto.Get(), moto);
  EXPECT_EQ(cache.DriveStartCG->Moto.Get(), MotoTarget::Of(moto));
  EXPECT_EQ(moto->GetTransform().Parent(), &cache.Character->GetTransform());
  EXPECT_EQ(cache.Role->GetTransform().Parent(), &moto->MotoBody->Body->GetTransform());
  EXPECT_EQ(cache.Role->Owner().Layer(), LoadPlayerCommand::kHiddenRiderLayer);
  EXPECT_EQ(moto->MotorId, 5);
  EXPECT_EQ(cache.Pet->GetTransform().Parent(), &moto->GetTransform());
}

// The pets of the scene with this id (built ones, shown or put away).
size_t PetsWithId(engine::Engine& eng, int32_t id) {
  size_t n = 0;
  // The flag includes inactive objects, so pets put away are counted too. Each comparison adds 0
  // or 1.
  for (Pet* pet : eng.FindAll<Pet>(true)) n += pet->PetId == id;
  return n;
}

TEST_F(LevelBuildTest, APetChangeBuildsEachPetOnceAndShowsIt) {
  Prepare(10.0);
  SaveData::GetPetData(1002).IsUnlocked = true;
  SaveData::EquipPet(1002, false);
  ASSERT_TRUE(Build()) << Failure();
  WorldCache& cache = Cache();
  // A raw pointer is enough, because a pet that is changed away is hidden and kept, not destroyed.
  Pet* loaded = cache.Pet.Get();
  ASSERT_NE(loaded, nullptr);
  auto* events = Halden::EventCenter::Instance();
  actors_test::EventLog log({Halden::EventID::OnChangedPetLoadingStart, Halden::EventID::OnChangedPetLoadingEnd});

  events->Notice(Halden::EventID::ChangePet, ChangePetMessage{1003});
  EXPECT_FALSE(loaded->Owner().ActiveSelf()) << "the pet shown before is put away at once";
  EXPECT_FALSE(cache.Pet) << "no pet while the new one loads";
  EXPECT_EQ(log.Count(Halden::EventID::OnChangedPetLoadingStart), 1u);
  // Ends as soon as the cache has a pet again; the notice above emptied it.
  for (int i = 0; i < 5 && !cache.Pet; ++i) eng.Step(0.02);
  ASSERT_TRUE(cache.Pet);
  Pet* built = cache.Pet.Get();
  EXPECT_EQ(built->PetId, 1003);
  EXPECT_EQ(built->GetTransform().Parent(), &cache.Moto->GetTransform());
  EXPECT_EQ(log.Count(Halden::EventID::OnChangedPetLoadingEnd), 1u);

  // Back to the pet of the build: shown from the kept ones within the notice.
  log.Clear();
  // No engine step follows before the checks: a kept pet needs no load, so the start and end
  // events both arrive inside the notice.
  events->Notice(Halden::EventID::ChangePet, ChangePetMessage{1002});
  EXPECT_EQ(cache.Pet.Get(), loaded);
  EXPECT_TRUE(loaded->Owner().ActiveSelf());
  EXPECT_EQ(loaded->GetTransform().LocalPosition(), GameConfig::PetOffset);
  EXPECT_EQ(log.entries.size(), 2u);
  events->Notice(Halden::EventID::ChangePet, ChangePetMessage{1003});
  EXPECT_EQ(cache.Pet.Get(), built);
  // Gives a mistaken second build time to arrive before the pets are counted.
  for (int i = 0; i < 5; ++i) eng.Step(0.02);
  EXPECT_EQ(PetsWithId(eng, 1002), 1u);
  EXPECT_EQ(PetsWithId(eng, 1003), 1u);

  // The pet shown already: nothing happens.
  log.Clear();
  // Asking for the pet that is already shown sends neither event, so a loading display is not
  // opened for nothing.
  events->Notice(Halden::EventID::ChangePet, ChangePetMessage{1003});
  EXPECT_TRUE(log.entries.empty());
  // No pet: taken away within the notice, both events sent.
  events->Notice(Halden::EventID::ChangePet, ChangePetMessage{-1});
  EXPECT_FALSE(cache.Pet);
  EXPECT_FALSE(built->Owner().ActiveSelf());
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[0].id, Halden::EventID::OnChangedPetLoadingStart);
  EXPECT_EQ(log.entries[1].id, Halden::EventID::OnChangedPetLoadingEnd);

  // A pet the tables cannot build at its saved level: logged, the loading ends, none rides,
  // and a later change still builds.
  log.Clear();
  // The failure is found inside the notice, without a step. The end event must still come, or
  // whoever waits for the loading to finish would wait on.
  SaveData::GetPetData(1004).Level = 7;
  events->Notice(Halden::EventID::ChangePet, ChangePetMessage{1004});
  EXPECT_FALSE(cache.Pet);
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[1].id, Halden::EventID::OnChangedPetLoadingEnd);
  // The same id again with a valid level: a failed build must not leave the pet marked as loading
  // or as built.
  SaveData::GetPetData(1004).Level = 1;
  events->Notice(Halden::EventID::ChangePet, ChangePetMessage{1004});
  for (int i = 0; i < 5 && !cache.Pet; ++i) eng.Step(0.02);
  ASSERT_TRUE(cache.Pet);
  EXPECT_EQ(cache.Pet->PetId, 1004);
}

TEST_F(LevelBuildTest, TheLatestPetRequestWinsAndEachIdIsBuiltOnce) {
  Prepare(10.0);
  ASSERT_TRUE(Build()) << Failure();
  WorldCache& cache = Cache();
  auto* events = Halden::EventCenter::Instance();
  // Three requests before any pet arrives: 1003 again while it loads starts no second build.
  events->Notice(Halden::EventID::ChangePet, ChangePetMessage{1003});
  events->Notice(Halden::EventID::ChangePet, ChangePetMessage{1004});
  events->Notice(Halden::EventID::ChangePet, ChangePetMessage{1003});
  // Last of the requests, so 1004 has to be shown in whatever order the two loads finish.
  events->Notice(Halden::EventID::ChangePet, ChangePetMessage{1004});
  // Runs all ten frames without stopping at the first pet, so a late arrival that wrongly replaced
  // the shown one would be seen.
  for (int i = 0; i < 10; ++i) eng.Step(0.02);
  ASSERT_TRUE(cache.Pet);
  EXPECT_EQ(cache.Pet->PetId, 1004);
  EXPECT_EQ(PetsWithId(eng, 1003), 1u);
  EXPECT_EQ(PetsWithId(eng, 1004), 1u);
  for (Pet* pet : eng.FindAll<Pet>(true))
    if (pet->PetId == 1003) {
      EXPECT_FALSE(pet->Owner().ActiveSelf()) << "an older request's pet is kept hidden";
    }
}

TEST_F(LevelBuildTest, TwoQuickMotorRequestsLeaveTheLastMotorbikeOnly) {
  LoadTablesHidingRiderOf(5);
  Prepare(10.0);
  ASSERT_TRUE(Build()) << Failure();
  WorldCache& cache = Cache();
  engine::Ref<Moto> old = cache.Moto;
  std::vector<int> called;
  auto* events = Halden::EventCenter::Instance();
  events->Notice(Halden::EventID::TryMotor, TryMotorMsg{3, [&] { called.push_back(3); }});
  events->Notice(Halden::EventID::TryMotor, TryMotorMsg{5, [&] { called.push_back(5); }});
  for (int i = 0; i < 10; ++i) eng.Step(0.02);
  // The overtaken request's callback is dropped altogether, not run late.
  EXPECT_EQ(called, std::vector<int>{5});
  // Includes inactive bikes, so a hidden leftover of request 3 or of the first build would raise
  // the count.
  std::vector<Moto*> motos = eng.FindAll<Moto>(true);
  ASSERT_EQ(motos.size(), 1u) << "the motorbike of the older request is destroyed on arrival";
  EXPECT_EQ(motos[0], cache.Moto.Get());
  EXPECT_EQ(cache.Moto->MotorId, 5);
  EXPECT_FALSE(old);
  EXPECT_EQ(cache.Role->GetTransform().Parent(), &cache.Moto->MotoBody->Body->GetTransform());
  EXPECT_EQ(cache.Role->Owner().Layer(), LoadPlayerCommand::kHiddenRiderLayer);
}

}  // namespace
