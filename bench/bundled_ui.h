#pragma once
// The game's UI as the start-up builds it, for the UI benchmarks: a data folder of its own, the
// bundled tables, texts and songs (each with a save record), the UI database and the catalogue
// of the bundled content (the picture databases). Everything is dropped at the end.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/localisation/language_manager.h"
#include "data/save/save_data.h"
#include "data/tables/table_helper.h"
#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/render/camera.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/song_content.h"
#include "startup/cover_icons.h"
#include "ui/framework/ui_manager.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/game_ui.h"

namespace bench_ui {

// The catalogue's songs, each given a save record.
inline void SaveTheSongs() {
  std::vector<Korvane::SongSaveInfo> songs;
  for (const Korvane::MusicInfo& song : Korvane::MusicCenter::Instance()->ValidMusic)
    songs.push_back(Korvane::SongSaveInfo::From(song));
  Korvane::SaveData::UpdateData(songs);
}

// The game's UI built on `eng` as the start-up builds it, every screen hidden; `shapeSongs` may
// change the installed catalogue before the UI is built.
inline void BuildGameUi(engine::Engine& eng, const std::function<void()>& shapeSongs = {}) {
  using namespace Korvane;
  Halden::Excel2Json::Export::TableHelper::Build();
  SaveDataTool::DataSetNull();
  engine::Screen::SetSize(1080, 1920);
  LanguageManager::ClearToNull();
  LanguageManager::Instance().Build();
  InstallSongContent(SongContent::Bundled(TONERUN_CONTENT_DIR, TONERUN_GENERATED_DIR), nullptr);
  if (shapeSongs) shapeSongs();
  SaveTheSongs();
  RegisterGameUIParts();
  UIServices::Current().BindTable = BindGameUI;
  UIManager::Instance().Initialize(ReadBundledUIDatabase(eng));
}

class BundledUI {
 public:
  // `shapeSongs` may change the installed catalogue before the UI is built.
  BundledUI(const std::string& name, const std::function<void()>& shapeSongs = {})
      : folder_(std::filesystem::temp_directory_path() / ("tonerun-bench-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(folder_);
    engine::Paths::SetPersistentFolder(folder_);
    engine::Paths::SetPackagedFolder(TONERUN_CONTENT_DIR);
    engine::Log::SetThreshold(engine::LogLevel::Warning);
    BuildGameUi(eng, shapeSongs);
    Korvane::RegisterSpriteDatabaseAsset(catalog_);
    catalog_.LoadManifest();
  }
  ~BundledUI() {
    using namespace Korvane;
    UIManager::Reset();
    CoverIcons::SetInstanceNull();
    MusicCenter::SetInstanceNull();
    LanguageManager::ClearToNull();
    SaveDataTool::DataSetNull();
    std::filesystem::remove_all(folder_);
  }
  BundledUI(const BundledUI&) = delete;
  BundledUI& operator=(const BundledUI&) = delete;

  engine::Engine eng;

 private:
  static engine::CatalogOptions Options() {
    engine::CatalogOptions options;
    options.manifest = std::filesystem::path(TONERUN_CONTENT_DIR) / "catalog.json";
    return options;
  }
  std::filesystem::path folder_;
  engine::AssetCatalog catalog_{eng, Options()};
};

}  // namespace bench_ui
