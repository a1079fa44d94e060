// One frame of the engine loop with 1,000 updating components, and the heap allocations
// the loop makes per frame once running (the goal is none).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/routine/routine.h"

namespace {

class Mover : public engine::Component {
 protected:
  void OnUpdate() override {
    auto& t = GetTransform();
    t.SetLocalPosition(t.LocalPosition() + engine::Vec3(0.f, 0.f, 0.1f));
  }
  void OnFixedUpdate() override { ++steps_; }

 private:
  int steps_ = 0;
};

class Ticker : public engine::Component {
 protected:
  void OnStart() override { StartRoutine(Loop()); }

 private:
  engine::Routine Loop() {
    for (;;) co_await engine::NextFrame();
  }
};

void BM_FrameOf1000Components(benchmark::State& state) {
  engine::Engine eng;
  for (int i = 0; i < 1000; ++i) {
    auto* obj = eng.CreateObject("Mover");
    obj->Add<Mover>();
    if (i % 10 == 0) obj->Add<Ticker>();
  }
  eng.RunFrames(10, 1.0 / 60.0);  // start everything, let the lists settle
  const long long before = bench_alloc::Count();
  long long frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    eng.Step(1.0 / 60.0);
    ++frames;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long long allocations = bench_alloc::Count() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(frames ? static_cast<double>(allocations) / frames : 0.0);
  // Share of a 60 fps frame (16.7 ms) that one engine frame takes, in percent.
  state.counters["pct_of_60fps_frame"] =
      benchmark::Counter(frames ? seconds / frames / (1.0 / 60.0) * 100.0 : 0.0);
}
BENCHMARK(BM_FrameOf1000Components)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
