/*
 * Carries out the three steps of the start-up queue: remote configuration, core resources with the
 * save, and SDK sign-in. Each step shows its status on the splash and ends by noticing completion
 * or failure, which may happen in a later callback. Those callbacks mostly hold weak pointers and
 * test IsPending, so a late answer cannot finish a step twice. The configuration step fills the
 * shared ABTest holder and passes its values to GameConfig; the resources step later reads the
 * share of free songs from that holder.
 */
#include "startup/splash_commands.h"

#include <cmath>
#include <optional>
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
#include "engine/io/json.h"
#include "gameplay/level/core_sources.h"
#include "gameplay/road/road_spline_builder.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/world/load_core_sources_command.h"
#include "gameplay/world/startup_step_times.h"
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
  // Without a language manager the key itself is shown as a number, so the status line is never
  // left stale. The splash pointer may be null, in which case the step runs without a display.
  std::string text = LanguageManager::HasInstance() ? LanguageManager::Instance().GetValue(key) : std::to_string(key);
  if (_splash) _splash->SetText(text);
}

void SplashCommand::RetryLater() {
  ShowStatus(SplashTexts::StepFailedRetry);
  std::weak_ptr<LoadCommand> self = weak_from_this();
  // The timer holds the step weakly, so a waiting retry does not keep it alive, and a step that is
  // no longer pending is not run again. A retry calls OnExecute from the top, so whatever a step
  // does there must bear repeating.
  _retry = Halden::TimerManager::Instance()->WaitFixedUpdateTimeToDo(kRetrySeconds, [self] {
    if (auto step = std::static_pointer_cast<SplashCommand>(self.lock()); step && step->IsPending()) step->OnExecute();
  });
}

// --- RemoteConfigCommand ---------------------------------------------------------------------

namespace {
// This list is separate from the one in Splash::Start that skips the download: Tez is in that one
// but not here, so it starts without a download and without a remote configuration.
bool ChannelHasRemoteConfig() {
  const AppChannel channel = DataServices::BuildChannel();
  return channel == AppChannel::Google || channel == AppChannel::PavliGoogle || channel == AppChannel::IOS_VOSK_Sea;
}
}  // namespace

void RemoteConfigCommand::OnExecute() {
  const StartupStepTimes::Scope timed(StartupStep::RemoteConfig);
  ShowStatus(SplashTexts::RemoteConfigStep);
  // The other channels finish at once: no cache is read and no override is applied.
  if (!ChannelHasRemoteConfig()) {
    NoticeComplete();
    return;
  }
  RequestFirebaseData();
}

// There are two ways through. A usable cache completes the step immediately and is refreshed in
// the background; without a cache, the step waits for the answer or for the fallback timer.
void RemoteConfigCommand::RequestFirebaseData() {
  // A cache stored under an old version number is deleted before it is read. kCacheVersion must
  // therefore stay above kDiscardAtOrBelow, or every start would throw away what the last one
  // stored.
  if (IntPlayerPref::Get(IntPrefKey::fire_base_version) <= kDiscardAtOrBelow &&
      StringPlayerPref::Has(StringPrefKey::firebaseData))
    StringPlayerPref::Delete(StringPrefKey::firebaseData, true);
  const std::string cached = StringPlayerPref::Get(StringPrefKey::firebaseData);
  if (!cached.empty() && cached != kEmptyAnswer) {
    // The size is tested first, so a text that is too long is never parsed.
    if (cached.size() > kMaxTextBytes || !ApplyConfigJson(cached)) {
      // A cache that cannot be used is dropped; the start goes on with the current values.
      engine::Log::Warning("remote config: the cached configuration cannot be used; it is deleted");
      StringPlayerPref::Delete(StringPrefKey::firebaseData, true);
    } else {
      engine::Log::Info("remote config: applied the cached configuration");
    }
    // The game constants follow the holder on every start, the cached one too.
    ApplyOverrides();
    // Comes after the overrides, because completion lets the queue move on to steps that may read
    // them.
    NoticeComplete();
    // A cached answer is asked for again behind the start, so that no answer stays for good.
    RefreshCache();
    return;
  }
  // The answer or the fallback timer, whichever comes first, completes the step.
  auto waiting = std::make_shared<bool>(true);
  // The member shares this flag with the callbacks, which lets OnRemoteConfig tell an answer in
  // time from a late one.
  waiting_ = waiting;
  std::weak_ptr<LoadCommand> weak = weak_from_this();
  // The answer callback holds the step strongly, unlike the timer, so that an answer arriving
  // after the queue has moved on can still be stored.
  auto self = std::static_pointer_cast<RemoteConfigCommand>(shared_from_this());
  StartupSdk::Current().RemoteConfig(
      [self, waiting](const std::string& text) {
        // Must run while the flag is still true. If the flag were cleared first, an answer in time
        // would be treated as late and its overrides put off.
        self->OnRemoteConfig(text);
        if (*waiting) {
          *waiting = false;
          self->NoticeComplete();
        }
      },
      kSdkTimeOutSeconds);
  // The SDK may have answered inside the call above; the step is then complete and needs no timer.
  if (!*waiting) return;
  // Whichever side finds the flag true clears it and completes the step; the other then finds it
  // false. A late answer thus still goes through OnRemoteConfig but does not complete the step
  // again.
  fallback_ = Halden::TimerManager::Instance()->WaitUpdateTimeToDo(kFallbackSeconds, [weak, waiting] {
    if (!*waiting) return;
    *waiting = false;
    engine::Log::Info("remote config: no answer yet; the start-up goes on");
    if (auto step = weak.lock()) step->NoticeComplete();
  });
}

// Only a text that was applied is written to the cache. An empty, overlong or malformed answer
// leaves the holder's parsed values alone, though its raw text is kept in FirebaseData, and the
// version and user properties are updated in every case.
void RemoteConfigCommand::OnRemoteConfig(const std::string& text) {
  const StartupStepTimes::Scope timed(StartupStep::RemoteConfig);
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
    // Only a mark is set here; ApplyPendingOverrides does the work when it is called.
    pendingOverrides_ = true;
  }
}

bool RemoteConfigCommand::ApplyConfigJson(const std::string& text) {
  engine::Json document = engine::json::ParseOrDiscarded(text);
  // Valid JSON that is not an object, such as [1, 2], is refused as well, because the values are
  // looked up by name.
  if (document.is_discarded() || !document.is_object()) return false;
  // A field that does not parse is reported and skipped. The others still take effect and the
  // result is still true, so the caller treats the text as usable.
  const std::vector<std::string> refused = ABTest::Instance().ApplyRemoteConfig(document);
  for (const std::string& name : refused) engine::Log::Warning("remote config: ", name, " does not parse; its value stays");
  return true;
}

namespace {

// The largest road length per second of song the road builder takes for a song of ten minutes.
constexpr int32_t kMaxSpeedRate = static_cast<int32_t>(RoadSplineBuilder::MaxLength / 600.f);

// Logs before it resets, so that the warning shows the refused value and not its replacement.
template <typename T>
void Refuse(const char* name, T& field, T unset, const char* why) {
  engine::Log::Warning("remote config: ", name, " = ", field, " refused (", why, "); the game's own value stays");
  field = unset;
}

// Puts back, with a warning, the remote values the game cannot use: one bad answer must not
// make every level refuse to build.
void RefuseUnusable(ABTest& rc) {
  // The limit is the longest road divided by 600 seconds. If MaxLength were 30000, the limit would
  // be 50: a rate of 50 passes, while 51 goes back to -1, which LogApplied does not count as an
  // override.
  if (rc.rc_speed_rate > kMaxSpeedRate)
    Refuse("rc_speed_rate", rc.rc_speed_rate, -1, "the road of a long song would be longer than the road builder takes");
  // Counts: -1 means unset; any other negative is no count.
  const auto count = [](const char* name, int32_t& field) {
    // Thus -1 passes in silence, 0 passes as a real count, and -2 is put back to -1 with a
    // warning.
    if (field < -1) Refuse(name, field, -1, "a negative count");
  };
  count("rc_continue_light_tone_max_count", rc.rc_continue_light_tone_max_count);
  count("rc_settle_coin_factor", rc.rc_settle_coin_factor);
  count("rc_boss_hp", rc.rc_boss_hp);
  count("rc_boss_max_hp", rc.rc_boss_max_hp);
  count("rc_rate_us_popup_level", rc.rc_rate_us_popup_level);
  // This field falls back to 3 instead of -1, so it holds a positive number after this check: a
  // remote 0 becomes 3, and LogApplied then lists it as 3.
  if (rc.rc_boss_level_factor <= 0) Refuse("rc_boss_level_factor", rc.rc_boss_level_factor, 3, "not a level number");
  // Shares of the song: -1 means unset; anything else must lie within 0..1.
  const auto share = [](const char* name, float& field) {
    if (field == -1.f) return;
    // Written as a negated range test so that NaN is refused too: both comparisons are false for
    // it, and the negation makes the condition true.
    if (!(field >= 0.f && field <= 1.f)) Refuse(name, field, -1.f, "a share outside 0..1");
  };
  share("rc_boss_appear_normalized", rc.rc_boss_appear_normalized);
  share("rc_boss_appear_normalized_limit", rc.rc_boss_appear_normalized_limit);
  share("rc_boss_disappear_normalized", rc.rc_boss_disappear_normalized);
  share("rc_boss_disappear_normalized_limit", rc.rc_boss_disappear_normalized_limit);
}

// One line per override the game constants take.
void LogApplied(const ABTest& rc) {
  // The conditions below differ by field because zero does not mean the same everywhere: a boss HP
  // of 0 is listed as an override, while a coin factor of 0 is not.
  const auto applied = [](const char* name, auto value) { engine::Log::Info("remote config: override ", name, " = ", value); };
  if (rc.rc_light_tone_near_generate_ms_factor > 0)
    applied("rc_light_tone_near_generate_ms_factor", rc.rc_light_tone_near_generate_ms_factor);
  if (rc.rc_continue_light_tone_max_count > 0) applied("rc_continue_light_tone_max_count", rc.rc_continue_light_tone_max_count);
  if (rc.rc_speed_rate > 0) applied("rc_speed_rate", rc.rc_speed_rate);
  if (rc.rc_settle_coin_factor > 0) applied("rc_settle_coin_factor", rc.rc_settle_coin_factor);
  if (rc.rc_boss_level_factor > 0) applied("rc_boss_level_factor", rc.rc_boss_level_factor);
  if (rc.rc_boss_appear_normalized >= 0) applied("rc_boss_appear_normalized", rc.rc_boss_appear_normalized);
  if (rc.rc_boss_appear_normalized_factor >= 0) applied("rc_boss_appear_normalized_factor", rc.rc_boss_appear_normalized_factor);
  if (rc.rc_boss_appear_normalized_limit >= 0) applied("rc_boss_appear_normalized_limit", rc.rc_boss_appear_normalized_limit);
  if (rc.rc_boss_disappear_normalized >= 0) applied("rc_boss_disappear_normalized", rc.rc_boss_disappear_normalized);
  if (rc.rc_boss_disappear_normalized_factor >= 0)
    applied("rc_boss_disappear_normalized_factor", rc.rc_boss_disappear_normalized_factor);
  if (rc.rc_boss_disappear_normalized_limit >= 0) applied("rc_boss_disappear_normalized_limit", rc.rc_boss_disappear_normalized_limit);
  if (rc.rc_boss_hp >= 0) applied("rc_boss_hp", rc.rc_boss_hp);
  if (rc.rc_boss_hp_factor >= 0) applied("rc_boss_hp_factor", rc.rc_boss_hp_factor);
  if (rc.rc_boss_max_hp >= 0) applied("rc_boss_max_hp", rc.rc_boss_max_hp);
  if (rc.rc_close_scene_r5 != -1) applied("rc_close_scene_r5", rc.rc_close_scene_r5);
  if (rc.rc_google_open_rate_us == 1) applied("rc_google_open_rate_us", rc.rc_google_open_rate_us);
  if (rc.rc_rate_us_popup_level >= 1) applied("rc_rate_us_popup_level", rc.rc_rate_us_popup_level);
}

}  // namespace

// Works on the shared holder itself: unusable values are replaced there first, so that the log and
// GameConfig both see the corrected ones. Clearing the mark at the start means a pending late
// answer is applied once.
void RemoteConfigCommand::ApplyOverrides() {
  pendingOverrides_ = false;
  ABTest& rc = ABTest::Instance();
  RefuseUnusable(rc);
  LogApplied(rc);
  GameConfig::ApplyRemoteConfig(rc);
}

void RemoteConfigCommand::RefreshCache() {
  // The answer is only stored: this run goes on with the values it started with, the next
  // start reads the fresh ones.
  StartupSdk::Current().RemoteConfig(
      [](const std::string& text) {
        // An overlong answer is dropped here as well, since the next start would refuse it and
        // delete the cache.
        if (text.empty() || text.size() > kMaxTextBytes) return;  // no answer: the cache stays
        if (text == kEmptyAnswer) {
          // Nothing is configured any more: the next start runs on the game's own values.
          StringPlayerPref::Delete(StringPrefKey::firebaseData, true);
          engine::Log::Info("remote config: nothing is configured now; the cached configuration is deleted");
          return;
        }
        // Parsing with exceptions off turns malformed text into a discarded document, so nothing
        // is thrown into the SDK's callback. The document serves only as a check; the text itself
        // is stored.
        const engine::Json document = engine::Json::parse(text, nullptr, false);
        if (document.is_discarded() || !document.is_object()) {
          engine::Log::Warning("remote config: the fresh answer is not a JSON object; the cache stays");
          return;
        }
        StringPlayerPref::Set(StringPrefKey::firebaseData, text, true);
        // The version goes with the text, so that the next start does not take the fresh cache for
        // an old one and delete it.
        IntPlayerPref::Set(IntPrefKey::fire_base_version, kCacheVersion, true);
        engine::Log::Info("remote config: the cached configuration is refreshed for the next start");
      },
      kSdkTimeOutSeconds);
}

// Does nothing unless an answer came after the step had completed, so it can be called before
// every level build.
void RemoteConfigCommand::ApplyPendingOverrides() {
  if (pendingOverrides_) ApplyOverrides();
}

// --- SplashCoreSourcesCommand ----------------------------------------------------------------

void SplashCoreSourcesCommand::OnExecute() {
  const StartupStepTimes::Scope timed(StartupStep::CoreSets);
  ShowStatus(SplashTexts::CoreResourcesStep);
  // When a set is already in memory the step ends here, and the table, sound and save work of
  // Continue is not repeated.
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
  // Shared by both loads. It runs when the assets arrive, so it first checks that the step still
  // exists and is pending. A failure is final for this step: it is reported with its reason, not
  // retried.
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
    // The callback captures a copy of the handle, because the local one is gone when the load
    // completes later and the result is read from it.
    handle.OnCompleted([handle, answer] { answer(handle.Succeeded(), handle.Error()); });
  } else {
    auto handle = AppCoreSources::LoadAsync(*catalog);
    handle.OnCompleted([handle, answer] { answer(handle.Succeeded(), handle.Error()); });
  }
}

void SplashCoreSourcesCommand::Continue(bool firstLevel) {
  // Loading runs inside a completion callback, so a standard exception from the tables, songs or
  // sounds is caught and reported as a failure of the step.
  try {
    const CoreSourcesBase* set = nullptr;
    if (firstLevel && FirstLevelCoreSources::IsLoaded()) set = &FirstLevelCoreSources::Instance();
    else if (!firstLevel && AppCoreSources::IsLoaded()) set = &AppCoreSources::Instance();
    // Tables, chart library, song catalogue and the save refreshed from its songs: the songs and
    // charts are the loaded set's (its list for the build's channel), the clips the content's.
    std::optional<SongSources> sources;
    if (set && set->MusicJsonDatabase && set->MusicJsonDatabase->Size() > 0)
      if (std::string list = set->GetSongListJson(); !list.empty())
        sources = SongSources{"the song list of " + set->Name, std::move(list), set->MusicJsonDatabase};
    // With no loaded set, or one without songs or with an empty list, sources stays empty and null
    // is passed. Otherwise the pointer refers to a local that ends with this try block.
    LoadCoreSourcesCommand::LoadNow(sources ? &*sources : nullptr);
    if (set && set->SoundDatabase) {
      const StartupStepTimes::Scope timed(StartupStep::Sounds);
      Sounds::Instance()->Initialize(set->SoundDatabase);
    }
    // The loading overlay, made once from its template.
    if (const engine::SceneObject* view = set ? set->LoadingView.Get() : nullptr) {
      const StartupStepTimes::Scope timed(StartupStep::LoadingView);
      LoadingView::Create(*view);
    }
    if (firstLevel) {
      GameConfig::IsFirstLoad = false;
      GameConfig::IsLoadResourceError = false;
      // Sent after the tables, sounds and overlay are set up, so that listeners can use them.
      Halden::EventCenter::Instance()->Notice(Halden::EventID::LoadResourceSucceed);
    }
  } catch (const std::exception& e) {
    NoticeFailure(e.what());
    return;
  }
  // Comes last because the save work below reads the song catalogue loaded above.
  BuildSaveData();
}

void SplashCoreSourcesCommand::BuildSaveData() {
  const StartupStepTimes::Scope timed(StartupStep::Save);
  // The settings are initialised before anything here touches the save, and completion is noticed
  // only after both unlock passes, so the next step starts with the save up to date.
  Halden::LocalSettings::EnsureInitialized();
  // The save's own day check, once per start: its daily reset follows the days of play.
  SaveData::TryUpgradeLoginToday(true);
  FreeUnlockSongs();
  UnlockAllRoles();
  NoticeComplete();
}

// Unlocks a leading share of the valid songs, rounded down. With a share of 0.25 and 10 songs the
// product is 2.5, so the first 2 are unlocked; with 0.05 it is 0.5, which gives none.
void SplashCoreSourcesCommand::FreeUnlockSongs() {
  if (!ABTest::HasInstance()) return;
  const float p = ABTest::Instance().rc_free_unlock_music_percent;
  // The negated test stops at NaN as well as at zero and negative shares.
  if (!(p > 0.f)) return;
  const std::vector<MusicInfo>& songs = MusicCenter::Instance()->ValidMusic;
  const int64_t n = static_cast<int64_t>(songs.size());
  const float product = p * static_cast<float>(n);
  // A share of 1 or more is cut to the number of songs before the conversion, which keeps the loop
  // inside the list and a huge product out of the integer cast.
  const int64_t c = product >= static_cast<float>(n) ? n : static_cast<int64_t>(std::trunc(product));
  if (c < 1 || n < 1) return;
  bool unlocked = false;
  for (int64_t i = 0; i < c; ++i) {
    const std::string& id = songs[static_cast<size_t>(i)].musicId;
    // Songs without a save record are passed over, and those already unlocked are not counted as a
    // change, so a repeated start with the same share writes nothing.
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

// Runs on every start, so a locked role that appears in the save later is unlocked then. The save
// is written once, after the loop, and only if something changed.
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
  // The time of day is dropped, so all starts on one date give the same stamp.
  const Halden::DateTime today = Halden::DateTime::Now().Date();
  const std::string stamp = std::to_string(Halden::DateTimeExtension::ToTimeStamp(today));
  // This keeps the count right when RetryLater runs the step again on the same day. With a count
  // of 4, the first start of a new day makes it 5, and later starts or retries that day leave it
  // at 5.
  if (StringPlayerPref::Has(StringPrefKey::last_login_day) && StringPlayerPref::Get(StringPrefKey::last_login_day) == stamp)
    return;
  // The day and its count are written together, in one save.
  StringPlayerPref::Set(StringPrefKey::last_login_day, stamp, false);
  IntPlayerPref::Set(IntPrefKey::user_lifenum, IntPlayerPref::Get(IntPrefKey::user_lifenum) + 1, true);
}

// A chain of Init, SignIn and the final report, each stage started by the success of the one
// before. The day is counted first, so it counts even if the SDK never answers.
void DailyLoginSdkInitCommand::OnExecute() {
  const StartupStepTimes::Scope timed(StartupStep::SignIn);
  ShowStatus(SplashTexts::SignInStep);
  CountLoginDay();
  Guarded([](auto success, auto fail) { StartupSdk::Current().Init(std::move(success), std::move(fail)); },
          &DailyLoginSdkInitCommand::OnSdkInitialized);
}

void DailyLoginSdkInitCommand::OnSdkInitialized() {
  const StartupStepTimes::Scope timed(StartupStep::SignIn);
  // If signing in fails or times out, RetryLater goes back to OnExecute, so the next attempt
  // starts with Init again and not from here.
  Guarded([](auto success, auto fail) { StartupSdk::Current().SignIn(std::move(success), std::move(fail)); },
          &DailyLoginSdkInitCommand::OnLoggedIn);
}

void DailyLoginSdkInitCommand::OnLoggedIn() {
  const StartupStepTimes::Scope timed(StartupStep::SignIn);
  StartupSdk::Current().UserProperty(
      {{std::string(UserPropertyName(UserPropertyKey::user_life_num)), IntPlayerPref::Get(IntPrefKey::user_lifenum)}});
  NoticeComplete();
}

// Wraps one SDK call so that exactly one of success, failure and time-out takes effect: success
// goes on to next, the other two schedule a retry of the whole step.
void DailyLoginSdkInitCommand::Guarded(const std::function<void(std::function<void()>, std::function<void()>)>& call,
                                       void (DailyLoginSdkInitCommand::*next)()) {
  // Each call is one attempt: its answers and its time-out race; a later attempt makes every
  // answer of the earlier ones void.
  const int attempt = ++*attempt_;
  // The callbacks share ownership of the counter, so they can read it even after the step is
  // destroyed.
  auto counter = attempt_;
  std::weak_ptr<LoadCommand> weak = weak_from_this();
  auto settle = [weak, counter, attempt](bool succeeded, void (DailyLoginSdkInitCommand::*then)(), bool timedOut = false) {
    // Say the counter stood at 0, making this attempt 1. A success raises it to 2 and the next
    // stage makes itself attempt 3. When the first timer fires, it finds 3 instead of 1 and does
    // nothing, so it need not be cancelled.
    if (*counter != attempt) return;
    if (timedOut) engine::Log::Warning("start-up: the SDK did not answer in time");
    // Must come before the next stage is called: that stage takes its own number from this
    // counter, and raising it afterwards would void the new attempt.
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
