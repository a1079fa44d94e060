// The desktop back end over the three-minute bundled level (tr_thunder_road, 179 s) with
// autoplay, in a 540 x 960 window: every frame of the ride is stepped at 60 fps, drawn and
// presented, and its song mixed ahead into the sound ring (the device's reads are played by
// the benchmark, so no sound device is needed). Timed per frame: the back end's work, that is
// the scene walk, mesh uploads and draw submission (SceneRenderer::Draw) plus the mix
// (AudioOutput::Fill); not the game's step and not the swap.
// Counters: back-end ms per frame, mean and worst, in wall time and in this thread's CPU time;
// under Mesa's software GL both include the driver's own vertex work on this thread, which a
// GPU takes over, so prepare_* gives the renderer's own part (the walk, the batches, the
// instance data). The frame is also split at a glFinish: submit_cpu_* is this thread's CPU
// time from the start of the frame's build to the last GL call returning (our renderer and
// the driver's work done inside the calls), driver_finish_* the wall time the driver then
// takes to carry the frame out; own_cpu_* is submit_cpu_* less the CPU time inside the draw
// calls (draw_call_cpu_*), where the software driver shades the vertices and sets up and bins
// the triangles on this thread: what our renderer itself spends, with its other GL calls;
// mix_cpu_* the sound's share. Underruns: device reads that found the sound ring short (and
// the frames missing), with the device reading a frame's worth of sound at each frame and a
// frame in every 30 late by 30 ms of the device's clock. Draw calls per
// frame, mean and worst, against the distinct meshes on the GPU; culled_mean, the renderers a
// frame leaves out as wholly outside the camera's view, and mesh_triangles_mean, the triangles
// it sends (each instance counted).
// Each case has the driver make its programs on its second frame, as the game does
// (SceneRenderer::WarmUp): a program first drawn in the ride (the sparks of the first hit, a
// mesh's inputs laid out anew once its instance offsets have moved a few times) would
// otherwise stall that frame for its compile.
// Heap allocations per frame once the ride has started: the count is process-wide, so it
// holds what the software driver's shader compiler (LLVM, C++) allocates when it meets a new
// state; BENCH_ALLOC_STACKS prints the stacks of this thread's ones.
// A second case draws a screen's worth of interface over an empty scene (BM_WindowInterface);
// the last three the game's own interface as the start-up builds it: the home screen, the
// Room tab with the model stage drawing the rider on its motor into its texture, and the game
// panel over the three-minute level (BM_WindowHomeScreen, BM_WindowRoomStage,
// BM_WindowGamePanelOverLevel).
// Needs a display: run it under `xvfb-run -a`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/bench_level.h"
#include "bench/bundled_ui.h"
#include "engine/audio/audio_mixer.h"
#include "engine/desktop/audio_output.h"
#include "engine/desktop/desktop_window.h"
#include "engine/desktop/text_overlay.h"
#include "engine/desktop/triangle_list.h"
#include "engine/desktop/ui_renderer.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_system.h"
#include "engine/math/random.h"
#include "engine/math/seeding.h"
#include "gameplay/chart/element_resolver.h"
#include "gameplay/play/level_player.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_texts.h"
#include "ui/framework/ui_manager.h"
#include "ui/screens/home/main_panel.h"
#include "ui/screens/home/model_stage.h"
#include "ui/screens/home/ui_model_center.h"
#include "ui/views/home_views.h"

namespace {

using namespace Korvane;
using Clock = std::chrono::steady_clock;
namespace desktop = engine::desktop;

constexpr const char* kSong = "tr_thunder_road";
constexpr double kClipSeconds = 179.2;
constexpr double kFrame = 1.0 / 60.0;

struct Session : bench_level::BenchLevel {
  Session() : BenchLevel("window", kSong, kClipSeconds) {}
  void Reset() {
    GameManager& request = *GameManager::Instance();
    request.ResetLevelData();
    request.LevelMusicId = kSong;
    request.LevelClip = clip;
    request.MusicJsonTxt = chart;
    eng.LoadSceneNow(std::string(LevelTexts::GameScene));
  }
  // The level loaded afresh on seed 7 and begun with autoplay.
  std::unique_ptr<LevelPlayer> BeginAutoplay() {
    engine::SeedRun(7);
    Reset();
    LevelPlayer::Options options;
    options.Input = PlayInput::Autoplay;
    auto player = std::make_unique<LevelPlayer>(eng, std::move(options));
    player->Begin();
    return player;
  }
};

// CPU time of this thread: the back end's own work and what the GL driver does on the calling
// thread, without the time spent waiting on the driver's other threads.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// As the game does on its second frame, once the window has drawn its first: the driver makes
// the programs a level draws with.
void WarmUpOnSecondFrame(desktop::DesktopWindow& window, long frame) {
  if (frame == 1) window.Renderer().WarmUp(window.DrawableWidth(), window.DrawableHeight());
}

std::unique_ptr<Session>& SessionSlot() {
  static std::unique_ptr<Session> session;
  return session;
}

// A 540 x 960 window without vsync; none (the benchmark skipped with the reason) without a
// display or OpenGL 3.3.
std::unique_ptr<desktop::DesktopWindow> OpenWindow(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no display: run under xvfb-run -a");
    return nullptr;
  }
  desktop::WindowOptions options;
  options.width = 540;
  options.height = 960;
  options.vsync = false;
  std::string error;
  auto window = desktop::DesktopWindow::Open(options, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return window;
  }
  window->Renderer().TimeDrawCalls(true);
  return window;
}

void BM_WindowThreeMinuteLevel(benchmark::State& state) {
  auto window = OpenWindow(state);
  if (!window) return;
  if (!SessionSlot()) SessionSlot() = std::make_unique<Session>();
  Session& s = *SessionSlot();
  desktop::AudioOutput sound(desktop::AudioFormat{});
  std::vector<float> device(2 * 480);
  double totalPrepareMs = 0.0, worstPrepareMs = 0.0, submitMs = 0.0, worstSubmitMs = 0.0;
  double finishMs = 0.0, worstFinishMs = 0.0, mixMs = 0.0, worstMixMs = 0.0;
  double ownMs = 0.0, worstOwnMs = 0.0, drawCallMs = 0.0, worstDrawCallMs = 0.0;
  double totalMs = 0.0, worstMs = 0.0, totalCpuMs = 0.0, worstCpuMs = 0.0, heard = 0.0, clock = 0.0;
  long long frames = 0, allocations = 0, mixAllocations = 0, drawCalls = 0, culled = 0, meshTriangles = 0;
  int worstDrawCalls = 0;
  size_t meshes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::unique_ptr<LevelPlayer> started = s.BeginAutoplay();
    LevelPlayer& player = *started;
    for (int i = 0; i < 3600 && !player.IsPlaying(); ++i) {
      s.eng.Step(kFrame);
      WarmUpOnSecondFrame(*window, i);
      window->Draw(s.eng, nullptr);
    }
    // A few frames for the start's one-off work (the first spawns and uploads, the song's start).
    for (int i = 0; i < 5; ++i) {
      s.eng.Step(kFrame);
      window->Draw(s.eng, nullptr);
    }
    state.ResumeTiming();
    for (long i = 0; i < 20000 && !player.IsFinished(); ++i) {
      s.eng.Step(kFrame);
      // The device reads a frame's worth of sound; one frame in 30 comes 30 ms late.
      clock += kFrame + (i % 30 == 29 ? 0.030 : 0.0);
      while (sound.FramesRead() + 480 <= static_cast<uint64_t>(clock * 48000)) sound.DeviceRead(device, clock);
      heard = sound.HeardFrame(clock);
      const long long before = bench_alloc::Count();
      // With BENCH_ALLOC_STACKS set, the stacks of this thread's allocations in the mix and the
      // draw are printed at the end (the driver's own threads are not recorded).
      std::optional<bench_alloc::StackScope> stacks(std::in_place);
      const auto start = Clock::now();
      const double cpuStart = ThreadCpuMs();
      sound.Fill(engine::AudioMixer::Of(s.eng), s.eng.Time().TimeScale(), heard);
      mixAllocations += bench_alloc::Count() - before;
      const double mixed = ThreadCpuMs();
      window->Draw(s.eng, nullptr);
      const double submitted = ThreadCpuMs();
      const auto finishStart = Clock::now();
      window->Finish();
      const double finish = std::chrono::duration<double, std::milli>(Clock::now() - finishStart).count();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      const double cpuMs = ThreadCpuMs() - cpuStart;
      mixMs += mixed - cpuStart;
      worstMixMs = std::max(worstMixMs, mixed - cpuStart);
      submitMs += submitted - mixed;
      worstSubmitMs = std::max(worstSubmitMs, submitted - mixed);
      const double inCalls = window->Renderer().Stats().drawCallMicros / 1000.0;
      drawCallMs += inCalls;
      worstDrawCallMs = std::max(worstDrawCallMs, inCalls);
      ownMs += submitted - mixed - inCalls;
      worstOwnMs = std::max(worstOwnMs, submitted - mixed - inCalls);
      finishMs += finish;
      worstFinishMs = std::max(worstFinishMs, finish);
      allocations += bench_alloc::Count() - before;
      stacks.reset();
      totalMs += ms;
      worstMs = std::max(worstMs, ms);
      totalCpuMs += cpuMs;
      worstCpuMs = std::max(worstCpuMs, cpuMs);
      const double prepare = window->Renderer().Stats().prepareMicros / 1000.0;
      totalPrepareMs += prepare;
      worstPrepareMs = std::max(worstPrepareMs, prepare);
      const int calls = window->Renderer().Stats().drawCalls;
      drawCalls += calls;
      culled += window->Renderer().Stats().culled;
      meshTriangles += window->Renderer().Stats().meshTriangles;
      worstDrawCalls = std::max(worstDrawCalls, calls);
      meshes = std::max(meshes, window->Renderer().Stats().gpuMeshes);
      ++frames;
      window->Present();
    }
    if (!player.IsFinished()) state.SkipWithError("the level did not finish");
  }
  const double n = frames ? static_cast<double>(frames) : 1.0;
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["backend_mean_ms"] = totalMs / n;
  state.counters["backend_worst_ms"] = worstMs;
  state.counters["backend_cpu_mean_ms"] = totalCpuMs / n;
  state.counters["backend_cpu_worst_ms"] = worstCpuMs;
  state.counters["prepare_mean_ms"] = totalPrepareMs / n;
  state.counters["prepare_worst_ms"] = worstPrepareMs;
  state.counters["mix_allocs_per_frame"] = static_cast<double>(mixAllocations) / n;
  state.counters["draw_calls_mean"] = static_cast<double>(drawCalls) / n;
  state.counters["draw_calls_worst"] = worstDrawCalls;
  state.counters["culled_mean"] = static_cast<double>(culled) / n;
  state.counters["mesh_triangles_mean"] = static_cast<double>(meshTriangles) / n;
  state.counters["gpu_meshes_most"] = static_cast<double>(meshes);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
  state.counters["submit_cpu_mean_ms"] = submitMs / n;
  state.counters["submit_cpu_worst_ms"] = worstSubmitMs;
  state.counters["draw_call_cpu_mean_ms"] = drawCallMs / n;
  state.counters["draw_call_cpu_worst_ms"] = worstDrawCallMs;
  state.counters["own_cpu_mean_ms"] = ownMs / n;
  state.counters["own_cpu_worst_ms"] = worstOwnMs;
  state.counters["driver_finish_mean_ms"] = finishMs / n;
  state.counters["driver_finish_worst_ms"] = worstFinishMs;
  state.counters["mix_cpu_mean_ms"] = mixMs / n;
  state.counters["mix_cpu_worst_ms"] = worstMixMs;
  state.counters["underrun_frames"] = static_cast<double>(sound.UnderrunFrames());
  state.counters["underruns"] = static_cast<double>(sound.Underruns());
}
BENCHMARK(BM_WindowThreeMinuteLevel)->Unit(benchmark::kMillisecond)->Iterations(1);


// A screen's worth of interface over an empty scene: 40 sliced buttons with their labels, a
// clipped list of 20 rows, a bar whose fill moves every frame and a counter whose text
// changes every tenth frame. Timed: turning the UI's draw list into the window's triangles
// (ui_build_*) and the whole draw of the frame (backend_*); allocations per frame once the
// pictures and glyphs exist.
void BM_WindowInterface(benchmark::State& state) {
  engine::Screen::SetSize(1080, 1920);
  auto window = OpenWindow(state);
  if (!window) return;
  std::string error;
  auto text = desktop::TextOverlay::Open(window->Renderer(), 32, error);
  if (!text) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::Engine eng;
  engine::UiSystem::Of(eng);
  engine::SceneObject* root = eng.CreateObject("Canvas");
  auto* canvas = root->Add<engine::Canvas>();
  canvas->scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
  auto node = [&eng](const char* name, engine::SceneObject* parent, engine::Vec2 pos, engine::Vec2 size) {
    engine::SceneObject* o = eng.CreateObject(name, &parent->GetTransform());
    auto* r = o->Add<engine::RectTransform>();
    r->SetAnchoredPosition(pos);
    r->SetSizeDelta(size);
    return o;
  };
  engine::Sprite shape;
  shape.name = "button";
  shape.size = {96.f, 96.f};
  shape.border = {32.f, 32.f, 32.f, 32.f};
  shape.shape.kind = engine::SpriteShapeKind::RoundedRect;
  shape.shape.radius = 32.f;
  shape.shape.fill = engine::Color(0.2f, 0.5f, 0.9f);
  const auto sprite = std::make_shared<const engine::Sprite>(shape);
  for (int i = 0; i < 40; ++i) {
    engine::SceneObject* b = node("Button", root, {-270.f + 540.f * (i % 2), -760.f + 80.f * (i / 2)}, {480.f, 70.f});
    auto* image = b->Add<engine::Image>();
    image->SetSprite(sprite);
    image->SetType(engine::ImageType::Sliced);
    auto* label = node("Label", b, {0.f, 0.f}, {440.f, 60.f})->Add<engine::Text>();
    label->SetText("Button " + std::to_string(i + 1));
    label->SetFontSize(40.f);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
  }
  engine::SceneObject* view = node("View", root, {0.f, 500.f}, {900.f, 600.f});
  view->Add<engine::RectMask>();
  for (int i = 0; i < 20; ++i) {
    engine::SceneObject* row = node("Row", view, {0.f, 270.f - 70.f * i}, {880.f, 60.f});
    row->Add<engine::Image>()->SetColor(engine::Color(0.2f, 0.2f, 0.3f));
    node("Name", row, {0.f, 0.f}, {840.f, 50.f})->Add<engine::Text>()->SetText("Song " + std::to_string(i + 1));
  }
  auto* bar = node("Bar", root, {0.f, 880.f}, {900.f, 40.f})->Add<engine::Image>();
  bar->SetType(engine::ImageType::Filled);
  auto* counter = node("Counter", root, {0.f, 820.f}, {600.f, 60.f})->Add<engine::Text>();

  desktop::UiRenderer renderer(window->Renderer(), *text);
  desktop::TriangleList2D list;
  window->Renderer().SetInterface(&list);
  double buildMs = 0.0, worstBuildMs = 0.0, totalMs = 0.0, worstMs = 0.0;
  long long frames = 0, allocations = 0;
  size_t vertices = 0;
  for (auto _ : state) {
    for (int i = 0; i < 600; ++i) {
      bar->SetFillAmount(static_cast<float>(i % 100) / 100.f);
      if (i % 10 == 0) counter->SetText(std::to_string(1000 + i));
      eng.Step(kFrame);
      WarmUpOnSecondFrame(*window, i);
      const bool measured = i >= 10;  // after the first pictures, glyphs and buffers
      const long long before = bench_alloc::Count();
      const auto start = Clock::now();
      renderer.Build(engine::UiSystem::Of(eng).Draw(), window->DrawableWidth(), window->DrawableHeight(), list);
      const double build = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      window->Draw(eng, nullptr);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (measured) {
        allocations += bench_alloc::Count() - before;
        buildMs += build;
        worstBuildMs = std::max(worstBuildMs, build);
        totalMs += ms;
        worstMs = std::max(worstMs, ms);
        ++frames;
      }
      vertices = list.Vertices().size();
      window->Present();
    }
  }
  window->Renderer().SetInterface(nullptr);
  const double n = frames ? static_cast<double>(frames) : 1.0;
  state.counters["ui_build_mean_ms"] = buildMs / n;
  state.counters["ui_build_worst_ms"] = worstBuildMs;
  state.counters["backend_mean_ms"] = totalMs / n;
  state.counters["backend_worst_ms"] = worstMs;
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
}
BENCHMARK(BM_WindowInterface)->Unit(benchmark::kMillisecond)->Iterations(1);

// The window's font (none, the benchmark skipped with the reason, without a window or a font).
std::unique_ptr<desktop::TextOverlay> OpenText(benchmark::State& state, desktop::DesktopWindow* window) {
  if (!window) return nullptr;
  std::string error;
  auto text = desktop::TextOverlay::Open(window->Renderer(), 32, error);
  if (!text) state.SkipWithError(error.c_str());
  return text;
}

// The game's interface on the level session's engine, built once as the start-up builds it
// (tables, a new player's save, the language, the bundled songs, every screen hidden).
Session& GameUiSession() {
  if (!SessionSlot()) SessionSlot() = std::make_unique<Session>();
  Session& s = *SessionSlot();
  UIManager& ui = UIManager::Instance();
  if (ui.IsInitialized()) return s;
  bench_ui::BuildGameUi(s.eng);
  return s;
}

// Per frame of `frames`: `step` runs the game's frame (not timed), then the interface's draw
// list becomes triangles (ui_build_*) and the frame is drawn with the scene (backend_*), in
// wall and this thread's CPU time, with the heap allocations of both.
template <typename Step>
void DrawInterfaceFrames(benchmark::State& state, engine::Engine& eng, desktop::DesktopWindow& window,
                         desktop::TextOverlay& text, int frames, Step step) {
  desktop::UiRenderer renderer(window.Renderer(), text);
  desktop::TriangleList2D list;
  window.Renderer().SetInterface(&list);
  double buildMs = 0.0, buildCpuMs = 0.0, totalMs = 0.0, totalCpuMs = 0.0, worstCpuMs = 0.0, prepareMs = 0.0;
  double submitMs = 0.0, worstSubmitMs = 0.0, finishMs = 0.0, worstFinishMs = 0.0;
  double ownMs = 0.0, worstOwnMs = 0.0, drawCallMs = 0.0, worstDrawCallMs = 0.0;
  long long drawCalls = 0;
  int worstDrawCalls = 0;
  long long measured = 0, allocations = 0, targetCameras = 0;
  for (auto _ : state) {
    for (int i = 0; i < frames; ++i) {
      if (!step()) break;
      WarmUpOnSecondFrame(window, i);
      const bool counted = i >= 30;  // after the first pictures, glyphs and buffers
      const long long before = bench_alloc::Count();
      std::optional<bench_alloc::StackScope> stacks;
      if (counted) stacks.emplace();
      const auto start = Clock::now();
      const double cpuStart = ThreadCpuMs();
      renderer.Build(engine::UiSystem::Of(eng).Draw(), window.DrawableWidth(), window.DrawableHeight(), list);
      const double build = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      const double buildCpu = ThreadCpuMs() - cpuStart;
      window.Draw(eng, nullptr);
      const double submit = ThreadCpuMs() - cpuStart;
      const auto finishStart = Clock::now();
      window.Finish();
      const double finish = std::chrono::duration<double, std::milli>(Clock::now() - finishStart).count();
      const double cpu = ThreadCpuMs() - cpuStart;
      if (counted) {
        submitMs += submit;
        worstSubmitMs = std::max(worstSubmitMs, submit);
        const double inCalls = window.Renderer().Stats().drawCallMicros / 1000.0;
        drawCallMs += inCalls;
        worstDrawCallMs = std::max(worstDrawCallMs, inCalls);
        ownMs += submit - inCalls;
        worstOwnMs = std::max(worstOwnMs, submit - inCalls);
        finishMs += finish;
        worstFinishMs = std::max(worstFinishMs, finish);
        drawCalls += window.Renderer().Stats().drawCalls;
        worstDrawCalls = std::max(worstDrawCalls, window.Renderer().Stats().drawCalls);
        allocations += bench_alloc::Count() - before;
        buildMs += build;
        buildCpuMs += buildCpu;
        totalMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        totalCpuMs += cpu;
        worstCpuMs = std::max(worstCpuMs, cpu);
        prepareMs += window.Renderer().Stats().prepareMicros / 1000.0;
        targetCameras += window.Renderer().Stats().targetCameras;
        ++measured;
      }
      window.Present();
    }
  }
  window.Renderer().SetInterface(nullptr);
  const double n = measured ? static_cast<double>(measured) : 1.0;
  state.counters["frames"] = static_cast<double>(measured);
  state.counters["ui_build_mean_ms"] = buildMs / n;
  state.counters["ui_build_cpu_mean_ms"] = buildCpuMs / n;
  state.counters["backend_mean_ms"] = totalMs / n;
  state.counters["backend_cpu_mean_ms"] = totalCpuMs / n;
  state.counters["backend_cpu_worst_ms"] = worstCpuMs;
  state.counters["prepare_mean_ms"] = prepareMs / n;
  state.counters["texture_cameras_mean"] = static_cast<double>(targetCameras) / n;
  state.counters["submit_cpu_mean_ms"] = submitMs / n;
  state.counters["submit_cpu_worst_ms"] = worstSubmitMs;
  state.counters["draw_call_cpu_mean_ms"] = drawCallMs / n;
  state.counters["draw_call_cpu_worst_ms"] = worstDrawCallMs;
  state.counters["own_cpu_mean_ms"] = ownMs / n;
  state.counters["own_cpu_worst_ms"] = worstOwnMs;
  state.counters["driver_finish_mean_ms"] = finishMs / n;
  state.counters["driver_finish_worst_ms"] = worstFinishMs;
  state.counters["draw_calls_mean"] = static_cast<double>(drawCalls) / n;
  state.counters["draw_calls_worst"] = worstDrawCalls;
  state.counters["triangles"] = static_cast<double>(list.Vertices().size() / 3);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
}

// Opens the home screen and presses one of its tab buttons (a second of frames after it);
// false, with the benchmark's error set, when there is no home screen.
bool OpenHomeTab(benchmark::State& state, Session& s,
                 Halden::UI::GenerateCode::MultiImageButton* Halden::UI::GenerateCode::MainPanel::*tab) {
  UIManager& ui = UIManager::Instance();
  ui.OpenPanel(PanelType::Main);
  auto* home = dynamic_cast<MainPanelMediator*>(ui.Panel(PanelType::Main));
  auto* view = home ? dynamic_cast<Halden::UI::GenerateCode::MainPanel*>(home->View()) : nullptr;
  if (!view) {
    state.SkipWithError("no home screen");
    return false;
  }
  if (tab) {
    home->OnBtnClick(view->*tab);
    s.eng.RunFrames(60, kFrame);
  }
  return true;
}

// The home screen on the tab it opens with (Songs: the list of rows with their covers, clipped
// by its mask), or on Featured (the big cover, the ticker, the music bars) with `featured`.
void BM_WindowHomeScreen(benchmark::State& state) {
  auto window = OpenWindow(state);
  auto text = OpenText(state, window.get());
  if (!text) return;
  Session& s = GameUiSession();
  UIManager& ui = UIManager::Instance();
  if (!OpenHomeTab(state, s, state.range(0) == 1 ? &Halden::UI::GenerateCode::MainPanel::m_BtnRecommond_MultiImageButton
                                                : nullptr))
    return;
  DrawInterfaceFrames(state, s.eng, *window, *text, 600, [&s] {
    s.eng.Step(kFrame);
    return true;
  });
  ui.ClosePanel(PanelType::Main);
  s.eng.Step(kFrame);
}
BENCHMARK(BM_WindowHomeScreen)->ArgName("featured")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The Room tab: the home screen's interface plus the model stage's camera drawing the rider on
// its motor (and the pet) into its 512 x 512 texture, shown by the tab's raw image. The stage's
// models load during a second of frames before the counted ones; a still stage is drawn once
// and its picture kept (texture_cameras_mean counts the frames it was drawn again).
void BM_WindowRoomStage(benchmark::State& state) {
  auto window = OpenWindow(state);
  auto text = OpenText(state, window.get());
  if (!text) return;
  Session& s = GameUiSession();
  UIModelCenter& center = *UIModelCenter::Instance();
  center.Initialize(BuildHomeStage(TONERUN_CONTENT_DIR));
  UIManager& ui = UIManager::Instance();
  if (!OpenHomeTab(state, s, &Halden::UI::GenerateCode::MainPanel::m_BtnMoto_MultiImageButton)) return;
  if (!center.StageCamera() || !center.StageCamera()->IsActiveAndEnabled() || !center.HeldTexture()) {
    state.SkipWithError("the Room did not open the stage's camera");
    return;
  }
  DrawInterfaceFrames(state, s.eng, *window, *text, 600, [&s] {
    s.eng.Step(kFrame);
    return true;
  });
  ui.ClosePanel(PanelType::Main);
  s.eng.Step(kFrame);
}
BENCHMARK(BM_WindowRoomStage)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WindowGamePanelOverLevel(benchmark::State& state) {
  auto window = OpenWindow(state);
  auto text = OpenText(state, window.get());
  if (!text) return;
  Session& s = GameUiSession();
  const std::unique_ptr<LevelPlayer> started = s.BeginAutoplay();
  LevelPlayer& player = *started;
  for (int i = 0; i < 3600 && !player.IsPlaying(); ++i) s.eng.Step(kFrame);
  UIManager& ui = UIManager::Instance();
  if (!ui.Panel(PanelType::Game) || !ui.Panel(PanelType::Game)->IsVisible()) ui.OpenPanel(PanelType::Game);
  // A minute of the ride.
  DrawInterfaceFrames(state, s.eng, *window, *text, 3600, [&] {
    s.eng.Step(kFrame);
    return !player.IsFinished();
  });
  if (!player.IsPlaying() && !player.IsFinished()) state.SkipWithError("the level did not play");
}
BENCHMARK(BM_WindowGamePanelOverLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SessionSlot().reset();
  bench_alloc::DumpStacks();
  return 0;
}
