#include "app/game_setup.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "app/cli.h"
#include "data/save/save_data.h"
#include "data/save/save_services.h"
#include "data/services/game_services.h"
#include "engine/assets/asset_settings.h"
#include "engine/core/type_registry.h"
#include "flow/flow_services.h"
#include "flow/game_logic.h"
#include "flow/global_commands.h"
#include "flow/win_settlement.h"
#include "framework/prefs/local_settings.h"
#include "framework/services/platform_services.h"
#include "framework/services/save_data_hooks.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/cameras/cut_scene_targets.h"
#include "gameplay/effects/sounds.h"
#include "gameplay/input/level_records.h"
#include "gameplay/level/core_sources.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/play/start_in.h"
#include "gameplay/scenery/building_abilities.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/song_clips.h"
#include "gameplay/songs/song_content.h"
#include "gameplay/songs/song_services.h"
#include "gameplay/tones/tone_behaviours.h"
#include "gameplay/world/level_services.h"
#include "gameplay/world/music_road.h"
#include "gameplay/world/load_core_sources_command.h"
#include "platform/google/desktop_store_device.h"
#include "platform/sdk/app_config.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/sdk/platform_sdk_service.h"
#include "platform/sdk/platform_types.h"
#include "platform/sdk/toast_gui.h"
#include "startup/loading_task.h"
#include "startup/scene_loader.h"
#include "engine/io/log.h"
#include "ui/framework/ui_helper.h"
#include "ui/framework/ui_manager.h"

namespace tonerun_app {

namespace fs = std::filesystem;
using namespace Korvane;

namespace {
// A run without the interface built (tonerun level) logs what a screen would have shown.
bool Built(PanelType type) {
  return UIManager::HasInstance() && UIManager::Instance().IsInitialized() && UIManager::Instance().Panel(type);
}
void OpenIfBuilt(PanelType type, const std::any& data = {}) {
  if (Built(type)) UIManager::Instance().OpenPanel(type, data);
  else engine::Log::Info("ui: no screen ", PanelTypeName(type), " here");
}
void ShowTipIfBuilt(int32_t key, float seconds, std::vector<TutorialNoticeType> interrupt) {
  if (Built(PanelType::NPCTips)) UIHelper::ShowNpcTipsById(key, seconds, interrupt);
  else engine::Log::Info("ui: no screen NPCTips here for the tip ", key);
}
}  // namespace

fs::path GeneratedFolder() {
  if (const char* dir = std::getenv("TONERUN_GENERATED"); dir && *dir) return dir;
  return TONERUN_GENERATED_DIR;
}

void RegisterProgramTypes() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Current();
  engine::AssetSettings::Register(registry);
  Orvex::RegisterPlatformTypes(registry);
  // The store channel's native side on this machine: an offline phone. Only a PavliGoogle
  // build binds the SDK that reaches it.
  Orvex::InstallDesktopStoreDevice();
}

void ApplyChannelOption(const std::optional<std::string>& name) {
  if (!name) return;
  auto channel = Orvex::ParseAppChannel(*name);
  if (!channel)
    throw UsageError("unknown channel \"" + *name + "\" (the channels are " + Orvex::AppChannelNames() + ")");
  Orvex::AppConfig::OverrideChannel(channel);
}

void StartPlatform() { Orvex::PlatformSdk::Instance()->Build(); }

void ConnectGameServices() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The build's channel comes from the build configuration; loading it first means a broken
    // one stops start-up here instead of leaving the game on another channel.
    Orvex::AppConfigAsset::Instance();
    DataServices::Current().BuildChannelSource = [] { return Orvex::AppConfig::CHANNEL(); };
    DataServices::Current().AmazonAppSource = [] { return AppSettings::GetSettings().IsAmazonApp; };

    // The framework reaches the platform through the facade; the songs pause with the
    // platform's pause notices; a headless run shows each toast as a line.
    Halden::FrameworkServices::SetSdk(std::make_shared<Orvex::PlatformSdkService>());
    // The level flow drops the SDK's screen recording of a level it leaves.
    FlowServices::Current().ClearRecordHook = [] { Orvex::PlatformSdk::Instance()->ClearRecord(); };
    Orvex::PlatformSdk::OnIOSPauseGameEvent.Connect([](bool isPause) { SongServices::AppPaused().Raise(isPause); });
    Orvex::ToastGUI::ToastShown.Connect([](int, const std::string& text, float) {
      std::printf("Toast: %s\n", text.c_str());
      std::fflush(stdout);
    });

    // The save asks the local settings for the tutorial bit and the level flow for the
    // player level; the game constants read the finished-level count from the save.
    SaveServices::Current().TutorialLevel1CompletedSource = [] { return Halden::LocalSettings::IsTutorialLevel1Completed(); };
    SaveServices::Current().PlayerLevelSource = [](int32_t exp) { return GameLogic::GetPlayerLevel(exp); };
    SaveServices::ConnectDataServices();

    // A new day of play runs the local settings' daily reset (through their own hook).
    SaveData::OnLoginDayChanged.Connect([] { Halden::SaveDataHooks::OnLoginDayChanged().Raise(); });
    Halden::LocalSettings::EnsureInitialized();

    // The songs read the music volume from the local settings, the level's song from the
    // level request and a song's wins from the save.
    SongServices::Current().MusicVolumeSource = [] { return Halden::LocalSettings::GetMusicVolume(); };
    Halden::LocalSettings::OnMusicVolumeChangedEvent().Connect(
        [](float volume) { SongServices::MusicVolumeChanged().Raise(volume); });
    SongServices::Current().LevelMusicIdSource = [] {
      return GameManager::HasInstance() ? GameManager::Instance()->LevelMusicId : std::string();
    };
    SongServices::Current().MusicFinishTimeSource = [](std::string_view musicId) {
      const std::string id(musicId);
      return SaveData::HasMusicData(id) ? SaveData::FindMusicData(id).FinishTime : 0;
    };

    // The end cut-scene marks the tutorial done when the tutorial level ends, and plays its
    // sounds as one-shots.
    CutSceneServices::Current().IsTutorialLevel = [] {
      return GameManager::HasInstance() && GameManager::Instance()->IsTutorialLevel;
    };
    CutSceneServices::Current().PlaySound = [](SoundNames sound) { Sounds::Instance()->Play(sound, 0.f); };
    // The guide's tips of the start-up, the end cut-scene and the level's systems.
    // The start's tip waits for the game to start, the tutorial revival's for the resume.
    CutSceneServices::Current().ShowNpcTip = [](int key, float seconds) { ShowTipIfBuilt(key, seconds, {}); };
    LevelServices& level = LevelServices::Current();
    level.NpcTipsShower = [](int32_t key, float seconds) {
      ShowTipIfBuilt(key, seconds, {TutorialNoticeType::OnResumeByRevival});
    };
    // The level's own screens (pause, revival) open on the interface when it has them.
    level.PanelOpener = [](int32_t panel) { OpenIfBuilt(static_cast<PanelType>(panel)); };
    // The world hands its won level to the level flow's settlement, and a retry to the flow.
    level.SettleWin = [](const WonLevel& won) { WinSettlement::Settle(won); };
    level.RetryLevel = [](RetryFrom from) { GameLogic::RetryLevel(from); };

    // The level's start-up: the channel's offer settings, the motorbikes an offer may bring,
    // and the screens it opens when the interface has them.
    StartInServices& start = StartInServices::Current();
    start.ChannelSetting = [] { return ChannelSettingCache::Get(); };
    start.GiftMotors = [] { return StartIn::GetGiftMotors(); };
    start.ShowNpcTip = [](int key, float seconds) { ShowTipIfBuilt(key, seconds, {TutorialNoticeType::OnGameStart}); };
    start.OpenGamePanel = [] { OpenIfBuilt(PanelType::Game); };
    start.OpenNewMotorDelivery = [](int32_t motorId) { OpenIfBuilt(PanelType::NewMotorDelivery, motorId); };
    // The start-up's questions to the level flow: a returning player's difficulty and offer,
    // the next song's clip loaded during the level, the loading view gone once it plays.
    start.IsReturningUser = [] { return GameLogic::IsReturningUser(); };
    start.PreloadSongClip = [](const std::string& musicId) { GameLogic::PreloadSongClip(musicId); };
    start.HideLoadingView = [] {
      if (LoadingView::IsShow()) LoadingView::Hide();
    };

    // The scenery's and the tones' behaviours read the running level: the carrier's depth and
    // song time, the road's spline, the tone materials and the kind of scene.
    BuildingServices& buildings = BuildingServices::Current();
    buildings.CarrierZ = [] {
      const Character* carrier = WorldCache::HasInstance() ? WorldCache::Instance()->Character.Get() : nullptr;
      return carrier ? carrier->GetTransform().Position().z : 0.f;
    };
    buildings.FollowTime = [] {
      const Character* carrier = WorldCache::HasInstance() ? WorldCache::Instance()->Character.Get() : nullptr;
      return carrier ? carrier->FollowTime : 0.f;
    };
    buildings.RoadSpline = []() -> engine::SplineComponent* {
      const MusicRoad* road = WorldCache::HasInstance() ? WorldCache::Instance()->MusicRoad.Get() : nullptr;
      return road ? road->Spline.Get() : nullptr;
    };
    ToneBehaviourServices& tones = ToneBehaviourServices::Current();
    tones.ToneMaterials = []() -> const MaterialDatabase* {
      if (!WorldCache::HasInstance() || !WorldCache::Instance()->LevelCoreSources) return nullptr;
      return &WorldCache::Instance()->LevelCoreSources->ToneMaterialDatabase;
    };
    tones.IsLoopScene = [] {
      return WorldCache::HasInstance() && WorldCache::Instance()->LoadSceneType == LoadSceneType::LoopScene;
    };

    Halden::GlobalCommands::Install();
  });
}

CoreResources LoadCoreResources(const fs::path& contentDir, const fs::path& generatedDir) {
  CoreResources result;
  // The start-up's step, which the level build queue finds done already.
  LoadCoreSourcesCommand::SetSongContent(SongContent::Bundled(contentDir, generatedDir));
  LoadCoreSourcesCommand::LoadNow();
  // A new player is one whose progress was made new by this load: a data file read without its
  // version file is still the player's own progress.
  result.freshSave = SaveDataTool::CreatedNew();
  result.recovery = SaveDataTool::LastRecovery();
  result.saveFile = SaveDataConfig::SaveDataFilePath();
  result.validSongs = MusicCenter::Instance()->ValidMusic.size();
  // The day check runs once per start, so the daily reset follows the days of play.
  SaveData::TryUpgradeLoginToday(true);
  return result;
}

void RegisterGameScenes(engine::Engine& eng) {
  // The main screen keeps the song clips trimmed while the player browses.
  if (const std::string main(SceneLoader::MainSceneAddress); !eng.HasScene(main))
    eng.RegisterScene(main, [](engine::Scene&) {
      if (SongClips::HasInstance()) SongClips::Instance()->EnableAutoRelease();
    });
  if (const std::string game(SceneLoader::GameSceneAddress); !eng.HasScene(game))
    eng.RegisterScene(game, [](engine::Scene&) {});
}

}  // namespace tonerun_app
