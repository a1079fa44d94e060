#pragma once
// What the interface benchmarks share: the game's UI built on an engine as the start-up builds
// it, from the bundled tables, a new player's save, the language and the bundled songs, with
// every screen hidden.

#include <vector>

#include "data/localisation/language_manager.h"
#include "data/save/save_data.h"
#include "data/save/save_storage.h"
#include "data/tables/table_helper.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/song_content.h"
#include "ui/framework/ui_manager.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/game_ui.h"

namespace bench_game_ui {

inline void BuildGameUi(engine::Engine& eng) {
  using namespace Korvane;
  Halden::Excel2Json::Export::TableHelper::Build();
  SaveDataTool::DataSetNull();
  engine::Screen::SetSize(1080, 1920);
  LanguageManager::ClearToNull();
  LanguageManager::Instance().Build();
  InstallSongContent(SongContent::Bundled(TONERUN_CONTENT_DIR, TONERUN_GENERATED_DIR), nullptr);
  std::vector<SongSaveInfo> songs;
  for (const MusicInfo& song : MusicCenter::Instance()->ValidMusic) songs.push_back(SongSaveInfo::From(song));
  SaveData::UpdateData(songs);
  RegisterGameUIParts();
  UIServices::Current().BindTable = BindGameUI;
  UIManager::Instance().Initialize(ReadBundledUIDatabase(eng));
}

}  // namespace bench_game_ui
