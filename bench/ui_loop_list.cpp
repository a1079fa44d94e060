// The endless loop list: ten element views over 1,000 items, the content scrolled 35 units a
// frame (a pitch of 100, so most frames move no element and some move all of them) for 10,000
// frames, with a snapping glide armed every 120 frames. Measures a frame's cost and the heap
// allocations it makes once the elements are bound (the goal is none).
#include <benchmark/benchmark.h>

#include <any>
#include <chrono>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "ui/widgets/loop_list.h"

namespace {

using namespace engine;

SceneObject* Node(Engine& eng, SceneObject* parent, const char* name, Vec2 size) {
  SceneObject* o = eng.CreateObject(name, &parent->GetTransform());
  o->Add<RectTransform>()->SetSizeDelta(size);
  return o;
}

void BM_LoopListScroll(benchmark::State& state) {
  Screen::SetSize(1080, 1920);
  Engine eng;
  UiSystem::Of(eng);
  SceneObject* canvas = eng.CreateObject("Canvas");
  canvas->Add<Canvas>();
  SceneObject* scrollObject = Node(eng, canvas, "Scroll", {900.f, 100.f});
  scrollObject->Add<Image>();
  auto* scroll = scrollObject->Add<ScrollRect>();
  scroll->vertical = false;
  scroll->movementType = MovementType::Unrestricted;
  SceneObject* content = Node(eng, scrollObject, "Content", {900.f, 100.f});
  auto* rect = content->Get<RectTransform>();
  rect->SetAnchors({0.f, 1.f}, {0.f, 1.f});
  rect->SetPivot({0.f, 1.f});
  scroll->content = rect;
  auto* list = content->Add<Korvane::UILoopList>();
  list->ViewPort = scrollObject->Get<RectTransform>();
  list->FitCenter = true;
  list->SetScrollView(scroll);
  std::vector<Korvane::UILoopListElement*> elements;
  for (int i = 0; i < 10; ++i) {
    SceneObject* e = Node(eng, canvas, "Element", {100.f, 100.f});
    elements.push_back(Korvane::UILoopListElement::CreateInstance(*e, e->Add<Image>()));
  }
  list->BindElements(elements);
  std::vector<std::any> items;
  for (int i = 0; i < 1000; ++i) items.emplace_back(i);
  long long fills = 0;
  list->BindList(
      std::move(items),
      [&fills](Korvane::UILoopListElement& element, int, int, const std::any& item) {
        ++fills;
        const int i = *std::any_cast<int>(&item);
        static_cast<Image*>(element.Component.Get())->SetColor(Color(static_cast<float>(i % 7) / 7.f, 0.5f, 0.5f, 1.f));
      },
      4);
  long long glides = 0;
  auto counter = list->OnMovingFitCenterCompleteEvent.Subscribe([&glides](int, int) { ++glides; });

  float x = 0.f;
  long long frame = 0;
  auto step = [&] {
    if (++frame % 120 == 0) {
      list->OpenTriggerFitCenter();  // glides for a while, then the scroll takes over again
    } else if (!list->IsMovingFitCenter()) {
      x = rect->AnchoredPosition().x - 35.f;
      rect->SetAnchoredPosition({x, 0.f});
    }
    eng.Step(1.0 / 60.0);
  };
  for (int i = 0; i < 240; ++i) step();  // the first fills, a glide and the caches are done
  const long long fillsBefore = fills;
  long long frames = 0, allocs = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Counted around the frame alone: the benchmark's own loop allocates when it starts.
    const long long before = bench_alloc::Count();
    step();
    allocs += bench_alloc::Count() - before;
    ++frames;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["fills_per_frame"] =
      benchmark::Counter(frames ? static_cast<double>(fills - fillsBefore) / static_cast<double>(frames) : 0.0);
  state.counters["glides"] = benchmark::Counter(static_cast<double>(glides));
  state.counters["allocs_per_frame"] = benchmark::Counter(
      frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0);
  state.counters["pct_of_60fps_frame"] =
      benchmark::Counter(frames ? seconds / static_cast<double>(frames) / (1.0 / 60.0) * 100.0 : 0.0);
}
BENCHMARK(BM_LoopListScroll)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
