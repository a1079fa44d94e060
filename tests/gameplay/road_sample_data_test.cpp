// The road sample table: sample counts and times, the walk by distance of a normal and a loop
// road, and lookups at, between and beyond the samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/rotation.h"
#include "framework/singleton/errors.h"
#include "gameplay/chart/note_json.h"
#include "gameplay/road/road_sample_data.h"
#include "tests/gameplay/gameplay_test_support.h"

namespace {

using engine::Quat;
using engine::Spline;
using engine::SplinePoint;
using engine::Vec3;
using gameplay_test::StraightRoad;
using Korvane::RoadSampleData;

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

void ExpectSameRotation(const Quat& a, const Quat& b) {
  EXPECT_NEAR(engine::rotation::Angle(a, b), 0.f, 0.05f);
}

// A winding road: a B-spline over a few swerving, climbing points.
Spline WindingRoad() {
  std::vector<SplinePoint> pts;
  const float xs[] = {0.f, 12.f, -8.f, 15.f, -20.f, 5.f};
  const float ys[] = {0.f, 4.f, 9.f, 3.f, -2.f, 6.f};
  for (int i = 0; i < 6; ++i) pts.emplace_back(Vec3(xs[i], ys[i], 60.f * i));
  Spline road(engine::SplineType::BSpline, std::move(pts));
  road.SetSampleMode(engine::SplineSampleMode::Uniform);
  road.Rebuild();
  return road;
}

TEST(RoadSampleDataTest, TheTableReachesPastTheSongByLessThanOneSpacing) {
  const Spline road = WindingRoad();
  const RoadSampleData table(road, 2.005f, 0.01f);
  // 0, 0.01, ..., 2.00 are within the clip; 2.01 is the first sample beyond it.
  EXPECT_EQ(table.SampleCount(), 202);
  EXPECT_EQ(table.Rotations.size(), table.Points.size());
  EXPECT_NEAR(table.SampleTime, 2.01f, 1e-4f);
  EXPECT_FLOAT_EQ(table.ClipLength, 2.005f);
  EXPECT_NEAR(table.RoadLength, road.Length(), 1e-3);
  EXPECT_FLOAT_EQ(table.MoveSpeed, table.RoadLength / 2.005f);
  EXPECT_EQ(table.sceneDance, 0.f);
  ExpectNear(table.Points.front(), road.EvaluatePosition(0.0), 1e-4f);
  ExpectNear(table.Points.back(), road.EvaluatePosition(1.0), 1e-4f);

  // The road is ridden at constant speed: half the clip, half the road by distance.
  const RoadSampleData even(road, 2.f, 0.01f);
  ExpectNear(even.Points[100], road.EvaluatePositionAtDistance(road.Length() / 2.0), 1e-2f);
  ExpectSameRotation(even.Rotations[100], road.EvaluateAtDistance(road.Length() / 2.0).rotation);
}

TEST(RoadSampleDataTest, ALoopRoadIsWalkedOneStepPerSampleAndWraps) {
  // A closed square of side 125: 500 units round.
  std::vector<SplinePoint> square = {SplinePoint(Vec3(0.f)), SplinePoint(Vec3(0.f, 0.f, 125.f)),
                                     SplinePoint(Vec3(125.f, 0.f, 125.f)),
                                     SplinePoint(Vec3(125.f, 0.f, 0.f))};
  Spline loop(engine::SplineType::Linear, std::move(square), true);
  loop.SetSampleMode(engine::SplineSampleMode::Uniform);
  const RoadSampleData table(loop, 6.f, 0.01f, 1);
  ASSERT_GT(table.SampleCount(), 510);
  EXPECT_NEAR(table.RoadLength, 500.f, 1e-3f);
  // The first sample lies one step from the start; sample 499 at the end of the lap (the
  // start); sample 500 one step into the next lap.
  ExpectNear(table.Points[0], Vec3(0.f, 0.f, 1.f), 1e-3f);
  ExpectNear(table.Points[499], Vec3(0.f), 1e-3f);
  ExpectNear(table.Points[500], Vec3(0.f, 0.f, 1.f), 1e-3f);
  ExpectNear(table.Points[130], Vec3(6.f, 0.f, 125.f), 1e-3f);
  EXPECT_EQ(table.sceneDance, static_cast<float>(table.SampleCount()));
  EXPECT_FLOAT_EQ(table.WrappedDistance, static_cast<float>(table.SampleCount() - 500));
  EXPECT_FLOAT_EQ(table.MoveSpeed, 500.f / 6.f);
  // Lookups clamp to the first and the last sample here too.
  EXPECT_EQ(table.SamplePosition(-1.f), table.Points.front());
  EXPECT_EQ(table.SamplePosition(table.SampleTime + 5.f), table.Points.back());
}

// A straight road of 95 units for a clip of 0.095 s sampled every 0.01 s: 11 samples at
// z = 0, 10, ..., 90 and the last at the road's end, 95.
class RoadLookupTest : public ::testing::Test {
 protected:
  RoadLookupTest() : road_(StraightRoad(95.f)) {}
  Spline road_;
};

TEST_F(RoadLookupTest, LookupsBracketWithTheCountAndBlendWithTheFixedStep) {
  const RoadSampleData table(road_, 0.095f, 0.01f);
  ASSERT_EQ(table.SampleCount(), 11);
  EXPECT_EQ(table.FixedStep(), 0.01f);
  struct Case {
    float time, z;
  } cases[] = {
      {0.f, 0.f},     {0.02f, 20.f}, {0.05f, 50.f},  {0.09f, 90.f},
      // Between samples early in the table: a linear blend.
      {0.015f, 15.f}, {0.031f, 31.f},
      // Later in the table the count-based bracket lies one sample ahead and the blend clamps
      // to its first sample.
      {0.075f, 80.f}, {0.085f, 90.f},
      // Beyond the ends: the first and the last sample.
      {-1.f, 0.f},    {0.1f, 95.f},  {10.f, 95.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    Vec3 position;
    Quat rotation;
    table.Sample(c.time, position, rotation);
    EXPECT_NEAR(position.z, c.z, 1e-3f);
    EXPECT_EQ(table.SamplePosition(c.time), position);
  }
  Vec3 position;
  Quat rotation;
  table.Sample(NAN, position, rotation);
  EXPECT_EQ(position, table.Points[0]);
}

TEST_F(RoadLookupTest, AFixedStepOtherThanTheSpacingStepsFromSampleToSample) {
  engine::EngineOptions options;
  options.fixedDelta = 0.02;
  engine::Engine eng(options);
  const RoadSampleData table(road_, 0.095f, 0.01f);
  EXPECT_FLOAT_EQ(table.FixedStep(), 0.02f);
  EXPECT_NEAR(table.SamplePosition(0.015f).z, 10.f, 1e-3f);
  EXPECT_NEAR(table.SamplePosition(0.035f).z, 30.f, 1e-3f);
}

TEST(RoadSampleDataTest, RotationsBlendSphericallyBetweenSamples) {
  const Spline road = WindingRoad();
  const RoadSampleData table(road, 3.f, 0.01f);
  Vec3 position;
  Quat rotation;
  table.Sample(0.105f, position, rotation);
  ExpectNear(position, (table.Points[10] + table.Points[11]) * 0.5f, 1e-3f);
  ExpectSameRotation(rotation, engine::rotation::Slerp(table.Rotations[10], table.Rotations[11], 0.5f));
  table.Sample(table.SampleTime + 10.f, position, rotation);
  EXPECT_EQ(position, table.Points.back());
  EXPECT_EQ(rotation, table.Rotations.back());
}

// A long table (filled in slices) holds, sample for sample, exactly the poses of a walk along
// the road one time after the other: nothing shifts or repeats at the slices' seams.
TEST(RoadSampleDataTest, ALongTableHoldsExactlyThePosesOfTheWalk) {
  const Spline road = WindingRoad();
  const float clip = 70.f, spacing = 0.001f;
  const RoadSampleData table(road, clip, spacing);
  std::vector<Vec3> points;
  std::vector<Quat> rotations;
  float t = 0.f;
  for (;;) {
    const engine::SplineSample s =
        road.EvaluateAtDistance(static_cast<double>(table.RoadLength * std::clamp(t / clip, 0.f, 1.f)));
    points.push_back(s.position);
    rotations.push_back(s.rotation);
    if (t > clip) break;
    t += spacing;
  }
  ASSERT_EQ(table.Points.size(), points.size());
  ASSERT_EQ(table.Rotations.size(), rotations.size());
  EXPECT_EQ(table.SampleTime, t);
  size_t differ = 0, first = points.size();
  for (size_t i = 0; i < points.size(); ++i)
    if (table.Points[i] != points[i] || table.Rotations[i] != rotations[i]) {
      ++differ;
      first = std::min(first, i);
    }
  EXPECT_EQ(differ, 0u) << "first at sample " << first;
}

TEST(RoadSampleDataTest, ArgumentsThatCannotMakeATableAreRefused) {
  const Spline road = StraightRoad(100.f);
  struct Case {
    float clip, spacing;
  } cases[] = {{0.f, 0.01f}, {-2.f, 0.01f}, {NAN, 0.01f}, {INFINITY, 0.01f},
               {10.f, 0.f},  {10.f, -0.01f}, {10.f, NAN},
               // More samples than any song needs.
               {1e6f, 0.001f}, {1e5f, 1e-7f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::pair(c.clip, c.spacing)));
    EXPECT_THROW(RoadSampleData(road, c.clip, c.spacing), Halden::ArgumentError);
    EXPECT_THROW(RoadSampleData(road, c.clip, c.spacing, 1), Halden::ArgumentError);
  }
}

TEST(RoadSampleDataTest, APlatformCoversTheRoadBetweenItsClampedEnds) {
  const Spline road = StraightRoad(700.f);
  const RoadSampleData table(road, 10.f, 0.01f);
  EXPECT_NEAR(Korvane::PlatformNote(1000.f, 2000.f).RoadDistance(table), 140.f, 1e-3f);
  // Beyond the clip the road ends: only the part before the end counts.
  EXPECT_NEAR(Korvane::PlatformNote(9000.f, 5000.f).RoadDistance(table), 70.f, 1e-3f);
  EXPECT_NEAR(Korvane::PlatformNote(-1000.f, 1500.f).RoadDistance(table), 35.f, 1e-3f);
}

}  // namespace

// A lazy table gives, lookup for lookup, what the eager one gives, whatever order the times
// come in (scattered lookups first, then a fill up to a time, then the rest), and once filled
// it holds the eager table's poses sample for sample.
TEST(RoadSampleDataTest, ALazyTableGivesExactlyTheEagerTablesPoses) {
  const Spline road = WindingRoad();
  // The lazy table adds its times up a binade at a time: spacings that round alike in every
  // binade (a power of two), that round up or down, and one lying exactly half-way between two
  // units of the binade from 128 s on (odd multiples of 2^-17), where each step rounds by the
  // time's last bit; clips ending inside a binade and just past one.
  struct Case {
    float spacing, clip;
  };
  for (const auto [spacing, clip] : {Case{0.01f, 70.f}, Case{0.001f, 70.f}, Case{1.f / 64.f, 70.f},
                                     Case{1.f / 3.f, 70.f}, Case{0.0049f, 128.5f},
                                     Case{1311.f / 131072.f, 200.f}, Case{131.f / 131072.f, 140.f}}) {
    const RoadSampleData eager(road, clip, spacing);
    const RoadSampleData lazy(road, clip, spacing, RoadSampleData::LazyFill{});
    ASSERT_EQ(lazy.SampleCount(), eager.SampleCount());
    EXPECT_EQ(lazy.SampleTime, eager.SampleTime);
    EXPECT_EQ(lazy.RoadLength, eager.RoadLength);
    EXPECT_EQ(lazy.Unfilled(), static_cast<size_t>(lazy.SampleCount())) << "nothing evaluated up front";
    engine::Random rng(11);
    size_t differ = 0;
    auto compare = [&](float t) {
      Vec3 p1, p2;
      Quat q1, q2;
      eager.Sample(t, p1, q1);
      lazy.Sample(t, p2, q2);
      if (p1 != p2 || q1 != q2 || lazy.SamplePosition(t) != p1) ++differ;
    };
    for (int i = 0; i < 500; ++i) compare(rng.Range(-1.f, clip + 1.f));
    lazy.FillUntil(clip * 0.5f);
    for (int i = 0; i < 500; ++i) compare(rng.Range(0.f, clip));
    lazy.FillUntil(lazy.SampleTime + 1.f);
    EXPECT_EQ(lazy.Unfilled(), 0u);
    for (int i = 0; i < lazy.SampleCount(); ++i)
      if (lazy.Points[i] != eager.Points[i] || lazy.Rotations[i] != eager.Rotations[i]) ++differ;
    EXPECT_EQ(differ, 0u) << "at spacing " << spacing << " over " << clip << " s";
  }
}
