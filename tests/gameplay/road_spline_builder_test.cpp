// The random road's control polygon: its length, its straight ends, the bounds of every random
// step and the order of the draws.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/math/random.h"
#include "gameplay/road/road_spline_builder.h"

namespace {

using engine::SplinePoint;
using engine::Vec3;
using Korvane::RoadSplineBuilder;

// Every test starts from the shared generator seeded with 31, so a random road comes out the same
// on each run; the seed goes back to 0 afterwards, so no test hands its draws on to the next.
class RoadSplineBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Random::Shared().InitState(31); }
  void TearDown() override { engine::Random::Shared().InitState(0); }

  // Each call adds a builder to a new object, so the roads of one test never share a spline.
  // SetLength has to come before Build, and the points are returned by value.
  std::vector<SplinePoint> Build(float length) {
    auto* builder = eng_.CreateObject("Road")->Add<RoadSplineBuilder>();
    builder->SetLength(length);
    builder->Build();
    return builder->Spline->Points();
  }

  engine::Engine eng_;
};

TEST_F(RoadSplineBuilderTest, PointCountAndEndFollowTheLength) {
  struct Case {
    float length;
    size_t points;
    float lastZ;
  } cases[] = {
      {0.f, 5, 400.f},
      {200.f, 5, 400.f},
      {200.5f, 6, 800.f},
      {1000.f, 7, 1200.f},
      {12600.f, 36, 12800.f},  // a three-minute song at 70 units per second
  };
  // Five points are fixed: z = 0, 100, 200 at the start and two closing steps of 100. Each of the
  // n random points adds 400, so the last lies at 400 + 400n: length 200.5 needs n = 1 and ends at
  // 800, length 12600 needs n = 31 and ends at 12800.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const auto points = Build(c.length);
    ASSERT_EQ(points.size(), c.points);
    EXPECT_EQ(points.back().position.z, c.lastZ);
    EXPECT_EQ(RoadSplineBuilder::RandomPointCount(c.length), static_cast<int>(c.points) - 5);
  }
}

TEST_F(RoadSplineBuilderTest, StraightEndsAndBoundedRandomSteps) {
  const auto points = Build(12600.f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(points[i].position, Vec3(0.f, 0.f, 100.f * i));
  // Point 2, the last of the straight start, is the base of the first random step; the bound
  // leaves out the two closing points.
  for (size_t i = 3; i + 2 < points.size(); ++i) {
    const Vec3 step = points[i].position - points[i - 1].position;
    EXPECT_EQ(step.z, 400.f);
    // The sign is drawn apart from the size, so only the absolute step has bounds, and a step is
    // never near zero.
    EXPECT_GE(std::fabs(step.x), 40.f);
    EXPECT_LE(std::fabs(step.x), 60.f);
    EXPECT_GE(std::fabs(step.y), 20.f);
    EXPECT_LE(std::fabs(step.y), 30.f);
  }
  for (size_t i = points.size() - 2; i < points.size(); ++i) {
    const Vec3 step = points[i].position - points[i - 1].position;
    EXPECT_EQ(step, Vec3(0.f, 0.f, 100.f));
  }
  for (const auto& p : points) {
    EXPECT_EQ(p.normal, Vec3(0.f, 1.f, 0.f));
    EXPECT_EQ(p.size, 1.f);
  }
}

TEST_F(RoadSplineBuilderTest, EachPointDrawsHeightThenSideFromTheSharedGenerator) {
  engine::Random::Shared().InitState(5);
  const auto points = Build(1000.f);
  // A second generator with the same seed replays the draws. Swapping height and side, or a size
  // and its sign, would give another road for the same seed. Point 2 lies at (0, 0, 200), so the
  // first random point is the bare step, at z = 600.
  engine::Random expected(5);
  const float dy = expected.Range(20.f, 30.f);
  const float sy = expected.Value() > 0.5f ? 1.f : -1.f;
  const float dx = expected.Range(40.f, 60.f);
  const float sx = expected.Value() > 0.5f ? 1.f : -1.f;
  EXPECT_EQ(points[3].position, Vec3(dx * sx, dy * sy, 600.f));
  // Two random points, four draws each; nothing else is drawn.
  for (int i = 0; i < 4; ++i) expected.Value();
  EXPECT_EQ(engine::Random::Shared().State(), expected.State());
}

TEST_F(RoadSplineBuilderTest, TheSplineIsAddedOnceAndBuiltForUse) {
  auto* builder = eng_.CreateObject("Road")->Add<RoadSplineBuilder>();
  // Build is refused until a length has been set.
  EXPECT_THROW(builder->Build(), engine::EngineError);
  builder->SetLength(1000.f);
  engine::SplineComponent* spline = builder->Spline.Get();
  ASSERT_NE(spline, nullptr);
  EXPECT_EQ(spline->Type(), engine::SplineType::BSpline);
  EXPECT_EQ(spline->SampleMode(), engine::SplineSampleMode::Uniform);
  EXPECT_EQ(spline->Space(), engine::SplineSpace::Local);

  // A spline already there keeps its settings.
  spline->SetType(engine::SplineType::Linear);
  builder->SetLength(2000.f);
  EXPECT_EQ(builder->Spline.Get(), spline);
  EXPECT_EQ(builder->Owner().GetAll<engine::SplineComponent>().size(), 1u);
  EXPECT_EQ(builder->Length, 2000.f);
  builder->Build();
  EXPECT_EQ(spline->Type(), engine::SplineType::Linear);
  EXPECT_GT(spline->Length(), 2000.0);  // measurable at once

  // SetLength itself takes a length that is not finite; the refusal comes from Build.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    builder->SetLength(bad);
    EXPECT_THROW(builder->Build(), engine::EngineError);
  }
}

}  // namespace
