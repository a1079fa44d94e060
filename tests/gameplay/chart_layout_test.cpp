// Element layout: lanes and heights from the seed, platforms lifting tones, the obstacle share
// and its choice, the tutorial rules, node order, the shared generator, and the lane tables a
// layout cannot do without.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/math/random.h"
#include "engine/math/seeding.h"
#include "gameplay/chart/element_resolver.h"
#include "gameplay/road/road_sample_data.h"
#include "tests/gameplay/gameplay_test_support.h"

namespace {

using gameplay_test::StraightRoad;
using gameplay_test::TableHelper;
using Korvane::ABTest;
using Korvane::ElementLayoutError;
using Korvane::ElementNode;
using Korvane::ElementResolver;
using Korvane::ElementType;
using Korvane::GameConfig;
using Korvane::LayoutReport;
using Korvane::LevelDifficulty;
using Korvane::LoadSceneType;
using Korvane::MotoCurveData;
using Korvane::NoteJson;
using Korvane::PlatformNote;
using Korvane::RoadSampleData;

constexpr float kClip = 120.f;
constexpr float kRoadLength = kClip * 70.f;  // a straight road along +Z: z = 70 × seconds

// A level on a straight road with the bundled tone lanes; notes are set by each test.
class LayoutTest : public gameplay_test::GameplayTest {
 protected:
  LayoutTest() : spline_(StraightRoad(kRoadLength)), road_(spline_, kClip, 0.01f) {
    // A linear jump curve: the height over a platform grows with the fraction passed.
    curves_.JumpHighCurve = engine::Curve::Linear(0.f, 0.f, 1.f, 1.f);
    json_.Seed = 4242;
  }

  std::vector<ElementNode> Resolve(LevelDifficulty difficulty = LevelDifficulty::Normal,
                                   LoadSceneType type = LoadSceneType::NormalScene) {
    ElementResolver resolver(json_, nullptr, road_, curves_, difficulty, type);
    return resolver.Resolver();
  }

  // Lights at the given times.
  void SetLights(const std::vector<float>& times) {
    json_.Light.clear();
    for (float t : times) json_.Light.emplace_back(t);
  }
  // `count` lights from `start`, `gap` ms apart.
  void SetEvenLights(int count, float start, float gap) {
    std::vector<float> t;
    for (int i = 0; i < count; ++i) t.push_back(start + gap * i);
    SetLights(t);
  }
  // A varied chart: light gaps cycling through short, middle and long ones.
  void SetVariedLights(int count) {
    const float gaps[] = {300.f, 800.f, 1200.f, 450.f, 650.f, 2000.f, 900.f};
    std::vector<float> t;
    float at = 1000.f;
    for (int i = 0; i < count; ++i) t.push_back(at += gaps[i % 7]);
    SetLights(t);
  }
  // Obstacle share 1 on every level (remote values that raise the cap).
  static void EveryGroundLightMayGetAnObstacle() {
    ABTest::Instance().rc_splash_hard_obstacle_factor = 1.0;
    ABTest::Instance().rc_normal_level_max_hard_factor = 1.0;
  }

  static std::vector<const ElementNode*> OfKind(const std::vector<ElementNode>& nodes,
                                                ElementType kind) {
    std::vector<const ElementNode*> out;
    for (const auto& n : nodes)
      if (n.ElementType == kind) out.push_back(&n);
    return out;
  }
  // Light lane index of each light node, in time order.
  static std::vector<int> LightLanesOf(const std::vector<ElementNode>& nodes) {
    const std::vector<float> lanes = {-2.2f, -1.1f, 0.f, 1.1f, 2.2f};  // bundled light lanes
    std::vector<int> out;
    for (const ElementNode* n : OfKind(nodes, ElementType::ToneLight))
      for (size_t i = 0; i < lanes.size(); ++i)
        if (std::fabs(n->Light->XOffset - lanes[i]) < 1e-5f) out.push_back(static_cast<int>(i));
    return out;
  }

  engine::Spline spline_;
  RoadSampleData road_;
  MotoCurveData curves_;
  NoteJson json_;
};

// What identifies a node's placement.
struct Placed {
  ElementType kind;
  float z, time, y, x;
  bool operator==(const Placed&) const = default;
};
std::vector<Placed> PlacementOf(const std::vector<ElementNode>& nodes, bool withObstacles) {
  std::vector<Placed> out;
  for (const auto& n : nodes) {
    if (!withObstacles && n.ElementType == ElementType::Obstacle) continue;
    const auto& p = n.Data()->Position;
    out.push_back({n.ElementType, n.ZValue, n.Time, n.YOffset, p.X});
  }
  return out;
}

TEST_F(LayoutTest, TheSameSeedGivesTheSameLevel) {
  SetVariedLights(300);
  json_.Heavy = {Korvane::HeavyNote(5000.f)};
  json_.Platform = {PlatformNote(20000.f, 1500.f)};
  EveryGroundLightMayGetAnObstacle();

  const auto first = Resolve();
  const auto second = Resolve();
  ASSERT_FALSE(OfKind(first, ElementType::Obstacle).empty());
  EXPECT_EQ(PlacementOf(first, false), PlacementOf(second, false));

  // With the same unique ids the obstacles repeat too; other ids may choose other lights,
  // never other lanes or heights.
  engine::SetGuidSource(engine::SequentialGuidSource());
  const auto a = Resolve();
  engine::SetGuidSource(engine::SequentialGuidSource());
  EXPECT_EQ(PlacementOf(a, true), PlacementOf(Resolve(), true));
  engine::SetGuidSource(engine::SequentialGuidSource(1000));
  EXPECT_EQ(PlacementOf(a, false), PlacementOf(Resolve(), false));

  // Another seed, other lanes.
  json_.Seed = 4243;
  EXPECT_NE(LightLanesOf(Resolve()), LightLanesOf(first));
}

TEST_F(LayoutTest, TheSharedGeneratorIsReseededAfterwards) {
  SetVariedLights(20);
  engine::Random::Shared().InitState(1);
  Resolve();
  EXPECT_EQ(engine::Random::Shared().State(), engine::Random(777).State());
  // Even when the layout fails.
  TableHelper::CreateAllTable(gameplay_test::TablesWithLanes(1, {0.f}), false);
  engine::Random::Shared().InitState(1);
  EXPECT_THROW(Resolve(), ElementLayoutError);
  EXPECT_EQ(engine::Random::Shared().State(), engine::Random(777).State());
}

TEST_F(LayoutTest, LightLanesFollowTheGapToThePreviousLight) {
  // Far apart (at least 1000 ms): each light takes its own drawn lane, drawn before any
  // neighbour draw, one per light in order.
  SetEvenLights(40, 1000.f, 1500.f);
  const std::vector<int> lanes = LightLanesOf(Resolve());
  engine::Random expected(json_.Seed);
  for (int lane : lanes) EXPECT_EQ(lane, expected.Range(0, 5));

  // Between 700 and 1000 ms: always a neighbour of the lane before.
  SetEvenLights(60, 1000.f, 800.f);
  std::vector<int> near = LightLanesOf(Resolve());
  for (size_t i = 1; i < near.size(); ++i) EXPECT_EQ(std::abs(near[i] - near[i - 1]), 1) << i;

  // Closer than 700 ms: one lane for up to ContinuousLightToneMax tones in a row.
  SetEvenLights(50, 5000.f, 100.f);
  const std::vector<int> close = LightLanesOf(Resolve());
  for (int lane : close) EXPECT_EQ(lane, close[0]);

  GameConfig::ContinuousLightToneMax = 3;
  const std::vector<int> capped = LightLanesOf(Resolve());
  int run = capped[0] == 0 ? 1 : 0;  // the first light follows the virtual lane 0
  for (size_t i = 1; i < capped.size(); ++i) {
    if (run < 3)
      EXPECT_EQ(capped[i], capped[i - 1]) << i;
    else
      EXPECT_EQ(std::abs(capped[i] - capped[i - 1]), 1) << i;
    run = capped[i] == capped[i - 1] ? run + 1 : 0;
  }
}

TEST_F(LayoutTest, TheTutorialChangesLaneOnEveryLightAndPlacesNoObstacle) {
  EveryGroundLightMayGetAnObstacle();
  LayoutReport::SetObstacleFactor(0.5f);
  SetEvenLights(30, 500.f, 2500.f);
  const auto nodes = Resolve(LevelDifficulty::Tutorial);
  EXPECT_TRUE(OfKind(nodes, ElementType::Obstacle).empty());
  EXPECT_EQ(LayoutReport::ObstacleFactor(), 0.5f);  // the reported share is left alone
  const std::vector<int> lanes = LightLanesOf(nodes);
  ASSERT_EQ(lanes.size(), 30u);
  EXPECT_EQ(lanes[0], 1);  // the neighbour of the virtual lane 0
  for (size_t i = 1; i < lanes.size(); ++i) EXPECT_EQ(std::abs(lanes[i] - lanes[i - 1]), 1) << i;
}

TEST_F(LayoutTest, TheObstacleShareFollowsDifficultyProgressAndBossLevels) {
  SetEvenLights(400, 1000.f, 130.f);
  struct Case {
    LevelDifficulty difficulty;
    int finished;     // levels the player finished
    float factor;     // the share reported
    size_t obstacles;
  } cases[] = {
      // Remote defaults: the share is capped at 2 % of the ground lights.
      {LevelDifficulty::Easy, 0, 0.02f, 8},
      {LevelDifficulty::Hard, 0, 0.02f, 8},
      {LevelDifficulty::Rookie, 40, 0.02f, 8},
      // The next level (3) is a boss level: the boss share replaces it.
      {LevelDifficulty::Normal, 2, 0.02f, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.difficulty));
    Korvane::DataServices::Current().TotalFinishLevelTimesSource = [&] { return c.finished; };
    const auto nodes = Resolve(c.difficulty);
    EXPECT_FLOAT_EQ(LayoutReport::ObstacleFactor(), c.factor);
    EXPECT_EQ(OfKind(nodes, ElementType::Obstacle).size(), c.obstacles);
  }

  // Raised remote values: the progress term, the cap and the boss share each decide.
  ABTest& remote = ABTest::Instance();
  remote.rc_normal_level_max_hard_factor = 0.5;
  remote.rc_difficulty_add_factor = 0.01;
  Korvane::DataServices::Current().TotalFinishLevelTimesSource = [] { return 10; };  // not before a boss
  Resolve(LevelDifficulty::Easy);
  EXPECT_FLOAT_EQ(LayoutReport::ObstacleFactor(), 0.15f);  // 0.05 + 0.01 × 10
  remote.rc_boss_level_hard_factor = 0.3;
  Korvane::DataServices::Current().TotalFinishLevelTimesSource = [] { return 2; };
  EXPECT_EQ(OfKind(Resolve(LevelDifficulty::Easy), ElementType::Obstacle).size(), 120u);
  EXPECT_FLOAT_EQ(LayoutReport::ObstacleFactor(), 0.3f);
}

TEST_F(LayoutTest, ObstaclesStandBesideGroundLightsOfTheLaterShare) {
  EveryGroundLightMayGetAnObstacle();
  ABTest::Instance().rc_per_obs_show = 0.5;  // the first half of the ground lights is spared
  SetVariedLights(100);
  const auto nodes = Resolve();
  const auto lights = OfKind(nodes, ElementType::ToneLight);
  const auto obstacles = OfKind(nodes, ElementType::Obstacle);
  ASSERT_EQ(obstacles.size(), 50u);
  std::map<float, const ElementNode*> lightAt;  // by tone time
  for (const ElementNode* l : lights) lightAt[l->Light->ToneTime] = l;
  const float firstWithObstacle = json_.Light[50].T;
  for (const ElementNode* o : obstacles) {
    ASSERT_TRUE(lightAt.count(o->Obstacle->ToneTime));
    const ElementNode& light = *lightAt[o->Obstacle->ToneTime];
    EXPECT_GE(o->Obstacle->ToneTime, firstWithObstacle);
    EXPECT_GT(std::fabs(o->Obstacle->XOffset - light.Light->XOffset), 1.45f);
    // Beside the light on the road, at ground level.
    EXPECT_FLOAT_EQ(o->Obstacle->Position.X, o->Obstacle->XOffset);
    EXPECT_FLOAT_EQ(o->Obstacle->Position.Y, 0.f);
    EXPECT_EQ(o->ZValue, light.ZValue);
    EXPECT_EQ(o->YOffset, 0.f);
  }
}

TEST_F(LayoutTest, TonesOnAPlatformAreLiftedAndKeepTheLaneBeforeThem) {
  EveryGroundLightMayGetAnObstacle();
  json_.Platform = {PlatformNote(2000.f, 1000.f)};
  SetLights({1000.f, 2500.f, 3050.f, 3200.f});
  json_.Heavy = {Korvane::HeavyNote(2250.f)};
  json_.High = {Korvane::HighNote(2750.f, true)};
  json_.Rush = {Korvane::RushNote(3099.f)};
  const auto nodes = Resolve();

  // The platform covers 70 units of road; its top is 70 × 0.12 above the road, plus 1.
  const float top = 70.f * 0.12f;
  const auto lights = OfKind(nodes, ElementType::ToneLight);
  ASSERT_EQ(lights.size(), 4u);
  EXPECT_FALSE(lights[0]->Light->InAir);
  EXPECT_EQ(lights[0]->YOffset, 0.f);
  EXPECT_TRUE(lights[1]->Light->InAir);
  EXPECT_NEAR(lights[1]->YOffset, 0.5f * top + 1.f, 1e-3f);
  EXPECT_NEAR(lights[1]->Light->Position.Y, lights[1]->YOffset, 1e-3f);
  // 3050 ms lies in the 100 ms after the platform's end: the full end height.
  EXPECT_NEAR(lights[2]->YOffset, top + 1.f, 1e-3f);
  EXPECT_FALSE(lights[3]->Light->InAir);
  // Both lights in the air keep the lane of the light before them.
  EXPECT_EQ(lights[1]->Light->XOffset, lights[0]->Light->XOffset);
  EXPECT_EQ(lights[2]->Light->XOffset, lights[0]->Light->XOffset);
  for (const ElementNode* o : OfKind(nodes, ElementType::Obstacle))
    EXPECT_TRUE(o->Obstacle->ToneTime == 1000.f || o->Obstacle->ToneTime == 3200.f);

  const auto heavy = OfKind(nodes, ElementType::ToneHeavy);
  ASSERT_EQ(heavy.size(), 1u);
  EXPECT_NEAR(heavy[0]->YOffset, 0.25f * top + 1.f, 1e-3f);
  EXPECT_NEAR(heavy[0]->Heavy->Position.Y, heavy[0]->YOffset, 1e-3f);
  const auto high = OfKind(nodes, ElementType::ToneHigh);
  ASSERT_EQ(high.size(), 1u);
  EXPECT_TRUE(high[0]->High->IsOn);
  EXPECT_NEAR(high[0]->YOffset, 0.75f * top + 1.f, 1e-3f);
  EXPECT_NEAR(OfKind(nodes, ElementType::Rush)[0]->YOffset, top + 1.f, 1e-3f);

  const auto platform = OfKind(nodes, ElementType::TonePlatform);
  ASSERT_EQ(platform.size(), 1u);
  const auto& p = *platform[0]->Platform;
  EXPECT_EQ(platform[0]->YOffset, 0.f);
  EXPECT_EQ(p.Duration, 1000.f);
  EXPECT_FALSE(p.IsHigh);
  EXPECT_NEAR(p.Distance, 70.f, 1e-3f);
  EXPECT_NEAR(p.StartPos.z, 140.f, 1e-3f);
  EXPECT_EQ(p.EndPos, engine::Vec3(0.f));
}

TEST_F(LayoutTest, FindPlatformWantsATimeStrictlyInsideThePlatformOrItsTail) {
  const std::vector<PlatformNote> platforms = {PlatformNote(1000.f, 500.f),
                                               PlatformNote(1200.f, 2000.f)};
  struct Case {
    float time;
    int index;  // -1: none
  } cases[] = {{1000.f, -1}, {1000.5f, 0}, {1599.f, 0}, {1600.f, 1}, {3299.f, 1}, {3300.f, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    const PlatformNote* p = ElementResolver::FindPlatform(c.time, platforms);
    EXPECT_EQ(p, c.index < 0 ? nullptr : &platforms[static_cast<size_t>(c.index)]);
  }
}

TEST_F(LayoutTest, NodesComeSortedByDepthOrBySongTime) {
  SetVariedLights(50);
  json_.Heavy = {Korvane::HeavyNote(3000.f), Korvane::HeavyNote(1500.f)};
  json_.Platform = {PlatformNote(9000.f, 600.f)};
  EveryGroundLightMayGetAnObstacle();
  const auto normal = Resolve(LevelDifficulty::Normal, LoadSceneType::NormalScene);
  for (size_t i = 1; i < normal.size(); ++i) EXPECT_LE(normal[i - 1].ZValue, normal[i].ZValue);
  const auto loop = Resolve(LevelDifficulty::Normal, LoadSceneType::LoopScene);
  for (size_t i = 1; i < loop.size(); ++i) EXPECT_LE(loop[i - 1].Time, loop[i].Time);
  for (const auto& n : loop) {
    EXPECT_EQ(n.Time, static_cast<const Korvane::BaseToneElementData*>(n.Data())->ToneTime);
    EXPECT_EQ(n.ZValue, n.Data()->Position.Z);
  }
}

TEST_F(LayoutTest, NeighbourLanesDrawOnlyAwayFromTheEdges) {
  ElementResolver resolver(json_, nullptr, road_, curves_, LevelDifficulty::Normal,
                           LoadSceneType::NormalScene);
  engine::Random::Shared().InitState(9);
  EXPECT_EQ(resolver.NeighbourLane(0), 1);
  EXPECT_EQ(resolver.NeighbourLane(4), 3);
  EXPECT_EQ(engine::Random::Shared().State(), engine::Random(9).State());  // nothing drawn
  const int lane = resolver.NeighbourLane(2);
  EXPECT_TRUE(lane == 1 || lane == 3);
  engine::Random once(9);
  once.Value();
  EXPECT_EQ(engine::Random::Shared().State(), once.State());
}

TEST_F(LayoutTest, LaneTablesTheLayoutCannotDoWithout) {
  SetVariedLights(30);
  EveryGroundLightMayGetAnObstacle();
  // Light lanes: two at least, once there are light notes.
  for (const std::vector<float>& lanes : {std::vector<float>{}, std::vector<float>{0.f}}) {
    TableHelper::CreateAllTable(gameplay_test::TablesWithLanes(1, lanes), false);
    EXPECT_THROW(Resolve(), ElementLayoutError);
  }
  TableHelper::CreateAllTable(gameplay_test::TablesWithLanes(1, {-1.f, 1.f}), false);
  for (int lane : LightLanesOf(Resolve())) EXPECT_TRUE(lane == 1 || lane == 3);

  // Obstacle lanes: one at least, once obstacles are due.
  TableHelper::CreateAllTable(gameplay_test::TablesWithLanes(6, {}), false);
  EXPECT_THROW(Resolve(), ElementLayoutError);
  EXPECT_NO_THROW(Resolve(LevelDifficulty::Tutorial));
  json_.Light.clear();
  EXPECT_NO_THROW(Resolve());
}

}  // namespace

namespace {

// A road that swerves and climbs every 400 units over two minutes of song.
engine::Spline WanderingRoad() {
  engine::Random rng(7);
  std::vector<engine::SplinePoint> pts;
  engine::Vec3 p(0.f);
  pts.emplace_back(p);
  while (p.z < kRoadLength) {
    p += engine::Vec3(rng.Range(-60.f, 60.f), rng.Range(-30.f, 30.f), 400.f);
    pts.emplace_back(p);
  }
  engine::Spline road(engine::SplineType::BSpline, std::move(pts));
  road.SetSampleMode(engine::SplineSampleMode::Uniform);
  road.Rebuild();
  return road;
}

// Everything a node's placement holds: its kind, key, time, height and the pose of its data.
struct Pose {
  ElementType kind;
  float z, time, y;
  float px, py, pz, rx, ry, rz, rw;
  bool operator==(const Pose&) const = default;
};
std::vector<Pose> PosesOf(const std::vector<ElementNode>& nodes) {
  std::vector<Pose> out;
  for (const auto& n : nodes) {
    const auto& p = n.Data()->Position;
    const auto& r = n.Data()->Rotation;
    out.push_back({n.ElementType, n.ZValue, n.Time, n.YOffset, p.X, p.Y, p.Z, r.X, r.Y, r.Z, r.W});
  }
  return out;
}

}  // namespace

// The level builds its road table lazily: on an R5 road (a sample a millisecond) that winds,
// with lights, heavies, a platform and obstacles, every element lands exactly where the table
// built in full puts it, and the layout leaves most of the table unevaluated.
TEST_F(LayoutTest, ALazyRoadTablePlacesEveryElementAsTheFullTableDoes) {
  SetVariedLights(120);
  json_.Heavy = {Korvane::HeavyNote(5000.f), Korvane::HeavyNote(61000.f)};
  json_.Platform = {PlatformNote(20000.f, 1500.f)};
  EveryGroundLightMayGetAnObstacle();
  const engine::Spline road = WanderingRoad();
  const RoadSampleData full(road, kClip, 0.001f);
  const RoadSampleData lazy(road, kClip, 0.001f, RoadSampleData::LazyFill{});
  auto layOut = [&](const RoadSampleData& table) {
    engine::SetGuidSource(engine::SequentialGuidSource());
    ElementResolver resolver(json_, nullptr, table, curves_, LevelDifficulty::Normal, LoadSceneType::NormalScene);
    return PosesOf(resolver.Resolver());
  };
  const std::vector<Pose> expected = layOut(full);
  ASSERT_GT(expected.size(), 100u);
  ASSERT_FALSE(OfKind(Resolve(), ElementType::Obstacle).empty());
  const std::vector<Pose> got = layOut(lazy);
  ASSERT_EQ(got.size(), expected.size());
  size_t differ = 0;
  for (size_t i = 0; i < got.size(); ++i) differ += got[i] == expected[i] ? 0 : 1;
  EXPECT_EQ(differ, 0u);
  EXPECT_GT(lazy.Unfilled(), static_cast<size_t>(lazy.SampleCount()) * 9 / 10);
}
