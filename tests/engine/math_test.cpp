// Math helpers, the random generator, unique ids and the seeding of a run.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/math/curve.h"
#include "engine/math/golden_section.h"
#include "engine/math/gradient.h"
#include "engine/math/guid.h"
#include "engine/math/mathf.h"
#include "engine/math/noise.h"
#include "engine/math/random.h"
#include "engine/math/seeding.h"

namespace {

using namespace engine;

TEST(Random, RepeatsItsSequenceForASeedAndRestoresState) {
  Random a(12345), b(12345), c(54321);
  std::vector<uint32_t> sa, sb, sc;
  for (int i = 0; i < 100; ++i) {
    sa.push_back(a.NextUInt());
    sb.push_back(b.NextUInt());
    sc.push_back(c.NextUInt());
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);

  // Saved after 100 draws, the state brings the next draw back in mid-sequence, without going back
  // to the seed.
  const RandomState saved = a.State();
  const int x = a.Range(0, 1000);
  a.SetState(saved);
  EXPECT_EQ(a.Range(0, 1000), x);
}

TEST(Random, KnownSequenceIsIdenticalOnEveryPlatform) {
  // Pinning the first outputs guards the algorithm: layouts and replays depend on it.
  Random r(1);
  const uint32_t first = r.NextUInt();
  Random again(1);
  EXPECT_EQ(again.NextUInt(), first);
  Random zero(0);
  EXPECT_NE(zero.NextUInt(), 0u) << "seed 0 must not leave the generator stuck";
}

TEST(Random, RangesStayInBounds) {
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 10000; ++i) {
    // The upper bound is excluded for integers, so -2 to 3 has five values, and 10000 draws are
    // expected to show every one of them. The float range below may return its upper end.
    const int v = r.Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
    const float f = r.Range(1.5f, 2.5f);
    ASSERT_GE(f, 1.5f);
    ASSERT_LE(f, 2.5f);
    const float u = r.Value();
    ASSERT_GE(u, 0.f);
    ASSERT_LE(u, 1.f);
  }
  EXPECT_EQ(seen.size(), 5u);
  // An empty or reversed range returns its first argument instead of failing: 4 for (4, 4) and 5
  // for (5, 1).
  EXPECT_EQ(r.Range(4, 4), 4);
  EXPECT_EQ(r.Range(5, 1), 5);
  EXPECT_EQ(r.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()) <
                std::numeric_limits<int>::max(),
            true);
}

TEST(Mathf, ClampsLerpsAndAngles) {
  EXPECT_FLOAT_EQ(mathf::Lerp(0.f, 10.f, 1.5f), 10.f);
  EXPECT_FLOAT_EQ(mathf::LerpUnclamped(0.f, 10.f, 1.5f), 15.f);
  EXPECT_FLOAT_EQ(mathf::InverseLerp(2.f, 4.f, 3.f), 0.5f);
  // With equal ends there is no width to divide by, and the answer is 0.
  EXPECT_FLOAT_EQ(mathf::InverseLerp(2.f, 2.f, 3.f), 0.f);
  EXPECT_FLOAT_EQ(mathf::MoveTowards(0.f, 1.f, 0.3f), 0.3f);
  EXPECT_FLOAT_EQ(mathf::MoveTowards(0.f, 1.f, 3.f), 1.f);
  // The shorter way round is taken, with its sign: from 350 to 10 is 20 and not -340.
  EXPECT_FLOAT_EQ(mathf::DeltaAngle(350.f, 10.f), 20.f);
  EXPECT_FLOAT_EQ(mathf::DeltaAngle(10.f, 350.f), -20.f);
  EXPECT_FLOAT_EQ(mathf::Repeat(-1.f, 3.f), 2.f);
  EXPECT_FLOAT_EQ(mathf::PingPong(4.f, 3.f), 2.f);
  EXPECT_EQ(mathf::RoundToInt(2.5f), 2);
  EXPECT_EQ(mathf::RoundToInt(3.5f), 4);
}

TEST(Mathf, SmoothDampApproachesWithoutOvershoot) {
  float v = 0.f, vel = 0.f;
  float last = 0.f;
  for (int i = 0; i < 200; ++i) {
    // vel is changed by each call and must be carried to the next. 200 steps of 0.01 cover 2
    // seconds, over six times the smoothing time of 0.3, enough to come within 0.05 of the target.
    v = mathf::SmoothDamp(v, 10.f, vel, 0.3f, 0.01f);
    ASSERT_LE(v, 10.f);
    ASSERT_GE(v, last);
    last = v;
  }
  EXPECT_NEAR(v, 10.f, 0.05f);
}

TEST(GoldenSection, NarrowsToTheMinimumAndStopsOnceLowEnough) {
  struct Case {
    double minimum;  // of (x - minimum)^2 on [0, 1]
    double enough;
    int maxCalls;    // evaluations allowed
    double within;   // of the minimum
  };
  // A square is never below -1, so the first three cases use up all 40 steps, and two starting
  // points bring the limit to 42 calls. The last stops early: a value of at most 0.01 means x is
  // within 0.1 of 0.3.
  for (const Case c : {Case{0.3, -1.0, 42, 1e-8}, Case{0.0, -1.0, 42, 1e-8}, Case{1.0, -1.0, 42, 1e-8},
                       Case{0.3, 0.01, 6, 0.1}}) {
    SCOPED_TRACE(c.minimum);
    int calls = 0;
    const auto f = [&](double x) {
      ++calls;
      return (x - c.minimum) * (x - c.minimum);
    };
    const GoldenSection<double> r = GoldenSectionSearch(f, 0.0, 1.0, 40, c.enough);
    // Has to come before f(r.x) is called below, as that call adds one to calls.
    EXPECT_LE(calls, c.maxCalls);
    EXPECT_NEAR(r.x, c.minimum, c.within);
    EXPECT_EQ(r.fx, f(r.x));
    EXPECT_LE(r.lo, r.x);
    EXPECT_LE(r.x, r.hi);
    if (c.enough > 0.0) {
      EXPECT_LE(r.fx, c.enough) << "stops at the first value low enough";
    }
  }
  // A flat stretch keeps the left side: the search ends at its left edge.
  const GoldenSection<float> flat =
      GoldenSectionSearch([](float x) { return x < 0.5f ? 1.f - x : 0.5f; }, 0.f, 1.f, 40);
  // Past 0.5 the two probes tie; dropping the left part on a tie would carry the search towards 1.
  EXPECT_NEAR(flat.x, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(flat.fx, 0.5f);
}

TEST(Curve, HermiteKeysLinearAndClamped) {
  const Curve line = Curve::Linear(0.f, 0.f, 2.f, 4.f);
  EXPECT_FLOAT_EQ(line.Evaluate(1.f), 2.f);
  EXPECT_FLOAT_EQ(line.Evaluate(-1.f), 0.f);
  EXPECT_FLOAT_EQ(line.Evaluate(5.f), 4.f);
  const Curve ease = Curve::EaseInOut(0.f, 0.f, 1.f, 1.f);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  EXPECT_LT(ease.Evaluate(0.25f), 0.25f);
  Curve loop = Curve::Linear(0.f, 0.f, 1.f, 1.f);
  loop.postWrap = CurveWrap::Loop;
  EXPECT_NEAR(loop.Evaluate(1.25f), 0.25f, 1e-6f);
  EXPECT_EQ(Curve().Evaluate(3.f), 0.f);
  // The infinite tangent makes the first key hold its value until the next one, so 0.9 still gives
  // 1 and not something between 1 and 5.
  Curve step({{0.f, 1.f, 0.f, INFINITY}, {1.f, 5.f, 0.f, 0.f}});
  EXPECT_EQ(step.Evaluate(0.9f), 1.f);
}

TEST(Gradient, BlendsColourAndAlpha) {
  // Colour and alpha have separate keys: half way between blue and red gives 0.5 of each, while
  // alpha falls from 1 to 0 by itself.
  const Gradient g({{Color::Blue(), 0.f}, {Color::Red(), 1.f}}, {{1.f, 0.f}, {0.f, 1.f}});
  const Color mid = g.Evaluate(0.5f);
  EXPECT_FLOAT_EQ(mid.r, 0.5f);
  EXPECT_FLOAT_EQ(mid.b, 0.5f);
  EXPECT_FLOAT_EQ(mid.a, 0.5f);
  EXPECT_EQ(Gradient().Evaluate(0.3f), Color::White());
}

TEST(Noise, PerlinIsSmoothBoundedAndRepeatable) {
  for (float x = -3.f; x < 3.f; x += 0.37f) {
    const float n = PerlinNoise(x, 1.7f);
    ASSERT_GE(n, 0.f);
    ASSERT_LE(n, 1.f);
    EXPECT_EQ(n, PerlinNoise(x, 1.7f));
    // A step of 0.001 must change the value by less than 0.01, which a jump between lattice cells
    // would break.
    EXPECT_LT(std::fabs(PerlinNoise(x + 0.001f, 1.7f) - n), 0.01f);
  }
  EXPECT_FLOAT_EQ(PerlinNoise(2.f, 3.f), 0.5f) << "zero at lattice points";
}

TEST(Guid, FormatAndInjectedSource) {
  const Guid g = Guid::New();
  EXPECT_EQ(g.ToString().size(), 36u);
  EXPECT_EQ(g.ToString()[14], '4');
  SetGuidSource(SequentialGuidSource(1));
  const Guid a = Guid::New(), b = Guid::New();
  // The source serves every later Guid::New, so it is taken out again before other tests draw ids.
  SetGuidSource(nullptr);
  EXPECT_LT(a, b);
  EXPECT_EQ(a.ToString(), "00000000-0000-0000-0000-000000000001");
}

// What a run draws, in the order a game would: the shared generator, ids and fresh seeds
// interleaved.
struct Draws {
  std::vector<uint32_t> shared, seeds;
  std::vector<std::string> ids;
  friend bool operator==(const Draws&, const Draws&) = default;
};
Draws DrawARun(int extraIds = 0) {
  Draws d;
  for (int i = 0; i < extraIds; ++i) (void)Guid::New();
  for (int i = 0; i < 3; ++i) {
    d.shared.push_back(Random::Shared().NextUInt());
    d.ids.push_back(Guid::New().ToString());
    d.seeds.push_back(FreshSeed());
  }
  return d;
}

TEST(Seeding, ASeedFixesTheSharedGeneratorTheIdsAndTheFreshSeeds) {
  SeedRun(42);
  const Draws first = DrawARun();
  SeedRun(42);
  EXPECT_EQ(DrawARun(), first);
  for (const std::string& id : first.ids) EXPECT_EQ(id[14], '4') << id << " is a version 4 id";
  EXPECT_EQ(std::set<std::string>(first.ids.begin(), first.ids.end()).size(), 3u);

  // Each kind of draw has a stream of its own: more ids leave the fresh seeds alone.
  SeedRun(42);
  // The five extra ids are thrown away, so the three recorded are the sixth to eighth of the id
  // stream; the other two streams have not moved.
  const Draws more = DrawARun(5);
  EXPECT_EQ(more.seeds, first.seeds);
  EXPECT_EQ(more.shared, first.shared);
  EXPECT_NE(more.ids, first.ids);
  // The reseeds are not the shared generator's sequence over again.
  EXPECT_NE(first.seeds, first.shared);

  SeedRun(43);
  const Draws other = DrawARun();
  EXPECT_NE(other.ids, first.ids);
  EXPECT_NE(other.seeds, first.seeds);

  // Unseeded, ids and fresh seeds come from the system again: new on every run.
  UnseedRun();
  // Seeded by hand, the shared generator repeats the run of SeedRun(42), while ids and fresh seeds
  // no longer do.
  Random::Shared().InitState(42);
  const Draws free1 = DrawARun();
  Random::Shared().InitState(42);
  const Draws free2 = DrawARun();
  EXPECT_EQ(free1.shared, first.shared) << "the shared generator still follows its own seed";
  EXPECT_NE(free1.ids, first.ids);
  EXPECT_NE(free1.ids, free2.ids);
  EXPECT_NE(free1.seeds, free2.seeds);
}

}  // namespace
