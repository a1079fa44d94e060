// The UI of a busy screen stack: 7 canvases and 600 graphics (images and texts, some under
// groups and masks). Measures a steady frame with its draw list and the heap allocations it
// makes (the goal is none), a tap through the event system, and the rebuild of a vertical
// group of 50 children.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace engine;

// Creates a child of parent with a RectTransform already placed and sized; callers then add the
// graphics and controls to the returned object.
SceneObject* Node(Engine& eng, SceneObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
  SceneObject* o = eng.CreateObject(name, &parent->GetTransform());
  auto* r = o->Add<RectTransform>();
  r->SetAnchoredPosition(pos);
  r->SetSizeDelta(size);
  return o;
}

// 7 camera canvases of 86 graphics each (a panel, buttons with labels, a masked list).
void BuildScreens(Engine& eng) {
  Screen::SetSize(1080, 1920);
  UiSystem& ui = UiSystem::Of(eng);
  // Holds every name in the layers array below, plus Default, and is set before any canvas asks
  // for its layer by name.
  ui.SetSortingLayers({"Default", "Cache", "Low", "Mid", "Height", "Top", "Notice", "NetWorkError"});
  SceneObject* camObject = eng.CreateObject("UICamera");
  auto* camera = camObject->Add<Camera>();
  const char* layers[] = {"Cache", "Low", "Mid", "Height", "Top", "Notice", "NetWorkError"};
  int graphics = 0;
  for (int c = 0; c < 7; ++c) {
    SceneObject* root = eng.CreateObject(std::string("Canvas") + layers[c]);
    auto* canvas = root->Add<Canvas>();
    canvas->renderMode = CanvasRenderMode::Camera;
    canvas->camera = camera;
    // Runs from 600 for the first canvas down to 600 - 480 = 120 for the seventh, so later
    // canvases lie nearer the one camera they all share.
    canvas->planeDistance = 600.f - 80.f * static_cast<float>(c);
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->SetSortingLayer(layers[c]);
    SceneObject* panel = Node(eng, root, "Panel", {0.f, 0.f}, {1000.f, 1800.f});
    // The first canvas is fully transparent through its group, while its objects still exist and
    // take part in the frame.
    panel->Add<CanvasGroup>()->SetAlpha(c == 0 ? 0.f : 1.f);
    panel->Add<Image>();
    ++graphics;
    SceneObject* list = Node(eng, panel, "List", {0.f, -200.f}, {900.f, 1000.f});
    list->Add<RectMask>();
    // The limit applies to the running total, not to one canvas. Canvas 0 starts at 1 for its
    // panel, and 43 rows of two graphics bring it to 87; canvas 1 then needs 42 rows to reach 172.
    // The last limit is 602 + 2 = 604, which ends the total at 605. The cap of 100 rows is not
    // reached.
    for (int i = 0; graphics < 86 * (c + 1) - (c == 6 ? -2 : 0) && i < 100; ++i) {
      // Rows are 50 high and 60 apart. The 43 rows of the first canvas span 42 * 60 + 50 = 2570
      // units in a list 1000 high, so the mask has rows to clip.
      SceneObject* button = Node(eng, list, "Row" + std::to_string(i),
                                 {0.f, 450.f - 60.f * static_cast<float>(i)}, {860.f, 50.f});
      button->Add<Image>();
      button->Add<Button>();
      SceneObject* label = Node(eng, button, "Label", {0.f, 0.f}, {800.f, 50.f});
      auto* text = label->Add<Text>();
      // Keeps the label out of hit testing, so a tap on the row meets the button's own image.
      text->raycastTarget = false;
      text->SetText("Song " + std::to_string(i) + " of the list");
      graphics += 2;
    }
  }
}

void BM_UiSteadyFrame(benchmark::State& state) {
  Engine eng;
  BuildScreens(eng);
  // Lets the first layout and other one-time work finish before allocations and time are counted.
  eng.RunFrames(10, 1.0 / 60.0);
  const long long before = bench_alloc::Count();
  long long frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    eng.Step(1.0 / 60.0);
    benchmark::DoNotOptimize(UiSystem::Of(eng).Draw().items.data());
    ++frames;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Read before any counter is stored, because adding entries to state.counters allocates too.
  const long long allocations = bench_alloc::Count() - before;
  state.counters["graphics"] = benchmark::Counter(static_cast<double>(
      eng.FindAll<Graphic>().size()));
  state.counters["drawn"] =
      benchmark::Counter(static_cast<double>(UiSystem::Of(eng).Draw().items.size()));
  state.counters["allocs_per_frame"] =
      benchmark::Counter(frames ? static_cast<double>(allocations) / frames : 0.0);
  // Average wall time of a frame as a share of 1/60 s: a frame of 1.667 ms gives 10 percent. With
  // no frames counted it reports 0 instead of dividing by zero.
  state.counters["pct_of_60fps_frame"] =
      benchmark::Counter(frames ? seconds / frames / (1.0 / 60.0) * 100.0 : 0.0);
}
BENCHMARK(BM_UiSteadyFrame)->Unit(benchmark::kMicrosecond);

void BM_UiTap(benchmark::State& state) {
  Engine eng;
  BuildScreens(eng);
  eng.RunFrames(10, 1.0 / 60.0);
  EventSystem& events = UiSystem::Of(eng).Events();
  // The centre of the 1080 by 1920 screen that BuildScreens sets.
  const Vec2 at(540.f, 960.f);
  for (auto _ : state) {
    // Press and release use the same pointer id and the same point, so the pair forms a tap and
    // not a drag. No frame is stepped between them.
    events.Process(PointerInput{0, PointerPhase::Down, at});
    events.Process(PointerInput{0, PointerPhase::Up, at});
  }
}
BENCHMARK(BM_UiTap)->Unit(benchmark::kMicrosecond);

void BM_UiRebuildOf50Children(benchmark::State& state) {
  Engine eng;
  Screen::SetSize(1080, 1920);
  SceneObject* root = eng.CreateObject("Canvas");
  root->Add<Canvas>();
  SceneObject* list = Node(eng, root, "List", {0.f, 0.f}, {800.f, 1800.f});
  // The rows need 50 * 30 = 1500 of the 1800 units; without this the spare height could be shared
  // among them instead of leaving each at its preferred height.
  list->Add<VerticalLayoutGroup>()->childForceExpandHeight = false;
  std::vector<LayoutElement*> rows;
  for (int i = 0; i < 50; ++i) {
    SceneObject* row = Node(eng, list, "Row" + std::to_string(i), {0.f, 0.f}, {0.f, 0.f});
    row->Add<Image>();
    rows.push_back(row->Add<LayoutElement>());
    rows.back()->SetPreferredHeight(30.f);
  }
  UiSystem& ui = UiSystem::Of(eng);
  // Does the first layout here, so the loop times only the rebuilds that follow a change.
  ui.Refresh();
  float h = 30.f;
  for (auto _ : state) {
    // Alternates 31 and 30, starting with 31, so every iteration has a real change to lay out.
    // Both values are exact in a float, which makes the equality test reliable.
    h = h == 30.f ? 31.f : 30.f;
    rows[0]->SetPreferredHeight(h);  // every row below moves
    ui.Layout().Rebuild();
  }
  state.counters["rebuilds"] = benchmark::Counter(static_cast<double>(ui.Layout().RebuildCount()));
}
BENCHMARK(BM_UiRebuildOf50Children)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
