// The game's start-up to the home screen, as `tonerun` runs it: the start-up screen's queue
// (remote configuration, core resources: the configuration tables, the save, the bundled song
// content, the save refreshed from the songs; the daily count and sign-in) and its gate, the
// language texts, the UI, and the main scene loaded with its home screen open. Once on a new
// data folder (a fresh save is written) and once on a stored save of a player who has played
// every song. As in the game, the interface's files are read and parsed on worker threads from
// the start while the steps run, and built into the interface by this thread. Counters: each
// step's CPU time per start-up (ms_remote_config … ms_main_scene), as the steps themselves sum
// it, and ms_cpu_total, this thread's CPU time of the whole start-up up to the interactive home
// screen.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <string>

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/save/save_storage.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/world/load_core_sources_command.h"
#include "gameplay/world/startup_step_times.h"
#include "startup/main_start_in.h"
#include "startup/splash.h"
#include "bench/alloc_counter.h"
#include "ui/framework/ui_manager.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/game_ui.h"
#include "ui/screens/home/model_stage.h"

namespace {

namespace fs = std::filesystem;
using namespace Korvane;

const fs::path& Folder() {
  static const fs::path folder = fs::temp_directory_path() / ("tonerun-bench-startup-" + std::to_string(::getpid()));
  return folder;
}

// The whole UI from the bundled database: seven canvases, the item pools, 21 hidden screens.
void BuildUI(engine::Engine& eng) {
  UIManager::Reset();
  RegisterGameUIParts();
  UIServices::Current().BindTable = BindGameUI;
  UIManager::Instance().Initialize(ReadBundledUIDatabase(eng));
}

// One start: a new engine (its singletons start empty), the core resources, the texts, the UI
// and the main scene. Returns the number of valid songs, so nothing is optimised away, and adds
// this thread's CPU time from the start to the interactive home screen to `cpuMs` (the engine's
// teardown afterwards is the benchmark's, not the start-up's).
size_t StartUp(double& cpuMs) {
  const double cpuStart = StartupStepTimes::ThreadCpuMs();
  PrefetchBundledUIDatabase();  // first thing, as the game does
  engine::Engine eng;
  LoadCoreSourcesCommand::ResetLoaded();
  SaveDataTool::DataSetNull();
  LoadCoreSourcesCommand::SetSongContent(SongContent::Bundled(TONERUN_CONTENT_DIR, TONERUN_GENERATED_DIR));
  LanguageManager::Instance().Build();
  {
    Splash splash;
    splash.StopBeforeEntry = true;
    splash.Start();
    for (int i = 0; i < 10 && !splash.Ready; ++i) eng.Step(1.0 / 60.0);
    if (!splash.Ready) return 0;
  }
  {
    const StartupStepTimes::Scope timed(StartupStep::UiBuild);
    BuildUI(eng);
  }
  const StartupStepTimes::Scope timed(StartupStep::MainScene);
  // The main scene as the game builds it: its camera, the model stage and its bootstrap, which
  // finds the core set loaded and opens the home screen.
  MainStartIn* start = nullptr;
  eng.RegisterScene("Scenes/Main", [&start, &eng](engine::Scene&) {
    engine::SceneObject* camera = eng.CreateObject("Main Camera");
    start = eng.CreateObject("MainStartIn")->Add<MainStartIn>();
    start->Camera = engine::Ref<engine::Camera>(camera->Add<engine::Camera>());
    start->ModelStage = engine::Ref<engine::SceneObject>(BuildHomeStage(TONERUN_CONTENT_DIR));
  });
  auto load = eng.LoadSceneAsync("Scenes/Main");
  for (int i = 0; i < 10 && !(load->IsDone() && start && start->IsReady()); ++i) eng.Step(1.0 / 60.0);
  const UIPanel* home = UIManager::Instance().Panel(PanelType::Main);
  if (!start || !start->IsReady() || !home || !home->IsVisible()) return 0;  // the caller reports it
  cpuMs += StartupStepTimes::ThreadCpuMs() - cpuStart;
  return MusicCenter::Instance()->ValidMusic.size();
}

void Setup() {
  engine::Log::SetThreshold(engine::LogLevel::Warning);
  // This start-up has no asset catalogue: the home screen's song rows load no covers, as on a
  // low device.
  GameConfig::_isLowDevice = true;
  engine::Paths::SetPackagedFolder(TONERUN_CONTENT_DIR);
  engine::Paths::SetPersistentFolder(Folder());
}

// The steps' shares of the start-ups run since the last Reset, per start-up.
void ReportSteps(benchmark::State& state, double cpuMs) {
  static constexpr std::pair<StartupStep, const char*> kSteps[] = {
      {StartupStep::RemoteConfig, "ms_remote_config"}, {StartupStep::CoreSets, "ms_core_sets"},
      {StartupStep::Tables, "ms_tables"},              {StartupStep::SongContent, "ms_song_content"},
      {StartupStep::Save, "ms_save"},                  {StartupStep::Sounds, "ms_sounds"},
      {StartupStep::LoadingView, "ms_loading_view"},   {StartupStep::SignIn, "ms_sign_in"},
      {StartupStep::UiBuild, "ms_ui_build"},           {StartupStep::MainScene, "ms_main_scene"}};
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  for (const auto& [step, name] : kSteps) state.counters[name] = StartupStepTimes::Ms(step) / n;
  state.counters["ms_cpu_total"] = cpuMs / n;
}

void BM_StartUpOnANewDataFolder(benchmark::State& state) {
  Setup();
  StartupStepTimes::Reset();
  double cpuMs = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(Folder());
    state.ResumeTiming();
    if (StartUp(cpuMs) == 0) state.SkipWithError("the start-up did not reach the home screen");
  }
  ReportSteps(state, cpuMs);
  fs::remove_all(Folder());
}
BENCHMARK(BM_StartUpOnANewDataFolder)->Unit(benchmark::kMillisecond);

void BM_StartUpOnAStoredSave(benchmark::State& state) {
  Setup();
  fs::remove_all(Folder());
  {
    // The save of a player who has won every song once.
    engine::Engine eng;
    LoadCoreSourcesCommand::ResetLoaded();
    SaveDataTool::DataSetNull();
    LoadCoreSourcesCommand::SetSongContent(SongContent::Bundled(TONERUN_CONTENT_DIR, TONERUN_GENERATED_DIR));
    LoadCoreSourcesCommand::LoadNow();
    for (const MusicInfo& song : MusicCenter::Instance()->ValidMusic)
      SaveData::SettleWinMusicData(song.musicId, 500, 0.9f, false);
    SaveDataTool::Save();
  }
  StartupStepTimes::Reset();
  double cpuMs = 0.0;
  for (auto _ : state) {
    if (StartUp(cpuMs) == 0) state.SkipWithError("the start-up did not reach the home screen");
  }
  ReportSteps(state, cpuMs);
  fs::remove_all(Folder());
}
BENCHMARK(BM_StartUpOnAStoredSave)->Unit(benchmark::kMillisecond);

// The UI's share of the start-up alone (the templates read from their files included).
void BM_BuildTheUI(benchmark::State& state) {
  Setup();
  engine::Engine eng;
  for (auto _ : state) {
    BuildUI(eng);
    state.PauseTiming();
    UIManager::Reset();
    eng.Step(1.0 / 60.0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildTheUI)->Unit(benchmark::kMillisecond);

// A still frame of the built UI with the home screen and the network error screen open.
void BM_StillUIFrame(benchmark::State& state) {
  Setup();
  engine::Engine eng;
  BuildUI(eng);
  UIManager::Instance().OpenPanel(PanelType::Main);
  UIManager::Instance().OpenPanel(PanelType::NetworkErrorPanel);
  for (int i = 0; i < 10; ++i) eng.Step(1.0 / 60.0);
  const long long before = bench_alloc::Count();
  long long frames = 0;
  for (auto _ : state) {
    eng.Step(1.0 / 60.0);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(frames ? static_cast<double>(bench_alloc::Count() - before) / static_cast<double>(frames) : 0.0);
  UIManager::Reset();
}
BENCHMARK(BM_StillUIFrame);

}  // namespace

BENCHMARK_MAIN();
