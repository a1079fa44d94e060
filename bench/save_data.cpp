// Saving and loading the player's save with 500 songs: the object to bytes and back, and the
// whole store (atomic replace of the data file, with its flush) and load of the files.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/save/save_data.h"
#include "data/save/save_format.h"
#include "data/tables/table_helper.h"
#include "engine/io/files.h"
#include "engine/io/log.h"

namespace {

namespace fs = std::filesystem;
using namespace Korvane;

constexpr int kSongs = 500;

// A scratch data folder holding a save with 500 songs, some of them played.
class SaveFolder {
 public:
  SaveFolder() {
    folder_ = fs::temp_directory_path() / ("tonerun-bench-save-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    engine::Paths::SetPersistentFolder(folder_);
    engine::Paths::SetPackagedFolder(TONERUN_CONTENT_DIR);
    engine::Log::SetThreshold(engine::LogLevel::Warning);
    Halden::Excel2Json::Export::TableHelper::Build();
    SaveDataTool::DataSetNull();
    std::vector<SongSaveInfo> songs;
    for (int i = 0; i < kSongs; ++i) songs.push_back({"song_" + std::to_string(i), i % 4 != 0, 200});
    SaveData::UpdateData(songs);
    for (int i = 0; i < kSongs; i += 2) {
      const std::string id = "song_" + std::to_string(i);
      SaveData::SettleWinMusicData(id, 1000 + i, 0.5f, false);
      SaveData::AddLevelEnterTimes(id, false);
    }
    SaveDataTool::Save();
  }
  ~SaveFolder() {
    SaveDataTool::DataSetNull();
    fs::remove_all(folder_);
  }

 private:
  fs::path folder_;
};

SaveFolder& Folder() {
  static SaveFolder folder;
  return folder;
}

void BM_SaveToBytes(benchmark::State& state) {
  Folder();
  const SaveDataV16& save = SaveDataTool::Data();
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = WriteSaveBytes(save);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveToBytes)->Unit(benchmark::kMicrosecond);

void BM_LoadFromBytes(benchmark::State& state) {
  Folder();
  const std::string bytes = WriteSaveBytes(SaveDataTool::Data());
  for (auto _ : state) {
    auto save = ReadSaveBytes(bytes);
    benchmark::DoNotOptimize(save.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadFromBytes)->Unit(benchmark::kMicrosecond);

// What a facade call with save = true costs: serialise, write a temporary file, flush it,
// rename it over the data file, flush the folder.
void BM_SaveToDisk(benchmark::State& state) {
  Folder();
  for (auto _ : state) SaveDataTool::Save();
}
BENCHMARK(BM_SaveToDisk)->Unit(benchmark::kMicrosecond);

// Start-up: read both files and decode the save (current version: nothing is written).
void BM_LoadFromDisk(benchmark::State& state) {
  Folder();
  for (auto _ : state) {
    SaveDataTool::DataSetNull();
    benchmark::DoNotOptimize(&SaveDataTool::Data());
  }
}
BENCHMARK(BM_LoadFromDisk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
