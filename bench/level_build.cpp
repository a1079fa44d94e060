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

#include "data/tables/table_helper.h"
#include "engine/assets/audio_assets.h"
#include "engine/assets/catalog.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/render/render_assets.h"
#include "gameplay/level/start_in.h"
#include "gameplay/songs/note_json_library.h"
#include "gameplay/world/level_build_queue.h"
#include "startup/game_manager.h"
#include "startup/level_assets.h"
#include "startup/load_core_sources_command.h"
#include "startup/startup_texts.h"
#include "startup/world_cache.h"

namespace {

namespace fs = std::filesystem;
using namespace Korvane;
using Clock = std::chrono::steady_clock;
using Halden::Excel2Json::Export::EnumSceneStyle;

constexpr const char* kSong = "tr_thunder_road";
constexpr double kClipSeconds = 181.2;

// One engine, catalogue and loaded core for every run.
struct Level {
  Level() {
    root = fs::temp_directory_path() / ("tonerun-bench-level-" + std::to_string(::getpid()));
    fs::create_directories(root);
    engine::Paths::SetPersistentFolder(root);
    engine::Paths::SetPackagedFolder(TONERUN_CONTENT_DIR);
    engine::Log::SetSink(nullptr);
    LoadCoreSourcesCommand::SetSongContent(SongContent::Bundled(TONERUN_CONTENT_DIR, TONERUN_GENERATED_DIR));
    engine::CatalogOptions options;
    options.manifest = fs::path(TONERUN_CONTENT_DIR) / "catalog.json";
    catalog = std::make_unique<engine::AssetCatalog>(eng, options);
    engine::RegisterRenderAssets(*catalog);
    engine::RegisterAudioAssets(*catalog);
    RegisterLevelAssets(*catalog);
    LoadCoreSourcesCommand::LoadNow();
    chart = NoteJsonLibrary::Instance()->GetNoteJson(kSong);
    // Silence of the song's length: the build reads the clip's length only.
    clip = engine::AudioClip::FromSamples(kSong, std::vector<float>(size_t(kClipSeconds * 1000), 0.f), 1, 1000);
  }
  ~Level() {
    catalog.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root;
  engine::Engine eng;
  std::unique_ptr<engine::AssetCatalog> catalog;
  std::string chart;
  engine::ClipPtr clip;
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
    level.eng.LoadSceneNow(std::string(StartupTexts::GameScene));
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
