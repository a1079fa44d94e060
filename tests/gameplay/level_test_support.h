#pragma once
// Shared set-up of the level tests: a scratch data folder, the bundled catalogue with the
// level's assets registered, the core resources loaded, the game scene, a level request with a
// silent clip and a chart, and a build run to its end (or its failure) by stepping frames.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/save/save_services.h"
#include "data/save/save_storage.h"
#include "data/tables/table_extension.h"
#include "engine/assets/audio_assets.h"
#include "engine/assets/catalog.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/render/render_assets.h"
#include "engine/settings/settings.h"
#include "framework/events/event_center.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/level/level_texts.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/play/level_components.h"
#include "gameplay/play/start_in.h"
#include "gameplay/songs/song_services.h"
#include "gameplay/world/es_module.h"
#include "gameplay/world/level_build_queue.h"
#include "gameplay/world/level_services.h"
#include "gameplay/world/load_core_sources_command.h"
#include "tests/gameplay/gameplay_test_support.h"

namespace level_test {

namespace fs = std::filesystem;

// A silent mono clip of that many seconds (1 kHz: small, and any length the tests want).
inline engine::ClipPtr SilentClip(double seconds, const std::string& name = "test_song") {
  std::vector<float> samples(static_cast<size_t>(seconds * 1000.0), 0.f);
  return engine::AudioClip::FromSamples(name, std::move(samples), 1, 1000);
}

// A chart of light taps every `gap` ms over `seconds`, with one long press in the middle.
inline std::string SimpleChart(double seconds, float gap = 500.f) {
  gameplay_test::TimedKeys keys;
  const float end = static_cast<float>(seconds * 1000.0) - 500.f;
  for (float t = 500.f; t < end; t += gap) keys.emplace_back(t, "light");
  keys.emplace_back(end * 0.4f, "startLong");
  keys.emplace_back(end * 0.5f, "endLong");
  std::sort(keys.begin(), keys.end());
  return gameplay_test::ChartText(keys);
}

// Resets every static the level build reads or writes.
inline void ResetLevelStatics() {
  gameplay_test::ResetStatics();
  engine::Settings::ResetStored();
  Halden::EventCenter::Reset();
  Korvane::LevelServices::Current() = {};
  Korvane::SongServices::Current() = {};
  Korvane::SaveServices::Current() = {};
  Korvane::SaveDataTool::DataSetNull();
  Korvane::LoadCoreSourcesCommand::ResetLoaded();
  Korvane::LoadCoreSourcesCommand::SetSongContent(std::nullopt);
  Korvane::LevelCoreSources::SetInstance(nullptr);
  Halden::Excel2Json::Export::TableExtension::ClearCaches();
  Halden::Excel2Json::Export::TableHelper::Unload();
}

class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    root_ = fs::temp_directory_path() /
            ("tonerun-level-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root_);
    fs::create_directories(root_);
    engine::Paths::SetPersistentFolder(root_);
    engine::Paths::SetPackagedFolder(TONERUN_CONTENT_DIR);
    ResetLevelStatics();
    Korvane::LoadCoreSourcesCommand::SetSongContent(
        Korvane::SongContent::Bundled(TONERUN_CONTENT_DIR, TONERUN_GENERATED_DIR));
  }
  void TearDown() override {
    queue_.reset();
    catalog_.reset();
    ResetLevelStatics();
    fs::remove_all(root_);
  }

  // The bundled catalogue with the level's assets and the game scene registered.
  engine::AssetCatalog& Catalog() {
    if (!catalog_) {
      engine::CatalogOptions options;
      options.manifest = fs::path(TONERUN_CONTENT_DIR) / "catalog.json";
      catalog_ = std::make_unique<engine::AssetCatalog>(eng, options);
      engine::RegisterRenderAssets(*catalog_);
      engine::RegisterAudioAssets(*catalog_);
      Korvane::RegisterLevelComponents();
      Korvane::RegisterLevelAssets(*catalog_);
    }
    return *catalog_;
  }

  // Tables, save and songs loaded; the game scene loaded; the level request filled.
  void Prepare(double seconds = 20.0, const std::string& musicId = "tr_first_ride") {
    Catalog();
    Korvane::LoadCoreSourcesCommand::LoadNow();
    eng.LoadSceneNow(std::string(Korvane::LevelTexts::GameScene));
    Korvane::GameManager& request = *Korvane::GameManager::Instance();
    request.LevelMusicId = musicId;
    request.LevelClip = SilentClip(seconds);
    request.MusicJsonTxt = SimpleChart(seconds);
    request.LevelMotoId = 2;
  }
  // Runs the build queue until it answers (bounded); true when it completed.
  bool Build(const Korvane::StartInOptions& options = {}) {
    done_ = false;
    failure_.clear();
    queue_ = Korvane::StartIn::Start(options, [this] { done_ = true; },
                                     [this](const std::string& reason) { failure_ = reason; });
    for (int i = 0; i < 600 && !done_ && failure_.empty(); ++i) eng.Step(0.02);
    return done_;
  }
  Korvane::WorldCache& Cache() { return *Korvane::WorldCache::Instance(); }
  const std::string& Failure() const { return failure_; }

  engine::Engine eng;
  std::unique_ptr<engine::AssetCatalog> catalog_;
  std::shared_ptr<Korvane::LoadCommandQueue> queue_;
  bool done_ = false;
  std::string failure_;
  fs::path root_;
};

}  // namespace level_test
