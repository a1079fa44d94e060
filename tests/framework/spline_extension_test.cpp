// Spline evaluation by distance through the shared cursor: the ends, agreement with the spline's
// own evaluation on any walk, two splines in turn, travel and the clipped percents.
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/random.h"
#include "engine/spline/spline.h"
#include "framework/spline/spline_extension.h"

namespace {

using engine::Spline;
using engine::SplineDirection;
using engine::SplinePoint;
using engine::Vec3;
using Halden::SplineExtension;

// A straight line along z from the origin, so a position's z equals the distance travelled, and on
// a line of 100 units a percent of 0.3 is 30 units.
Spline Line(float length) {
  Spline s(engine::SplineType::Linear,
           {SplinePoint(Vec3(0.f)), SplinePoint(Vec3(0.f, 0.f, length))});
  s.SetSampleMode(engine::SplineSampleMode::Uniform);
  return s;
}

// A winding road of 12 points, each 50 units further along z than the last, so the control points
// end at z = 550. The same seed gives the same road.
Spline Road(int32_t seed) {
  engine::Random rng(seed);
  std::vector<SplinePoint> pts;
  Vec3 p(0.f);
  for (int i = 0; i < 12; ++i) {
    pts.emplace_back(p);
    p += Vec3(rng.Range(-15.f, 15.f), rng.Range(-4.f, 4.f), 50.f);
  }
  Spline s(engine::SplineType::BSpline, std::move(pts));
  s.SetSampleMode(engine::SplineSampleMode::Uniform);
  return s;
}

TEST(SplineExtensionTest, DistancesStopAtTheEndsOfAnOpenSpline) {
  const Spline road = Road(3);
  const double length = road.Length();
  struct Case {
    float distance;
    double percent;
  } cases[] = {{0.f, 0.0}, {-20.f, 0.0}, {static_cast<float>(length) + 50.f, 1.0}};
  // One query at the start, one before it and one 50 units past the end. The last two must land on
  // percent 0 and 1 exactly, not extrapolate.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    const engine::SplineSample s = SplineExtension::EvaluateByDistance(road, c.distance);
    EXPECT_EQ(s.percent, c.percent);
    const Vec3 expected = road.EvaluatePosition(c.percent);
    EXPECT_NEAR(s.position.x, expected.x, 1e-4f);
    EXPECT_NEAR(s.position.z, expected.z, 1e-3f);
  }
}

// The evaluation keeps a cursor between calls, so its answers could come to depend on earlier
// queries. The walk mixes orders and splines to show that they do not.
TEST(SplineExtensionTest, AnyWalkGivesTheSplinesOwnSamples) {
  const Spline a = Road(1);
  const Spline b = Road(2);
  engine::Random rng(11);
  // Forward, backward and jumping queries, alternating between two splines.
  std::vector<float> distances;
  // Forward from 0 to 497.5, then backward from 500 to 203, then random jumps between 0 and 560.
  for (int i = 0; i < 200; ++i) distances.push_back(2.5f * i);
  for (int i = 0; i < 100; ++i) distances.push_back(500.f - 3.f * i);
  for (int i = 0; i < 100; ++i) distances.push_back(rng.Range(0.f, 560.f));
  for (size_t i = 0; i < distances.size(); ++i) {
    // The order is b, a, a, b, a, a, so the cursor meets both a change of spline and two queries
    // in a row on the same one.
    const Spline& s = i % 3 == 0 ? b : a;
    const engine::SplineSample got = SplineExtension::EvaluateByDistance(s, distances[i]);
    const engine::SplineSample want = s.EvaluateAtDistance(distances[i]);
    // Exact equality, with no tolerance: using the cursor must not change the result by even a
    // rounding step.
    ASSERT_EQ(got.position, want.position) << i;
    ASSERT_EQ(got.rotation, want.rotation) << i;
    ASSERT_EQ(SplineExtension::EvaluatePositionByDistance(s, distances[i]), want.position);
    // Result() gives the sample of the latest evaluation, so it has to be read before the next
    // query replaces it.
    ASSERT_EQ(SplineExtension::Result().position, want.position);
  }
}

TEST(SplineExtensionTest, AClosedSplineGoesRound) {
  Spline loop(engine::SplineType::Linear,
              {SplinePoint(Vec3(0.f)), SplinePoint(Vec3(0.f, 0.f, 100.f)),
               SplinePoint(Vec3(100.f, 0.f, 100.f)), SplinePoint(Vec3(100.f, 0.f, 0.f))},
              true);
  loop.SetSampleMode(engine::SplineSampleMode::Uniform);
  // The closed square has four sides of 100, 400 in all. A distance of 410 is one round plus 10
  // units along the first side, which runs up z.
  const Vec3 p = SplineExtension::EvaluatePositionByDistance(loop, 410.f);
  EXPECT_NEAR(p.z, 10.f, 1e-4f);
  EXPECT_NEAR(p.x, 0.f, 1e-4f);
}

// On a line of 100 units, 0.2 plus 30 units reaches 0.5. From 0.9 only 10 units are left, so the
// walk stops at 1 and reports 10 moved. A start of 1.5 is first brought back to 1.
TEST(SplineExtensionTest, TravelReportsTheReachedPercentAndTheDistanceMoved) {
  const Spline line = Line(100.f);
  struct Case {
    double start;
    float distance;
    SplineDirection direction;
    double reached;
    float moved;
  } cases[] = {
      {0.2, 30.f, SplineDirection::Forward, 0.5, 30.f},
      {0.9, 30.f, SplineDirection::Forward, 1.0, 10.f},
      {0.5, 20.f, SplineDirection::Backward, 0.3, 20.f},
      {0.1, 30.f, SplineDirection::Backward, 0.0, 10.f},
      // Already at the end the walk goes: nothing moves.
      {1.0, 30.f, SplineDirection::Forward, 1.0, 0.f},
      {0.0, 30.f, SplineDirection::Backward, 0.0, 0.f},
      {1.5, 0.f, SplineDirection::Backward, 1.0, 0.f},
      {0.4, 0.f, SplineDirection::Forward, 0.4, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    // Set to a value that no case expects, so the check fails if Travel() leaves the output
    // unwritten when nothing moves.
    float moved = -1.f;
    EXPECT_NEAR(SplineExtension::Travel(line, c.start, c.distance, c.direction, moved), c.reached,
                1e-6);
    EXPECT_NEAR(moved, c.moved, 1e-4f);
  }
}

TEST(SplineExtensionTest, ClippedPercentsClampToTheWholeSpline) {
  const Spline line = Line(100.f);
  EXPECT_EQ(SplineExtension::UnclipPercent(0.0), 0.0);
  EXPECT_EQ(SplineExtension::UnclipPercent(1.0), 1.0);
  EXPECT_EQ(SplineExtension::UnclipPercent(0.3), 0.3);
  EXPECT_EQ(SplineExtension::UnclipPercent(1.5), 1.0);
  EXPECT_EQ(SplineExtension::UnclipPercent(-0.5), 0.0);
  EXPECT_EQ(SplineExtension::ClipPercent(line, 0.7), 0.7);
  // A spline without points gives 0 whatever percent is asked for.
  EXPECT_EQ(SplineExtension::ClipPercent(Spline(), 0.7), 0.0);  // no points
  double p = 1.25;
  // The pointer forms clamp the caller's variable in place, giving the same limits as the value
  // forms above.
  SplineExtension::ClipPercent(line, &p);
  EXPECT_EQ(p, 1.0);
  p = -2.0;
  SplineExtension::UnclipPercent(&p);
  EXPECT_EQ(p, 0.0);

  engine::SplineSample s;
  // Evaluation clamps too: 1.5 gives the sample at the end of the line, with z = 100.
  SplineExtension::Evaluate(line, 1.5, s);
  EXPECT_EQ(s.percent, 1.0);
  EXPECT_NEAR(s.position.z, 100.f, 1e-4f);
}

}  // namespace
