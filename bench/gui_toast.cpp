// Immediate-mode drawing with the toast overlay on screen: the cost of a steady frame (the
// toast's update and its drawing pass, beside 20 other overlays of a few labels each) and the
// heap allocations it makes (the goal is none), and the cost of showing a new toast (its
// layout measures the text at up to eight sizes).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "platform/sdk/toast_gui.h"

namespace {

using namespace engine;

// A small overlay: a background and three labels, as a console or frame-rate label draws.
class Overlay : public GuiBehaviour {
 public:
  TextureRef picture = MakeTexture("panel", 64, 64);
  GuiStyle style;
  int index = 0;

 protected:
  void OnGui() override {
    Gui::SetDepth(index);
    Gui::DrawTexture({0.f, 40.f * static_cast<float>(index), 300.f, 36.f}, picture);
    Gui::Label({4.f, 40.f * static_cast<float>(index), 100.f, 36.f}, "FPS 60.0", style);
    Gui::Label({110.f, 40.f * static_cast<float>(index), 100.f, 36.f}, "a console line of some length", style);
    Gui::Label({220.f, 40.f * static_cast<float>(index), 100.f, 36.f}, "<b>rich</b> <color=#ff0>text</color>", style);
  }
};

void BM_GuiSteadyFrameWithAToast(benchmark::State& state) {
  Engine eng;
  for (int i = 0; i < 20; ++i) {
    auto* o = eng.CreateObject("Overlay" + std::to_string(i))->Add<Overlay>();
    o->index = i;
    o->style.richText = i % 2 == 0;
  }
  Orvex::ToastGUI& toast = *Orvex::ToastGUI::Instance();
  toast.ShowToast("No video is ready yet, please try again later", 1.0e9f);
  eng.RunFrames(10, 1.0 / 60.0);
  const long long before = bench_alloc::Count();
  long long frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    eng.Step(1.0 / 60.0);
    benchmark::DoNotOptimize(GuiSystem::Of(eng).Recorder().Commands().data());
    ++frames;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long long allocations = bench_alloc::Count() - before;
  state.counters["commands"] = benchmark::Counter(static_cast<double>(GuiSystem::Of(eng).Recorder().Count()));
  state.counters["allocs_per_frame"] = benchmark::Counter(frames ? static_cast<double>(allocations) / frames : 0.0);
  state.counters["pct_of_60fps_frame"] =
      benchmark::Counter(frames ? seconds / frames / (1.0 / 60.0) * 100.0 : 0.0);
}
BENCHMARK(BM_GuiSteadyFrameWithAToast)->Unit(benchmark::kMicrosecond);

void BM_ToastShow(benchmark::State& state) {
  Engine eng;
  Orvex::ToastGUI& toast = *Orvex::ToastGUI::Instance();
  const std::vector<std::string> texts = {"OK", "No video is ready yet, please try again later",
                                          std::string(300, 'x')};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(toast.ShowToast(texts[i++ % texts.size()], 1.5f));
}
BENCHMARK(BM_ToastShow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
