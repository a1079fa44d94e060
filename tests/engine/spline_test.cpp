// The spline curve and its arc-length table: lengths, evaluation by percent and distance,
// travel, projection, frames, closed splines and degenerate shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/math/rotation.h"
#include "engine/spline/spline.h"
#include "tests/engine/spline_test_support.h"

namespace {

using engine::Color;
using engine::Spline;
using engine::SplineCursor;
using engine::SplineDirection;
using engine::SplinePoint;
using engine::SplineSample;
using engine::SplineSampleMode;
using engine::SplineType;
using engine::Vec3;
using spline_test::ExpectFrame;
using spline_test::ExpectNear;
using spline_test::kTwoPi;

const char* TypeName(SplineType t) {
  switch (t) {
    case SplineType::CatmullRom: return "CatmullRom";
    case SplineType::BSpline: return "BSpline";
    case SplineType::Bezier: return "Bezier";
    case SplineType::Linear: return "Linear";
  }
  return "?";
}

// --- A straight line: every answer is known ---

class StraightLineTest : public ::testing::TestWithParam<SplineType> {};

TEST_P(StraightLineTest, LengthDistanceAndFrameAreExact) {
  // Points 0, 10, 30, 60, 100 along +X: uneven spacing, so the curve's speed varies.
  std::vector<SplinePoint> pts;
  for (float x : {0.f, 10.f, 30.f, 60.f, 100.f}) pts.emplace_back(Vec3(x, 0.f, 0.f));
  if (GetParam() == SplineType::Bezier)
    for (size_t i = 0; i < pts.size(); ++i) {
      // Handles a third of the way to the neighbours: a Bezier that runs at even speed.
      if (i > 0) pts[i].tangent = (pts[i - 1].position - pts[i].position) / 3.f;
      if (i + 1 < pts.size()) pts[i].tangent2 = (pts[i + 1].position - pts[i].position) / 3.f;
    }
  Spline s(GetParam(), pts);
  s.SetSampleMode(SplineSampleMode::Uniform);
  s.SetSampleRate(20);

  EXPECT_NEAR(s.Length(), 100.0, 1e-6);
  for (double d : {0.0, 5.0, 10.0, 33.3, 59.99, 77.0, 100.0}) {
    SCOPED_TRACE("distance " + std::to_string(d));
    const SplineSample at = s.EvaluateAtDistance(d);
    ExpectNear(at.position, Vec3(static_cast<float>(d), 0.f, 0.f), 0.05f);
    EXPECT_NEAR(at.percent, d / 100.0, 1e-12);
    ExpectNear(at.forward, Vec3(1.f, 0.f, 0.f), 1e-5f);
    ExpectNear(at.up, Vec3(0.f, 1.f, 0.f), 1e-5f);
    ExpectNear(at.right, Vec3(0.f, 0.f, -1.f), 1e-5f);
    ExpectFrame(at);
    // Uniform mode: percent p lies at distance p × length.
    ExpectNear(s.EvaluatePosition(d / 100.0), at.position, 1e-4f);
    EXPECT_NEAR(s.DistanceAtPercent(d / 100.0), d, 1e-9);
    EXPECT_NEAR(s.PercentAtDistance(d), d / 100.0, 1e-12);
  }
  EXPECT_NEAR(s.CalculateLength(0.25, 0.75), 50.0, 1e-9);
  EXPECT_NEAR(s.CalculateLength(0.75, 0.25), 50.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Types, StraightLineTest,
                         ::testing::Values(SplineType::CatmullRom, SplineType::BSpline,
                                           SplineType::Bezier, SplineType::Linear),
                         [](const auto& info) { return std::string(TypeName(info.param)); });

TEST(SplineTest, OpenSplineClampsPercentsAndDistances) {
  Spline s(SplineType::BSpline, spline_test::LinePoints(100.f, 11));
  s.SetSampleMode(SplineSampleMode::Uniform);
  struct Case {
    double in;
    float x;
  };
  for (const Case c : {Case{-1.0, 0.f}, Case{1.5, 100.f}, Case{std::nan(""), 0.f},
                       Case{std::numeric_limits<double>::infinity(), 100.f}}) {
    SCOPED_TRACE(c.in);
    ExpectNear(s.EvaluatePosition(c.in), Vec3(c.x, 0.f, 0.f), 1e-4f);
    ExpectNear(s.EvaluatePositionAtDistance(c.in * 100.0), Vec3(c.x, 0.f, 0.f), 1e-4f);
  }
  const SplineSample past = s.EvaluateAtDistance(1e9);
  EXPECT_EQ(past.percent, 1.0);
  EXPECT_EQ(s.EvaluateAtDistance(0.0).percent, 0.0);

  double moved = -1.0;
  EXPECT_DOUBLE_EQ(s.Travel(0.9, 50.0, SplineDirection::Forward, &moved), 1.0);
  EXPECT_NEAR(moved, 10.0, 1e-9);
  EXPECT_DOUBLE_EQ(s.Travel(0.1, 50.0, SplineDirection::Backward, &moved), 0.0);
  EXPECT_NEAR(moved, 10.0, 1e-9);
  EXPECT_NEAR(s.Travel(0.5, -20.0, SplineDirection::Forward, &moved), 0.3, 1e-12);
  EXPECT_NEAR(moved, 20.0, 1e-9);
  EXPECT_DOUBLE_EQ(s.Travel(0.4, 0.0, SplineDirection::Forward, &moved), 0.4);
  EXPECT_EQ(moved, 0.0);
}

TEST(SplineTest, OpenBSplineStartsAndEndsOnItsEndPoints) {
  const auto pts = spline_test::RoadPoints(40, 50.f, 7);
  Spline s(SplineType::BSpline, pts);
  ExpectNear(s.EvaluatePosition(0.0), pts.front().position, 1e-3f);
  ExpectNear(s.EvaluatePosition(1.0), pts.back().position, 1e-3f);
  ExpectNear(s.EvaluatePositionAtDistance(s.Length()), pts.back().position, 1e-3f);
  // And heads toward the neighbours there.
  const Vec3 startDir = glm::normalize(pts[1].position - pts[0].position);
  ExpectNear(s.Evaluate(0.0).forward, startDir, 1e-4f);
}

TEST(SplineTest, CatmullRomPassesThroughEveryPoint) {
  const auto pts = spline_test::RoadPoints(12, 30.f, 3);
  Spline s(SplineType::CatmullRom, pts);  // default mode: point i sits at percent i / 11
  for (size_t i = 0; i < pts.size(); ++i)
    ExpectNear(s.EvaluatePosition(static_cast<double>(i) / 11.0), pts[i].position, 1e-3f);
}

TEST(SplineTest, SampleModeDecidesWhatAPercentMeans) {
  // Linear 0 → 10 → 30: two segments of lengths 10 and 20.
  std::vector<SplinePoint> pts{SplinePoint(Vec3(0.f)), SplinePoint(Vec3(10.f, 0.f, 0.f)),
                               SplinePoint(Vec3(30.f, 0.f, 0.f))};
  Spline s(SplineType::Linear, pts);
  ExpectNear(s.EvaluatePosition(0.5), Vec3(10.f, 0.f, 0.f), 1e-5f);  // a segment each half
  EXPECT_NEAR(s.PercentAtDistance(10.0), 0.5, 1e-12);
  s.SetSampleMode(SplineSampleMode::Uniform);
  ExpectNear(s.EvaluatePosition(0.5), Vec3(15.f, 0.f, 0.f), 1e-5f);  // half the length
  EXPECT_NEAR(s.PercentAtDistance(10.0), 1.0 / 3.0, 1e-12);
}

TEST(SplineTest, BezierHandlesBendTheCurve) {
  // A quarter circle of radius 100 from +X to +Z, the classic handle length 0.5523 R.
  const float k = 0.5522847f * 100.f;
  SplinePoint a(Vec3(100.f, 0.f, 0.f)), b(Vec3(0.f, 0.f, 100.f));
  a.tangent2 = Vec3(0.f, 0.f, k);
  b.tangent = Vec3(k, 0.f, 0.f);
  Spline s(SplineType::Bezier, {a, b});
  s.SetSampleMode(SplineSampleMode::Uniform);
  EXPECT_NEAR(s.Length(), kTwoPi * 100.0 / 4.0, 0.05);
  for (double p : {0.1, 0.3, 0.5, 0.7, 0.9})
    EXPECT_NEAR(glm::length(s.EvaluatePosition(p)), 100.f, 0.03f);
  ExpectNear(s.EvaluatePosition(0.5), Vec3(70.71f, 0.f, 70.71f), 0.05f);
}

// --- A circle: a closed spline ---

class CircleTest : public ::testing::Test {
 protected:
  CircleTest() : circle(SplineType::BSpline, spline_test::CirclePoints(100.f, 64), true) {
    circle.SetSampleMode(SplineSampleMode::Uniform);
  }
  Spline circle;
};

TEST_F(CircleTest, LengthRadiusAndFrames) {
  // The B-spline of a 64-gon lies within 0.2% inside the circle through its corners.
  EXPECT_NEAR(circle.Length(), kTwoPi * 100.0, kTwoPi * 100.0 * 0.002);
  for (int i = 0; i <= 100; ++i) {
    const SplineSample s = circle.Evaluate(i / 100.0);
    EXPECT_NEAR(glm::length(s.position), 100.f, 0.2f);
    ExpectFrame(s);
    // Counter-clockwise from above: the curve's right points out of the circle, up stays up.
    const Vec3 out = glm::normalize(s.position);
    EXPECT_NEAR(glm::dot(s.forward, out), 0.f, 1e-3f);
    EXPECT_NEAR(glm::dot(s.right, out), 1.f, 1e-3f);
    ExpectNear(s.up, Vec3(0.f, 1.f, 0.f), 1e-5f);
  }
  ExpectNear(circle.EvaluatePosition(1.0), circle.EvaluatePosition(0.0), 1e-3f);
}

TEST_F(CircleTest, PercentsAndDistancesWrapAround) {
  struct Case {
    double in, same;
  };
  for (const Case c : {Case{1.25, 0.25}, Case{-0.25, 0.75}, Case{3.5, 0.5}, Case{-2.0, 0.0}}) {
    SCOPED_TRACE(c.in);
    ExpectNear(circle.EvaluatePosition(c.in), circle.EvaluatePosition(c.same), 1e-3f);
    EXPECT_NEAR(circle.Evaluate(c.in).percent, c.same, 1e-12);
  }
  const double length = circle.Length();
  ExpectNear(circle.EvaluatePositionAtDistance(length + 10.0),
             circle.EvaluatePositionAtDistance(10.0), 1e-3f);
  ExpectNear(circle.EvaluatePositionAtDistance(-10.0),
             circle.EvaluatePositionAtDistance(length - 10.0), 1e-3f);
}

TEST_F(CircleTest, TravelCrossesTheSeam) {
  const double length = circle.Length();
  double moved = 0.0;
  EXPECT_NEAR(circle.Travel(0.9, 0.2 * length, SplineDirection::Forward, &moved), 0.1, 1e-9);
  EXPECT_NEAR(moved, 0.2 * length, 1e-9);
  EXPECT_NEAR(circle.Travel(0.1, 0.2 * length, SplineDirection::Backward, &moved), 0.9, 1e-9);
  EXPECT_NEAR(circle.Travel(0.5, 2.25 * length), 0.75, 1e-9);
}

TEST_F(CircleTest, ProjectFindsTheNearestPercent) {
  for (double angle : {0.0, 0.3, 1.0, 2.5, 4.0, 6.0}) {
    SCOPED_TRACE(angle);
    // From outside and inside the circle, off its plane.
    for (float r : {200.f, 40.f}) {
      const Vec3 p(r * static_cast<float>(std::cos(angle)), 7.f,
                   r * static_cast<float>(std::sin(angle)));
      const double percent = circle.Project(p);
      // 0 and 1 are the same place on a loop.
      const double expected = angle / kTwoPi;
      const double diff = std::fabs(percent - expected);
      EXPECT_LT(std::min(diff, 1.0 - diff), 1e-3);
    }
  }
  // Within a range the nearest point may be the range's edge: a point at 200° is nearest to
  // the half circle [0°, 180°] at its end.
  const double a = 200.0 / 360.0 * kTwoPi;
  const Vec3 outside(150.f * static_cast<float>(std::cos(a)), 0.f, 150.f * static_cast<float>(std::sin(a)));
  EXPECT_NEAR(circle.Project(outside, 0.0, 0.5), 0.5, 1e-6);
  EXPECT_NEAR(circle.Project(outside, 0.5, 0.0), 0.5, 1e-6);
}

// --- The table ---

TEST(SplineTest, ArcLengthTableIsMonotoneAndMatchesTheCurve) {
  for (const SplineType type : {SplineType::BSpline, SplineType::CatmullRom, SplineType::Linear}) {
    SCOPED_TRACE(TypeName(type));
    Spline s(type, spline_test::RoadPoints(60, 40.f, 11));
    s.SetSampleMode(SplineSampleMode::Uniform);
    ASSERT_EQ(s.SampleCount(), s.SegmentCount() * 10 + 1);
    for (size_t i = 1; i < s.SampleCount(); ++i)
      ASSERT_GE(s.SampleDistance(i), s.SampleDistance(i - 1)) << "entry " << i;
    EXPECT_DOUBLE_EQ(s.SampleDistance(s.SampleCount() - 1), s.Length());
    if (type == SplineType::Linear) {
      double sides = 0.0;
      for (size_t i = 1; i < s.PointCount(); ++i)
        sides += glm::length(glm::dvec3(s.Points()[i].position - s.Points()[i - 1].position));
      EXPECT_NEAR(s.Length(), sides, 1e-6);
    }

    // The length agrees with a very fine walk of the curve (summed from single-precision
    // positions, hence the tolerance).
    double walked = 0.0;
    Vec3 last = s.EvaluatePosition(0.0);
    s.SetSampleMode(SplineSampleMode::Default);
    for (int i = 1; i <= 200000; ++i) {
      const Vec3 p = s.EvaluatePosition(i / 200000.0);
      walked += glm::length(p - last);
      last = p;
    }
    s.SetSampleMode(SplineSampleMode::Uniform);
    EXPECT_NEAR(s.Length(), walked, walked * 1e-5);

    // Distance maps onto the curve as it does through a table a hundred times finer (whose
    // steps are too short to matter): within 2e-4 units (1e-3 for Catmull-Rom, whose pace
    // changes fastest in sharp bends), plus the resolution of single-precision positions that
    // far out.
    const float mapping = type == SplineType::CatmullRom ? 1e-3f : 2e-4f;
    Spline fine = s;
    fine.SetSampleRate(1000);
    double previous = -1.0;
    for (double d = 0.0; d <= s.Length(); d += 7.3) {
      const Vec3 a = s.EvaluatePositionAtDistance(d);
      ExpectNear(a, fine.EvaluatePositionAtDistance(d), mapping + 3e-7f * glm::length(a));
      const double percent = s.PercentAtDistance(d);
      EXPECT_GT(percent, previous);
      previous = percent;
      EXPECT_NEAR(s.DistanceAtPercent(percent), d, 1e-6);
    }
  }
}

TEST(SplineTest, LengthDoesNotDependOnTheSampleRate) {
  Spline coarse(SplineType::BSpline, spline_test::RoadPoints(30, 60.f, 5));
  Spline fine = coarse;
  coarse.SetSampleRate(1);
  fine.SetSampleRate(200);
  EXPECT_NEAR(coarse.Length(), fine.Length(), fine.Length() * 1e-5);
  // Rates are bounded.
  coarse.SetSampleRate(0);
  EXPECT_EQ(coarse.SampleRate(), 1);
  coarse.SetSampleRate(1 << 20);
  EXPECT_EQ(coarse.SampleRate(), Spline::kMaxSampleRate);
}

TEST(SplineTest, CursorGivesExactlyTheDirectAnswersInAnyOrder) {
  Spline s(SplineType::BSpline, spline_test::RoadPoints(100, 40.f, 21));
  const double length = s.Length();
  std::vector<double> forward, backward, jumping;
  for (int i = 0; i <= 5000; ++i) forward.push_back(length * i / 5000.0);
  backward.assign(forward.rbegin(), forward.rend());
  engine::Random rng(99);
  for (int i = 0; i < 2000; ++i) jumping.push_back(rng.Range(-100.f, static_cast<float>(length) + 100.f));

  for (const auto* order : {&forward, &backward, &jumping}) {
    SplineCursor cursor(s);
    for (double d : *order) {
      const SplineSample a = s.EvaluateAtDistance(d);
      const SplineSample b = cursor.Evaluate(d);
      ASSERT_EQ(a.position, b.position) << d;
      ASSERT_EQ(a.rotation, b.rotation) << d;
      ASSERT_EQ(a.percent, b.percent) << d;
      ASSERT_EQ(cursor.PercentAtDistance(d), s.PercentAtDistance(d)) << d;
    }
  }
}

// --- Orientation and the blended point attributes ---

TEST(SplineTest, FramesFollowSlopesAndNormals) {
  // A straight climb along +Z rising 1 in 1.
  Spline climb(SplineType::Linear, {SplinePoint(Vec3(0.f)), SplinePoint(Vec3(0.f, 10.f, 10.f))});
  const SplineSample c = climb.Evaluate(0.5);
  ExpectNear(c.forward, glm::normalize(Vec3(0.f, 1.f, 1.f)), 1e-5f);
  ExpectNear(c.up, glm::normalize(Vec3(0.f, 1.f, -1.f)), 1e-5f);
  ExpectFrame(c);
  const engine::Quat look = engine::rotation::LookRotation(c.forward, Vec3(0.f, 1.f, 0.f));
  EXPECT_LT(engine::rotation::Angle(look, c.rotation), 0.01f);

  // Banked: the normals lean toward +X, so up leans with them.
  const Vec3 bank = glm::normalize(Vec3(1.f, 1.f, 0.f));
  Spline banked(SplineType::BSpline, {SplinePoint(Vec3(0.f), bank),
                                      SplinePoint(Vec3(0.f, 0.f, 20.f), bank),
                                      SplinePoint(Vec3(0.f, 0.f, 40.f), bank)});
  const SplineSample b = banked.Evaluate(0.3);
  ExpectNear(b.up, bank, 1e-5f);
  ExpectFrame(b);

  // Twisting: normal +Y at the start, +X at the end; halfway up lies between.
  Spline twist(SplineType::Linear,
               {SplinePoint(Vec3(0.f), Vec3(0.f, 1.f, 0.f), 1.f, Color::Black()),
                SplinePoint(Vec3(0.f, 0.f, 10.f), Vec3(1.f, 0.f, 0.f), 3.f, Color::White())});
  const SplineSample t = twist.Evaluate(0.5);
  ExpectNear(t.up, glm::normalize(Vec3(1.f, 1.f, 0.f)), 1e-5f);
  EXPECT_FLOAT_EQ(t.size, 2.f);
  EXPECT_FLOAT_EQ(t.color.r, 0.5f);
  EXPECT_FLOAT_EQ(t.color.a, 1.f);

  // A normal along the curve gives no up of its own: world up serves.
  Spline along(SplineType::Linear, {SplinePoint(Vec3(0.f), Vec3(0.f, 0.f, 1.f)),
                                    SplinePoint(Vec3(0.f, 0.f, 10.f), Vec3(0.f, 0.f, 1.f))});
  ExpectNear(along.Evaluate(0.5).up, Vec3(0.f, 1.f, 0.f), 1e-5f);
}

TEST(SplineTest, BSplineAttributesMatchTheEndPoints) {
  auto pts = spline_test::LinePoints(30.f, 4);
  pts[0].size = 2.f;
  pts[1].size = 5.f;
  pts[3].size = 0.5f;
  Spline s(SplineType::BSpline, pts);
  EXPECT_NEAR(s.Evaluate(0.0).size, 2.f, 1e-5f);
  EXPECT_NEAR(s.Evaluate(1.0).size, 0.5f, 1e-5f);
  for (int i = 0; i <= 20; ++i) {
    const float size = s.Evaluate(i / 20.0).size;  // blends never leave the points' range
    EXPECT_GE(size, 0.5f - 1e-5f);
    EXPECT_LE(size, 5.f + 1e-5f);
  }
}

// --- Degenerate shapes ---

struct DegenerateCase {
  const char* name;
  std::vector<SplinePoint> points;
  bool closed;
  double length;
  Vec3 start, end;
};

class DegenerateTest : public ::testing::TestWithParam<DegenerateCase> {};

TEST_P(DegenerateTest, AnswersStayFiniteAndSensible) {
  const DegenerateCase& c = GetParam();
  for (const SplineType type : {SplineType::BSpline, SplineType::CatmullRom, SplineType::Linear,
                                SplineType::Bezier}) {
    SCOPED_TRACE(TypeName(type));
    for (const SplineSampleMode mode : {SplineSampleMode::Default, SplineSampleMode::Uniform}) {
      Spline s(type, c.points, c.closed);
      s.SetSampleMode(mode);
      EXPECT_NEAR(s.Length(), c.length, 1e-6);
      ExpectNear(s.EvaluatePosition(0.0), c.start, 1e-4f);
      ExpectNear(s.EvaluatePositionAtDistance(1e6), c.end, 1e-4f);
      for (double p : {0.0, 0.33, 0.5, 1.0, -3.0, 7.0}) {
        const SplineSample smp = s.Evaluate(p);
        ASSERT_TRUE(std::isfinite(smp.position.x) && std::isfinite(smp.forward.x) &&
                    std::isfinite(smp.up.y) && std::isfinite(smp.rotation.w))
            << p;
        ExpectFrame(smp);
        ExpectFrame(s.EvaluateAtDistance(p * 10.0));
        const double percent = s.Project(Vec3(3.f, 4.f, 5.f));
        EXPECT_GE(percent, 0.0);
        EXPECT_LE(percent, 1.0);
        const double travelled = s.Travel(0.5, 3.0);
        EXPECT_GE(travelled, 0.0);
        EXPECT_LE(travelled, 1.0);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, DegenerateTest,
    ::testing::Values(
        DegenerateCase{"NoPoints", {}, false, 0.0, Vec3(0.f), Vec3(0.f)},
        DegenerateCase{"OnePoint", {SplinePoint(Vec3(1.f, 2.f, 3.f))}, false, 0.0,
                       Vec3(1.f, 2.f, 3.f), Vec3(1.f, 2.f, 3.f)},
        DegenerateCase{"OnePointClosed", {SplinePoint(Vec3(1.f, 2.f, 3.f))}, true, 0.0,
                       Vec3(1.f, 2.f, 3.f), Vec3(1.f, 2.f, 3.f)},
        DegenerateCase{"TwoPoints",
                       {SplinePoint(Vec3(0.f)), SplinePoint(Vec3(0.f, 0.f, 10.f))},
                       false, 10.0, Vec3(0.f), Vec3(0.f, 0.f, 10.f)},
        DegenerateCase{"AllInOnePlace",
                       {SplinePoint(Vec3(5.f)), SplinePoint(Vec3(5.f)), SplinePoint(Vec3(5.f))},
                       false, 0.0, Vec3(5.f), Vec3(5.f)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplineTest, RepeatedPointsKeepADirection) {
  // 0 → 10 → 10 → 20 along +X: a zero-length segment in the middle.
  std::vector<SplinePoint> pts;
  for (float x : {0.f, 10.f, 10.f, 20.f}) pts.emplace_back(Vec3(x, 0.f, 0.f));
  // (Catmull-Rom overshoots back and forth around a repeated point, as it always does.)
  for (const SplineType type : {SplineType::Linear, SplineType::BSpline}) {
    SCOPED_TRACE(TypeName(type));
    Spline s(type, pts);
    EXPECT_NEAR(s.Length(), 20.0, 1e-6);
    for (double d = 0.0; d <= 20.0; d += 0.5) {
      const SplineSample smp = s.EvaluateAtDistance(d);
      ExpectNear(smp.position, Vec3(static_cast<float>(d), 0.f, 0.f), 0.05f);
      ExpectNear(smp.forward, Vec3(1.f, 0.f, 0.f), 1e-4f);
    }
    // On the standing stretch itself (percent 0.5 is its middle in the default mode).
    ExpectNear(s.Evaluate(0.5).forward, Vec3(1.f, 0.f, 0.f), 1e-4f);
  }
}

TEST(SplineTest, EditsRebuildOnNextUse) {
  Spline s(SplineType::Linear, spline_test::LinePoints(10.f, 2));
  const uint64_t v = s.BuildVersion();
  EXPECT_NEAR(s.Length(), 10.0, 1e-9);
  s.SetPoint(1, SplinePoint(Vec3(30.f, 0.f, 0.f)));
  EXPECT_NEAR(s.Length(), 30.0, 1e-9);
  EXPECT_GT(s.BuildVersion(), v);
  s.AddPoint(SplinePoint(Vec3(30.f, 0.f, 5.f)));
  EXPECT_NEAR(s.Length(), 35.0, 1e-9);
  s.SetClosed(true);  // back to the start: 5 + √(30² + 5²)
  EXPECT_NEAR(s.Length(), 35.0 + std::sqrt(925.0), 1e-6);
  EXPECT_THROW(s.SetPoint(3, SplinePoint()), engine::EngineError);
}

}  // namespace
