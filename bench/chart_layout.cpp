// A level's chart-to-road work for a three-minute song of about 600 notes: parsing the chart,
// generating the typed notes, building the road sample table and laying out the elements, as
// the level load does once per level. The floor is parsing the chart's JSON text into a
// document and nothing else; every benchmark reports its time as a multiple of that floor
// ("x_floor").
//
// The chart is built here: lights 130 to 400 ms apart with some long pauses, every fifth node
// heavy, eight long presses and four high stretches. The road is a random walk like the
// game's generated road, 180 s × 70 units long.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "data/tables/table_helper.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/math/random.h"
#include "engine/math/seeding.h"
#include "engine/spline/spline.h"
#include "gameplay/chart/chart_layout.h"
#include "gameplay/chart/element_resolver.h"
#include "gameplay/chart/note_json.h"
#include "gameplay/chart/score_chart_parser.h"
#include "gameplay/road/road_sample_data.h"

namespace {

using namespace Korvane;
using Clock = std::chrono::steady_clock;

constexpr float kClip = 180.f;

std::string MakeChart() {
  engine::Random rng(2024);
  engine::Json chart = engine::Json::array();
  auto add = [&](float t, const char* key) { chart.push_back({{"time", t}, {"presskey", key}}); };
  float t = 800.f;
  int count = 0;
  while (t < kClip * 1000.f - 2000.f) {
    if (count % 75 == 40) {  // a long press
      add(t, "startLong");
      t += 1500.f;
      add(t, "endLong");
    } else if (count % 150 == 100) {  // a high stretch
      add(t, "startHigh");
      t += rng.Range(300.f, 500.f);
      add(t, "endHigh");
    } else {
      add(t, count % 5 == 4 ? "heavy" : "light");
    }
    t += count % 37 == 0 ? 1400.f : rng.Range(130.f, 400.f);
    ++count;
  }
  add(t, "light");
  return chart.dump();
}

engine::Spline MakeRoad() {
  engine::Random rng(7);
  std::vector<engine::SplinePoint> pts;
  engine::Vec3 p(0.f);
  pts.emplace_back(p);
  while (p.z < kClip * 70.f) {
    p += engine::Vec3(rng.Range(40.f, 60.f) * (rng.Value() > 0.5f ? 1.f : -1.f),
                      rng.Range(20.f, 30.f) * (rng.Value() > 0.5f ? 1.f : -1.f), 400.f);
    pts.emplace_back(p);
  }
  engine::Spline road(engine::SplineType::BSpline, std::move(pts));
  road.SetSampleMode(engine::SplineSampleMode::Uniform);
  road.Rebuild();
  return road;
}

struct Fixture {
  std::string chart = MakeChart();
  engine::Spline road = MakeRoad();
  MotoCurveData curves = MotoCurveData::Default();
  size_t nodes = 0;
  double floorNs = 0.0;

  Fixture() {
    Halden::Excel2Json::Export::TableHelper::CreateAllTable(
        engine::ReadFile(std::string(TONERUN_CONTENT_DIR) + "/tables/tables.json"), false);
    engine::SetSeedSource([] { return 1u; });
    nodes = engine::Json::parse(chart).size();
    // The floor for the ratios: the best of a few warm batches.
    const int runs = 100;
    for (int batch = 0; batch < 6; ++batch) {
      const auto start = Clock::now();
      for (int i = 0; i < runs; ++i) benchmark::DoNotOptimize(engine::Json::parse(chart));
      const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / runs;
      if (batch > 0 && (floorNs == 0.0 || ns < floorNs)) floorNs = ns;
    }
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// Runs `work` per iteration and reports the chart's size and the time against the floor.
template <typename Work>
void Measure(benchmark::State& state, Work&& work) {
  Fixture& f = Shared();
  const auto start = Clock::now();
  for (auto _ : state) work(f);
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  state.counters["notes"] = static_cast<double>(f.nodes);
  state.counters["x_floor"] = ns / static_cast<double>(state.iterations()) / f.floorNs;
}

// Parse, note generation, road table and layout at a road spacing of `rate` seconds, the table
// built lazily as the level builds it.
void ChartToElements(Fixture& f, float rate) {
  const ChartNotes notes = LayOutNotes(f.chart, "bench", kClip, f.road,
                                       Halden::Excel2Json::Export::EnumSceneStyle::Default, 12345);
  const RoadSampleData table(f.road, kClip, rate, RoadSampleData::LazyFill{});
  ChartElements layout =
      LayOutElements(*notes.Notes, nullptr, table, f.curves, LevelDifficulty::Normal, LoadSceneType::NormalScene);
  benchmark::DoNotOptimize(layout.Elements.data());
}

void BM_JsonParseFloor(benchmark::State& state) {
  Measure(state, [](Fixture& f) { benchmark::DoNotOptimize(engine::Json::parse(f.chart)); });
}

void BM_ChartParse(benchmark::State& state) {
  Measure(state, [](Fixture& f) {
    std::vector<ScoreNode> nodes;
    std::vector<LongPressData> presses;
    ScoreChartParser::Parse(f.chart, kClip, nodes, presses, "bench");
    benchmark::DoNotOptimize(nodes.data());
  });
}

void BM_RoadTable(benchmark::State& state) {
  const float rate = state.range(0) == 1 ? 0.001f : 0.01f;
  Measure(state, [rate](Fixture& f) { benchmark::DoNotOptimize(RoadSampleData(f.road, kClip, rate)); });
}

// The lazy table's own start: the sample times walked, nothing evaluated.
void BM_RoadTableLazy(benchmark::State& state) {
  const float rate = state.range(0) == 1 ? 0.001f : 0.01f;
  Measure(state, [rate](Fixture& f) {
    benchmark::DoNotOptimize(RoadSampleData(f.road, kClip, rate, RoadSampleData::LazyFill{}));
  });
}

void BM_ChartToElements(benchmark::State& state) {
  const float rate = state.range(0) == 1 ? 0.001f : 0.01f;
  Measure(state, [rate](Fixture& f) { ChartToElements(f, rate); });
}

BENCHMARK(BM_JsonParseFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartParse)->Unit(benchmark::kMicrosecond);
// Argument 0: 0.01 s between road samples (18,000 samples); 1: 0.001 s (180,000).
BENCHMARK(BM_RoadTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadTableLazy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartToElements)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
