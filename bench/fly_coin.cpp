// A 50-coin flight on the game's UI as the start-up builds it (the bundled templates, the
// 50 pooled coins): the CPU cost of a frame in flight, the heap allocations per frame once the
// flight has begun (the goal is none), and the coins made beyond the pool (the goal is none).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "bench/alloc_counter.h"
#include "data/save/save_data.h"
#include "data/tables/table_helper.h"
#include "engine/io/log.h"
#include "engine/render/camera.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/ui/ui_system.h"
#include "ui/framework/ui_helper.h"
#include "ui/framework/ui_manager.h"
#include "ui/framework/ui_services.h"
#include "ui/items/fly_coin.h"
#include "ui/items/ui_effect_panel.h"
#include "ui/screens/game_ui.h"

namespace {

using namespace Korvane;

void BM_FlyCoinFlight(benchmark::State& state) {
  // A new player's save in a scratch folder (the counters read the balance).
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tonerun-bench-fly-coin-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  engine::Paths::SetPersistentFolder(folder);
  engine::Paths::SetPackagedFolder(TONERUN_CONTENT_DIR);
  engine::Log::SetThreshold(engine::LogLevel::Warning);
  Halden::Excel2Json::Export::TableHelper::Build();
  SaveDataTool::DataSetNull();
  engine::Engine eng;
  engine::Screen::SetSize(1080, 1920);
  RegisterGameUIParts();
  UIServices::Current().BindTable = BindGameUI;
  UIManager::Instance().Initialize(ReadBundledUIDatabase(eng));
  auto* overlay = dynamic_cast<UIEffectPanelMediator*>(UIManager::Instance().Panel(PanelType::UIEffect));
  FlyCoinController& controller = *overlay->Controller();
  int32_t shown = 0;
  engine::Subscription counter = FlyCoinController::OnCoinModifyEvent().Subscribe([&](int32_t v) { shown = v; });
  eng.RunFrames(10, 1.0 / 60.0);
  const size_t coinsBefore = eng.FindAll<UIFlyCoinMediator>(true).size();

  long long frames = 0, allocations = 0, flights = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    SaveData::SetCoin(SaveData::Coin() + 300);
    UIHelper::NoticePlayFlyCoin({0.f, -600.f}, {350.f, 850.f}, 300);
    eng.Step(1.0 / 60.0);  // the flight's first frame
    const long long before = bench_alloc::Count();
    const auto start = std::chrono::steady_clock::now();
    while (controller.LiveCoins() > 0) {
      eng.Step(1.0 / 60.0);
      ++frames;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    allocations += bench_alloc::Count() - before;
    ++flights;
    benchmark::DoNotOptimize(shown);
  }
  state.counters["frames_per_flight"] = benchmark::Counter(flights ? static_cast<double>(frames) / flights : 0.0);
  state.counters["allocs_per_frame"] = benchmark::Counter(frames ? static_cast<double>(allocations) / frames : 0.0);
  state.counters["frame_us"] = benchmark::Counter(frames ? seconds / frames * 1e6 : 0.0);
  state.counters["coins_made"] =
      benchmark::Counter(static_cast<double>(eng.FindAll<UIFlyCoinMediator>(true).size() - coinsBefore));
  UIManager::Reset();
  SaveDataTool::DataSetNull();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FlyCoinFlight)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
