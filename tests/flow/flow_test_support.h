#pragma once
// Shared set-up of the level-flow tests: the bundled tables, songs and a fresh save in scratch
// folders, an engine stepped by hand, packaged clip loads the test finishes itself, the event
// centre with the global commands, and screens that record what they were opened with.

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/save/save_data.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "engine/math/guid.h"
#include "flow/flow_services.h"
#include "flow/game_logic.h"
#include "flow/global_commands.h"
#include "flow/reward_popup_queue.h"
#include "flow/win_settlement.h"
#include "framework/events/event_center.h"
#include "framework/prefs/local_settings.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/songs/clip_asset_loader.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/song_content.h"
#include "gameplay/songs/song_services.h"
#include "gameplay/world/level_services.h"
#include "startup/loading_task.h"
#include "startup/scene_loader.h"
#include "tests/data/save_test_support.h"
#include "tests/gameplay/ui_stub_support.h"
#include "ui/framework/ui_manager.h"

namespace flow_test {

using namespace Korvane;
using Halden::EventCenter;
using Halden::EventID;

// Bundled song ids, in the catalogue's order.
inline const std::string kFirstRide = "tr_first_ride";  // free, the tutorial song
inline const std::string kNeonDrive = "tr_neon_drive";  // free
inline const std::string kCityLights = "tr_city_lights";  // paid
inline const std::string kMidnightEcho = "tr_midnight_echo";  // streamed only
inline constexpr int32_t kRookie = 2;  // the motorbike of a new player
inline constexpr int32_t kViper = 4;   // the motorbike of the level-5 reward

// A packaged clip load that finishes when the test says so.
class HeldClipLoad final : public ClipAssetHandle {
 public:
  bool IsDone() const override { return done; }
  float PercentComplete() const override { return done ? 1.f : 0.f; }
  engine::ClipPtr Result() const override { return released ? nullptr : clip; }
  std::string Error() const override { return clip ? "" : "no such clip"; }
  void Release() override { released = true; }
  bool done = false;
  bool released = false;
  engine::ClipPtr clip;
};

// A chart of counted notes (and rush notes, which never count).
inline NoteJson Chart(int light, int heavy = 0, int high = 0, int platform = 0, int rush = 0) {
  NoteJson notes;
  for (int i = 0; i < light; ++i) notes.Light.emplace_back(100.f * static_cast<float>(i));
  for (int i = 0; i < heavy; ++i) notes.Heavy.emplace_back(100.f * static_cast<float>(i));
  for (int i = 0; i < high; ++i) notes.High.emplace_back(100.f * static_cast<float>(i), i % 2 == 0);
  for (int i = 0; i < platform; ++i) notes.Platform.emplace_back(100.f * static_cast<float>(i), 50.f);
  for (int i = 0; i < rush; ++i) notes.Rush.emplace_back();
  return notes;
}

inline ScoreBlackboard Board(int perfect, int great, int miss) {
  ScoreBlackboard board;
  board.Perfect = perfect;
  board.Great = great;
  board.Miss = miss;
  return board;
}

class FlowTest : public save_test::SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    engine::Log::SetThreshold(engine::LogLevel::Warning);
    engine_ = std::make_unique<engine::Engine>();
    EventCenter::Reset();
    Halden::GlobalCommands::Install();
    GameConfig::IsLoadResourceError = false;  // the start-up loaded everything
    ui_stub::StubUI::Build();
    ui_stub::StubUI::Handle(PanelType::WinFaill, [this](const std::any& data) {
      results.push_back(std::any_cast<WinFailData>(data));
    });
    SetClipAssetLoader([this](const std::string& path) {
      auto load = std::make_shared<HeldClipLoad>();
      clipLoads.emplace_back(path, load);
      return load;
    });
    InstallSongContent(SongContent::Bundled(TONERUN_CONTENT_DIR, TONERUN_GENERATED_DIR), nullptr);
    // The hooks the composition connects.
    SaveServices::ConnectDataServices();
    SaveServices::Current().TutorialLevel1CompletedSource = [] { return Halden::LocalSettings::IsTutorialLevel1Completed(); };
    SongServices::Current().MusicFinishTimeSource = [](std::string_view id) {
      return SaveData::HasMusicData(std::string(id)) ? SaveData::FindMusicData(std::string(id)).FinishTime : 0;
    };
    SongServices::Current().LevelMusicIdSource = [] {
      return GameManager::HasInstance() ? GameManager::Instance()->LevelMusicId : std::string();
    };
    LevelServices::Current().SettleWin = [](const WonLevel& won) { WinSettlement::Settle(won); };
    std::vector<SongSaveInfo> songs;
    for (const MusicInfo& song : MusicCenter::Instance()->ValidMusic) songs.push_back(SongSaveInfo::From(song));
    SaveData::UpdateData(songs);
    for (auto address : {SceneLoader::MainSceneAddress, SceneLoader::GameSceneAddress})
      engine_->RegisterScene(std::string(address), [](engine::Scene&) {});
  }
  void TearDown() override {
    LevelLoadingTask::ForgetCurrent();
    LoadingView::Reset();
    ui_stub::StubUI::Reset();
    FlowServices::Current() = {};
    LevelServices::Current() = {};
    SongServices::Current() = {};
    SetClipAssetLoader({});
    SetPackagedClipFolders({});
    Halden::TutorialLevelCommand::SetResourceLoader({});
    GameLogic::ClearCaches();
    engine::SetGuidSource(nullptr);
    EventCenter::Reset();
    engine_.reset();
    engine::Log::SetThreshold(engine::LogLevel::Info);
    SaveTest::TearDown();
  }

  void Step(int frames = 1) { engine_->RunFrames(frames, 1.0 / 60.0); }
  // Finishes every open clip load: with a clip of `seconds`, or failed when 0.
  void FinishClipLoads(double seconds = 2.0) {
    for (auto& [path, load] : clipLoads) {
      if (load->done) continue;
      if (seconds > 0.0) {
        std::vector<float> samples(static_cast<size_t>(seconds * 1000.0), 0.25f);
        load->clip = engine::AudioClip::FromSamples(path, std::move(samples), 1, 1000);
      }
      load->done = true;
    }
  }
  // Wins the level request's song (as set up by the test) with these results.
  WinFailData Win(const ScoreBlackboard& board, const NoteJson& notes, float ridden = 1.f) {
    return WinSettlement::Settle(WonLevel{board, &notes, SaveData::DriveMotoId(), ridden * 60.f, 60.f});
  }
  void PlayAs(const std::string& musicId, bool tutorial = false) {
    GameManager& request = *GameManager::Instance();
    request.LevelMusicId = musicId;
    request.IsTutorialLevel = tutorial;
    request.TutorialLevelId = tutorial ? 127 : 0;
  }
  // Songs won so far count as finished levels.
  void SetWins(const std::string& musicId, int32_t wins) { SaveData::FindMusicData(musicId).FinishTime = wins; }

  std::unique_ptr<engine::Engine> engine_;
  std::vector<std::pair<std::string, std::shared_ptr<HeldClipLoad>>> clipLoads;
  std::vector<WinFailData> results;
};

}  // namespace flow_test
