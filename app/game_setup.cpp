#include "app/game_setup.h"

#include <iostream>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "app/cli.h"
#include "app/cloud_save.h"
#include "data/rules/game_config.h"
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
#include "framework/utils/enum_traits.h"
#include "framework/utils/invariant_number.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/cameras/cut_scene_targets.h"
#include "gameplay/cameras/follow_camera.h"
#include "gameplay/chart/level_inputs.h"
#include "gameplay/effects/sounds.h"
#include "gameplay/input/level_records.h"
#include "gameplay/level/core_sources.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/level/model_stage_hook.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/pets/pet_messages.h"
#include "gameplay/play/start_in.h"
#include "gameplay/scenery/building_abilities.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/song_clips.h"
#include "gameplay/songs/song_content.h"
#include "gameplay/songs/song_services.h"
#include "gameplay/tones/tone_behaviours.h"
#include "gameplay/world/level_services.h"
#include "gameplay/world/music_road.h"
#include "gameplay/world/tone_trigger.h"
#include "gameplay/world/load_core_sources_command.h"
#include "gameplay/world/world_texts.h"
#include "platform/ads_analytics/analytics_helper.h"
#include "platform/ads_analytics/orvex_sdk_extension.h"
#include "platform/ads_analytics/report_manager.h"
#include "platform/google/desktop_store_device.h"
#include "platform/sdk/app_config.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/sdk/platform_sdk_service.h"
#include "platform/sdk/platform_types.h"
#include "platform/sdk/play_asset_delivery_paths.h"
#include "platform/sdk/toast_gui.h"
#include "startup/loading_task.h"
#include "startup/main_start_in.h"
#include "startup/map_manger.h"
#include "startup/scene_loader.h"
#include "startup/splash_commands.h"
#include "startup/startup_sdk.h"
#include "startup/console_hook.h"
#include "console/cheat_engine.h"
#include "engine/device/device.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "ui/framework/ui_helper.h"
#include "ui/framework/ui_manager.h"
#include "ui/framework/ui_services.h"
#include "ui/items/ui_ads.h"
#include "ui/screens/game/screen_reports.h"
#include "ui/screens/home/model_stage.h"
#include "ui/screens/home/ui_model_center.h"
#include "ui/screens/result/result_sdk.h"

namespace tonerun_app {

namespace fs = std::filesystem;
using namespace Korvane;

namespace {
// A run without the interface built (tonerun level) logs what a screen would have shown.
bool Built(PanelType type) {
  return UIManager::HasInstance() && UIManager::Instance().IsInitialized() && UIManager::Instance().Panel(type);
}
// The save's analytics calls, answered by the analytics helpers.
class SaveAnalytics final : public ISaveAnalytics {
 public:
  void BuildObtain(std::string_view currency, int32_t amount, std::string_view reason) override {
    Orvex::AnalyticsHelper::BuildObtain(Currency(currency), amount, std::string(reason));
  }
  void ReportConsume(std::string_view currency, int32_t amount, std::string_view reason) override {
    Orvex::AnalyticsHelper::ReportConsume(Currency(currency), amount, std::string(reason));
  }
  void BuildUnlockMotor(int32_t id, MotorUnlockReason reason, std::optional<int32_t> level) override {
    Orvex::AnalyticsHelper::BuildUnlockMotor(id, static_cast<Orvex::MotorUnlockReason>(reason), level);
  }
  void BuildUnlockPet(int32_t id, PetUnlockReason reason, std::optional<int32_t> level) override {
    Orvex::AnalyticsHelper::BuildUnlockPet(id, static_cast<Orvex::PetUnlockReason>(reason), level);
  }
  void BuildUnlockSkin(int32_t id, SkinUnlockReason reason, std::optional<int32_t> level) override {
    Orvex::AnalyticsHelper::BuildUnlockSkin(id, static_cast<Orvex::SkinUnlockReason>(reason), level);
  }
  void SetUserProperties(const std::vector<std::pair<std::string, int64_t>>& items) override {
    Orvex::KVItems bag;
    for (const auto& [key, value] : items) bag.Set(key, value);
    Orvex::PlatformSdk::Instance()->SetUserProperty(bag);
  }

 private:
  static Orvex::CurrencyType Currency(std::string_view) { return Orvex::CurrencyType::coin; }
};

void OpenIfBuilt(PanelType type, const std::any& data = {}) {
  if (Built(type)) UIManager::Instance().OpenPanel(type, data);
  else engine::Log::Info("ui: no screen ", PanelTypeName(type), " here");
}
void ShowTipIfBuilt(int32_t key, float seconds, std::vector<TutorialNoticeType> interrupt) {
  if (Built(PanelType::NPCTips)) UIHelper::ShowNpcTipsById(key, seconds, interrupt);
  else engine::Log::Info("ui: no screen NPCTips here for the tip ", key);
}
// A user property or event parameter in the facade's bag.
Orvex::KVItems Bag(const UserProperties& properties) {
  Orvex::KVItems items;
  for (const UserProperty& p : properties) {
    const engine::Json& v = p.value;
    if (v.is_boolean()) items.Set(p.key, v.get<bool>());
    else if (v.is_number_integer()) items.Set(p.key, v.get<int64_t>());
    else if (v.is_number()) items.Set(p.key, v.get<double>());
    else if (v.is_string()) items.Set(p.key, v.get<std::string>());
  }
  return items;
}

// A value in a bag's pair list, typed as the bag types it.
Orvex::ObjectArray Pairs(const UserProperties& properties) {
  Orvex::ObjectArray out;
  for (const auto& [key, value] : Bag(properties)) {
    out.push_back(key.Text());
    out.push_back(value);
  }
  return out;
}

// An event of the vocabulary goes through the analytics helper at its level, with numbers as
// numbers; a name outside the vocabulary is not sent (and says so in the developer log).
void ReportVocabularyEvent(const std::string& name, const Orvex::KVItems& items) {
  if (auto id = Halden::EnumParse<Orvex::AnalyticsEventId>(name)) {
    Orvex::AnalyticsHelper::ReportEvent(*id, items);
    return;
  }
  Orvex::PlatformSdk::Log("analytics: \"" + name + "\" is not an event of the vocabulary; not sent");
}

// A report with keys of its own goes through the reporting manager.
void ReportOwnKeys(const std::string& name, const Orvex::ObjectArray& pairs) {
  if (auto type = Halden::EnumParse<Orvex::ReportEventType>(name)) {
    Orvex::ReportManager::Instance().ReportData(*type, pairs);
    return;
  }
  Orvex::PlatformSdk::Log("analytics: \"" + name + "\" is not a report event; not sent");
}

// A screen's text value as the bag types it: a whole number that is not an identifier goes
// out as a number.
Orvex::KVValue ScreenValue(const std::string& key, const std::string& value) {
  static constexpr std::string_view texts[] = {"scene", "ue_action", "open_from", "song_id", "song_name",
                                               "level_name", "name", "typename"};
  for (std::string_view t : texts)
    if (key == t) return value;
  if (auto number = Halden::InvariantNumber::ParseInt64(value)) return *number;
  return value;
}

// The start-up's questions to the platform go to the facade.
void ConnectStartupSdk() {
  using Orvex::PlatformSdk;
  StartupSdk& sdk = StartupSdk::Current();
  sdk.GetNetworkType = [] { return static_cast<int32_t>(PlatformSdk::Instance()->GetNetworkType()); };
  sdk.HasGameCounsel = [] { return PlatformSdk::Instance()->HasGameCounsel(); };
  // Without a channel SDK the facade declines the sign-in; the fallback SDK's answer is success.
  sdk.InitSdk = [](StartupSdk::Action success, StartupSdk::Action fail) {
    if (!PlatformSdk::Instance()->Sdk()) return success();
    PlatformSdk::Instance()->InitSdk(std::move(success), std::move(fail));
  };
  sdk.Login = [](StartupSdk::Action success, StartupSdk::Action fail) {
    if (!PlatformSdk::Instance()->Sdk()) return success();
    // Signed in, the save is merged with the channel's cloud archive before the start goes on.
    PlatformSdk::Instance()->Login([success = std::move(success)] { CloudSave::AfterSignIn(success); },
                                   std::move(fail));
  };
  sdk.RequestRemoteConfig = [](std::function<void(const std::string&)> complete, float timeOut) {
    PlatformSdk::Instance()->RequestRemoteConfig([complete = std::move(complete)](const std::string& text) { complete(text); },
                                                 timeOut);
  };
  sdk.SetUserProperty = [](const UserProperties& properties) { PlatformSdk::Instance()->SetUserProperty(Bag(properties)); };
  sdk.GetNTP = [](std::function<void(int64_t)> success, StartupSdk::Action fail) {
    PlatformSdk::Instance()->GetNTP(std::move(success), [fail = std::move(fail)](const std::string&) {
      if (fail) fail();
    });
  };
  sdk.HasInters = [] { return PlatformSdk::Instance()->HasInters(); };
  sdk.HasBigNative = [] { return PlatformSdk::Instance()->HasBigNative(); };
  sdk.HasVideo = [] { return PlatformSdk::Instance()->HasVideo(); };
  sdk.ReportEvent = [](const std::string& event, const UserProperties& parameters) {
    ReportVocabularyEvent(event, Bag(parameters));
  };
  sdk.Report = [](const std::string& event, const UserProperties& parameters) {
    ReportOwnKeys(event, Pairs(parameters));
  };
  sdk.SetUserData = [](const UserProperties& data) { Orvex::ReportManager::Instance().SetUserData(Pairs(data)); };
  sdk.IsReachable = [] { return engine::Device::Facts().reachability != engine::NetworkReachability::NotReachable; };
  sdk.ShowLoadingBanner = [](bool show) {
    if (show) Orvex::OrvexSdkExtension::ShowBanner(PlatformSdk::Instance(), Orvex::BannerScene::LoadingLevel);
    else Orvex::OrvexSdkExtension::HideBanner(PlatformSdk::Instance(), Orvex::BannerScene::LoadingLevel);
  };
  sdk.RequestAssetDelivery = [](const std::string& pack,
                                std::function<void(const std::string&, const std::string&)> status) {
    PlatformSdk::Instance()->RequestAssetDelivery(pack, std::move(status));
  };
  sdk.GetAssetPath = [](const std::string& pack) { return PlatformSdk::Instance()->GetAssetPath(pack); };
  sdk.RuntimePathRoot = [] { return Orvex::PlayAssetDeliveryPaths::RuntimePathRoot(); };
}
}  // namespace

fs::path GeneratedFolder() {
  if (const char* dir = std::getenv("TONERUN_GENERATED"); dir && *dir) return dir;
  return TONERUN_GENERATED_DIR;
}

// The screens' ad requests go to the facade through the placement rules.
void ConnectUIAds() {
  using Orvex::OrvexSdkExtension;
  using Orvex::PlatformSdk;
  Korvane::UIAdServices& ads = Korvane::UIAdServices::Current();
  ads.HasVideo = [] { return PlatformSdk::Instance()->HasVideo(); };
  ads.ShowRewardedVideo = [](Korvane::RewardedVideoScene scene, std::function<void()> onSuccess,
                             std::function<void()> onFail) {
    OrvexSdkExtension::ShowRewardedVideo(PlatformSdk::Instance(), static_cast<Orvex::RewardedVideoScene>(scene),
                                         std::move(onSuccess), std::move(onFail));
  };
  ads.SetBanner = [](Korvane::BannerScene scene, bool want) {
    const auto s = static_cast<Orvex::BannerScene>(scene);
    if (want) OrvexSdkExtension::ShowBanner(PlatformSdk::Instance(), s);
    else OrvexSdkExtension::HideBanner(PlatformSdk::Instance(), s);
  };
  ads.SetNative = [](Korvane::NativeAdScene scene, bool want) {
    const auto s = static_cast<Orvex::NativeAdScene>(scene);
    if (want) return OrvexSdkExtension::ShowNative(PlatformSdk::Instance(), s);
    OrvexSdkExtension::HideNative(PlatformSdk::Instance(), s);
    return false;
  };
  ads.TryShowInter = [](Korvane::InterstitialScene scene) {
    OrvexSdkExtension::TryShowInter(PlatformSdk::Instance(), static_cast<Orvex::InterstitialScene>(scene), false, "");
  };
  // The result screens' record, toasts, review page and analytics.
  Korvane::ResultSdkServices& result = Korvane::ResultSdkServices::Current();
  result.StopRecord = [] { PlatformSdk::Instance()->StopRecord(); };
  result.CanShareRecord = [] { return PlatformSdk::Instance()->CanShareRecord(); };
  result.ShareRecord = [](const std::string& title, std::function<void()> onSuccess) {
    PlatformSdk::Instance()->ShareRecord(std::move(onSuccess), nullptr, nullptr, title, {});
  };
  result.ClearRecord = [] { PlatformSdk::Instance()->ClearRecord(); };
  result.ShowToast = [](const std::string& text, float seconds) { PlatformSdk::Instance()->ShowToast(text, false, seconds); };
  result.OpenReview = [] { PlatformSdk::Instance()->OpenReview(); };
  result.ReportEvent = [](const std::string& name, const std::vector<std::pair<std::string, std::string>>& params) {
    Orvex::KVItems items;
    for (const auto& [key, value] : params) items.Set(key, ScreenValue(key, value));
    ReportVocabularyEvent(name, items);
  };
  result.WinFailPanelOpen = [](bool win, bool hasPopup) {
    if (win) Orvex::AnalyticsHelper::ReportWinPanelOpen(hasPopup);
    else Orvex::AnalyticsHelper::ReportFailPanelOpen(hasPopup);
  };
  result.Report = [](const std::string& name, const std::vector<std::pair<std::string, std::string>>& params) {
    Orvex::ObjectArray pairs;
    for (const auto& [key, value] : params) {
      pairs.push_back(key);
      pairs.push_back(value);
    }
    ReportOwnKeys(name, pairs);
  };
  result.MotorSource = [](int32_t motor, int32_t reason, int32_t levelIndex) {
    Orvex::AnalyticsHelper::SetMotorSource(motor, static_cast<Orvex::MotorUnlockReason>(reason), levelIndex);
  };
  result.SetUserProperty = [](const std::string& key, const std::string& value) {
    Orvex::KVItems items;
    items.Set(key, value);
    PlatformSdk::Instance()->SetUserProperty(items);
  };
  result.TryShowInter = [](Korvane::InterstitialScene scene, const std::string& suffix) {
    OrvexSdkExtension::TryShowInter(PlatformSdk::Instance(), static_cast<Orvex::InterstitialScene>(scene), true, suffix);
  };
  result.GoogleChannel = [] {
    const Orvex::AppChannel channel = Orvex::AppConfig::CHANNEL();
    return channel == Orvex::AppChannel::Google || channel == Orvex::AppChannel::PavliGoogle;
  };
}

namespace {
// The in-level screens' and the network screen's reports go to the analytics helper: a scene
// and an action of the vocabulary as its members, anything else (the network screen's moments)
// through the reporting manager with keys of its own.
void ConnectScreenReports() {
  using Orvex::AnalyticsHelper;
  using Orvex::AnalyticsParam;
  using Orvex::UiEventSource;
  Korvane::ScreenReportServices& reports = Korvane::ScreenReportServices::Current();
  reports.UiAction = [](std::string_view scene, std::string_view action) {
    auto source = Halden::EnumParse<UiEventSource>(scene);
    auto param = Halden::EnumParse<AnalyticsParam>(action);
    if (source && param) return AnalyticsHelper::ReportUiAction(*source, *param);
    ReportOwnKeys("ue", {std::string("scene"), std::string(scene), std::string("ue_action"), std::string(action)});
  };
  reports.PanelOpen = [](std::string_view scene, std::string_view from) {
    auto source = Halden::EnumParse<UiEventSource>(scene);
    if (!source) return ReportOwnKeys("ue", {std::string("scene"), std::string(scene), std::string("ue_action"),
                                             std::string("open")});
    AnalyticsHelper::ReportPanelOpen(*source, from.empty() ? std::nullopt : std::optional<std::string>(from));
  };
  reports.GameUiAction = [](std::string_view action) {
    // The HUD's buttons show before the ride starts (and its level start report): the level
    // they belong to is the one entered, named as the level start names it.
    if (GameManager::HasInstance() && !GameManager::Instance()->LevelMusicId.empty()) {
      const std::string songId = GameManager::Instance()->LevelMusicId;
      AnalyticsHelper::GameUiLevelId = GameConfig::GetCurrentFinishTimes() + 1;
      AnalyticsHelper::GameUiSongId = songId;
      AnalyticsHelper::GameUiSongName = std::string(AnalyticsHelper::DefaultSongName);
      if (MusicCenter::HasInstance() && MusicCenter::Instance()->HasMusic(songId))
        AnalyticsHelper::GameUiSongName = MusicCenter::Instance()->GetMusicInfo(songId).musicName;
    }
    if (auto param = Halden::EnumParse<AnalyticsParam>(action)) return AnalyticsHelper::ReportGameUiAction(*param);
    ReportOwnKeys("ue", {std::string("scene"), std::string("game"), std::string("ue_action"), std::string(action)});
  };
  reports.NetworkError = [](std::string_view moment) {
    ReportOwnKeys("ue", {std::string("scene"), std::string("network_error"), std::string("ue_action"),
                         std::string(moment), std::string("level_id"), AnalyticsHelper::GameUiLevelId});
  };
  reports.OpenWifiSettings = [] { Orvex::PlatformSdk::Instance()->OpenWifiSettings(); };
}
}  // namespace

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

void ApplyGoogleAccountOption(const std::optional<std::string>& id) {
  if (!id) return;
  try {
    Orvex::DesktopAccount::SetForRun(*id);
  } catch (const std::invalid_argument& e) {
    throw UsageError("--google-account: " + std::string(e.what()));
  }
}

void StartPlatform() { Orvex::PlatformSdk::Instance()->Build(); }

void ConnectGameServices() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The build's channel comes from the build configuration; loading it first means a broken
    // one stops start-up here instead of leaving the game on another channel.
    Orvex::AppConfigAsset::Instance();
    DataServices::Current().BuildChannelSource = [] { return Orvex::AppConfig::CHANNEL(); };
    ConsoleHook::Current().Build = [] { CheatEngine::Instance()->Build(); };
    ModelStageHook::Current().Initialize = [](engine::SceneObject* stage) { UIModelCenter::Instance()->Initialize(stage); };
    DataServices::Current().AmazonAppSource = [] { return AppSettings::GetSettings().IsAmazonApp; };

    // The framework reaches the platform through the facade; the songs pause with the
    // platform's pause notices; a headless run shows each toast as a line.
    Halden::FrameworkServices::SetSdk(std::make_shared<Orvex::PlatformSdkService>());
    // The framework's connectivity reload sets the game's own flag, which the screens read.
    Halden::FrameworkServices::BindNetworkConnect([] { return GameConfig::NetworkConnect; },
                                                  [](bool connected) { GameConfig::NetworkConnect = connected; });
    ConnectScreenReports();
    // A settled level's save goes up to the channel's cloud archive.
    CloudSave::ListenForSettledLevels();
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
    // The level's camera rig puts the interface camera on its stack, as the main scene does.
    FollowCamera::UICameraSource() = []() -> engine::Camera* {
      if (!UIManager::HasInstance() || !UIManager::Instance().IsInitialized()) return nullptr;
      UICamera* camera = UIManager::Instance().GetUICamera();
      return camera ? camera->Camera() : nullptr;
    };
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
    level.SettleFail = [](const LostLevel& lost) { WinSettlement::SettleFail(lost); };
    level.RetryLevel = [](RetryFrom from) { GameLogic::RetryLevel(from); };

    // The level's start-up: the channel's offer settings, the motorbikes an offer may bring,
    // and the screens it opens when the interface has them.
    StartInServices& start = StartInServices::Current();
    start.ChannelSetting = [] { return ChannelSettingCache::Get(); };
    start.GiftMotors = [] { return StartIn::GetGiftMotors(); };
    start.ShowNpcTip = [](int key, float seconds) { ShowTipIfBuilt(key, seconds, {TutorialNoticeType::OnGameStart}); };
    // A level the result moved on to by itself finds the game screen still open: it is shown
    // afresh, so its show sequence (the start tip's pending start among it) runs for this level.
    start.OpenGamePanel = [] {
      if (const UIPanel* game = Built(PanelType::Game) ? UIManager::Instance().Panel(PanelType::Game) : nullptr;
          game && game->IsVisible())
        UIManager::Instance().ClosePanel(PanelType::Game);
      OpenIfBuilt(PanelType::Game);
    };
    start.OpenNewMotorDelivery = [](int32_t motorId) { OpenIfBuilt(PanelType::NewMotorDelivery, motorId); };
    // The start-up's questions to the level flow: a returning player's difficulty and offer,
    // the next song's clip loaded during the level, the loading view gone once it plays.
    start.IsReturningUser = [] { return GameLogic::IsReturningUser(); };
    start.PreloadSongClip = [](const std::string& musicId) { GameLogic::PreloadSongClip(musicId); };
    start.HideLoadingView = [] {
      if (LoadingView::IsShow()) LoadingView::Hide();
    };
    // The loop maps: the missing ones are fetched at each game-scene start, and a level asks
    // which saved map it may ride.
    start.AvailableMapIndex = [](int32_t loopSceneIndex) {
      MapManger& maps = *MapManger::Instance();
      maps.LoadMapBundle();
      return maps.IsHasMapData(loopSceneIndex);
    };

    // Analytics: the save, the level flow, the songs and the level's build steps report
    // through the analytics helpers and the facade.
    SaveServices::Current().AnalyticsSink = std::make_shared<SaveAnalytics>();
    FlowServices::Current().EventReporter = [](std::string_view name, const FlowServices::EventParameters& parameters) {
      Orvex::KVItems bag;
      for (const auto& [key, value] : parameters) bag.Set(key, value);
      // The flow names events of the vocabulary; a name outside it still goes out as given.
      if (const auto id = Halden::EnumParse<Orvex::AnalyticsEventId>(name))
        Orvex::AnalyticsHelper::ReportEvent(*id, bag);
      else
        Orvex::PlatformSdk::Instance()->DoEventMultiple(std::string(name), bag, Orvex::EventLevel::Level_10);
    };
    FlowServices::Current().UserPropertySink = [](const FlowServices::UserProperties& properties) {
      Orvex::KVItems bag;
      for (const auto& [key, value] : properties) bag.Set(key, value);
      Orvex::PlatformSdk::Instance()->SetUserProperty(bag);
    };
    SongServices::Current().UserPropertySink = [](int32_t property, const std::string& value) {
      Orvex::PlatformSdk::Instance()->SetUserProperty(
          Orvex::KVItems{{static_cast<Orvex::UserPropertyKey>(property), value}});
    };
    SongServices::Current().CdnReporter = [](const SongServices::CdnReport& report) {
      Orvex::AnalyticsHelper::ReportEvent(Orvex::AnalyticsEventId::cdn,
                                          {{Orvex::AnalyticsParam::cdn_name, report.MusicId},
                                           {Orvex::AnalyticsParam::cdn_action, report.Action},
                                           {Orvex::AnalyticsParam::cdn_time, report.Seconds},
                                           {Orvex::AnalyticsParam::has_network, report.Network}});
    };
    LevelServices::Current().AnalyticsSink = [](std::string_view key, std::string_view value) {
      if (key == WorldTexts::AnalyticsSkyBox) Orvex::AnalyticsHelper::SkyBox = std::string(value);
      if (key == WorldTexts::AnalyticsSceneStyle) Orvex::AnalyticsHelper::SceneStyle = std::string(value);
    };
    // The level start takes the values the layout and the boss rules left for it.
    LevelServices::Current().LevelStartReporter = [] {
      Orvex::AnalyticsHelper::HardFactor = LayoutReport::ObstacleFactor();
      const BossReportValues& boss = DataServices::BossReport();
      Orvex::AnalyticsHelper::BossAttackTime = boss.AttackInterval;
      Orvex::AnalyticsHelper::BossAppearTime = boss.AppearFraction;
      Orvex::AnalyticsHelper::BossDisappearTime = boss.DisappearFraction;
      Orvex::AnalyticsHelper::ReportLevelStart();
      Orvex::AnalyticsHelper::ReportLevelStartUserProperties();
    };
    LevelServices::Current().LevelResultReporter = [](const SongResultEventReportData& data) {
      Orvex::AnalyticsHelper::ReportLevelResult(data);
    };
    ConnectStartupSdk();
    ConnectUIAds();
    // The settings screen shows the build's version.
    UIServices::Current().AppVersion = [] { return Orvex::AppConfig::VERSION(); };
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

    // The pets pick up the obstacles the judge queued before they listened, and the
    // recommendation widget's video goes through the SDK's rewarded-video rules.
    PetServices& pets = PetServices::Current();
    pets.QueuedObstacles = [](const std::function<void(ToneObstaclePoolObject&)>& visit) {
      const ToneTrigger* judge = WorldCache::HasInstance() ? WorldCache::Instance()->ToneTrigger.get() : nullptr;
      if (judge) judge->VisitQueuedObstacles(visit);
    };
    pets.ShowRewardedVideo = [](RewardedVideoScene scene, std::function<void()> onSuccess, std::function<void()> onFail) {
      Orvex::OrvexSdkExtension::ShowRewardedVideo(Orvex::PlatformSdk::Instance(), static_cast<Orvex::RewardedVideoScene>(scene), std::move(onSuccess), std::move(onFail));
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

CoreResources StartedCoreResources() {
  CoreResources result;
  result.freshSave = SaveDataTool::CreatedNew();
  result.recovery = SaveDataTool::LastRecovery();
  result.saveFile = SaveDataConfig::SaveDataFilePath();
  result.validSongs = MusicCenter::Instance()->ValidMusic.size();
  return result;
}

void RegisterGameScenes(engine::Engine& eng) {
  // The main scene: its camera, the model stage of the screens and its bootstrap.
  if (const std::string main(SceneLoader::MainSceneAddress); !eng.HasScene(main))
    eng.RegisterScene(main, [](engine::Scene&) {
      engine::Engine& e = engine::Engine::Current();
      engine::SceneObject* camera = e.CreateObject("Main Camera");
      engine::SceneObject* stage = BuildHomeStage(engine::Paths::PackagedFolder());
      auto* start = e.CreateObject("MainStartIn")->Add<MainStartIn>();
      start->Camera = engine::Ref<engine::Camera>(camera->Add<engine::Camera>());
      start->ModelStage = engine::Ref<engine::SceneObject>(stage);
    });
  if (const std::string game(SceneLoader::GameSceneAddress); !eng.HasScene(game))
    eng.RegisterScene(game, [](engine::Scene&) {
      // A remote answer that came after the start-up moved on takes effect before this build.
      RemoteConfigCommand::ApplyPendingOverrides();
    });
}

bool StartGameData(const std::string& command, const std::string& what) {
  try {
    ConnectGameServices();
    StartPlatform();
    LoadCoreResources(engine::Paths::PackagedFolder(), GeneratedFolder());
  } catch (const std::exception& e) {
    std::cerr << "tonerun " << command << ": " << what << ": " << e.what() << "\n";
    return false;
  }
  return true;
}

}  // namespace tonerun_app
