/*
 * Loads a tutorial level's chart and song clip in two stages. LoadLevelResource fetches the chart
 * text at once and starts the clip load; OnUpdate then polls the handle, stores the clip and runs
 * the callback. handle_ and pending_ start as the same handle: pending_ is dropped on completion,
 * while handle_ stays for ReleaseClip.
 */
#include "gameplay/actors/tutorial/tutorial_manager.h"

#include <filesystem>

#include "data/tables/table_helper.h"
#include "engine/core/scene_object.h"
#include "engine/io/log.h"
#include "framework/prefs/local_settings.h"
#include "gameplay/songs/clip_asset_loader.h"
#include "gameplay/songs/note_json_library.h"

namespace Korvane {

namespace Export = Halden::Excel2Json::Export;

void TutorialManager::Init() { Owner().KeepAcrossScenes(); }

bool TutorialManager::NeedTutorial() {
  return Halden::LocalSettings::GetTutorialProgress() == Halden::TutorialProgress::None;
}

void TutorialManager::LoadLevelResource(int levelId, std::function<void()> complete) {
  // Looked up before ReleaseClip, so a failed lookup leaves the current clip and chart in place.
  const Export::TableTutorialLevel& row =
      Export::TableHelper::AllTables().FindTableTutorialLevelById(levelId);
  engine::Log::Info("tutorial level ", row.Id, ": song ", row.SongId, ", clip ", row.ClipLoadPath,
                    ", chart ", row.MusicJson);
  ReleaseClip();
  SongId = row.SongId;
  // The library is asked by bare file name: "charts/intro.json" becomes "intro".
  MusicJsonTxt = NoteJsonLibrary::Instance()->GetNoteJsonByName(
      std::filesystem::path(row.MusicJson).stem().string());
  handle_ = LoadClipAsset(row.ClipLoadPath);
  pending_ = handle_;
  complete_ = std::move(complete);
}

void TutorialManager::ReleaseClip() {
  if (handle_) handle_->Release();
  handle_.reset();
  pending_.reset();
  complete_ = nullptr;
  Clip.reset();
}

void TutorialManager::OnUpdate() {
  if (!pending_ || !pending_->IsDone()) return;
  Clip = pending_->Result();
  if (!Clip) engine::Log::Warning("tutorial clip of ", SongId, " failed: ", pending_->Error());
  // Cleared before the callback, so IsLoading is already false inside it.
  pending_.reset();
  // The callback may start another load: take it out first.
  auto complete = std::move(complete_);
  complete_ = nullptr;
  if (complete) complete();
}

}  // namespace Korvane
