// The start-up: the remote-configuration step, the core step's free unlocks, the daily count
// and the SDK's sign-in with its retries, the tutorial choice, and the two downloaders.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/save/save_storage.h"
#include "data/services/ab_test.h"
#include "data/services/game_services.h"
#include "data/tables/table_helper.h"
#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/settings/settings.h"
#include "framework/events/event_center.h"
#include "framework/prefs/player_prefs.h"
#include "framework/utils/time_zone.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/world/load_core_sources_command.h"
#include "startup/aa_downloader.h"
#include "startup/download_task.h"
#include "startup/splash.h"
#include "startup/splash_commands.h"
#include "startup/startup_sdk.h"

namespace {

namespace fs = std::filesystem;
using namespace Korvane;
using Halden::IntPlayerPref;
using Halden::IntPrefKey;
using Halden::StringPlayerPref;
using Halden::StringPrefKey;

// Each engine step is this long, so timing checks keep about a frame of room on either side of a
// limit: 2.9 s and 3.1 s for a 3 s one.
constexpr double kFrame = 0.1;

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter does the
    // same for tests within one process.
    root_ = fs::temp_directory_path() / ("tonerun-startup-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root_);
    fs::create_directories(root_);
    engine::Paths::SetPersistentFolder(root_);
    engine::Paths::SetPackagedFolder(TONERUN_CONTENT_DIR);
    Reset();
  }
  void TearDown() override {
    Reset();
    Halden::SystemTime::Reset();
    fs::remove_all(root_);
  }
  // The settings, hooks, constants and loaded marks here are process-wide and outlive a fixture,
  // so they are put back both before and after a test. Tests that loop over cases also call it
  // between rounds, and must then set their channel and SDK hooks again.
  void Reset() {
    engine::Settings::ResetStored();
    StartupSdk::Current() = {};
    DataServices::Current() = {};
    GameConfig::RestoreStartValues();
    ABTest::ClearInstance();
    Splash::SkipNetworkConnect = false;
    SaveDataTool::DataSetNull();
    LoadCoreSourcesCommand::ResetLoaded();
    LoadCoreSourcesCommand::SetSongContent(std::nullopt);
  }
  void OnChannel(AppChannel channel) {
    DataServices::Current().BuildChannelSource = [channel] { return channel; };
  }
  // Runs the step; true once it completed.
  bool Run(const std::shared_ptr<LoadCommand>& step) {
    step_ = step;  // held as the queue holds its running step
    // The flag is on the heap and shared with the callback, because a step may complete many
    // frames after Run has returned. A later Run gets a new flag, so a late completion of an
    // earlier step cannot mark the new one as done.
    auto done = std::make_shared<bool>(false);
    step->Execute([done] { *done = true; });
    done_ = done;
    return *done;
  }
  // Steps frames of game time (timers and fixed steps) until `seconds` have passed.
  void Advance(double seconds) {
    // The small tolerance absorbs the rounding of repeatedly adding 0.1. Without it a sum that
    // lands just under the target would run one frame too many; Advance(0.5) is meant to be
    // exactly five steps.
    for (double t = 0; t < seconds - 1e-9; t += kFrame) eng.Step(kFrame);
  }
  bool Done() const { return done_ && *done_; }

  // Declared first and so destroyed last: the step held below, and the members of derived fixtures
  // such as a Splash or a catalog, go while the engine still exists.
  engine::Engine eng;
  fs::path root_;
  std::shared_ptr<bool> done_;
  std::shared_ptr<LoadCommand> step_;
};

// --- The remote configuration ----------------------------------------------------------------

class RemoteConfigTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    ScriptSdk();
  }
  // Kept apart from SetUp because Reset empties the SDK hooks; a test that calls Reset halfway has
  // to script them again.
  void ScriptSdk() {
    OnChannel(AppChannel::Google);
    // The fake only records the request and keeps the callback. Nothing is answered until the test
    // calls AnswerAfter, which lets it choose an answer in time, a late one or none.
    StartupSdk::Current().RequestRemoteConfig = [this](std::function<void(const std::string&)> complete, float timeOut) {
      ++requests;
      requestedTimeOut = timeOut;
      answer_ = std::move(complete);
    };
    StartupSdk::Current().SetUserProperty = [this](const UserProperties& p) { reported.push_back(p); };
  }
  // The SDK answers `text` `seconds` after the request (frames stepped meanwhile).
  void AnswerAfter(double seconds, const std::string& text) {
    Advance(seconds);
    // A fatal assertion leaves only this helper, not the calling test, but it does prevent the
    // call of an empty function below.
    ASSERT_TRUE(answer_) << "no request was made";
    // Moved out before it is called, so a request made from inside the callback could store its
    // own callback without overwriting the one that is running.
    auto answer = std::move(answer_);
    answer(text);
  }
  // Searches the latest report only. Null means either that nothing was reported or that the key
  // is absent; otherwise the pointer leads into the stored report and is good until that is
  // cleared.
  const engine::Json* Reported(const std::string& key) const {
    if (reported.empty()) return nullptr;
    for (const UserProperty& p : reported.back())
      if (p.key == key) return &p.value;
    return nullptr;
  }

  int requests = 0;
  float requestedTimeOut = 0.f;
  std::vector<UserProperties> reported;
  std::function<void(const std::string&)> answer_;
};

// The numbers arrive as JSON strings, so applying them includes a conversion from text: "90" has
// to become the integer 90.
constexpr const char* kAnswer = R"({"rc_speed_rate":"90","rc_free_unlock_music_percent":"0.25","rc_country":"US"})";

TEST_F(RemoteConfigTest, AnAnswerWithinThreeSecondsIsStoredAppliedReportedAndOverridden) {
  Run(std::make_shared<RemoteConfigCommand>(nullptr));
  EXPECT_EQ(requests, 1);
  // The SDK is given 8 s although the step itself waits only 3 s, which is why an answer can still
  // come in after the queue has moved on.
  EXPECT_FLOAT_EQ(requestedTimeOut, 8.f);
  EXPECT_FALSE(Done());
  AnswerAfter(1.0, kAnswer);
  EXPECT_TRUE(Done());
  EXPECT_EQ(StringPlayerPref::Get(StringPrefKey::firebaseData), kAnswer);
  // The mark is stored next to the text. A later start accepts the cache with this mark and
  // discards it with a lower one.
  EXPECT_EQ(IntPlayerPref::Get(IntPrefKey::fire_base_version), 137300);
  EXPECT_EQ(ABTest::Instance().FirebaseData, kAnswer);
  EXPECT_EQ(ABTest::Instance().rc_speed_rate, 90);
  EXPECT_EQ(GameConfig::SpeedRate, 90);
  ASSERT_NE(Reported("rc_free_unlock_music_percent"), nullptr);
  // This share is reported as a percentage: 0.25 in the answer goes out as 25. The revival value
  // was not in the answer, so its default 0.7 is what gets reported.
  EXPECT_NEAR(Reported("rc_free_unlock_music_percent")->get<double>(), 25.0, 1e-4);
  EXPECT_NEAR(Reported("rc_revival_percent")->get<double>(), 0.7, 1e-6);  // not scaled
  EXPECT_EQ(Reported("rc_country")->get<std::string>(), "US");
  // The fallback timer firing later does not complete the step a second time.
  Advance(4.0);
}

// The cache completes the step at once; behind it the configuration is asked for again, and
// the answer is only stored, for the next start (this one keeps the values it started with).
TEST_F(RemoteConfigTest, TheCacheOfAnEarlierStartAppliesAtOnceAndIsRefreshedForTheNextStart) {
  StringPlayerPref::Set(StringPrefKey::firebaseData, kAnswer, true);
  IntPlayerPref::Set(IntPrefKey::fire_base_version, 137300, true);
  // True straight from Run, while the request counted below is still unanswered: completion came
  // from the cache and did not wait for the SDK.
  EXPECT_TRUE(Run(std::make_shared<RemoteConfigCommand>(nullptr)));
  EXPECT_EQ(requests, 1);
  // A start from the cache sends no user properties at this point, unlike a start that waits for
  // its answer.
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(ABTest::Instance().rc_speed_rate, 90);
  EXPECT_EQ(GameConfig::SpeedRate, 90);  // the constants follow the cache on every start
  const std::string fresh = R"({"rc_speed_rate":"80"})";
  AnswerAfter(1.0, fresh);
  EXPECT_EQ(StringPlayerPref::Get(StringPrefKey::firebaseData), fresh);
  EXPECT_EQ(ABTest::Instance().rc_speed_rate, 90) << "not this start";
  EXPECT_EQ(GameConfig::SpeedRate, 90);
}

// What the answer behind a cached start does to the cache: no answer and a broken one leave
// it, "{}" (nothing configured) deletes it.
TEST_F(RemoteConfigTest, TheRefreshKeepsTheCacheWithoutAUsableAnswerAndDropsItWhenNothingIsConfigured) {
  const struct {
    const char* answer;
    bool kept;
  } cases[] = {{"", true}, {"[1, 2]", true}, {"{\"rc_speed", true}, {"{}", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // Text and mark are written again for each round, so a case does not depend on what the
    // previous answer left behind. The step then starts from a valid cache and only the refresh
    // differs.
    StringPlayerPref::Set(StringPrefKey::firebaseData, kAnswer, true);
    IntPlayerPref::Set(IntPrefKey::fire_base_version, 137300, true);
    ASSERT_TRUE(Run(std::make_shared<RemoteConfigCommand>(nullptr)));
    AnswerAfter(0.5, c.answer);
    EXPECT_EQ(StringPlayerPref::Has(StringPrefKey::firebaseData), c.kept);
    if (c.kept) {
      // Being present is not enough: the old text must be unchanged, since a broken answer written
      // over it would also count as present.
      EXPECT_EQ(StringPlayerPref::Get(StringPrefKey::firebaseData), kAnswer);
    }
  }
}

// Values the game cannot use are refused (put back to unset, so the game's own value stays),
// with a warning naming them; the usable ones beside them are taken. One cached speed rate the
// road builder would refuse must not make every level fail to build.
TEST_F(RemoteConfigTest, ValuesTheGameCannotUseAreRefusedAndTheGamesOwnValuesStay) {
  // The expected values are read before the step runs, so the test compares with whatever the
  // game's constants are and need not repeat their numbers.
  const int32_t speed = GameConfig::SpeedRate;
  const float appear = GameConfig::BossAppearNormalized;
  const int32_t bossHp = GameConfig::BossHp;
  auto log = std::make_shared<engine::CaptureSink>();
  engine::Log::SetSink(log);
  // One cache mixes three values out of range with two good ones, to show that refusal works value
  // by value and does not throw away the whole configuration.
  StringPlayerPref::Set(StringPrefKey::firebaseData,
                        R"({"rc_speed_rate":"100000000","rc_boss_appear_normalized":"1.5","rc_boss_hp":"-20",)"
                        R"("rc_boss_disappear_normalized":"0.9","rc_settle_coin_factor":"4"})",
                        true);
  IntPlayerPref::Set(IntPrefKey::fire_base_version, 137300, true);
  EXPECT_TRUE(Run(std::make_shared<RemoteConfigCommand>(nullptr)));
  // The sink is taken out as soon as the step has run. The shared pointer held here keeps the
  // captured lines readable for the checks at the end.
  engine::Log::SetSink(nullptr);
  EXPECT_EQ(GameConfig::SpeedRate, speed);
  // The holder is back at -1, its unset value, so later readers of it do not meet the refused
  // number either.
  EXPECT_EQ(ABTest::Instance().rc_speed_rate, -1);
  EXPECT_FLOAT_EQ(GameConfig::BossAppearNormalized, appear);
  EXPECT_EQ(GameConfig::BossHp, bossHp);
  EXPECT_FLOAT_EQ(GameConfig::BossDisappearNormalized, 0.9f);
  EXPECT_EQ(GameConfig::SettleCoinFactor, 4);
  for (const char* name : {"rc_speed_rate = 100000000 refused", "rc_boss_appear_normalized = 1.5 refused",
                           "rc_boss_hp = -20 refused"})
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, name)) << name;
}

TEST_F(RemoteConfigTest, AnOldVersionMarkDiscardsTheCacheAndAsksAgain) {
  StringPlayerPref::Set(StringPrefKey::firebaseData, kAnswer, true);
  // One below the current mark is enough to make the cache stale, even though its text is
  // perfectly readable.
  IntPlayerPref::Set(IntPrefKey::fire_base_version, 137299, true);
  // With the cache gone the step has nothing to complete from, so it waits for the SDK as a first
  // start does.
  EXPECT_FALSE(Run(std::make_shared<RemoteConfigCommand>(nullptr)));
  EXPECT_EQ(requests, 1);
  EXPECT_FALSE(StringPlayerPref::Has(StringPrefKey::firebaseData));
  EXPECT_EQ(ABTest::Instance().rc_speed_rate, -1);
}

TEST_F(RemoteConfigTest, ALateAnswerIsStoredAtOnceButReachesTheConstantsOnlyAtTheNextSafePoint) {
  Run(std::make_shared<RemoteConfigCommand>(nullptr));
  // The two steps straddle the 3 s limit: at 2.9 s the step is still waiting, at 3.1 s it has
  // completed without an answer. The answer then comes at about 5.1 s.
  Advance(2.9);
  EXPECT_FALSE(Done());
  Advance(0.2);
  EXPECT_TRUE(Done()) << "the queue goes on after 3 s";
  AnswerAfter(2.0, kAnswer);
  EXPECT_EQ(StringPlayerPref::Get(StringPrefKey::firebaseData), kAnswer);
  // A late answer is taken in two stages. The holder and the stored text get it immediately, while
  // the game constants keep 70 until the pending overrides are applied.
  EXPECT_EQ(ABTest::Instance().rc_speed_rate, 90);
  EXPECT_FALSE(reported.empty());
  EXPECT_EQ(GameConfig::SpeedRate, 70) << "a level may be building now";
  EXPECT_TRUE(RemoteConfigCommand::HasPendingOverrides());
  // Applying also clears the pending state, so the same answer is not left waiting for another
  // safe point.
  RemoteConfigCommand::ApplyPendingOverrides();
  EXPECT_EQ(GameConfig::SpeedRate, 90);
  EXPECT_FALSE(RemoteConfigCommand::HasPendingOverrides());
}

TEST_F(RemoteConfigTest, EmptyAndMalformedAnswersCompleteWithTheCurrentValues) {
  for (const std::string text : {"", "{}", "{\"rc_speed_rate\": ", "[1, 2]", "not json"}) {
    SCOPED_TRACE(text);
    // Every text needs a start without a cache and with fresh constants. Reset also removes the
    // SDK hooks and the channel, hence the new scripting right after it.
    Reset();
    ScriptSdk();
    reported.clear();
    Run(std::make_shared<RemoteConfigCommand>(nullptr));
    // Answered well inside the 3 s limit, so the completion checked below comes from the unusable
    // answer and not from the fallback timer.
    AnswerAfter(0.5, text);
    EXPECT_TRUE(Done());
    EXPECT_FALSE(StringPlayerPref::Has(StringPrefKey::firebaseData));
    // The mark is written even when no text is stored; a mark alone therefore does not mean that
    // there is a cache.
    EXPECT_EQ(IntPlayerPref::Get(IntPrefKey::fire_base_version), 137300);
    EXPECT_EQ(ABTest::Instance().rc_speed_rate, -1);
    EXPECT_FALSE(reported.empty()) << "the properties go out with the current values";
    EXPECT_EQ(GameConfig::SpeedRate, 70);
  }
}

TEST_F(RemoteConfigTest, AMalformedCacheIsDeletedAndTheStepCompletes) {
  // The last text is valid JSON, but 300 KiB of spaces stand in front of its two characters. It is
  // dropped just like the two malformed ones.
  for (const std::string& text : std::vector<std::string>{"{\"rc_speed_rate\": ", "[1]", std::string(300 * 1024, ' ') + "{}"}) {
    Reset();
    // Only the channel is set after Reset, so no request function exists here. The step has to
    // complete without one once the bad cache is deleted.
    OnChannel(AppChannel::Google);
    StringPlayerPref::Set(StringPrefKey::firebaseData, text, true);
    IntPlayerPref::Set(IntPrefKey::fire_base_version, 137300, true);
    EXPECT_TRUE(Run(std::make_shared<RemoteConfigCommand>(nullptr)));
    EXPECT_FALSE(StringPlayerPref::Has(StringPrefKey::firebaseData));
    EXPECT_EQ(ABTest::Instance().rc_speed_rate, -1);
  }
}

TEST_F(RemoteConfigTest, OtherChannelsCompleteAtOnceWithoutTheHolder) {
  for (AppChannel channel : {AppChannel::Tez, AppChannel::IOSOverseas, AppChannel::WeChat}) {
    OnChannel(channel);
    EXPECT_TRUE(Run(std::make_shared<RemoteConfigCommand>(nullptr)));
    EXPECT_EQ(requests, 0);
    // HasInstance is asked because Instance would create the holder and so hide whether the step
    // had touched it.
    EXPECT_FALSE(ABTest::HasInstance());
  }
  // This channel does use the remote configuration. The count was still 0 after the loop, so the 1
  // below belongs to this run alone.
  OnChannel(AppChannel::IOS_VOSK_Sea);
  Run(std::make_shared<RemoteConfigCommand>(nullptr));
  EXPECT_EQ(requests, 1);
}

TEST_F(RemoteConfigTest, AValueThatDoesNotParseKeepsItsDefault) {
  Run(std::make_shared<RemoteConfigCommand>(nullptr));
  // A value counts only if its whole text fits the type: "7.5" is not cut down to 7 for an
  // integer, and an empty string is not read as 0. Each field keeps its own default, 0.7 or -1.
  AnswerAfter(0.1, R"({"rc_revival_percent":"abc","rc_boss_hp":"","rc_speed_rate":"7.5"})");
  EXPECT_FLOAT_EQ(ABTest::Instance().rc_revival_percent, 0.7f);
  EXPECT_EQ(ABTest::Instance().rc_boss_hp, -1);
  EXPECT_EQ(ABTest::Instance().rc_speed_rate, -1);
}

// --- The daily count and the sign-in ---------------------------------------------------------

class SignInTest : public StartupTest {};

TEST_F(SignInTest, StartsOnOneDayCountOnceAndTheNextDayAgain) {
  // The clock is fixed at 22:13:20 UTC. Sixty seconds later is still the same UTC day, and 86400
  // seconds later is the same time on the next one, so the count goes 1, 1, 2.
  Halden::SystemTime::SetFixed(1'700'000'000.0);
  EXPECT_TRUE(Run(std::make_shared<DailyLoginSdkInitCommand>(nullptr)));
  Halden::SystemTime::SetFixed(1'700'000'000.0 + 60);
  EXPECT_TRUE(Run(std::make_shared<DailyLoginSdkInitCommand>(nullptr)));
  EXPECT_EQ(IntPlayerPref::Get(IntPrefKey::user_lifenum), 1);
  Halden::SystemTime::SetFixed(1'700'000'000.0 + 86400);
  EXPECT_TRUE(Run(std::make_shared<DailyLoginSdkInitCommand>(nullptr)));
  EXPECT_EQ(IntPlayerPref::Get(IntPrefKey::user_lifenum), 2);
}

TEST_F(SignInTest, ALoginFailureRetriesTheWholeStepThreeSecondsLaterAndCountsTheDayOnce) {
  int inits = 0, logins = 0;
  // Initialisation succeeds every time and only the first login fails. The count of
  // initialisations thus tells a repeat of the whole step from a repeat of the login alone.
  StartupSdk::Current().InitSdk = [&](StartupSdk::Action ok, StartupSdk::Action) { ++inits, ok(); };
  StartupSdk::Current().Login = [&](StartupSdk::Action ok, StartupSdk::Action fail) {
    if (++logins == 1) fail();
    else ok();
  };
  UserProperties sent;
  StartupSdk::Current().SetUserProperty = [&](const UserProperties& p) { sent = p; };
  EXPECT_FALSE(Run(std::make_shared<DailyLoginSdkInitCommand>(nullptr)));
  // Just short of the 3 s retry delay; the next 0.4 s bring the total to 3.2 s and carry the step
  // over it.
  Advance(2.8);
  EXPECT_EQ(logins, 1);
  EXPECT_FALSE(Done());
  Advance(0.4);
  EXPECT_TRUE(Done());
  EXPECT_EQ(inits, 2);
  EXPECT_EQ(logins, 2);
  // The step ran twice, but the day had already been counted by the first attempt, so the second
  // one must not add to it.
  EXPECT_EQ(IntPlayerPref::Get(IntPrefKey::user_lifenum), 1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].key, "user_life_num");
  EXPECT_EQ(sent[0].value.get<int>(), 1);
}

TEST_F(SignInTest, ASilentInitialisationTimesOutAndIsRetried) {
  int inits = 0;
  StartupSdk::Current().InitSdk = [&](StartupSdk::Action ok, StartupSdk::Action) {
    if (++inits > 1) ok();  // the first attempt never answers
  };
  Run(std::make_shared<DailyLoginSdkInitCommand>(nullptr));
  // Still under the 10 s time-out. With the next 3.4 s the total is 13.2 s, just past the 13 s at
  // which the second attempt begins.
  Advance(9.8);
  EXPECT_EQ(inits, 1);
  EXPECT_FALSE(Done());
  Advance(3.4);  // 10 s time-out, then the 3 s retry
  EXPECT_EQ(inits, 2);
  EXPECT_TRUE(Done());
  // The first attempt's time-out answering late changes nothing.
  Advance(12.0);
  EXPECT_EQ(inits, 2);
}

// --- The core step's free unlocks ------------------------------------------------------------

class FreeUnlockTest : public StartupTest {};

TEST_F(FreeUnlockTest, TheFirstTruncatedShareOfTheValidSongsIsUnlocked) {
  // The content must be set before LoadNow, since Reset left the loader without any.
  LoadCoreSourcesCommand::SetSongContent(SongContent::Bundled(TONERUN_CONTENT_DIR, TONERUN_GENERATED_DIR));
  LoadCoreSourcesCommand::LoadNow();
  // Ten valid songs with their save records, made from the first bundled one.
  std::vector<MusicInfo>& songs = MusicCenter::Instance()->ValidMusic;
  ASSERT_FALSE(songs.empty());
  std::vector<MusicInfo> all;
  std::vector<SongSaveInfo> records;
  for (int i = 0; i < 10; ++i) {
    // A full copy with only the id changed, so each song is as valid as the bundled one and still
    // has a save record of its own.
    MusicInfo song = songs.front();
    song.musicId = "free_" + std::to_string(i);
    all.push_back(song);
    records.push_back(SongSaveInfo::From(song));
  }
  SaveData::UpdateData(records);
  // The count is songs times share, cut down to a whole number: 10 x 0.3 gives 3, while 3 x 0.3 is
  // 0.9 and gives 0. The shares 0 and 1 cover the two ends.
  struct Case {
    size_t valid;
    float percent;
    size_t unlocked;  // the first ones
  } cases[] = {{10, 0.3f, 3}, {3, 0.3f, 0}, {10, 0.f, 0}, {10, 1.f, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.valid) + " x " + std::to_string(c.percent));
    songs.assign(all.begin(), all.begin() + static_cast<long>(c.valid));
    // The records outlive a case. Without clearing them, the three songs unlocked by the first
    // case would still be unlocked when the later cases expect none.
    for (const MusicInfo& s : songs) SaveData::FindMusicData(s.musicId).IsUnlock = false;
    ABTest::Instance().rc_free_unlock_music_percent = c.percent;
    SplashCoreSourcesCommand::FreeUnlockSongs();
    for (size_t i = 0; i < songs.size(); ++i)
      EXPECT_EQ(SaveData::FindMusicData(songs[i].musicId).IsUnlock, i < c.unlocked) << songs[i].musicId;
  }
}

// --- The tutorial choice ---------------------------------------------------------------------

class TutorialChoiceTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    Halden::Excel2Json::Export::TableHelper::Build();
  }
  void TearDown() override {
    Halden::Excel2Json::Export::TableHelper::Unload();
    StartupTest::TearDown();
  }
};

TEST_F(TutorialChoiceTest, TheRemoteSongForItsCountryElseTheCountrysLevelElse127) {
  // Rows one and two differ only in the remote song, which turns 116 into 127. In row five the US
  // also has level 116, yet the result is 127: a remote song that the table lacks leads to the
  // fallback, not to the country's level.
  struct Case {
    const char* what;
    const char* rcCountry;
    int32_t rcSong;
    const char* country;
    int32_t expected;
  } cases[] = {
      {"the remote song for its country", "US", 127, "US", 127},
      {"no remote song: the country's level", "US", -1, "US", 116},
      {"another country: its own level", "US", 127, "ZZ", 127},
      {"a country level the table lacks", "", -1, "GB", 127},
      {"a remote song the table lacks", "US", 999, "US", 127},
      {"no country", "", -1, "", 127},
  };
  for (const Case& c : cases) {
    // A new holder per case, so no remote value carries over from the row before.
    ABTest::ClearInstance();
    ABTest::Instance().rc_country = c.rcCountry;
    ABTest::Instance().rc_new_play_song = c.rcSong;
    EXPECT_EQ(Splash::ChooseTutorialLevel(c.country), c.expected) << c.what;
  }
}

// --- The start-up screen ----------------------------------------------------------------------

class SplashTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    LanguageManager::Instance().Build();
    LoadCoreSourcesCommand::SetSongContent(SongContent::Bundled(TONERUN_CONTENT_DIR, TONERUN_GENERATED_DIR));
    // Stops the screen once its queue has finished, so that tests can look at Ready without
    // entering the game.
    splash.StopBeforeEntry = true;
    text_ = splash.TextChanged.Subscribe([this](const std::string& t) { lines.push_back(t); });
  }
  void TearDown() override {
    Halden::Excel2Json::Export::TableHelper::Unload();
    StartupTest::TearDown();
  }
  // Expected lines are looked up by key in the same language data that the screen uses, so the
  // tests do not depend on the wording.
  static std::string T(int32_t key) { return LanguageManager::Instance().GetValue(key); }

  Splash splash;
  std::vector<std::string> lines;
  // Declared after splash and lines, and so destroyed before both; its callback writes into lines.
  engine::Subscription text_;
};

TEST_F(SplashTest, ChannelsWithEverythingInstalledSkipTheDownloadAndRunTheQueue) {
  for (AppChannel channel : {AppChannel::Tez, AppChannel::Google, AppChannel::PavliGoogle}) {
    SCOPED_TRACE(static_cast<int>(channel));
    OnChannel(channel);
    lines.clear();
    // A separate screen for each channel, because one that has already run would carry its state
    // into the next round. The fixture's own splash is never started here.
    Splash one;
    one.StopBeforeEntry = true;
    auto sub = one.TextChanged.Subscribe([this](const std::string& t) { lines.push_back(t); });
    one.Start();
    Advance(0.5);
    EXPECT_FALSE(one.ProcessBar.Visible);
    EXPECT_EQ(one.downloader, nullptr);
    // Ready within half a second on Google too: no request function is set, so the configuration
    // step does not sit out its 3 s wait.
    EXPECT_TRUE(one.Ready) << one.Failure;
    EXPECT_EQ(lines, (std::vector<std::string>{T(SplashTexts::RemoteConfigStep), T(SplashTexts::CoreResourcesStep),
                                               T(SplashTexts::SignInStep)}));
    // The loaded state is process-wide; it is cleared so that the next channel's core step starts
    // from the same point as this one.
    LoadCoreSourcesCommand::ResetLoaded();
  }
}

TEST_F(SplashTest, ADownloadErrorShowsTheRetryTextAndStartsAgainThreeSecondsLater) {
  OnChannel(AppChannel::IOSOverseas);
  engine::AssetCatalog catalog(eng);
  catalog.LoadManifestText(R"({"catalog":1,"entries":[]})", "test");
  // Set before Start, so the very first initialisation already fails.
  catalog.Faults().failInitialize = true;
  splash.Start();
  Advance(0.5);
  EXPECT_TRUE(splash.ProcessBar.Visible);
  EXPECT_EQ(lines, (std::vector<std::string>{T(SplashTexts::DownloadAboutToBegin), T(SplashTexts::DownloadStarted),
                                             T(SplashTexts::StepFailedRetry)}));
  // The bar is moved by hand, since the failed download never filled it. Only then does the 0
  // checked below prove that the retry resets it.
  splash.ProcessBar.SetValue(0.6f);
  Advance(2.0);
  EXPECT_EQ(lines.size(), 3u);
  Advance(1.0);
  // At least four, not exactly four: the fault is still on, so the second attempt may already have
  // added its own error line.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[3], T(SplashTexts::DownloadStarted));
  EXPECT_FLOAT_EQ(splash.ProcessBar.Fill, 0.f);
  EXPECT_FALSE(splash.Ready);
  // The catalog is a local and is destroyed before the fixture's splash, so the downloader's
  // events are cleared while both still exist.
  splash.downloader->ClearAllEvent();
}

TEST_F(SplashTest, TheNetworkGateWaitsOnlyWhenTheRemoteConfigurationAsksForIt) {
  OnChannel(AppChannel::Tez);
  bool online = false;
  // Captures the flag by reference, so switching it further down changes what the gate sees at its
  // next check.
  StartupSdk::Current().IsReachable = [&] { return online; };
  // At its default the gate never waits, offline or not.
  splash.Start();
  Advance(0.2);
  EXPECT_TRUE(splash.Ready);
  EXPECT_FALSE(splash.NetworkErrorShown);

  // Asked for remotely: offline, the overlay stays until a retry finds the network.
  Splash::SkipNetworkConnect = false;
  ABTest::Instance().rc_network_check_time = "30";
  Splash gated;
  gated.StopBeforeEntry = true;
  gated.Start();
  Advance(0.2);
  EXPECT_FALSE(gated.Ready);
  EXPECT_TRUE(gated.NetworkErrorShown);
  gated.RetryNetwork();
  // Long enough for the gate to run again after its 1 s delay. It finds the network still missing,
  // so the overlay remains.
  Advance(1.2);
  EXPECT_TRUE(gated.NetworkErrorShown);
  online = true;
  gated.RetryNetwork();
  Advance(0.5);
  EXPECT_FALSE(gated.Ready) << "the gate runs again 1 s after the retry";
  // Together with the 0.5 s before, 1.2 s have passed since the retry, so the gate has run again
  // and this time lets the queue through.
  Advance(0.7);
  EXPECT_TRUE(gated.Ready);
  EXPECT_FALSE(gated.NetworkErrorShown);
}

// --- The downloaders -------------------------------------------------------------------------

TEST(DownloadSizes, BytesKilobytesAndMegabytes) {
  EXPECT_EQ(DisplaySize(1000), "1000 B");
  EXPECT_EQ(DisplaySize(1024), "1.00 KB");
  EXPECT_EQ(DisplaySize(3 * 1048576), "3.00 MB");
  // One byte short of a megabyte is still shown in kilobytes: 1048575 / 1024 is 1023.999, which
  // two decimals round up to 1024.00.
  EXPECT_EQ(DisplaySize(1048575), "1024.00 KB");
}

TEST(DownloadProgress, StaysZeroUntilEightyPercentThenRunsLinearly) {
  EXPECT_FLOAT_EQ(AADownloader::Progress(0.5f), 0.f);
  // The last fifth is stretched over the whole bar: (0.9 - 0.8) / 0.2 is 0.5. The tolerance is for
  // the float subtraction.
  EXPECT_NEAR(AADownloader::Progress(0.9f), 0.5f, 1e-5);
  EXPECT_FLOAT_EQ(AADownloader::Progress(1.f), 1.f);
}

// The fixture is itself the listener and writes the callbacks down in order, so a test can compare
// a whole run with one list.
class DownloaderTest : public StartupTest, public IAADownloaderListener {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    catalog_ = std::make_unique<engine::AssetCatalog>(eng);
    // "Local" is not marked remote and so leaves nothing to download; "Remote" has a declared size
    // of 3,000,000 bytes, the number that the size checks expect.
    catalog_->LoadManifestText(R"({"catalog":1,"entries":[
      {"address":"Local","kind":"text","file":"a"},
      {"address":"Remote","kind":"text","file":"b","remote":true,"size":3000000}]})",
                               "test");
  }
  void TearDown() override {
    // Released before the common clean-up, and held by pointer so that this order can be chosen.
    catalog_.reset();
    StartupTest::TearDown();
  }
  void OnAADownloaderStart() override { seen.push_back("start"); }
  void OnAADownloadeSuccess() override { seen.push_back("success"); }
  void OnAADownloaderError(AADownloaderErrorType type) override {
    seen.push_back("error " + std::to_string(static_cast<int>(type)));
  }
  void OnAADownloading(float p) override {
    // A run of progress calls becomes one entry, so the expected list does not depend on how many
    // frames a download takes. The values themselves are all kept in progress.
    if (seen.empty() || seen.back() != "progress") seen.push_back("progress");
    progress.push_back(p);
  }
  std::unique_ptr<engine::AssetCatalog> catalog_;
  std::vector<std::string> seen;
  std::vector<float> progress;
};

TEST_F(DownloaderTest, NothingToDownloadReportsStartThenSuccessWithoutProgress) {
  auto d = AADownloader::CreateInstance({"Local"}, engine::MergeMode::Union);
  d->SubscribeListener(*this);
  d->StartDownload();
  Advance(1.0);
  EXPECT_EQ(seen, (std::vector<std::string>{"start", "success"}));
  d->ClearAllEvent();
}

TEST_F(DownloaderTest, ARemoteGroupReportsRisingProgressThenSuccess) {
  auto d = AADownloader::CreateInstance({"Remote"}, engine::MergeMode::Union);
  d->SubscribeListener(*this);
  d->StartDownload();
  // Stops at the first entry that is neither start nor progress, so an error ends it as well as a
  // success. The 2000 frames, 200 s of game time, keep a download that never ends from hanging the
  // test.
  for (int i = 0; i < 2000 && (seen.empty() || seen.back() == "start" || seen.back() == "progress"); ++i) eng.Step(kFrame);
  EXPECT_EQ(seen, (std::vector<std::string>{"start", "progress", "success"}));
  EXPECT_EQ(d->DownloadSize, 3000000);
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
  d->ClearAllEvent();
}

TEST_F(DownloaderTest, AFailedInitialisationReportsItsErrorAndANewRunStartsAgain) {
  catalog_->Faults().failInitialize = true;
  auto d = AADownloader::CreateInstance({"Local"}, engine::MergeMode::Union);
  d->SubscribeListener(*this);
  d->StartDownload();
  Advance(0.5);
  EXPECT_EQ(seen, (std::vector<std::string>{"start", "error 1001"}));
  catalog_->Faults().failInitialize = false;
  // The same downloader is started again after its error. Its listener is still subscribed, so the
  // new run's events follow the old ones in the list.
  d->StartDownload();
  Advance(0.5);
  EXPECT_EQ(seen, (std::vector<std::string>{"start", "error 1001", "start", "success"}));
  // Initialisation works again but the size query fails. That has a code of its own, 1002 against
  // 1001, and is reported even for a group with nothing to fetch.
  catalog_->Faults().failDownloadSize = true;
  seen.clear();
  d->StartDownload();
  Advance(0.5);
  EXPECT_EQ(seen, (std::vector<std::string>{"start", "error 1002"}));
  d->ClearAllEvent();
}

TEST_F(DownloaderTest, TheTaskReportsAlreadyExistWhenCachedAndFailAfterTheDelay) {
  std::vector<std::string> events;
  DownloadTask cached([&](int64_t) { events.push_back("start"); }, {},
                      [&](DownloadTask::ResultState r) { events.push_back("done " + std::to_string(static_cast<int>(r))); },
                      {"Local"});
  auto task = cached.Download(0, false);
  Advance(0.5);
  EXPECT_TRUE(task->done);
  // The start callback is not called when everything is already there; the result is the only
  // event.
  EXPECT_EQ(events, (std::vector<std::string>{"done 2"}));

  // A failed download: Fail, after the delay (measured against the same download without one).
  catalog_->Faults().FailDownload("Remote");
  // Runs the same failing download with a given delay and returns the game time it took. The task
  // is a local captured by nobody else, so the loop steps until it is done before leaving.
  auto failAfter = [&](int delayMs, std::vector<std::string>& seenEvents) {
    DownloadTask task([&](int64_t size) { seenEvents.push_back("start " + std::to_string(size)); }, {},
                      [&](DownloadTask::ResultState r) { seenEvents.push_back("done " + std::to_string(static_cast<int>(r))); },
                      {"Remote"});
    auto running = task.Download(delayMs, true);
    double waited = 0;
    for (int i = 0; i < 20000 && !running->done; ++i) {
      eng.Step(kFrame);
      waited += kFrame;
    }
    EXPECT_TRUE(running->done);
    EXPECT_EQ(running->result, DownloadTask::ResultState::Fail);
    return waited;
  };
  std::vector<std::string> quick, delayed;
  const double withoutDelay = failAfter(0, quick);
  const double withDelay = failAfter(2000, delayed);
  EXPECT_EQ(delayed, (std::vector<std::string>{"start 3000000", "done 1"}));
  // The download's own time appears in both runs and cancels out, leaving the 2000 ms delay. The
  // 0.25 s allowance covers the 0.1 s steps in which both are measured.
  EXPECT_NEAR(withDelay - withoutDelay, 2.0, 0.25);
}

}  // namespace
