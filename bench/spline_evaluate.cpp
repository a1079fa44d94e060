// Evaluation by distance on a road-sized spline: the work of building a level's road sample
// table (180,000 samples for a three-minute song at 0.001 s) and of random look-ups.
//
// The road: 100 control points of a B-spline in a random walk forward along +Z, 40 units
// apart, swerving and climbing like the game's generated road: about 4,000 units long.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/math/random.h"
#include "engine/spline/spline.h"

namespace {

constexpr int kQueries = 180000;

engine::Spline MakeRoad() {
  engine::Random rng(2024);
  std::vector<engine::SplinePoint> pts;
  engine::Vec3 p(0.f);
  for (int i = 0; i < 100; ++i) {
    pts.emplace_back(p);
    const float dx = rng.Range(8.f, 14.f) * (rng.Value() > 0.5f ? 1.f : -1.f);
    const float dy = rng.Range(2.f, 4.f) * (rng.Value() > 0.5f ? 1.f : -1.f);
    p += engine::Vec3(dx, dy, 40.f);
  }
  engine::Spline road(engine::SplineType::BSpline, std::move(pts));
  road.SetSampleMode(engine::SplineSampleMode::Uniform);
  road.Rebuild();
  return road;
}

const engine::Spline& Road() {
  static const engine::Spline road = MakeRoad();
  return road;
}

std::vector<double> IncreasingDistances() {
  const double length = Road().Length();
  std::vector<double> d(kQueries);
  for (int i = 0; i < kQueries; ++i) d[i] = length * i / (kQueries - 1);
  return d;
}

std::vector<double> RandomDistances() {
  const double length = Road().Length();
  engine::Random rng(7);
  std::vector<double> d(kQueries);
  for (double& x : d) x = length * rng.Value();
  return d;
}

void Run(benchmark::State& state, const std::vector<double>& distances, bool cursor) {
  const engine::Spline& road = Road();
  engine::SplineSample sample;
  for (auto _ : state) {
    engine::SplineCursor walk(road);
    for (double d : distances) {
      if (cursor)
        walk.Evaluate(d, sample);
      else
        road.EvaluateAtDistance(d, sample);
      benchmark::DoNotOptimize(sample);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(distances.size()));
  state.counters["ns_per_call"] = benchmark::Counter(
      static_cast<double>(distances.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_IncreasingWithCursor(benchmark::State& state) { Run(state, IncreasingDistances(), true); }
void BM_IncreasingBinarySearch(benchmark::State& state) {
  Run(state, IncreasingDistances(), false);
}
void BM_RandomWithCursor(benchmark::State& state) { Run(state, RandomDistances(), true); }
void BM_RandomBinarySearch(benchmark::State& state) { Run(state, RandomDistances(), false); }

// Positions only (what a lookup that needs no orientation pays).
void BM_IncreasingPositionsWithCursor(benchmark::State& state) {
  const engine::Spline& road = Road();
  const std::vector<double> distances = IncreasingDistances();
  for (auto _ : state) {
    engine::SplineCursor walk(road);
    for (double d : distances) benchmark::DoNotOptimize(walk.EvaluatePosition(d));
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}

// Building the arc-length table of the road (once per level).
void BM_Rebuild(benchmark::State& state) {
  engine::Spline road = Road();
  for (auto _ : state) {
    road.Rebuild();
    benchmark::DoNotOptimize(road.Length());
  }
}

BENCHMARK(BM_IncreasingWithCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncreasingBinarySearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomWithCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomBinarySearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncreasingPositionsWithCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
