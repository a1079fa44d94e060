// The debug console open over the game with 1,000 messages (the cap): the cost of one GUI
// pass (the frame's layout and repaint of the window, whose message view lays out and records
// the whole text) and the heap allocations per pass once the styles and pictures exist (the
// goal is none after the first), and the same with a typed line every frame (the key events'
// passes too). Rebuilding the message text on a new message is measured on its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/alloc_counter.h"
#include "console/cheat_engine.h"
#include "engine/core/engine.h"
#include "engine/gui/gui.h"

namespace {

using namespace engine;
using Korvane::CheatEngine;

CheatEngine& OpenConsole(Engine& eng) {
  CheatEngine::SetInstanceNull();
  CheatEngine& console = *CheatEngine::Instance();
  console.IsPass = true;
  for (int i = 0; i < 1000; ++i)
    console.AddNormalMessage("message " + std::to_string(i) + ": a console line of a typical length, with a number " +
                             std::to_string(i * 37));
  console.Open();
  eng.RunFrames(5, 1.0 / 60.0);
  return console;
}

void Report(benchmark::State& state, long long allocations, long long passes, double seconds) {
  state.counters["allocs_per_pass"] = benchmark::Counter(passes ? static_cast<double>(allocations) / passes : 0.0);
  state.counters["pct_of_60fps_frame"] = benchmark::Counter(passes ? seconds / passes / (1.0 / 60.0) * 100.0 : 0.0);
}

void BM_ConsoleOpenGuiPass(benchmark::State& state) {
  Engine eng;
  OpenConsole(eng);
  GuiSystem& gui = GuiSystem::Of(eng);
  const long long before = bench_alloc::Count();
  long long passes = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    gui.Pass();
    benchmark::DoNotOptimize(gui.Recorder().Commands().data());
    ++passes;
  }
  Report(state, bench_alloc::Count() - before, passes,
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  state.counters["commands"] = benchmark::Counter(static_cast<double>(gui.Recorder().Count()));
}
BENCHMARK(BM_ConsoleOpenGuiPass)->Unit(benchmark::kMicrosecond);

void BM_ConsoleOpenGuiPassWithTyping(benchmark::State& state) {
  Engine eng;
  CheatEngine& console = OpenConsole(eng);
  GuiSystem& gui = GuiSystem::Of(eng);
  // A press on the input line gives it the focus (its design centre, 300 x 438, through the
  // console's transform); then a character typed and rubbed out in turn, every pass.
  const Mat4 m = Korvane::ConsoleBase::CalculateMatrix4X4(600.f, 500.f);
  const Vec4 field = m * Vec4(300.f, 438.f, 0.f, 1.f);
  gui.QueueEvent(GuiEvent::MouseDown({field.x, field.y}));
  gui.QueueEvent(GuiEvent::MouseUp({field.x, field.y}));
  gui.Pass();
  const long long before = bench_alloc::Count();
  long long passes = 0;
  bool add = true;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    gui.QueueEvent(add ? GuiEvent::Char(U'x') : GuiEvent::Key(KeyCode::Backspace));
    add = !add;
    gui.Pass();
    benchmark::DoNotOptimize(console.InputText().data());
    ++passes;
  }
  Report(state, bench_alloc::Count() - before, passes,
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}
BENCHMARK(BM_ConsoleOpenGuiPassWithTyping)->Unit(benchmark::kMicrosecond);

void BM_ConsoleMessageAtTheCap(benchmark::State& state) {
  Engine eng;
  CheatEngine& console = OpenConsole(eng);
  for (auto _ : state) console.AddNormalMessage("one more line");
}
BENCHMARK(BM_ConsoleMessageAtTheCap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
