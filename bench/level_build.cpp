// Building a level from the three-minute bundled chart (tr_thunder_road, 179 s, about 600
// notes) the way the game scene's start-up does: the level build queue from the core resources
// to the player on the road, for each scene style. Each run reloads the game scene first
// (untimed), so every build starts from an empty scene as a level does. The counters give
// each step's share: the time from the previous step's completion to its own, in ms
// ("ms_<step>"); steps that wait for the asset catalogue include the frames they wait.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/bench_level.h"
#include "data/tables/table_helper.h"
#include "engine/assets/audio_assets.h"
#include "engine/assets/catalog.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/render/render_assets.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/level/level_texts.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/play/start_in.h"
#include "gameplay/songs/note_json_library.h"
#include "gameplay/world/level_build_queue.h"
#include "gameplay/world/load_core_sources_command.h"

namespace {

namespace fs = std::filesystem;
using namespace Korvane;
using Clock = std::chrono::steady_clock;
using Halden::Excel2Json::Export::EnumSceneStyle;

constexpr const char* kSong = "tr_thunder_road";
constexpr double kClipSeconds = 181.2;

// One engine, catalogue and loaded core for every run.
struct Level : bench_level::BenchLevel {
  Level() : BenchLevel("level", kSong, kClipSeconds) {}
};

Level& TheLevel() {
  static Level level;
  return level;
}

void BM_LevelBuild(benchmark::State& state) {
  Level& level = TheLevel();
  const auto style = static_cast<EnumSceneStyle>(state.range(0));
  std::map<std::string, double> perStep;  // seconds, summed over the runs
  for (auto _ : state) {
    state.PauseTiming();
    level.eng.LoadSceneNow(std::string(LevelTexts::GameScene));
    GameManager& request = *GameManager::Instance();
    request.LevelMusicId = kSong;
    request.LevelClip = level.clip;
    request.MusicJsonTxt = level.chart;
    request.LevelMotoId = 2;
    request.IsOverrideSceneStyle = true;
    request.OverrideSceneStyle = style;
    WorldCache& cache = *WorldCache::Instance();
    StartIn::FillWorldCache(cache, {});
    auto queue = LevelBuildQueue::Create(cache);
    bool done = false, failed = false;
    Clock::time_point last;
    auto sub = queue->StepCompleted.Subscribe([&](const ILoadCommand& step) {
      const Clock::time_point now = Clock::now();
      perStep[step.Name()] += std::chrono::duration<double>(now - last).count();
      last = now;
    });
    queue->SetFailureHandler([&](const std::string&) { failed = true; });
    state.ResumeTiming();

    last = Clock::now();
    queue->Execute([&] { done = true; });
    for (int i = 0; i < 600 && !done && !failed; ++i) level.eng.Step(1.0 / 60.0);
    if (!done) {
      state.SkipWithError("the level build did not finish");
      break;
    }
  }
  for (const auto& [name, seconds] : perStep)
    state.counters["ms_" + name] =
        benchmark::Counter(seconds * 1e3 / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_LevelBuild)
    ->ArgName("style")
    ->Arg(static_cast<int>(EnumSceneStyle::Default))
    ->Arg(static_cast<int>(EnumSceneStyle::R5))
    ->Arg(static_cast<int>(EnumSceneStyle::R6))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
