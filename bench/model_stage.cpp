// The home screens' model stage over the bundled content (the real motor, rider and pet
// templates): once every model it shows is loaded, posing the home and room layouts in turn
// with other motors, skins and pets, and the frames after each pose. Reports the heap
// allocations per pose (the rider's one-frame activation is the only expected one) and the
// CPU cost of a pose and its two frames, and checks that no model is loaded twice.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "bench/alloc_counter.h"
#include "data/tables/table_helper.h"
#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_texture.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/play/level_components.h"
#include "ui/screens/home/model_stage.h"
#include "ui/screens/home/stage_models.h"
#include "ui/screens/home/ui_model_center.h"

namespace {

using namespace Korvane;

struct Pose {
  int32_t motor, role, skin, pet;
};
constexpr Pose kPoses[] = {{1, 1, 101, 1001}, {2, 1, 102, 0}, {3, 2, 201, 1002}, {1, 2, 202, 1003}, {2, 3, 301, 1001}};

void BM_ModelStagePoses(benchmark::State& state) {
  engine::Paths::SetPackagedFolder(TONERUN_CONTENT_DIR);
  engine::Log::SetThreshold(engine::LogLevel::Warning);
  Halden::Excel2Json::Export::TableHelper::Build();
  engine::Engine eng;
  engine::CatalogOptions options;
  options.manifest = engine::Paths::PackagedFolder() / "catalog.json";
  engine::AssetCatalog catalog(eng, options);
  engine::RegisterRenderAssets(catalog);
  RegisterLevelComponents();
  RegisterLevelAssets(catalog);
  catalog.LoadManifest();
  UIModelCenter& center = *UIModelCenter::Instance();
  center.Initialize(BuildHomeStage(TONERUN_CONTENT_DIR));
  center.OpenCamera(512, 512);

  size_t index = 0;
  auto poseNext = [&] {
    const Pose& p = kPoses[index++ % std::size(kPoses)];
    if (index % 2) center.ShowHome(p.motor, p.role, p.skin, p.pet);
    else center.ShowRoom(p.motor, p.role, p.skin, p.pet);
    center.OpenCamera(512, 512);
    eng.Step(1.0 / 60.0);
    eng.Step(1.0 / 60.0);
  };
  // Warm-up: every model loaded once, every timer list grown.
  for (size_t i = 0; i < 2 * std::size(kPoses); ++i) {
    poseNext();
    eng.RunFrames(6, 1.0 / 60.0);
  }
  for (const Pose& p : kPoses)
    if (!center.GetOrCreateMotor(p.motor)->IsLoaded || !center.GetOrCreateRole(p.role)->IsLoaded) {
      state.SkipWithError("a model of the stage did not load");
      return;
    }
  const size_t textures = engine::RenderTexturePool::Of(eng).CreatedCount();

  long long poses = 0, allocations = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const long long before = bench_alloc::Count();
    const auto start = std::chrono::steady_clock::now();
    poseNext();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    allocations += bench_alloc::Count() - before;
    ++poses;
  }
  state.counters["allocs_per_pose"] = benchmark::Counter(poses ? static_cast<double>(allocations) / poses : 0.0);
  state.counters["pose_and_2_frames_us"] = benchmark::Counter(poses ? seconds / poses * 1e6 : 0.0);
  state.counters["textures_made_after_warmup"] =
      benchmark::Counter(static_cast<double>(engine::RenderTexturePool::Of(eng).CreatedCount() - textures));
  UIModelCenter::SetInstanceNull();
}
BENCHMARK(BM_ModelStagePoses)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
