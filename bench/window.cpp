// The desktop back end over the three-minute bundled level (tr_thunder_road, 179 s) with
// autoplay, in a 540 x 960 window: every frame of the ride is stepped at 60 fps, drawn and
// presented, and its song mixed ahead into the sound ring (the device's reads are played by
// the benchmark, so no sound device is needed). Timed per frame: the back end's work, that is
// the scene walk, mesh uploads and draw submission (SceneRenderer::Draw) plus the mix
// (AudioOutput::Fill); not the game's step and not the swap.
// Counters: back-end ms per frame, mean and worst, in wall time and in this thread's CPU time;
// under Mesa's software GL both include the driver's own vertex work on this thread, which a
// GPU takes over, so prepare_* gives the renderer's own part (the walk, the batches, the
// instance data). Draw calls per frame, mean and worst, against the distinct meshes on the GPU.
// Heap allocations per frame once the ride has started: the count is process-wide, so it holds
// what the software driver's shader compiler (LLVM, C++) allocates when it meets a new state.
// Needs a display: run it under `xvfb-run -a`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/bench_level.h"
#include "engine/audio/audio_mixer.h"
#include "engine/desktop/audio_output.h"
#include "engine/desktop/desktop_window.h"
#include "engine/math/random.h"
#include "engine/math/seeding.h"
#include "gameplay/chart/element_resolver.h"
#include "gameplay/play/level_player.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_texts.h"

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
};

// CPU time of this thread: the back end's own work and what the GL driver does on the calling
// thread, without the time spent waiting on the driver's other threads.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

std::unique_ptr<Session>& SessionSlot() {
  static std::unique_ptr<Session> session;
  return session;
}

void BM_WindowThreeMinuteLevel(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no display: run under xvfb-run -a");
    return;
  }
  if (!SessionSlot()) SessionSlot() = std::make_unique<Session>();
  Session& s = *SessionSlot();
  desktop::WindowOptions options;
  options.width = 540;
  options.height = 960;
  options.vsync = false;
  std::string error;
  auto window = desktop::DesktopWindow::Open(options, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  desktop::AudioOutput sound(desktop::AudioFormat{}, 2048);
  std::vector<float> device(2 * 480);
  double totalPrepareMs = 0.0, worstPrepareMs = 0.0;
  double totalMs = 0.0, worstMs = 0.0, totalCpuMs = 0.0, worstCpuMs = 0.0, heard = 0.0, clock = 0.0;
  long long frames = 0, allocations = 0, mixAllocations = 0, drawCalls = 0;
  int worstDrawCalls = 0;
  size_t meshes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::SeedRun(7);
    s.Reset();
    LevelPlayer::Options playerOptions;
    playerOptions.Input = PlayInput::Autoplay;
    LevelPlayer player(s.eng, std::move(playerOptions));
    player.Begin();
    for (int i = 0; i < 3600 && !player.IsPlaying(); ++i) {
      s.eng.Step(kFrame);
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
      // The device reads a frame's worth of sound.
      clock += kFrame;
      while (sound.FramesRead() + 480 <= static_cast<uint64_t>(clock * 48000)) sound.DeviceRead(device, clock);
      heard = sound.HeardFrame(clock);
      const long long before = bench_alloc::Count();
      const auto start = Clock::now();
      const double cpuStart = ThreadCpuMs();
      sound.Fill(engine::AudioMixer::Of(s.eng), s.eng.Time().TimeScale(), heard);
      mixAllocations += bench_alloc::Count() - before;
      window->Draw(s.eng, nullptr);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      const double cpuMs = ThreadCpuMs() - cpuStart;
      allocations += bench_alloc::Count() - before;
      totalMs += ms;
      worstMs = std::max(worstMs, ms);
      totalCpuMs += cpuMs;
      worstCpuMs = std::max(worstCpuMs, cpuMs);
      const double prepare = window->Renderer().Stats().prepareMicros / 1000.0;
      totalPrepareMs += prepare;
      worstPrepareMs = std::max(worstPrepareMs, prepare);
      const int calls = window->Renderer().Stats().drawCalls;
      drawCalls += calls;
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
  state.counters["gpu_meshes_most"] = static_cast<double>(meshes);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
  state.counters["underrun_frames"] = static_cast<double>(sound.UnderrunFrames());
}
BENCHMARK(BM_WindowThreeMinuteLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SessionSlot().reset();
  return 0;
}
