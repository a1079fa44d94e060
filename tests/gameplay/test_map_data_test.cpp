// The map test harness: the carrier moves along the road at five times real speed and wraps
// at the road's end (reaching it exactly wraps to 0); dynamic obstacles replace the resolver's
// obstacles beside light tones on the ground, only on lanes clear of the tone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/settings/settings.h"
#include "framework/prefs/local_settings.h"
#include "framework/prefs/player_prefs.h"
#include "gameplay/play/test_map_data.h"
#include "tests/gameplay/gameplay_test_support.h"

namespace gameplay_test {
namespace {

using namespace Korvane;

// Steps a carrier along a sampled road, then runs the obstacle rewrite over small hand-built node
// lists. The motion test compares the carrier with the harness's own CalculatePositionRotation at
// the same time, so clock and placing are checked together. The obstacle tests share a fixture
// that switches the preference on; they set the two weights, pass a list to
// TryModifyToDynamicObstacle, which edits it in place, and count what is left by type.
TEST(TestMapDataMotion, TheCarrierRidesAtFiveTimesSpeedAndWrapsExactlyAtTheEnd) {
  engine::EngineOptions options;
  options.fixedDelta = 1.0 / 64.0;  // exact in binary, so the end is met exactly
  engine::Engine eng(options);
  auto table = std::make_shared<RoadSampleData>(StraightRoad(100.f), 3.f, 100.f);
  table->SampleTime = 2.5f;
  engine::SceneObject* carrier = eng.CreateObject("Carrier");
  auto* test = eng.CreateObject("Test")->Add<TestMapData>();
  test->character = engine::Ref<engine::SceneObject>(carrier);
  test->StartFollowing(table);
  for (int i = 0; i < 31; ++i) eng.Step(1.0 / 64.0);
  EXPECT_FLOAT_EQ(test->FollowTime(), 31.f * 5.f / 64.f);
  engine::Vec3 expected;
  engine::Quat turn;
  test->CalculatePositionRotation(test->FollowTime(), expected, turn);
  EXPECT_EQ(carrier->GetTransform().Position(), expected);
  // Each step adds 5/64 s, so 31 steps stand at 2.421875 and this 32nd makes exactly 2.5, the
  // sample time. The step after it starts from 0 and gives 5/64.
  eng.Step(1.0 / 64.0);
  EXPECT_EQ(test->FollowTime(), 0.f) << "exactly the sample time wraps to 0";
  eng.Step(1.0 / 64.0);
  EXPECT_FLOAT_EQ(test->FollowTime(), 5.f / 64.f);
}

class DynamicObstacleTest : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    // The stored settings are cleared before the preference is set; the other way round the reset
    // would drop the value the tests rely on.
    engine::Settings::ResetStored();
    Halden::LocalSettings::SetBool(Halden::BoolPrefKey::DynamicObstacle, true, false);
  }
  void TearDown() override {
    engine::Settings::ResetStored();
    GameplayTest::TearDown();
  }
  static ElementNode Light(float z, float x, bool inAir = false) {
    auto data = std::make_shared<ToneLightElementData>(engine::Vec3(0.f, 0.f, z), engine::Quat(1.f, 0.f, 0.f, 0.f),
                                                       z * 10.f, x);
    data->InAir = inAir;
    return ElementNode(data, z * 10.f, 0.f);
  }
  // The offset 1 serves as a mark: the weight test loads the lanes -4, 0 and 4, so a node that
  // still has XOffset 1 after the rewrite must come from here.
  static ElementNode Obstacle(float z) {
    return ElementNode(std::make_shared<ToneObstacleElementData>(engine::Vec3(0.f, 0.f, z),
                                                                 engine::Quat(1.f, 0.f, 0.f, 0.f), z * 10.f, 1.f),
                       z * 10.f, 0.f);
  }
  static std::vector<ElementNode> Level() { return {Light(10, 0), Obstacle(15), Light(20, 2), Light(30, -2, true), Obstacle(35)}; }
  static int Count(const std::vector<ElementNode>& nodes, ElementType type) {
    int n = 0;
    for (const ElementNode& node : nodes) n += node.ElementType == type;
    return n;
  }
  static void Weights(float count, float doubleSide) {
    Halden::FloatPlayerPref::Set(Halden::FloatPrefKey::DynamicObstacleCountWeight, count, false);
    Halden::FloatPlayerPref::Set(Halden::FloatPrefKey::DynamicObstacleDoubleSideWeight, doubleSide, false);
  }
};

TEST_F(DynamicObstacleTest, TheResolversObstaclesGoAndTheWeightsDecideHowManyComeBack) {
  LoadTables(TablesWithLanes(6, {-4.f, 0.f, 4.f}));
  struct Case {
    float count, doubleSide;
    int obstacles;  // two tones on the ground (x 0 and 2), one or two each; the airborne one none
  };
  // With both weights at 1 the two ground tones get two obstacles each, 2 x 2 = 4, and half the
  // count weight halves that to 2. The lanes do not limit these counts: the tone at x 0 has -4 and
  // 4 free, and the tone at x 2 is at least 2 away from all three.
  for (const Case c : {Case{0.f, 0.f, 0}, Case{1.f, 0.f, 2}, Case{1.f, 1.f, 4}, Case{0.5f, 1.f, 2}}) {
    Weights(c.count, c.doubleSide);
    std::vector<ElementNode> nodes = Level();
    TestMapData::TryModifyToDynamicObstacle(nodes);
    EXPECT_EQ(Count(nodes, ElementType::Obstacle), c.obstacles) << c.count << " " << c.doubleSide;
    EXPECT_EQ(Count(nodes, ElementType::ToneLight), 3);
    for (size_t i = 1; i < nodes.size(); ++i) EXPECT_LE(nodes[i - 1].ZValue, nodes[i].ZValue);
    for (const ElementNode& node : nodes)
      if (node.Obstacle) {
        EXPECT_NE(node.Obstacle->XOffset, 1.f) << "the resolver's obstacles are gone";
      }
  }
}

TEST_F(DynamicObstacleTest, ATonesOwnLaneAndThoseWithinTheGapGetNone) {
  LoadTables(TablesWithLanes(6, {-1.f, 0.5f, 1.45f}));  // all within 1.45 of x 0
  // Both weights are full, so the count of 0 comes from the lanes alone. Their distances are 1,
  // 0.5 and 1.45; the last stands exactly on the limit and still counts as too close.
  Weights(1.f, 1.f);
  std::vector<ElementNode> nodes = {Light(10, 0), Obstacle(15)};
  TestMapData::TryModifyToDynamicObstacle(nodes);
  EXPECT_EQ(Count(nodes, ElementType::Obstacle), 0);
}

TEST_F(DynamicObstacleTest, ThePreferenceOffLeavesTheNodesAsTheyAre) {
  // Overrides what SetUp switched on. The weights below stay full, so the preference is what holds
  // the rewrite back.
  Halden::LocalSettings::SetBool(Halden::BoolPrefKey::DynamicObstacle, false, false);
  Weights(1.f, 1.f);
  std::vector<ElementNode> nodes = Level();
  TestMapData::TryModifyToDynamicObstacle(nodes);
  EXPECT_EQ(Count(nodes, ElementType::Obstacle), 2);
  EXPECT_EQ(nodes.size(), 5u);
}

}  // namespace
}  // namespace gameplay_test
