// The level build's last rows on the bundled content: the elements of a normal and of a loop
// scene, the tone pools of each tone style, the boss of a boss level, the tutorial's tips, and
// the R5 and R6 scene scripts on their styles' buildings.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/rules/game_config.h"
#include "data/services/game_services.h"
#include "engine/anim/animator.h"
#include "engine/io/log.h"
#include "engine/math/guid.h"
#include "gameplay/actors/tutorial/tutorial_workshop.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/chart/element_resolver.h"
#include "gameplay/play/start_in.h"
#include "gameplay/scenery/r5_scene_script.h"
#include "gameplay/scenery/r6_scene_script.h"
#include "gameplay/tones/tone_element_workshop.h"
#include "gameplay/tones/tone_pool_object.h"
#include "gameplay/world/element_commands.h"
#include "gameplay/world/music_road.h"
#include "tests/gameplay/level_test_support.h"

namespace {

using namespace Korvane;
using Halden::Excel2Json::Export::EnumSceneStyle;
using Halden::Excel2Json::Export::TableHelper;

class LevelElementsTest : public level_test::LevelTest {
 protected:
  static void OverrideStyle(EnumSceneStyle style) {
    GameManager::Instance()->IsOverrideSceneStyle = true;
    GameManager::Instance()->OverrideSceneStyle = style;
  }
  static Halden::MonoPool* PoolOf(int32_t row) {
    return dynamic_cast<Halden::MonoPool*>(ToneElementWorkShop::Instance()->Pools.GetPool(row));
  }
  // The scene script of the level's style, placed as the level start-up places it.
  SceneScript* StartSceneScript() {
    WorldCache& cache = Cache();
    const engine::SceneObject* source = cache.LevelStyleDatabase->SceneScript.Get();
    if (!source) return nullptr;
    auto* script = eng.Clone(*source)->Get<SceneScript>();
    script->Level = Korvane::StartIn::ScriptLevelOf(cache);  // as the game scene's start-up hands it
    script->Initialize();
    script->AfterInitialize();
    return script;
  }
};

TEST_F(LevelElementsTest, ANormalSceneKeepsTheLayoutsListAndGetsEveryToneRowPooled) {
  Prepare(30.0);
  OverrideStyle(EnumSceneStyle::R6);
  GameConfig::ROAD_FOLLOW_PLANE_WIDTH = 7.5f;
  engine::SetGuidSource(engine::SequentialGuidSource());
  ASSERT_TRUE(Build()) << Failure();
  WorldCache& cache = Cache();
  EXPECT_EQ(GameConfig::ROAD_FOLLOW_PLANE_WIDTH, 4.5f);
  ASSERT_NE(cache.ElementResolver, nullptr);
  ASSERT_FALSE(cache.ElementNodes.empty());

  // The same layout once more, from the same inputs and ids: the step changed nothing.
  engine::SetGuidSource(engine::SequentialGuidSource());
  ElementResolver again(*cache.NoteJson, cache.SongClip, *cache.MusicRoad->SampleData,
                        cache.GetMotoCurveData(), cache.Difficulty, cache.LoadSceneType);
  const std::vector<ElementNode> expected = again.Resolver();
  ASSERT_EQ(cache.ElementNodes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(cache.ElementNodes[i].ElementType, expected[i].ElementType) << i;
    EXPECT_EQ(cache.ElementNodes[i].Time, expected[i].Time) << i;
    EXPECT_EQ(cache.ElementNodes[i].ZValue, expected[i].ZValue) << i;
  }

  // R6 rides the Style2 tones; every row has its pool, preloaded.
  for (const auto& row : TableHelper::AllTables().tone.Data) {
    SCOPED_TRACE(row.Id);
    Halden::MonoPool* pool = PoolOf(row.Id);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->FreeCount(), static_cast<size_t>(row.PreloadCount));
    auto* tone = dynamic_cast<TonePoolObject*>(pool->GetObjectFromPool());
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->Owner().Name(), row.Style2);
  }
  auto* obstacle = dynamic_cast<ToneObstaclePoolObject*>(PoolOf(6)->GetObjectFromPool());
  EXPECT_EQ(obstacle->PartPositions.size(), 3u) << "the bundled obstacle breaks into three";
  EXPECT_FALSE(cache.Boss) << "level 1 has no boss";
  EXPECT_FALSE(TutorialWorkShop::HasInstance()) << "no tutorial row on a normal level";
}

TEST_F(LevelElementsTest, TheDefaultStyleRidesStyle1Tones) {
  Prepare(20.0);
  OverrideStyle(EnumSceneStyle::Default);
  ASSERT_TRUE(Build()) << Failure();
  auto* tone = dynamic_cast<TonePoolObject*>(PoolOf(1)->GetObjectFromPool());
  EXPECT_EQ(tone->Owner().Name(), "ToneLight_Style1");
}

TEST_F(LevelElementsTest, ALoopSceneFitsTheTonesToTheMapLapAfterLap) {
  Prepare(60.0);
  DataServices::Current().TotalFinishLevelTimesSource = [] { return 28; };
  StartInOptions options;
  options.LoadSceneType = LoadSceneType::LoopScene;
  ASSERT_TRUE(Build(options)) << Failure();
  WorldCache& cache = Cache();
  EXPECT_EQ(GameConfig::ROAD_FOLLOW_PLANE_WIDTH, 7.5f);
  const auto& nodes = cache.ElementNodes;
  ASSERT_FALSE(nodes.empty());
  EXPECT_TRUE(std::is_sorted(nodes.begin(), nodes.end(),
                             [](const auto& a, const auto& b) { return a.Time < b.Time; }));

  // Special platforms: one per platform trigger pair and lap, and nothing else inside them.
  const auto windows = ElementsBuildSteps::GetTriggerTimes(
      cache.MusicRoad->Spline->Curve(), cache.MusicRoad->SampleData->sceneDance, 60.f, cache.PlatformTriggers);
  ASSERT_FALSE(windows.empty());
  size_t specials = 0;
  for (const auto& n : nodes) {
    if (n.ElementType == ElementType::TonePlatform) {
      EXPECT_TRUE(n.Platform->IsSpecialJump) << "the chart's platforms gave way to the map's";
      ++specials;
      continue;
    }
    for (size_t w = 0; w + 1 < windows.size(); w += 2)
      EXPECT_FALSE(n.Time >= windows[w] && n.Time <= windows[w + 1]) << n.Time << " inside a jump";
    // Nothing stands within 20 units of an active scene obstacle.
    const engine::Vec3 p = n.Data()->PositionVector();
    for (const auto& o : cache.SceneObstaclePos)
      EXPECT_GT(glm::distance(engine::Vec3(p.x, 0.f, p.z), o), 20.f) << n.Time;
  }
  EXPECT_EQ(specials, windows.size() / 2);
  ASSERT_FALSE(cache.SceneObstaclePos.empty());
}

TEST_F(LevelElementsTest, ABossLevelPutsItsBossAheadOfTheCarrier) {
  struct Hp {
    int level, hp;
  };
  for (Hp h : {Hp{0, 3}, Hp{3, 3}, Hp{4, 4}, Hp{16, 7}, Hp{17, 8}, Hp{40, 8}})
    EXPECT_EQ(LoadBossCommand::BossHpOf(h.level), h.hp) << h.level;

  Prepare(20.0);
  DataServices::Current().TotalFinishLevelTimesSource = [] { return 2; };  // the next level is 3
  ASSERT_TRUE(Build()) << Failure();
  WorldCache& cache = Cache();
  Boss* boss = cache.Boss.Get();
  ASSERT_NE(boss, nullptr);
  int32_t bossId = 0;
  ASSERT_TRUE(GameConfig::IsBossLevel(3, bossId));
  const auto& row = TableHelper::AllTables().FindTableBossById(bossId);
  EXPECT_EQ(cache.BossId, row.Id);
  const engine::Transform& carrier = cache.Character->GetTransform();
  EXPECT_EQ(boss->GetTransform().Parent(), &carrier);
  // Above the carrier by its own up direction and ahead by its forward one: in the carrier's
  // frame the boss stands at (0, Height, Distance), however the road tilts the carrier.
  const engine::Vec3 local = carrier.InverseTransformPoint(boss->GetTransform().Position());
  EXPECT_LT(glm::distance(local, engine::Vec3(0.f, row.Height, row.Distance)), 1e-3f)
      << local.x << " " << local.y << " " << local.z;
  ASSERT_NE(boss->Blackboard, nullptr);
  EXPECT_EQ(boss->Blackboard->Boss, boss);
  EXPECT_EQ(boss->Blackboard->Id, row.Id);
  EXPECT_EQ(boss->Blackboard->MaxHp, LoadBossCommand::BossHpOf(GameConfig::GetCurrentBossLevelNum()));
  EXPECT_EQ(boss->Blackboard->Hp(), boss->Blackboard->MaxHp);
}

TEST_F(LevelElementsTest, ATutorialLevelPreparesItsPickTips) {
  Prepare(20.0);
  GameManager::Instance()->IsTutorialLevel = true;
  ASSERT_TRUE(Build()) << Failure();
  ASSERT_TRUE(TutorialWorkShop::HasInstance());
  // The bundled core resources carry the pick tip's template.
  TutorialPickTipsPoolObject* tip = TutorialWorkShop::Instance()->GetPickTips();
  ASSERT_NE(tip, nullptr);
  EXPECT_FALSE(tip->IsPlaying);
  EXPECT_NE(tip->GetTransform().Find("Finger"), nullptr);

  // A tip over a tone on the road draws its shadow, one over a tone in the air does not; both
  // play the pointing clip until the tip goes back.
  auto* clips = tip->Owner().Get<engine::ClipPlayer>();
  ASSERT_NE(clips, nullptr);
  engine::Transform* shadow = tip->GetTransform().Find(TutorialPickTipsPoolObject::SHADOW_NODE);
  ASSERT_NE(shadow, nullptr);
  for (bool onRoad : {false, true, false}) {
    tip->Play(onRoad);
    EXPECT_TRUE(clips->IsPlaying(TutorialPickTipsPoolObject::PLAY_CLIP)) << onRoad;
    EXPECT_EQ(shadow->Owner().ActiveSelf(), onRoad);
  }
  tip->ReturnToPool();
  EXPECT_FALSE(clips->IsPlaying()) << "a tip back in the pool is still";
}

TEST_F(LevelElementsTest, TheR5AndR6ScriptsFindAllTheirBuildings) {
  for (EnumSceneStyle style : {EnumSceneStyle::R5, EnumSceneStyle::R6}) {
    SCOPED_TRACE(static_cast<int>(style));
    Prepare(30.0);
    OverrideStyle(style);
    ASSERT_TRUE(Build()) << Failure();
    auto capture = std::make_shared<engine::CaptureSink>();
    engine::Log::AddSink(capture);
    SceneScript* script = StartSceneScript();
    Halden::EventCenter::Instance()->Notice(Halden::EventID::ZValueChanged, std::any(0.f));
    engine::Log::RemoveSink(capture);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(capture->Count(engine::LogLevel::Error), 0u) << "every building the script names exists";
    if (auto* r5 = dynamic_cast<R5SceneScript*>(script)) {
      EXPECT_NE(r5->R5MusicBarController, nullptr);
      EXPECT_EQ(eng.FindAll<ColorBuildingGapAppearZ>().size(), 16u) << "four ribbons of four";
      EXPECT_FALSE(r5->AppearBuilding.empty());
      EXPECT_FALSE(r5->AppearHighBuilding.empty());
    } else {
      auto* r6 = dynamic_cast<R6SceneScript*>(script);
      ASSERT_NE(r6, nullptr);
      EXPECT_FALSE(r6->AppearBuilding.empty());
      ASSERT_NE(r6->RoadColor, nullptr);
      EXPECT_FLOAT_EQ(Cache().MusicRoad->BlueMat->GetColor(engine::Material::kColor).b, 1.f)
          << "the road takes the style's normal colour";
    }
    eng.LoadSceneNow(std::string(LevelTexts::GameScene));
  }
}

}  // namespace
