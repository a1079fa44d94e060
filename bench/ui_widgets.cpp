// The widgets of a song list screen: a virtualised list of 1,000 items scrolled by one pitch a
// frame beside a row of 50 spectrum bars following a playing stereo song. Measures a frame and
// the heap allocations it makes once the list's views exist (the goal is none).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "ui/widgets/music_view.h"
#include "ui/widgets/ui_list.h"

namespace {

using namespace engine;

// A row view made in place (the screens take theirs from the UI manager's pools).
class BenchRow : public Korvane::UIComponent {};

SceneObject* Node(Engine& eng, SceneObject* parent, const char* name, Vec2 size) {
  SceneObject* o = eng.CreateObject(name, &parent->GetTransform());
  o->Add<RectTransform>()->SetSizeDelta(size);
  return o;
}

void BM_ListScrollBesideSpectrumBars(benchmark::State& state) {
  Screen::SetSize(1080, 1920);
  Engine eng;
  UiSystem::Of(eng);
  SceneObject* canvas = eng.CreateObject("Canvas");
  canvas->Add<Canvas>();
  SceneObject* viewport = Node(eng, canvas, "Viewport", {900.f, 1200.f});
  SceneObject* content = Node(eng, viewport, "Content", {0.f, 0.f});
  auto* rect = content->Get<RectTransform>();
  rect->SetAnchors({0.f, 1.f}, {0.f, 1.f});
  rect->SetPivot({0.f, 1.f});
  auto* list = content->Add<Korvane::UIList>();
  list->ViewPort = viewport->Get<RectTransform>();
  list->StartAxis = Axis::Vertical;
  list->CellSize = {880.f, 100.f};
  list->Spacing = {0.f, 10.f};
  long long fills = 0;
  list->BindItems(
      "BenchRow",
      [&eng]() -> Korvane::UIComponent* {
        SceneObject* o = eng.CreateObject("Row");
        o->Add<Image>();
        return o->Add<BenchRow>();
      },
      [&fills](int index, Korvane::UIComponent* view) {
        ++fills;
        view->Owner().Get<Image>()->SetColor(Color(static_cast<float>(index % 7) / 7.f, 0.5f, 0.5f, 1.f));
      },
      1000);

  // 50 bars over a looping two-second stereo sweep.
  SceneObject* bars = Node(eng, canvas, "Bars", {900.f, 200.f});
  SceneObject* bar = Node(eng, bars, "Bar", {4.f, 4.f});
  bar->Add<Image>();
  auto* source = bars->Add<AudioSource>();
  std::vector<float> samples(2 * 44100 * 2);
  for (size_t i = 0; i < samples.size() / 2; ++i) {
    const float t = static_cast<float>(i) / 44100.f;
    samples[2 * i] = 0.5f * std::sin(2.f * 3.14159265f * 120.f * t);
    samples[2 * i + 1] = 0.3f * std::sin(2.f * 3.14159265f * (800.f + 400.f * t) * t);
  }
  source->SetClip(AudioClip::FromSamples("sweep", std::move(samples), 2, 44100));
  source->SetLoop(true);
  source->Play();
  auto* view = bars->Add<Korvane::MusicViewImageBar>();
  view->Bar = bar;
  view->BarCount = 50;
  view->SoundSource = source;
  view->Build();
  view->TurnOn();

  const float pitch = list->GetTotalCellHeight();
  const float end = list->ContentSize().y - viewport->Get<RectTransform>()->Size().y;
  float y = 0.f;
  auto scroll = [&] {
    y += pitch;
    if (y > end) y = 0.f;
    rect->SetAnchoredPosition({0.f, y});
    eng.Step(1.0 / 60.0);
  };
  for (int i = 0; i < 30; ++i) scroll();  // the slots, the analyser and the caches exist
  const long long before = bench_alloc::Count();
  const long long fillsBefore = fills;
  long long frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    scroll();
    ++frames;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["views"] = benchmark::Counter(static_cast<double>(list->Elements().size()));
  state.counters["fills_per_frame"] =
      benchmark::Counter(frames ? static_cast<double>(fills - fillsBefore) / static_cast<double>(frames) : 0.0);
  state.counters["allocs_per_frame"] = benchmark::Counter(
      frames ? static_cast<double>(bench_alloc::Count() - before) / static_cast<double>(frames) : 0.0);
  state.counters["pct_of_60fps_frame"] =
      benchmark::Counter(frames ? seconds / static_cast<double>(frames) / (1.0 / 60.0) * 100.0 : 0.0);
}
BENCHMARK(BM_ListScrollBesideSpectrumBars)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
