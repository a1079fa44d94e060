// The elements build step after the layout: a normal scene left as laid out, dynamic obstacles
// and their weights, and the loop-scene fitting (lap windows, light windows, special platforms,
// scene obstacles).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "data/rules/game_config.h"
#include "framework/prefs/local_settings.h"
#include "gameplay/tones/elements_build.h"
#include "tests/framework/stored_settings_fixture.h"
#include "tests/gameplay/gameplay_test_support.h"

namespace {

using Korvane::ElementNode;
using Korvane::ElementsBuildSteps;
using Korvane::ElementType;
using Korvane::GameConfig;
using Korvane::LoadSceneType;
using Halden::LocalSettings;

const engine::Quat kNoTurn = engine::IdentityQuat();

// Stands where a run at 70 units per second would meet it: 1000 ms gives z 70, 16000 ms gives z
// 1120. The height goes in twice, as the position's Y and as the data's last argument, so the two
// agree for a light in the air.
ElementNode Light(float ms, float x, bool inAir = false, float y = 0.f) {
  return ElementNode(std::make_shared<Korvane::ToneLightElementData>(engine::Vec3{x, y, ms * 0.07f},
                                                                      kNoTurn, ms, x, inAir, y),
                     ms, 0.f);
}
ElementNode Heavy(float ms, float y = 0.f) {
  return ElementNode(std::make_shared<Korvane::ToneHeavyElementData>(engine::Vec3{0.f, y, ms * 0.07f},
                                                                      kNoTurn, ms, y),
                     ms, 0.f);
}
ElementNode Obstacle(float ms, float x) {
  return ElementNode(std::make_shared<Korvane::ToneObstacleElementData>(engine::Vec3{x, 0.f, ms * 0.07f},
                                                                         kNoTurn, ms, x),
                     ms, 0.f);
}
// Takes its z apart from its time, so a test can tell a z copied from the platform from one worked
// out from ms. The jump covers 35 units in 500 ms, the same 0.07 units per ms as the other makers.
ElementNode Platform(float ms, float z) {
  return ElementNode(std::make_shared<Korvane::TonePlatformElementData>(
                         engine::Vec3{0.f, 0.f, z}, kNoTurn, ms, 500.f, 35.f, false, false,
                         engine::Vec3{0.f, 0.f, z + 35.f}, 500.f),
                     ms, 0.f);
}
// Sets the position freely, for checks that go by distance; ms then serves as a label to recognise
// the node by in Times. A kind not listed becomes a ground light.
ElementNode At(ElementType kind, const engine::Vec3& p, float ms) {
  switch (kind) {
    case ElementType::ToneHigh:
      return ElementNode(std::make_shared<Korvane::ToneHighElementData>(p, kNoTurn, ms, true, 0.f), ms, 0.f);
    case ElementType::Rush:
      return ElementNode(std::make_shared<Korvane::ToneRushElementData>(p, kNoTurn, ms, 0.f), ms, 0.f);
    default:
      return ElementNode(std::make_shared<Korvane::ToneLightElementData>(p, kNoTurn, ms, 0.f, false, 0.f), ms, 0.f);
  }
}
std::vector<float> Times(const std::vector<ElementNode>& nodes) {
  std::vector<float> out;
  for (const auto& n : nodes) out.push_back(n.Time);
  return out;
}
size_t CountOf(const std::vector<ElementNode>& nodes, ElementType kind) {
  return static_cast<size_t>(std::count_if(nodes.begin(), nodes.end(),
                                           [&](const ElementNode& n) { return n.ElementType == kind; }));
}

// A closed square of 250-unit sides: a loop of 1000 units.
engine::Spline Loop1000() {
  // The last argument closes the loop with a side from (250, 0, 0) back to the origin. The
  // fractions 0.2 and 0.3 used below fall on either side of the first corner, at (0, 0, 200) and
  // (50, 0, 250).
  engine::Spline loop(engine::SplineType::Linear,
                      {engine::SplinePoint({0.f, 0.f, 0.f}), engine::SplinePoint({0.f, 0.f, 250.f}),
                       engine::SplinePoint({250.f, 0.f, 250.f}), engine::SplinePoint({250.f, 0.f, 0.f})},
                      true);
  loop.SetSampleMode(engine::SplineSampleMode::Uniform);
  loop.Rebuild();
  return loop;
}

class ElementsBuildTest : public Halden::TestSupport::StoredSettingsTest {
 protected:
  void SetUp() override {
    StoredSettingsTest::SetUp();
    gameplay_test::ResetStatics();
    gameplay_test::LoadTables();
    loop_ = Loop1000();
  }
  void TearDown() override {
    gameplay_test::ResetStatics();
    gameplay_test::TableHelper::Unload();
    StoredSettingsTest::TearDown();
  }
  // TryModifyToDynamicObstacle is given nothing but the nodes, so the switch and both weights
  // reach it through the stored settings. All three are written on each call, so one case of a
  // loop leaves nothing behind for the next.
  static void DynamicObstacles(float countWeight, float doubleWeight) {
    LocalSettings::SetBool(Halden::BoolPrefKey::DynamicObstacle, true, false);
    LocalSettings::SetFloat(Halden::FloatPrefKey::DynamicObstacleCountWeight, countWeight, false);
    LocalSettings::SetFloat(Halden::FloatPrefKey::DynamicObstacleDoubleSideWeight, doubleWeight, false);
  }
  // Points at loop_, so a map must not outlive the fixture. Fill the trigger and obstacle lists
  // before calling it. Travel is one lap in milliseconds and ClipLength is in seconds: 100 s at 10
  // 000 ms a lap makes ten laps.
  Korvane::LoopSceneMap Map() {
    Korvane::LoopSceneMap map;
    map.Spline = &loop_;
    map.Travel = 10000.f;
    map.ClipLength = 100.f;
    map.LightTriggers = lightTriggers_;
    map.PlatformTriggers = platformTriggers_;
    map.SceneObstaclePos = obstacles_;
    return map;
  }

  engine::Spline loop_;
  std::vector<engine::SplineTrigger> lightTriggers_;
  std::vector<engine::SplineTrigger> platformTriggers_;
  std::vector<engine::Vec3> obstacles_;
  ElementsBuildSteps steps_;
};

TEST_F(ElementsBuildTest, ANormalSceneKeepsTheLayoutAndNarrowPlanes) {
  // Starts from another width, so the 4.5 read after Apply must have been written by it.
  GameConfig::ROAD_FOLLOW_PLANE_WIDTH = 7.5f;
  std::vector<ElementNode> nodes{Light(1000.f, 1.1f), Obstacle(1000.f, -2.2f), Heavy(2000.f)};
  const auto before = nodes;
  steps_.Apply(nodes, LoadSceneType::NormalScene, nullptr);
  ASSERT_EQ(nodes.size(), before.size());
  for (size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i].Data(), before[i].Data());
  EXPECT_EQ(GameConfig::ROAD_FOLLOW_PLANE_WIDTH, 4.5f);
  EXPECT_TRUE(steps_.SpecialPlatformWindows.empty());
}

TEST_F(ElementsBuildTest, DynamicObstaclesReplaceTheLayoutsWithinTheirWeights) {
  struct Case {
    float countWeight, doubleWeight;
    size_t maxLights;
    int perLightMin, perLightMax;
  };
  // There are seven ground lights, and 0.5 x 7 = 3.5 truncates to 3. A double-side weight of 0
  // gives one obstacle per chosen light, 1 gives two, and 0.5 may give either, hence the range 1
  // to 2. With a count weight of 0 no light is chosen and perLight stays empty.
  for (Case c : {Case{0.5f, 0.f, 3, 1, 1}, Case{0.5f, 1.f, 3, 2, 2}, Case{1.f, 0.5f, 7, 1, 2},
                 Case{0.f, 1.f, 0, 0, 0}}) {
    SCOPED_TRACE(c.countWeight);
    SCOPED_TRACE(c.doubleWeight);
    DynamicObstacles(c.countWeight, c.doubleWeight);
    std::vector<ElementNode> nodes;
    for (int i = 0; i < 7; ++i) nodes.push_back(Light(1000.f * (i + 1), i % 2 ? 2.2f : -2.2f));  // two lanes clear of each
    nodes.push_back(Light(9000.f, 0.f, true, 2.f));  // in the air: never
    nodes.push_back(Obstacle(1500.f, 2.2f));
    nodes.push_back(Obstacle(3500.f, -2.2f));
    // Recorded before the call, which changes the list. Time can be the key because the eight
    // lights have different times, and a new obstacle carries the time of its light.
    std::map<float, float> lightX;
    for (const auto& n : nodes)
      if (n.Light) lightX[n.Time] = n.Light->XOffset;
    ElementsBuildSteps::TryModifyToDynamicObstacle(nodes);

    EXPECT_EQ(CountOf(nodes, ElementType::ToneLight), 8u);
    std::map<float, int> perLight;  // light time -> obstacles
    for (const auto& n : nodes) {
      if (n.ElementType != ElementType::Obstacle) continue;
      EXPECT_NE(n.Time, 1500.f) << "the layout's obstacles are gone";
      EXPECT_NE(n.Time, 3500.f);
      EXPECT_EQ(n.Time, n.Obstacle->ToneTime) << "an obstacle keeps its light's time";
      EXPECT_GT(std::fabs(n.Obstacle->XOffset - lightX[n.Time]), 1.45f) << "clear of its light";
      ++perLight[n.Time];
    }
    EXPECT_LE(perLight.size(), c.maxLights);
    if (c.countWeight == 0.5f) {
      EXPECT_EQ(perLight.size(), 3u) << "truncate(0.5 x 7)";
    }
    for (auto [time, count] : perLight) {
      EXPECT_GE(count, c.perLightMin) << time;
      EXPECT_LE(count, c.perLightMax) << time;
    }
    EXPECT_TRUE(std::is_sorted(nodes.begin(), nodes.end(),
                               [](const auto& a, const auto& b) { return a.ZValue < b.ZValue; }));
  }
}

TEST_F(ElementsBuildTest, ALightCloseToEveryLaneGetsNoObstacle) {
  // Replaces the tables loaded in SetUp. The lanes are 1, 0 and 1 away from the light at 0, and
  // 1.4, 0.4 and 0.6 away from the light at 0.4, so none is more than 1.45 clear. Both weights are
  // 1, so they cannot be what keeps the obstacles out.
  gameplay_test::LoadTables(gameplay_test::TablesWithLanes(6, {-1.f, 0.f, 1.f}));
  DynamicObstacles(1.f, 1.f);
  std::vector<ElementNode> nodes{Light(1000.f, 0.f), Light(2000.f, 0.4f)};
  ElementsBuildSteps::TryModifyToDynamicObstacle(nodes);
  EXPECT_EQ(CountOf(nodes, ElementType::Obstacle), 0u);
}

TEST_F(ElementsBuildTest, WithTheSwitchOffNothingChangesNotEvenTheOrder) {
  // The later node comes first, so even a sort with no other change would show.
  std::vector<ElementNode> nodes{Light(2000.f, 0.f), Obstacle(1000.f, 2.2f)};
  ElementsBuildSteps::TryModifyToDynamicObstacle(nodes);
  EXPECT_EQ(Times(nodes), (std::vector<float>{2000.f, 1000.f}));
}

TEST_F(ElementsBuildTest, TriggerPairsGiveAWindowInEveryLap) {
  lightTriggers_ = {engine::SplineTrigger("start", 0.2), engine::SplineTrigger("end", 0.3)};
  // The result is a flat list with starts at even and ends at odd indexes. At 10 000 ms a lap, 0.2
  // and 0.3 give 2000 and 3000 in the first lap, 92000 and 93000 in the tenth.
  const auto windows = ElementsBuildSteps::GetTriggerTimes(loop_, 10000.f, 100.f, lightTriggers_);
  ASSERT_EQ(windows.size(), 20u) << "10 laps of 10 000 ms";
  for (size_t m = 0; m < 10; ++m) {
    EXPECT_NEAR(windows[2 * m], 2000.f + 10000.f * m, 0.01f);
    EXPECT_NEAR(windows[2 * m + 1], 3000.f + 10000.f * m, 0.01f);
  }
  EXPECT_TRUE(ElementsBuildSteps::GetTriggerTimes(loop_, 10000.f, 100.f, {}).empty());
  EXPECT_TRUE(ElementsBuildSteps::GetTriggerTimes(loop_, 0.f, 100.f, lightTriggers_).empty())
      << "no travel, no laps";
}

TEST_F(ElementsBuildTest, ASpecialPlatformReplacesThePlatformsNearItAndDropsTheTonesInside) {
  platformTriggers_ = {engine::SplineTrigger("start", 0.2), engine::SplineTrigger("end", 0.3)};
  // The windows run from 2000 to 3000, 12000 to 13000 and so on. The platform at 1500 stands
  // before the first window and still goes, for being near it; the light at 2500 and the heavy at
  // 12500 are inside.
  std::vector<ElementNode> nodes{Platform(1500.f, 105.f), Light(2500.f, 1.1f), Light(3500.f, 1.1f),
                                 Platform(12000.f, 840.f), Heavy(12500.f), Light(95000.f, 0.f)};
  auto map = Map();
  steps_.Apply(nodes, LoadSceneType::LoopScene, &map);

  ASSERT_EQ(steps_.SpecialPlatformWindows.size(), 20u);
  EXPECT_NEAR(steps_.SpecialPlatformWindows[2], 12000.f, 0.01f);
  EXPECT_EQ(CountOf(nodes, ElementType::TonePlatform), 10u) << "one special platform per lap";
  for (const auto& n : nodes) {
    if (n.ElementType != ElementType::TonePlatform) continue;
    EXPECT_TRUE(n.Platform->IsSpecialJump);
    EXPECT_TRUE(n.Platform->IsHigh);
    // The window is a tenth of a lap, 1000 ms. Its distance is the straight line from (0, 0, 200)
    // to (50, 0, 250), about 70.7, where the way along the loop would be 100.
    EXPECT_NEAR(n.Platform->Duration, 1000.f, 0.02f);
    EXPECT_NEAR(n.Platform->Distance, std::sqrt(5000.f), 0.5f) << "straight across the corner";
    EXPECT_EQ(n.Platform->StartPos, n.Platform->PositionVector());
  }
  const auto times = Times(nodes);
  EXPECT_EQ(std::count(times.begin(), times.end(), 2500.f), 0) << "inside the jump";
  EXPECT_EQ(std::count(times.begin(), times.end(), 1500.f), 0) << "the old platform went";
  EXPECT_EQ(std::count(times.begin(), times.end(), 3500.f), 1) << "after the jump";
  EXPECT_EQ(std::count(times.begin(), times.end(), 12500.f), 0);
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  EXPECT_EQ(GameConfig::ROAD_FOLLOW_PLANE_WIDTH, 7.5f);
}

TEST_F(ElementsBuildTest, PlatformsInALightWindowBecomeGroundLightsAndTheToneAroundComeDown) {
  lightTriggers_ = {engine::SplineTrigger("start", 0.2), engine::SplineTrigger("end", 0.3)};
  // Both platforms and the obstacle stand in the window from 12000 to 13000, the heavy 1000 ms
  // before it and the air light 3000 ms after it. The obstacle is listed behind a later platform,
  // so the call itself has to bring about the time order checked at the end.
  std::vector<ElementNode> nodes{Heavy(11000.f, 3.f), Platform(12200.f, 850.f),
                                 Platform(12700.f, 890.f), Obstacle(12400.f, 2.2f),
                                 Light(16000.f, 0.f, true, 2.f)};
  // Read before the call, while index 3 is still the obstacle.
  const float obstacleY = nodes[3].Obstacle->Position.Y;
  ElementsBuildSteps::TryPlatformToLigh(
      nodes, ElementsBuildSteps::GetTriggerTimes(loop_, 10000.f, 100.f, lightTriggers_));

  EXPECT_EQ(CountOf(nodes, ElementType::TonePlatform), 0u);
  EXPECT_EQ(CountOf(nodes, ElementType::ToneLight), 3u);
  for (const auto& n : nodes) {
    if (n.ElementType == ElementType::ToneHeavy) {
      // 3 - 3 = 0; coming down once for each platform would leave it at -3.
      EXPECT_EQ(n.Heavy->Position.Y, 0.f) << "down by its height once, though two platforms went";
    }
    if (n.ElementType == ElementType::Obstacle) {
      EXPECT_EQ(n.Obstacle->Position.Y, obstacleY);
    }
    if (n.ElementType == ElementType::ToneLight && n.Time == 16000.f) {
      EXPECT_EQ(n.Light->Position.Y, 2.f) << "more than 2 s after the window";
    }
    if (n.ElementType == ElementType::ToneLight && n.Time == 12200.f) {
      EXPECT_FALSE(n.Light->InAir);
      EXPECT_EQ(n.Light->XOffset, 0.f);
      // 850 is the platform's own z. Worked out from the time it would be 12200 x 0.07 = 854.
      EXPECT_EQ(n.Light->Position.Z, 850.f);
    }
  }
  EXPECT_TRUE(std::is_sorted(nodes.begin(), nodes.end(),
                             [](const auto& a, const auto& b) { return a.Time < b.Time; }));
}

TEST_F(ElementsBuildTest, TonesNearASceneObstacleGoWhereverTheyStand) {
  obstacles_ = {{0.f, 0.f, 1000.f}};
  // In a straight line the second light is about 21.6 from the obstacle (5 up, 21 along) and the
  // high tone about 10.4 (10 aside, 3 up). The rush is 995 away.
  std::vector<ElementNode> nodes{At(ElementType::ToneLight, {0.f, 0.f, 981.f}, 100.f),
                                 At(ElementType::ToneLight, {0.f, 5.f, 1021.f}, 200.f),
                                 At(ElementType::ToneHigh, {10.f, 3.f, 1000.f}, 300.f),
                                 At(ElementType::Rush, {0.f, 0.f, 5.f}, 400.f)};
  ElementsBuildSteps::RemoveSceneObstacleElement(obstacles_, nodes);
  EXPECT_EQ(Times(nodes), (std::vector<float>{200.f, 400.f}))
      << "19 units away goes, 21 stays; a high tone beside the obstacle goes, a rush far off stays";
  // The rush that stayed a moment ago now goes, so its kind does not protect it, and an obstacle
  // at (0, 0, 0) counts like one anywhere else.
  obstacles_ = {{0.f, 0.f, 0.f}};
  ElementsBuildSteps::RemoveSceneObstacleElement(obstacles_, nodes);
  EXPECT_EQ(Times(nodes), (std::vector<float>{200.f})) << "the rush at z 5 is near the origin";
}

}  // namespace
