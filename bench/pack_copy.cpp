// A PavliGoogle asset pack of 1,000 files that arrives again while its copies are in place:
// the answer costs only the reading and hashing of both copies (no file is written), and the
// work runs off the main loop. Each iteration is one answer, from its message to its callback,
// with the main loop stepping frames meanwhile; the counters report the worst main-loop frame
// and the frames the answer took.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <string>

#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/native/native_bridge.h"
#include "platform/google/google_texts.h"
#include "platform/google/pavli_google_sdk.h"
#include "platform/sdk/play_asset_delivery_paths.h"

namespace {

namespace fs = std::filesystem;
namespace G = Orvex::GoogleTexts;
using engine::native::NativeArgs;
using engine::native::NativeResult;

// A native side that knows where the pack lies and ignores everything else.
void DefineNativeSide(const fs::path& packFolder) {
  auto activity = std::make_shared<engine::native::NativeObject>();
  for (std::string_view quiet : {G::TrackEvent, G::TrackUserProperties, G::RequestPack})
    activity->Define(std::string(quiet), [](const NativeArgs&) { return NativeResult{}; });
  activity->Define(std::string(G::GetPackPath),
                   [packFolder](const NativeArgs&) -> NativeResult { return packFolder.string(); });
  auto player = std::make_shared<engine::native::NativeClass>(std::string(G::PlayerClass));
  player->DefineStaticField(std::string(G::ActivityField), activity);
  engine::native::NativeBridge::Current().Define(player);
}

void BM_PackArrivesAgain(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  const fs::path root = fs::temp_directory_path() / ("tonerun-bench-pack-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path pack = root / "native" / "maps_1";
  for (int i = 0; i < files; ++i)
    engine::WriteFile(pack / ("folder" + std::to_string(i % 20)) / ("file" + std::to_string(i) + ".bin"),
                      std::string(4096, static_cast<char>('a' + i % 26)));
  engine::Paths::SetPersistentFolder(root / "data");
  Orvex::PlayAssetDeliveryPaths::Reset();
  DefineNativeSide(pack);

  engine::Engine eng;
  {
    Orvex::PavliGoogleSdk sdk;
    sdk.OnCreate();
    bool answered = false;
    sdk.RequestAssetDelivery("maps_1", [&](const std::string&, const std::string&) { answered = true; });
    // The first arrival copies every file.
    sdk.OnFetchPadResult(std::string(G::PackSuccessCode), std::string("[pack=maps_1]"));
    sdk.SettlePacks();
    if (!answered) state.SkipWithError("the first answer did not reach the requester");

    double worstFrame = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
      answered = false;
      sdk.OnFetchPadResult(std::string(G::PackSuccessCode), std::string("[pack=maps_1]"));
      while (!answered) {
        const auto start = std::chrono::steady_clock::now();
        eng.Step(1.0 / 60.0);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        worstFrame = std::max(worstFrame, ms);
        ++frames;
        if (!answered) std::this_thread::yield();
      }
    }
    state.counters["worst_frame_ms"] = worstFrame;
    state.counters["frames_per_answer"] =
        benchmark::Counter(static_cast<double>(frames) / static_cast<double>(std::max<int64_t>(1, state.iterations())));
    if (Orvex::PavliGoogleSdk::CopyFolderIfNoExistsOrMD5NoMatch(pack, Orvex::PlayAssetDeliveryPaths::RuntimePathRoot()) != 0)
      state.SkipWithError("a second arrival copied files");
  }
  engine::native::NativeBridge::Current().Clear();
  fs::remove_all(root);
}
BENCHMARK(BM_PackArrivesAgain)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
