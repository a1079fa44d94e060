#pragma once
// Shared set-up of the song tests: scratch persistent and packaged folders, every static the
// catalogue reads back at its start, song lists built record by record, short encoded songs,
// and packaged clips whose loads the test finishes by hand.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/rules/game_config.h"
#include "data/services/ab_test.h"
#include "data/services/game_services.h"
#include "data/tables/table_document.h"
#include "data/tables/table_extension.h"
#include "data/tables/table_helper.h"
#include "data/tables/table_names.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/settings/settings.h"
#include "gameplay/songs/clip_asset_loader.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/song_clips.h"
#include "gameplay/songs/song_services.h"
#include "tests/support/step_until.h"

namespace songs_test {

namespace fs = std::filesystem;
using engine::OrderedJson;
using Field = std::pair<const char*, std::string>;

// A song record: every value a text; the title defaults to the id.
inline OrderedJson Song(const std::string& id, std::initializer_list<Field> fields = {}) {
  OrderedJson song = {{"musicId", id},
                      {"musicName", id},
                      {"musicFile", "http://127.0.0.1:1/songs/home/" + id + ".ogg"},
                      {"json_wmpt", "Charts/" + id + ".json"},
                      {"ex_show", ""},
                      {"ex_copyright", ""}};
  for (const auto& [key, value] : fields) song[key] = value;
  return song;
}

inline std::string List(const std::vector<OrderedJson>& songs) {
  return OrderedJson(songs).dump();
}

// A short mono tone as the bytes of a WAV file.
inline std::string SongBytes(const std::string& name, double seconds = 0.5) {
  const int rate = 8000;
  std::vector<float> samples(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = 0.5f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
  auto clip = engine::AudioClip::FromSamples(name, std::move(samples), 1, rate);
  return engine::EncodeAudio(*clip, engine::AudioFileFormat::Wav);
}

// A WAV file whose header is whole and whose data holds no frame.
inline std::string EmptyWav() {
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  return "RIFF" + u32(36) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(8000) +
         u32(16000) + u16(2) + u16(16) + "data" + u32(0);
}

inline engine::ClipPtr ToneClip(const std::string& name, double seconds = 2.0) {
  const int rate = 1000;
  std::vector<float> samples(static_cast<size_t>(seconds * rate), 0.25f);
  return engine::AudioClip::FromSamples(name, std::move(samples), 1, rate);
}

// A packaged clip load that finishes when the test says so.
class ManualAsset final : public Korvane::ClipAssetHandle {
 public:
  bool IsDone() const override { return done; }
  float PercentComplete() const override { return done ? 1.f : percent; }
  engine::ClipPtr Result() const override { return released ? nullptr : clip; }
  std::string Error() const override { return clip ? "" : "no such clip"; }
  void Release() override { released = true; }

  bool done = false;
  bool released = false;
  float percent = 0.f;
  engine::ClipPtr clip;
};

// Records every packaged load the cache starts, by load path.
struct ManualAssets {
  std::vector<std::pair<std::string, std::shared_ptr<ManualAsset>>> started;
  void Install() {
    Korvane::SetClipAssetLoader([this](const std::string& path) {
      auto asset = std::make_shared<ManualAsset>();
      started.emplace_back(path, asset);
      return asset;
    });
  }
  // Finishes every open load, with a clip of `seconds` (0: a failed load).
  void FinishAll(double seconds = 2.0) {
    for (auto& [path, asset] : started) {
      if (asset->done) continue;
      if (seconds > 0.0) asset->clip = ToneClip(path, seconds);
      asset->done = true;
    }
  }
  size_t Count(const std::string& path) const {
    size_t n = 0;
    for (const auto& entry : started) n += entry.first == path;
    return n;
  }
};

class SongsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    root_ = fs::temp_directory_path() /
            ("tonerun-songs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root_);
    fs::create_directories(root_ / "persistent");
    fs::create_directories(root_ / "packaged");
    engine::Paths::SetPersistentFolder(root_ / "persistent");
    engine::Paths::SetPackagedFolder(root_ / "packaged");
    Reset();
  }
  void TearDown() override {
    Reset();
    fs::remove_all(root_);
  }
  static void Reset() {
    using namespace Halden::Excel2Json::Export;
    engine::Settings::ResetStored();
    Korvane::GameConfig::RestoreStartValues();
    Korvane::DataServices::Current() = {};
    Korvane::ABTest::ClearInstance();
    Korvane::SongServices::Current() = {};
    Korvane::SetClipAssetLoader({});
    Korvane::SetPackagedClipFolders({});
    TableExtension::ClearCaches();
    TableHelper::Unload();
  }

  void Channel(Korvane::AppChannel channel) {
    Korvane::DataServices::Current().BuildChannelSource = [channel] { return channel; };
  }
  // Packaged country bundles, as the bundle listing reports them.
  void Bundles(std::vector<std::string> names) {
    Korvane::SongServices::Current().PackagedFileLister =
        [names](std::string_view) { return names; };
  }
  // Loaded tables holding only local clip rows {music file, load path, folder}.
  void LocalClips(const std::vector<std::vector<std::string>>& rows) {
    using namespace Halden::Excel2Json::Export;
    OrderedJson doc = OrderedJson::object();
    for (std::string_view name : TableNames::All)
      doc[std::string(name)] = OrderedJson{{"Data", OrderedJson::array()}};
    int id = 1;
    for (const auto& row : rows)
      doc["localClip"]["Data"].push_back(
          {{"Id", id++}, {"Name", row.at(0)}, {"LoadPath", row.at(1)}, {"Folder", row.at(2)}});
    auto problems = TableDocument::RewriteKeyIndexes(doc);
    ASSERT_TRUE(problems.empty()) << problems.front();
    TableExtension::ClearCaches();
    TableHelper::CreateAllTable(doc.dump(), false);
  }

  Korvane::MusicCenter& Catalogue(const std::vector<OrderedJson>& songs) {
    Korvane::MusicCenter& center = *Korvane::MusicCenter::Instance();
    center.Initialize(List(songs), nullptr);
    return center;
  }
  static std::vector<std::string> Ids(const Korvane::MusicCenter& center) {
    std::vector<std::string> ids;
    for (const auto& m : center.ValidMusic) ids.push_back(m.musicId);
    return ids;
  }
  Korvane::SongClips& Clips() { return *Korvane::SongClips::Instance(); }

  // Steps frames until `done` holds (downloads and decodes finish on other threads).
  template <typename Pred>
  bool StepUntil(Pred done) {
    return test_support::StepUntil(eng, done);
  }

  fs::path root_;
  engine::Engine eng;
};

}  // namespace songs_test
