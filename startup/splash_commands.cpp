#include "startup/splash_commands.h"

#include <cmath>
#include <string>
#include <vector>

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/services/ab_test.h"
#include "data/services/game_services.h"
#include "engine/assets/catalog.h"
#include "engine/io/log.h"
#include "framework/events/event_center.h"
#include "framework/extensions/time_extension.h"
#include "framework/prefs/local_settings.h"
#include "framework/prefs/player_prefs.h"
#include "framework/utils/date_time.h"
#include "gameplay/effects/sounds.h"
#include "gameplay/level/core_sources.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/world/load_core_sources_command.h"
#include "startup/loading_task.h"
#include "startup/splash.h"
#include "startup/startup_sdk.h"

namespace Korvane {

using Halden::IntPlayerPref;
using Halden::IntPrefKey;
using Halden::StringPlayerPref;
using Halden::StringPrefKey;

// --- SplashCommand ---------------------------------------------------------------------------

void SplashCommand::ShowStatus(int32_t key) {
  std::string text = LanguageManager::HasInstance() ? LanguageManager::Instance().GetValue(key) : std::to_string(key);
  if (_splash) _splash->SetText(text);
}

void SplashCommand::RetryLater() {
  ShowStatus(SplashTexts::StepFailedRetry);
  std::weak_ptr<LoadCommand> self = weak_from_this();
  _retry = Halden::TimerManager::Instance()->WaitFixedUpdateTimeToDo(kRetrySeconds, [self] {
    if (auto step = std::static_pointer_cast<SplashCommand>(self.lock()); step && step->IsPending()) step->OnExecute();
  });
}

// --- RemoteConfigCommand ---------------------------------------------------------------------

namespace {
bool ChannelHasRemoteConfig() {
  const AppChannel channel = DataServices::BuildChannel();
  return channel == AppChannel::Google || channel == AppChannel::PavliGoogle || channel == AppChannel::IOS_VOSK_Sea;
}
}  // namespace

void RemoteConfigCommand::OnExecute() {
  ShowStatus(SplashTexts::RemoteConfigStep);
  if (!ChannelHasRemoteConfig()) {
    NoticeComplete();
    return;
  }
  RequestFirebaseData();
}

void RemoteConfigCommand::RequestFirebaseData() {
  if (IntPlayerPref::Get(IntPrefKey::fire_base_version) <= kDiscardAtOrBelow &&
      StringPlayerPref::Has(StringPrefKey::firebaseData))
    StringPlayerPref::Delete(StringPrefKey::firebaseData, true);
  const std::string cached = StringPlayerPref::Get(StringPrefKey::firebaseData);
  if (!cached.empty() && cached != kEmptyAnswer) {
    if (cached.size() > kMaxTextBytes || !ApplyConfigJson(cached)) {
      // A cache that cannot be used is dropped; the start goes on with the current values.
      engine::Log::Warning("remote config: the cached configuration cannot be used; it is deleted");
      StringPlayerPref::Delete(StringPrefKey::firebaseData, true);
    } else {
      engine::Log::Info("remote config: applied the cached configuration");
    }
    // The game constants follow the holder on every start, the cached one too.
    ApplyOverrides();
    NoticeComplete();
    return;
  }
  // The answer or the fallback timer, whichever comes first, completes the step.
  auto waiting = std::make_shared<bool>(true);
  waiting_ = waiting;
  std::weak_ptr<LoadCommand> weak = weak_from_this();
  auto self = std::static_pointer_cast<RemoteConfigCommand>(shared_from_this());
  StartupSdk::Current().RemoteConfig(
      [self, waiting](const std::string& text) {
        self->OnRemoteConfig(text);
        if (*waiting) {
          *waiting = false;
          self->NoticeComplete();
        }
      },
      kSdkTimeOutSeconds);
  if (!*waiting) return;
  fallback_ = Halden::TimerManager::Instance()->WaitUpdateTimeToDo(kFallbackSeconds, [weak, waiting] {
    if (!*waiting) return;
    *waiting = false;
    engine::Log::Info("remote config: no answer yet; the start-up goes on");
    if (auto step = weak.lock()) step->NoticeComplete();
  });
}

void RemoteConfigCommand::OnRemoteConfig(const std::string& text) {
  ABTest& holder = ABTest::Instance();
  holder.FirebaseData = text;
  if (text.empty() || text == kEmptyAnswer) {
    engine::Log::Info("remote config: the answer is empty");
  } else if (text.size() > kMaxTextBytes) {
    engine::Log::Warning("remote config: the answer is ", text.size(), " bytes, too long to use");
  } else if (!ApplyConfigJson(text)) {
    engine::Log::Warning("remote config: the answer is not a JSON object; the current values stay");
  } else {
    StringPlayerPref::Set(StringPrefKey::firebaseData, text, true);
  }
  IntPlayerPref::Set(IntPrefKey::fire_base_version, kCacheVersion, true);
  StartupSdk::Current().UserProperty(holder.UserPropertyValues());
  // Before the queue moved on nothing is being built: the constants change now. A late answer
  // waits for the next level build, so one level never mixes two values.
  if (waiting_ && *waiting_) {
    ApplyOverrides();
  } else {
    pendingOverrides_ = true;
  }
}

bool RemoteConfigCommand::ApplyConfigJson(const std::string& text) {
  engine::Json document = engine::json::ParseOrDiscarded(text);
  if (document.is_discarded() || !document.is_object()) return false;
  const std::vector<std::string> refused = ABTest::Instance().ApplyRemoteConfig(document);
  for (const std::string& name : refused) engine::Log::Warning("remote config: ", name, " does not parse; its value stays");
  return true;
}

void RemoteConfigCommand::ApplyOverrides() {
  pendingOverrides_ = false;
  GameConfig::ApplyRemoteConfig(ABTest::Instance());
}

void RemoteConfigCommand::ApplyPendingOverrides() {
  if (pendingOverrides_) ApplyOverrides();
}

// --- SplashCoreSourcesCommand ----------------------------------------------------------------

void SplashCoreSourcesCommand::OnExecute() {
  ShowStatus(SplashTexts::CoreResourcesStep);
  if (AppCoreSources::IsLoaded() || FirstLevelCoreSources::IsLoaded()) {
    NoticeComplete();
    return;
  }
  const bool firstLevel = Halden::LocalSettings::IsTutorialLevel1Completed();
  engine::AssetCatalog* catalog = engine::AssetCatalog::CurrentOrNull();
  if (!catalog) {
    // No content catalogue (a bare test run): the tables, songs and save alone.
    Continue(firstLevel);
    return;
  }
  std::weak_ptr<LoadCommand> weak = weak_from_this();
  auto answer = [weak, firstLevel](bool succeeded, const std::string& error) {
    auto step = std::static_pointer_cast<SplashCoreSourcesCommand>(weak.lock());
    if (!step || !step->IsPending()) return;
    if (!succeeded) {
      step->NoticeFailure("the core resources cannot be loaded: " + error);
      return;
    }
    step->Continue(firstLevel);
  };
  if (firstLevel) {
    auto handle = FirstLevelCoreSources::LoadAsync(*catalog);
    handle.OnCompleted([handle, answer] { answer(handle.Succeeded(), handle.Error()); });
  } else {
    auto handle = AppCoreSources::LoadAsync(*catalog);
    handle.OnCompleted([handle, answer] { answer(handle.Succeeded(), handle.Error()); });
  }
}

void SplashCoreSourcesCommand::Continue(bool firstLevel) {
  try {
    // Tables, chart library, song catalogue and the save refreshed from its songs.
    LoadCoreSourcesCommand::LoadNow();
    const CoreSourcesBase* set = nullptr;
    if (firstLevel && FirstLevelCoreSources::IsLoaded()) set = &FirstLevelCoreSources::Instance();
    else if (!firstLevel && AppCoreSources::IsLoaded()) set = &AppCoreSources::Instance();
    if (set && set->SoundDatabase) Sounds::Instance()->Initialize(set->SoundDatabase);
    // The loading overlay, made once from its template.
    if (const engine::SceneObject* view = set ? set->LoadingView.Get() : nullptr) LoadingView::Create(*view);
    if (firstLevel) {
      GameConfig::IsFirstLoad = false;
      GameConfig::IsLoadResourceError = false;
      Halden::EventCenter::Instance()->Notice(Halden::EventID::LoadResourceSucceed);
    }
  } catch (const std::exception& e) {
    NoticeFailure(e.what());
    return;
  }
  BuildSaveData();
}

void SplashCoreSourcesCommand::BuildSaveData() {
  Halden::LocalSettings::EnsureInitialized();
  // The save's own day check, once per start: its daily reset follows the days of play.
  SaveData::TryUpgradeLoginToday(true);
  FreeUnlockSongs();
  UnlockAllRoles();
  NoticeComplete();
}

void SplashCoreSourcesCommand::FreeUnlockSongs() {
  if (!ABTest::HasInstance()) return;
  const float p = ABTest::Instance().rc_free_unlock_music_percent;
  if (!(p > 0.f)) return;
  const std::vector<MusicInfo>& songs = MusicCenter::Instance()->ValidMusic;
  const int64_t n = static_cast<int64_t>(songs.size());
  const float product = p * static_cast<float>(n);
  const int64_t c = product >= static_cast<float>(n) ? n : static_cast<int64_t>(std::trunc(product));
  if (c < 1 || n < 1) return;
  bool unlocked = false;
  for (int64_t i = 0; i < c; ++i) {
    const std::string& id = songs[static_cast<size_t>(i)].musicId;
    if (SaveData::HasMusicData(id) && !SaveData::FindMusicData(id).IsUnlock) {
      SaveData::UnlockSong(id, false);
      unlocked = true;
    }
  }
  if (unlocked) {
    engine::Log::Info("start-up: ", p * 100.f, " % of the songs free: the first ", c, " unlocked");
    SaveDataTool::Save();
  }
}

void SplashCoreSourcesCommand::UnlockAllRoles() {
  bool unlocked = false;
  for (const RoleDataV2& role : SaveData::GetRoles())
    if (!role.Unlocked) {
      SaveData::UnlockRole(role.RoleId, false);
      unlocked = true;
    }
  if (unlocked) SaveDataTool::Save();
}

// --- DailyLoginSdkInitCommand ----------------------------------------------------------------

void DailyLoginSdkInitCommand::CountLoginDay() {
  const Halden::DateTime today = Halden::DateTime::Now().Date();
  const std::string stamp = std::to_string(Halden::DateTimeExtension::ToTimeStamp(today));
  if (StringPlayerPref::Has(StringPrefKey::last_login_day) && StringPlayerPref::Get(StringPrefKey::last_login_day) == stamp)
    return;
  // The day and its count are written together, in one save.
  StringPlayerPref::Set(StringPrefKey::last_login_day, stamp, false);
  IntPlayerPref::Set(IntPrefKey::user_lifenum, IntPlayerPref::Get(IntPrefKey::user_lifenum) + 1, true);
}

void DailyLoginSdkInitCommand::OnExecute() {
  ShowStatus(SplashTexts::SignInStep);
  CountLoginDay();
  Guarded([](auto success, auto fail) { StartupSdk::Current().Init(std::move(success), std::move(fail)); },
          &DailyLoginSdkInitCommand::OnSdkInitialized);
}

void DailyLoginSdkInitCommand::OnSdkInitialized() {
  Guarded([](auto success, auto fail) { StartupSdk::Current().SignIn(std::move(success), std::move(fail)); },
          &DailyLoginSdkInitCommand::OnLoggedIn);
}

void DailyLoginSdkInitCommand::OnLoggedIn() {
  StartupSdk::Current().UserProperty(
      {{std::string(UserPropertyName(UserPropertyKey::user_life_num)), IntPlayerPref::Get(IntPrefKey::user_lifenum)}});
  NoticeComplete();
}

void DailyLoginSdkInitCommand::Guarded(const std::function<void(std::function<void()>, std::function<void()>)>& call,
                                       void (DailyLoginSdkInitCommand::*next)()) {
  // Each call is one attempt: its answers and its time-out race; a later attempt makes every
  // answer of the earlier ones void.
  const int attempt = ++*attempt_;
  auto counter = attempt_;
  std::weak_ptr<LoadCommand> weak = weak_from_this();
  auto settle = [weak, counter, attempt](bool succeeded, void (DailyLoginSdkInitCommand::*then)(), bool timedOut = false) {
    if (*counter != attempt) return;
    if (timedOut) engine::Log::Warning("start-up: the SDK did not answer in time");
    ++*counter;
    auto step = std::static_pointer_cast<DailyLoginSdkInitCommand>(weak.lock());
    if (!step || !step->IsPending()) return;
    if (succeeded) (step.get()->*then)();
    else step->RetryLater();
  };
  Halden::TimerManager::Instance()->WaitUpdateTimeToDo(kSdkAnswerSeconds, [settle, next] { settle(false, next, true); });
  call([settle, next] { settle(true, next); }, [settle, next] { settle(false, next); });
}

}  // namespace Korvane
