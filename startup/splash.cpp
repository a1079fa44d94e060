/*
 * Drives the start-up screen from its first frame to the notice that enters a level. Start
 * prepares the touch effect, the language data and the connectivity test, then either runs the
 * load queue at once or first downloads an asset group, whose success callback starts the same
 * queue. When the queue completes, control passes through the network gate to EnterGame, which
 * picks the tutorial or the recommended level. Delayed callbacks share the alive_ flag, so one
 * that fires after the screen is gone does nothing.
 */
#include "startup/splash.h"

#include <algorithm>

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/services/ab_test.h"
#include "data/services/device_facts.h"
#include "data/services/game_services.h"
#include "data/tables/table_helper.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "engine/render/render_settings.h"
#include "framework/events/event_center.h"
#include "framework/prefs/player_prefs.h"
#include "gameplay/actors/tutorial/tutorial_manager.h"
#include "gameplay/effects/ui_trail_particle.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/world/load_command.h"
#include "startup/console_hook.h"
#include "startup/splash_commands.h"
#include "startup/startup_sdk.h"
#include "ui/framework/ui_manager.h"

namespace Korvane {

using Halden::BoolPlayerPref;
using Halden::BoolPrefKey;
using Halden::EventCenter;
using Halden::EventID;
using Halden::TimerManager;

// The icon's position is a linear blend over CarRange, with the value held to 0..1 so that the
// icon stays on its track. With the default range, 0.25 gives -300 + 600 * 0.25 = -150.
void SplashProcessBar::SetValue(float value) {
  const float v = std::clamp(value, 0.f, 1.f);
  MotorX = CarRange.x + (CarRange.y - CarRange.x) * v;
  Fill = value;
}

// Timers and queue handlers hold their own copy of the alive_ pointer, so they can still read it
// after this object is destroyed. The downloader is shared and may live longer than its listener,
// so its events are cleared here too.
Splash::~Splash() {
  *alive_ = false;
  if (downloader) downloader->ClearAllEvent();
}

std::string Splash::Text(int32_t key) const {
  return LanguageManager::HasInstance() ? LanguageManager::Instance().GetValue(key) : std::to_string(key);
}

void Splash::SetText(const std::string& text) {
  TxtContent = text;
  TextChanged.Raise(text);
}

void Splash::SetProgress(const std::string& text, float value) {
  ProcessBar.SetValue(value);
  SetText(text);
}

// The action may capture a raw this, as the download retry does, so the flag must be tested before
// the action is called. An empty action shows the message and does nothing more.
void Splash::FailedRetry(std::function<void()> action) {
  SetText(Text(SplashTexts::StepFailedRetry));
  std::shared_ptr<bool> alive = alive_;
  TimerManager::Instance()->WaitUpdateTimeToDo(kRetrySeconds, [alive, action = std::move(action)] {
    if (*alive && action) action();
  });
}

void Splash::RestartDownload() {
  if (downloader) downloader->StartDownload();
}

void Splash::Start() {
  const StartupSdk& sdk = StartupSdk::Current();
  const int32_t network = sdk.NetworkType();
  if (BoolPlayerPref::Get(BoolPrefKey::is_new_user))
    sdk.UserData({{"network_type", network}});
  if (engine::Engine* eng = engine::Engine::CurrentOrNull()) {
    // The scene's touch effect; a scene that holds none gets one of its own.
    if (!ScreenClickVfx)
      ScreenClickVfx = engine::Ref<ScreenClickVFX>(eng->CreateObject("ScreenClickVfx")->Add<ScreenClickVFX>());
    if (!ScreenClickVfx->IsInitialized) {
      // Its burst, seen through the interface's camera.
      if (!ScreenClickVfx->Prefab) ScreenClickVfx->Prefab = engine::Ref<engine::SceneObject>(ScreenClickVFX::MakeBurstTemplate(*eng));
      if (!ScreenClickVfx->Camera && UIManager::HasInstance())
        if (UICamera* camera = UIManager::Instance().GetUICamera()) ScreenClickVfx->Camera = engine::Ref<engine::Camera>(camera->Camera());
      ScreenClickVfx->Initialize();
    }
    GameManager::AppStartLoadingTime = static_cast<float>(eng->Time().RealtimeSinceStartup());
  }
  sdk.Event("first_frame", {{"frame", 1}, {"has_network", network != kNetworkTypeNo}});
  HealthTipsVisible = sdk.GameCounsel();
  EventCenter::Instance()->Build();
  if (LanguageManager::HasInstance()) LanguageManager::Instance().Build();
  NetworkErrorShown = false;
  // Asked this early so that a slow answer can arrive while the downloads and the queue run; the
  // gate reads the result only at the end.
  ReloadNetworkConnect();
  // A low-memory device draws at a lower resolution from the first frame.
  if (GameConfig::IsLowDevice())
    if (engine::Engine* eng = engine::Engine::CurrentOrNull()) {
      engine::RenderPipelineSettings& pipeline = engine::RenderPipelineSettings::Of(*eng);
      if (pipeline.SetRenderScale(kLowDeviceRenderScale)) pipeline.Apply();
    }
  const AppChannel channel = DataServices::BuildChannel();
  // These channels go straight to the queue and never create a downloader, which is why the other
  // methods test that pointer before using it.
  if (channel == AppChannel::Tez || channel == AppChannel::Google || channel == AppChannel::PavliGoogle) {
    ProcessBar.Visible = false;
    StartLoadQueue();
    return;
  }
  ProcessBar.Visible = true;
  SetProgress(Text(SplashTexts::DownloadAboutToBegin), 0.f);
  downloader = AADownloader::CreateInstance({std::string(kStartupGroupKey)}, engine::MergeMode::Union);
  // Subscribed before the download starts, so that no callback is missed, the first one included.
  downloader->SubscribeListener(*this);
  downloader->StartDownload();
}

void Splash::OnAADownloaderStart() { SetProgress(Text(SplashTexts::DownloadStarted), 0.f); }

// Progress arrives as a share of 1: the bar takes it as it is, while the text gets it times 100,
// so 0.5 is shown as 50.
void Splash::OnAADownloading(float progress) {
  const std::string text = LanguageManager::HasInstance()
                               ? LanguageManager::Instance().GetValueToFormat(
                                     SplashTexts::Downloading,
                                     {downloader ? downloader->DisplayDownloadSize() : std::string(),
                                      DownloadNumber(static_cast<double>(progress) * 100.0)})
                               : std::to_string(SplashTexts::Downloading);
  SetProgress(text, progress);
}

void Splash::OnAADownloadeSuccess() {
  SetProgress(Text(SplashTexts::DownloadFinished), 1.f);
  StartLoadQueue();
}

// Every error type is handled alike: the same downloader starts again after kRetrySeconds, with no
// limit on the number of attempts.
void Splash::OnAADownloaderError(AADownloaderErrorType) {
  FailedRetry([this] { RestartDownload(); });
}

void Splash::StartLoadQueue() {
  queue_ = std::make_shared<LoadCommandQueue>();
  // The order matters: the core resources step reads a remote value when it unlocks songs, so the
  // configuration has to be settled before it.
  queue_->Add(std::make_shared<RemoteConfigCommand>(this));
  queue_->Add(std::make_shared<SplashCoreSourcesCommand>(this));
  queue_->Add(std::make_shared<DailyLoginSdkInitCommand>(this));
  std::shared_ptr<bool> alive = alive_;
  // Both handlers capture a raw this and therefore test the flag first. The failure handler is set
  // before Execute because a step can fail while Execute is still running.
  queue_->SetFailureHandler([this, alive](const std::string& reason) {
    if (!*alive) return;
    engine::Log::Error("start-up: ", reason);
    Failure = reason;
  });
  queue_->Execute([this, alive] {
    if (*alive) OnLoadQueueComplete();
  });
}

void Splash::OnLoadQueueComplete() {
  const StartupSdk& sdk = StartupSdk::Current();
  sdk.AskAdsReady();
  ABTest::Instance();
  if (engine::Engine::CurrentOrNull()) ConsoleHook::Current().BuildConsole();
  const std::string country = MusicCenter::HasInstance() ? MusicCenter::Instance()->CountryCode : std::string();
  engine::Log::Info("start-up: country ", country);
  sdk.UserProperty({{std::string(UserPropertyName(UserPropertyKey::google_country_code)), country}});
  CheckNetworkAndEnter();
}

void Splash::CheckNetworkAndEnter() {
  // The gate opens when connectivity is confirmed or when the remote check time still has its
  // default value. Otherwise only the overlay is raised, and RetryNetwork is the way back here.
  if (SkipNetworkConnect || ABTest::Instance().rc_network_check_time == ABTestTexts::NetworkCheckDefault) {
    NetworkErrorShown = false;
    Ready = true;
    if (!StopBeforeEntry) EnterGame();
    return;
  }
  NetworkErrorShown = true;
}

void Splash::RetryNetwork() {
  NetworkErrorShown = false;
  ReloadNetworkConnect();
  std::shared_ptr<bool> alive = alive_;
  // The second gives the time request sent by ReloadNetworkConnect a chance to answer. If the flag
  // is still unset by then, the gate shows the overlay again.
  TimerManager::Instance()->WaitUpdateTimeToDo(1.f, [this, alive] {
    if (*alive) CheckNetworkAndEnter();
  });
}

void Splash::ReloadNetworkConnect() {
  const StartupSdk& sdk = StartupSdk::Current();
  if (sdk.Reachable()) {
    SkipNetworkConnect = true;
    GameConfig::NetworkConnect = true;
    return;
  }
  // The answer sets only static flags and captures nothing, so it may arrive after this screen is
  // gone. A failed request changes nothing.
  sdk.NetworkTime(
      [](int64_t) {
        SkipNetworkConnect = true;
        GameConfig::NetworkConnect = true;
      },
      {});
}

// The remote song wins if the country is in the remote list and the song is not -1; otherwise the
// country's own binding is used. The result must exist in the tutorial table. A remote id of 900
// without a row there leads to the default level, and the country's binding is not tried.
int32_t Splash::ChooseTutorialLevel(const std::string& country) {
  const ABTest& remote = ABTest::Instance();
  int32_t id = -1;
  if (MusicCenter::IsCountryOf(remote.rc_country, country) && remote.rc_new_play_song != -1) {
    id = remote.rc_new_play_song;
  } else {
    const CountryBinding* binding = nullptr;
    if (GameConfig::TryGetCountryBinding(country, binding) && binding) id = binding->TutLevelId;
    StartupSdk::Current().UserProperty({{std::string(UserPropertyName(UserPropertyKey::rc_country)), "local_" + country}});
  }
  namespace TableColumns = Halden::Excel2Json::Export::TableColumns;
  const auto& tables = Halden::Excel2Json::Export::TableHelper::AllTables();
  if (id == -1 || !tables.TutorialLevel.Has(TableColumns::Id, id)) {
    engine::Log::Info("start-up: tutorial level ", id, " (remote ", remote.rc_new_play_song, ") is none; level ",
                      GameConfig::TutDefaultLevelId, " instead");
    id = GameConfig::TutDefaultLevelId;
  }
  return id;
}

void Splash::EnterGame() {
  const StartupSdk& sdk = StartupSdk::Current();
  sdk.UserProperty({{std::string(UserPropertyName(UserPropertyKey::device_memory)), DeviceFacts::GetSystemMemorySizeMb()}});
  const std::string country = MusicCenter::HasInstance() ? MusicCenter::Instance()->CountryCode : std::string();
  if (TutorialManager::NeedTutorial()) {
    SetText(Text(SplashTexts::EnteringTutorial));
    const int32_t id = ChooseTutorialLevel(country);
    sdk.UserProperty({{std::string(UserPropertyName(UserPropertyKey::is_new_user)), 1}});
    BoolPlayerPref::Set(BoolPrefKey::is_new_user, true, true);
    // Set before the notice, so that a handler running inside it already sees which level was
    // chosen.
    Entered = id;
    EventCenter::Instance()->Notice(EventID::EntryTutorialLevel, id);
    return;
  }
  sdk.UserProperty({{std::string(UserPropertyName(UserPropertyKey::is_new_user)), 0}});
  BoolPlayerPref::Set(BoolPrefKey::is_new_user, false, true);
  SetText(Text(SplashTexts::EnteringRecommended));
  Entered = -1;
  // Holds a copy of RecommendFallback rather than this, so it still works if the screen is
  // destroyed before the recommended level fails.
  std::function<void()> fallback = [fallback = RecommendFallback] {
    StartupSdk::Current().Event("entry_recommend_fail", {{"frame", 1}});
    if (fallback) fallback();
  };
  EventCenter::Instance()->Notice(EventID::EntryTSplashRecommendLevel, fallback);
}

}  // namespace Korvane
