/*
 * Turns global notices into level entries. The recommended song and the test level go through
 * GameLogic, while the tutorial fills the GameManager request itself and loads the game scene
 * directly. The tutorial's path spans several frames: Execute asks for the resources, by default a
 * handler on the frame tick waits for the clip, and the completion then writes the request and
 * starts the scene load. The replaceable loader and the last clip handle are function-local
 * statics, shared by all executions.
 */
#include "flow/global_commands.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <utility>

#include "data/save/save_data.h"
#include "data/tables/table_helper.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "flow/flow_services.h"
#include "flow/game_logic.h"
#include "framework/events/event_center.h"
#include "framework/singleton/errors.h"
#include "framework/timers/timer_manager.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/songs/clip_asset_loader.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/next_song_selector.h"
#include "gameplay/songs/note_json_library.h"
#include "startup/scene_loader.h"

namespace Halden {

namespace {

using Korvane::GameLogic;
using Korvane::GameManager;

std::string NextSong() {
  const Korvane::NextSongSelector* selector = Korvane::MusicCenter::Instance()->NextSongSelector;
  return selector ? selector->GetNextSong() : std::string();
}

// Built on first use, so it exists however early SetResourceLoader is called. An empty function
// stands for the default loader.
TutorialLevelCommand::ResourceLoader& Loader() {
  static TutorialLevelCommand::ResourceLoader loader;
  return loader;
}

// The tutorial level's clip load of the default loader; the previous one is released first.
std::shared_ptr<Korvane::ClipAssetHandle>& LastTutorialClip() {
  static std::shared_ptr<Korvane::ClipAssetHandle> handle;
  return handle;
}

// Gathers song id and chart during the call and the clip later; complete is called from the frame
// tick, never from inside this call.
void DefaultLoadLevelResource(int32_t levelId, TutorialLevelCommand::Complete complete) {
  const auto& row = Excel2Json::Export::TableHelper::AllTables().FindTableTutorialLevelById(levelId);
  engine::Log::Info("tutorial: level ", row.Id, " plays ", row.SongId, " (clip ", row.ClipLoadPath,
                    ", chart ", row.MusicJson, ")");
  if (auto& previous = LastTutorialClip()) previous->Release();
  auto resource = std::make_shared<TutorialLevelResource>();
  resource->SongId = row.SongId;
  // The chart library is asked by bare file name, so directory and extension are cut off:
  // "charts/a.json" becomes "a".
  resource->MusicJsonTxt = Korvane::NoteJsonLibrary::Instance()->GetNoteJsonByName(
      std::filesystem::path(row.MusicJson).stem().string());
  std::shared_ptr<Korvane::ClipAssetHandle> handle = Korvane::LoadClipAsset(row.ClipLoadPath);
  LastTutorialClip() = handle;
  // Polled on the frame tick until the decode is done.
  TimerManager& timers = *TimerManager::Instance();
  // The handler must know its own subscription id to unsubscribe, but the id exists only once
  // Connect has returned. The shared cell is captured empty and filled afterwards.
  auto id = std::make_shared<uint64_t>(0);
  *id = timers.UpdateEvent.Connect([handle, resource, id, complete = std::move(complete)] {
    if (!handle->IsDone()) return;
    // Unsubscribing comes first, so that a later tick cannot deliver the same resource again.
    TimerManager::Instance()->UpdateEvent.Unsubscribe(*id);
    resource->Clip = handle->Result();
    if (!resource->Clip) engine::Log::Warning("tutorial: the clip did not load: ", handle->Error());
    if (complete) complete(*resource);
  });
}

// The one scene-loaded callback of the tutorial command, shared by every execution.
const std::function<void()>& TutorialSceneLoaded() {
  static const std::function<void()> loaded = [] {
    // loading_time counts from AppStartLoadingTime, not from the start of this scene load.
    Korvane::FlowServices::ReportEvent(
        GameLogic::EndFrameEvent,
        {{"frame", 1.0},
         {"loading_time", engine::time::Now() - static_cast<double>(GameManager::AppStartLoadingTime)}});
    GameLogic::PreloadSongClip(NextSong());
  };
  return loaded;
}

}  // namespace

void SimpleCommand::Execute(const std::any&) {}

void SplashRecommendLevelCommand::Execute(const std::any& data) {
  SimpleCommand::Execute(data);
  const std::string musicId = NextSong();
  engine::Log::Info("splash: recommending ", musicId);
  std::function<void()> cancel;
  // The pointer form of any_cast yields null on a mismatch instead of throwing, so a notice
  // without a callback leaves cancel empty. The match is exact: a bare lambda in the data is not
  // found, it must be wrapped as std::function<void()>.
  if (const auto* action = std::any_cast<std::function<void()>>(&data)) cancel = *action;
  GameLogic::EnterSplashRecommendLevel(musicId, std::move(cancel));
}

void TestLevelCommand::Execute(const std::any& data) {
  SimpleCommand::Execute(data);
  const auto* option = std::any_cast<EntryTestLevelOption>(&data);
  if (!option) throw ArgumentError("EntryTestLevel needs an EntryTestLevelOption");
  GameLogic::EnterLevel(option->MusicId, Korvane::StartFromType::Test, option->MotorId, true,
                        option->SceneStyle);
}

void TutorialLevelCommand::Execute(const std::any& data) {
  SimpleCommand::Execute(data);
  // Only an exact int32_t matches; an id sent as a 64-bit or unsigned number throws below.
  const auto* id = std::any_cast<int32_t>(&data);
  if (!id) throw ArgumentError("EntryTutorialLevel needs the tutorial level id (an int)");
  const int32_t levelId = *id;
  // levelId is captured by value because the completion can run frames after Execute has returned.
  LoadLevelResource(levelId, [levelId](const TutorialLevelResource& resource) {
    GameManager& request = *GameManager::Instance();
    // The request stays untouched until the resources are there, and is complete before LoadScene
    // is called. A null clip does not stop the entry.
    request.LevelClip = resource.Clip;
    request.MusicJsonTxt = resource.MusicJsonTxt;
    request.LevelMotoId = Korvane::SaveData::DriveMotoId();
    request.TutorialLevelId = levelId;
    request.LevelMusicId = resource.SongId;
    request.IsOverrideSceneStyle = true;
    request.OverrideSceneStyle = Excel2Json::Export::EnumSceneStyle::R6;
    request.IsTutorialLevel = true;
    request.firstBackMainPanel = true;
    request.StartFromType = Korvane::StartFromType::Tutorial;
    Korvane::IProgressProvider* progress = nullptr;
    Korvane::SceneLoader::Instance()->LoadScene(std::string(Korvane::SceneLoader::GameSceneAddress),
                                                progress, TutorialSceneLoaded());
  });
}

// Takes effect at the next LoadLevelResource; a default load already being polled still completes.
void TutorialLevelCommand::SetResourceLoader(ResourceLoader loader) { Loader() = std::move(loader); }

void TutorialLevelCommand::LoadLevelResource(int32_t levelId, Complete complete) {
  if (Loader())
    Loader()(levelId, std::move(complete));
  else
    DefaultLoadLevelResource(levelId, std::move(complete));
}

void GlobalCommands::Install() {
  static std::once_flag once;
  std::call_once(once, [] {
    EventBinder::AddBinding([] {
      EventCenter::BindGlobalCommand<SimpleCommand>(EventID::SimpleCmd);
      EventCenter::BindGlobalCommand<TutorialLevelCommand>(EventID::EntryTutorialLevel);
      EventCenter::BindGlobalCommand<SplashRecommendLevelCommand>(EventID::EntryTSplashRecommendLevel);
      EventCenter::BindGlobalCommand<TestLevelCommand>(EventID::EntryTestLevel);
    });
  });
}

}  // namespace Halden
