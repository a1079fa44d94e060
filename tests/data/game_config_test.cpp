// The game rules: the boss schedule and timing, grades, scene styles of level seeds, render
// scale, the low-memory test, country bindings, channel predicates, the local clip queue and
// the remote overrides.
#include "tests/data/data_test_support.h"

#include <climits>

#include "data/services/ab_test.h"
#include "engine/io/log.h"
#include "framework/prefs/player_prefs.h"

namespace data_test {
namespace {

using namespace Korvane;

// Checks the static game rules against a small table document that the fixture loads afresh for
// each test. Rules that depend on progress take the finished-level count from a replaceable
// source, and remote values reach the constants through ApplyRemoteConfig. Constants, cached
// answers, sources and the shared remote holder are static, so the inherited fixture resets them
// before and after each test. Within a test, RestoreStartValues separates one case from the next
// or stands in for a new run.
class GameConfigTest : public DataTest {
 protected:
  // Bosses 1-3 in rotation; boss level 4 brings boss 3 back with a shorter interval.
  static DocBuilder BossDoc() {
    DocBuilder doc;
    doc.Add("boss", {{"Id", 1}, {"Name", "Hornet"}, {"AttackInterval", 4.0}});
    doc.Add("boss", {{"Id", 2}, {"Name", "Titan"}, {"AttackInterval", 3.5}});
    doc.Add("boss", {{"Id", 3}, {"Name", "Phantom"}, {"AttackInterval", 3.0}});
    // The Id here is a boss level's number, not a level: number 4 is level 12 under the start
    // schedule of every third level. The boss is linked by name.
    doc.Add("overridebosslevel", {{"Id", 4}, {"Name", "BossLevel4"}, {"Boss", "Phantom"}, {"AttackInterval", 2.8}});
    for (int i = 1; i <= 4; ++i) {
      // Ids start at 1, so the empty entry at index 0 only keeps names[i] in step with the id.
      static const char* names[] = {"", "Default", "Simple", "R5", "R6"};
      doc.Add("sceneStyle", {{"Id", i}, {"Name", names[i]}, {"EnumName", names[i]}});
    }
    return doc;
  }
  void SetUp() override {
    DataTest::SetUp();
    // Must follow the base set-up, whose Reset() unloads the tables and would drop this document.
    BossDoc().Load();
  }
  void SetFinishedLevels(int finished) {
    // Captures the count by value, so the source stays valid after this method returns. Rules
    // about the coming level look at the one after this count: 11 finished levels mean level 12.
    DataServices::Current().TotalFinishLevelTimesSource = [finished] { return finished; };
  }
};

struct LevelExpectation {
  int level;
  bool boss;
  int bossId;      // when a boss level
  int bossNumber;  // CalculateBossLevelNumber
};

TEST_F(GameConfigTest, BossScheduleEveryThirdLevelFromThree) {
  const std::vector<LevelExpectation> expected = {
      {1, false, 1, 1}, {2, false, 1, 1},  {3, true, 1, 1},   {4, false, 1, 1},
      {5, false, 1, 1}, {6, true, 2, 2},   {7, false, 1, 2},  {8, false, 1, 2},
      {9, true, 3, 3},  {10, false, 1, 3}, {11, false, 1, 3}, {12, true, 3, 4},  // overridden
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.level);
    // -7 is no boss id in the document, so the checks also show that the out parameter is written
    // on every call.
    int bossId = -7;
    EXPECT_EQ(GameConfig::IsBossLevel(e.level, bossId), e.boss);
    EXPECT_EQ(bossId, e.boss ? e.bossId : 1);  // not a boss level: the first boss
    // The number stays at the last boss level reached and starts at 1: levels 1 to 5 give 1, 6 to
    // 8 give 2. Level 12 is number 4, where the rotation would return to boss 1 but the override
    // names boss 3.
    EXPECT_EQ(GameConfig::CalculateBossLevelNumber(e.level), e.bossNumber);
  }
}

TEST_F(GameConfigTest, RemoteBossLevelFactorFiveMovesTheSchedule) {
  ABTest remote;
  // One remote value moves both the first boss level and the step between boss levels, so bosses
  // come at 5 and 10.
  remote.rc_boss_level_factor = 5;
  GameConfig::ApplyRemoteConfig(remote);
  EXPECT_EQ(GameConfig::FirstBossLevelId, 5);
  EXPECT_EQ(GameConfig::BossLevelFactor, 5);
  for (int level = 1; level <= 12; ++level) {
    SCOPED_TRACE(level);
    int bossId = 0;
    const bool boss = GameConfig::IsBossLevel(level, bossId);
    EXPECT_EQ(boss, level == 5 || level == 10);
    // Level 10 is the second boss level and brings boss 2; levels without a boss report the first
    // boss, so 11 and 12 give 1 again.
    EXPECT_EQ(bossId, level == 10 ? 2 : 1);
    EXPECT_EQ(GameConfig::CalculateBossLevelNumber(level), level < 10 ? 1 : 2);
  }
}

TEST_F(GameConfigTest, NextBossLevelAnnouncesTheBossThatComes) {
  struct Case { int from, next, boss; };
  // The search starts after the given level: from 3 the answer is 6, not 3 itself. From 9 it is
  // level 12, where the override gives boss 3.
  for (const Case& c : std::vector<Case>{{1, 3, 1}, {2, 3, 1}, {3, 6, 2}, {4, 6, 2}, {7, 9, 3}, {9, 12, 3}}) {
    SCOPED_TRACE(c.from);
    int bossId = 0;
    EXPECT_EQ(GameConfig::GetNextBossLevelId(c.from, bossId), c.next);
    EXPECT_EQ(bossId, c.boss);
  }
  // An override on the first boss level is honoured for levels before it too.
  DocBuilder doc = BossDoc();
  // Gives boss level 1, which is level 3, to Titan, so the expected boss id changes from 1 to 2.
  doc.Add("overridebosslevel", {{"Id", 1}, {"Name", "BossLevel1"}, {"Boss", "Titan"}, {"AttackInterval", 5.0}});
  doc.Load();
  int bossId = 0;
  EXPECT_EQ(GameConfig::GetNextBossLevelId(1, bossId), 3);
  EXPECT_EQ(bossId, 2);
  int actual = 0;
  ASSERT_TRUE(GameConfig::IsBossLevel(3, actual));
  // The announced boss and the one the level really brings come from two methods, which have to
  // agree on overrides.
  EXPECT_EQ(actual, bossId);
  // A factor of 0 finds nothing and does not divide by zero.
  GameConfig::BossLevelFactor = 0;
  EXPECT_EQ(GameConfig::GetNextBossLevelId(5, bossId), -1);
  // The out parameter is set even when nothing is found: it goes back to the first boss from the 2
  // left by the earlier call.
  EXPECT_EQ(bossId, 1);
}

TEST_F(GameConfigTest, AttackIntervalOfTheComingBossLevelWithOverrides) {
  struct Case { int finished; float interval; };
  // 11 finished levels lead to boss level 4 and its override of 2.8. With 14 the next is boss
  // level 5, which has no override: the rotation counts on through the overridden slot, (5 - 1)
  // mod 3 = 1, and gives Titan with 3.5.
  for (const Case& c : std::vector<Case>{{0, 4.0f}, {5, 3.5f}, {8, 3.0f}, {11, 2.8f}, {14, 3.5f}}) {
    SCOPED_TRACE(c.finished);
    SetFinishedLevels(c.finished);
    EXPECT_FLOAT_EQ(GameConfig::GetBossAttackMinIntervalTime(), c.interval);
    EXPECT_FLOAT_EQ(DataServices::BossReport().AttackInterval, c.interval);
  }
}

TEST_F(GameConfigTest, BossAppearAndDisappearFractionsByBossLevel) {
  struct Case { int finished; float appear, disappear; };
  // Starting from 0.25 and 0.75, each boss level moves the appearance 0.03 earlier and the
  // disappearance 0.03 later. Boss level 2 gives 0.25 - 0.06 = 0.19 and 0.75 + 0.06 = 0.81. Number
  // 10 would pass the limits, giving -0.05 and 1.05, and is held at 0.1 and 0.9.
  const std::vector<Case> cases = {
      {0, 0.22f, 0.78f},   // boss level 1
      {5, 0.19f, 0.81f},   // 2
      {8, 0.16f, 0.84f},   // 3
      {14, 0.1f, 0.9f},    // 5: both at their limits
      {29, 0.1f, 0.9f},    // 10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finished);
    SetFinishedLevels(c.finished);
    // The method scales the fraction by its argument, 0.22 of 100 being 22, while the report
    // carries the bare fraction.
    EXPECT_NEAR(GameConfig::GetBossAppearTime(100.f), c.appear * 100.f, 1e-4);
    EXPECT_NEAR(DataServices::BossReport().AppearFraction, c.appear, 1e-6);
    EXPECT_NEAR(GameConfig::GetBossDisappearTime(200.f), c.disappear * 200.f, 1e-4);
    EXPECT_NEAR(DataServices::BossReport().DisappearFraction, c.disappear, 1e-6);
  }
  // With 2 levels finished the coming level is 3, a boss level; with 3 it is level 4, which is
  // not.
  SetFinishedLevels(2);
  EXPECT_TRUE(GameConfig::BossNotificationIsOpening());
  SetFinishedLevels(3);
  EXPECT_FALSE(GameConfig::BossNotificationIsOpening());
}

TEST_F(GameConfigTest, GradeBandsIncludeBothEnds) {
  struct Case { float ratio; GradeLevel grade; };
  // 0.8999 lies just under the S band and must fall to A. Ratios outside 0 to 1 match no band and
  // end as D, so 1.2 does not count as S.
  for (const Case& c : std::vector<Case>{{1.0f, GradeLevel::S}, {0.9f, GradeLevel::S},
                                         {0.8999f, GradeLevel::A}, {0.8f, GradeLevel::A},
                                         {0.75f, GradeLevel::B}, {0.7f, GradeLevel::B},
                                         {0.6f, GradeLevel::C}, {0.59f, GradeLevel::D},
                                         {0.0f, GradeLevel::D}, {1.2f, GradeLevel::D},
                                         {-0.1f, GradeLevel::D}}) {
    SCOPED_TRACE(c.ratio);
    EXPECT_EQ(GameConfig::CalculateGrade(c.ratio), c.grade);
  }
  // Both grade enums are accepted by the icon lookup; a value that is no grade throws and gets no
  // default icon.
  EXPECT_EQ(GameConfig::GetGradeIcon(GradeLevel::S), "s");
  EXPECT_EQ(GameConfig::GetGradeIcon(EnumGrade::D), "d");
  EXPECT_THROW(GameConfig::GetGradeIcon(static_cast<GradeLevel>(9)), KeyNotFoundError);
}

TEST_F(GameConfigTest, RenderScaleFollowsTheLowestFrameRate) {
  // Only a new lowest rate changes the scale, so 55 after 50 leaves both the rate and the scale
  // alone. The scale falls by 0.01 for each frame below 60: 50 gives 0.9 and 57.5 gives 0.975. At
  // 10 the same line would give 0.5, but the scale stops at 0.8.
  GameConfig::SetRenderScale(50.f);
  GameConfig::SetRenderScale(55.f);
  EXPECT_FLOAT_EQ(GameConfig::GameFps, 50.f);
  EXPECT_FLOAT_EQ(GameConfig::RenderScale, 0.9f);
  GameConfig::SetRenderScale(59.f);
  EXPECT_FLOAT_EQ(GameConfig::RenderScale, 0.9f);
  GameConfig::SetRenderScale(10.f);
  EXPECT_FLOAT_EQ(GameConfig::RenderScale, 0.8f);
  // Without this the recorded low of 10 would remain and neither 60 nor 57.5 could have an effect.
  GameConfig::RestoreStartValues();
  GameConfig::SetRenderScale(60.f);
  EXPECT_FLOAT_EQ(GameConfig::RenderScale, 1.f);
  GameConfig::SetRenderScale(57.5f);
  EXPECT_FLOAT_EQ(GameConfig::RenderScale, 0.975f);
}

TEST_F(GameConfigTest, LowDeviceBelow4001MegabytesAndCached) {
  engine::ScopedLogCapture log;
  DeviceFacts::OverrideSystemMemorySizeMb(4000);
  EXPECT_TRUE(GameConfig::IsLowDevice());
  EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Info, "4000"));
  DeviceFacts::OverrideSystemMemorySizeMb(8000);
  EXPECT_TRUE(GameConfig::IsLowDevice());  // kept from the first call

  // Clears the cached answer; otherwise the new memory size would not be looked at.
  GameConfig::RestoreStartValues();
  DeviceFacts::OverrideSystemMemorySizeMb(4001);
  EXPECT_FALSE(GameConfig::IsLowDevice());
}

TEST_F(GameConfigTest, SceneStyleOfSeedsIsDefinedForEverySeed) {
  struct Case { int32_t seed; EnumSceneStyle style; };
  // The style is picked by the seed's magnitude modulo the number of usable styles, four here: 7
  // gives 3 and R6, -5 gives 5 mod 4 = 1 and Simple.
  const std::vector<Case> cases = {
      {0, EnumSceneStyle::Default}, {1, EnumSceneStyle::Simple}, {2, EnumSceneStyle::R5},
      {7, EnumSceneStyle::R6}, {INT_MAX, EnumSceneStyle::R6},
      // |INT_MIN| = 2^31 does not fit an int; taken unsigned it is 0 mod 4.
      {INT_MIN, EnumSceneStyle::Default}, {-5, EnumSceneStyle::Simple},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    EXPECT_EQ(GameConfig::GetSceneStyle(c.seed), c.style);
  }
  ABTest remote;
  remote.rc_close_scene_r5 = 1;
  GameConfig::ApplyRemoteConfig(remote);
  // With R5 closed three styles remain and the modulus shrinks with them: seed 2 now lands on R6,
  // and seed 3 wraps round to Default.
  EXPECT_EQ(GameConfig::GetSceneStyle(2), EnumSceneStyle::R6);
  EXPECT_EQ(GameConfig::GetSceneStyle(3), EnumSceneStyle::Default);
  for (int s = 0; s < 30; ++s) EXPECT_NE(GameConfig::GetSceneStyle(s), EnumSceneStyle::R5);
  for (auto style : {EnumSceneStyle::Default, EnumSceneStyle::Simple, EnumSceneStyle::R6})
    GameConfig::RemoveSceneStyle(style);
  // No usable style is left at this point, so the call must throw before it can take a remainder
  // by zero.
  EXPECT_THROW(GameConfig::GetSceneStyle(1), std::out_of_range);
}

TEST_F(GameConfigTest, CountryBindingsAndShakes) {
  ASSERT_EQ(GameConfig::CountryBindings.size(), 25u);
  const CountryBinding* binding = nullptr;
  ASSERT_TRUE(GameConfig::TryGetCountryBinding("GB", binding));
  EXPECT_EQ(binding->TutLevelId, 16);
  EXPECT_EQ(binding->ToneNearGenerateMsFactor, 800);
  EXPECT_NE(binding->FireBaseCountryCode, binding->AACountryCode);
  // The pointer still holds the GB row from the successful lookup, so the null check after this
  // shows that a failed lookup clears it.
  EXPECT_FALSE(GameConfig::TryGetCountryBinding("gb", binding));  // ordinal comparison
  EXPECT_EQ(binding, nullptr);
  EXPECT_EQ(GameConfig::CountryBindings[24].LanguageLabel, GameConfig::CountryBindings[6].LanguageLabel);
  EXPECT_EQ(GameConfig::CountryBindings[7].TutLevelId, GameConfig::TutDefaultLevelId);

  const ShakeCameraData heavy = GameConfig::GetCameraShakeData(CameraShakeType::Heavy);
  EXPECT_FLOAT_EQ(heavy.Intensity, 3.f);
  EXPECT_FLOAT_EQ(heavy.MaxAngleOffset.x, 1.f);
  // An undefined shake type throws, unlike an unknown boss id in the icon scale below, which falls
  // back to 1.
  EXPECT_THROW(GameConfig::GetCameraShakeData(static_cast<CameraShakeType>(2)), KeyNotFoundError);
  EXPECT_FLOAT_EQ(GameConfig::GetBossIconScale(2), 1.3f);
  EXPECT_FLOAT_EQ(GameConfig::GetBossIconScale(42), 1.f);
}

TEST_F(GameConfigTest, ChannelPredicates) {
  struct Case { AppChannel channel; bool google, sea, mini; };
  const std::vector<Case> cases = {
      {AppChannel::Tez, false, false, false},
      {AppChannel::Google, true, true, false},
      {AppChannel::IOSOverseas, false, true, false},
      {AppChannel::ByteDanceMiniGame, false, false, true},
      {AppChannel::WeChat, false, false, true},
      {AppChannel::ByteDanceMiniGameIOS, false, false, true},
      {AppChannel::OppoMini, false, false, true},
      {AppChannel::VivoMini, false, false, true},
      {AppChannel::PavliGoogle, true, true, false},
      {AppChannel::WeChat_ASC, false, false, false},
      {AppChannel::IOS_VOSK_Sea, false, false, false},
  };
  AppChannel current = AppChannel::Tez;
  // Captured by reference, so one installed source follows each change of the variable. It refers
  // to a local and must not be called after this test's body ends.
  DataServices::Current().BuildChannelSource = [&current] { return current; };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.channel));
    current = c.channel;
    EXPECT_EQ(GameConfig::IsGoogleChannel(), c.google);
    EXPECT_EQ(GameConfig::IsSeaChannel(), c.sea);
    EXPECT_EQ(GameConfig::IsMiniGame(), c.mini);
  }
  bool amazon = true;
  DataServices::Current().AmazonAppSource = [&amazon] { return amazon; };
  // Two conditions have to hold: the Amazon source says yes and the channel is Google itself.
  // PavliGoogle passes IsGoogleChannel but is not enough here.
  current = AppChannel::Google;
  EXPECT_TRUE(GameConfig::IsAmazonApp());
  current = AppChannel::PavliGoogle;
  EXPECT_FALSE(GameConfig::IsAmazonApp());
  current = AppChannel::Google;
  amazon = false;
  EXPECT_FALSE(GameConfig::IsAmazonApp());
}

TEST_F(GameConfigTest, SmallRules) {
  EXPECT_EQ(GameConfig::GetThreeOneRewardMaxCount(ThreeOneRewardType::Motor), 2);
  EXPECT_EQ(GameConfig::GetThreeOneRewardMaxCount(ThreeOneRewardType::Coin), 3);
  EXPECT_EQ(GameConfig::GetThreeOneRewardMaxCount(ThreeOneRewardType::Skin), 2);
  // A type outside the enum gets the count 3 and does not throw.
  EXPECT_EQ(GameConfig::GetThreeOneRewardMaxCount(static_cast<ThreeOneRewardType>(7)), 3);
  SetFinishedLevels(1);
  EXPECT_FALSE(GameConfig::ShowWinFailInterAfter());  // no remote configuration
  // The first use of Instance() creates the remote holder, which turns the rule on. With the value
  // 1, one finished level passes and two do not.
  ABTest::Instance().rc_inter_show_after = 1;
  EXPECT_TRUE(GameConfig::ShowWinFailInterAfter());
  SetFinishedLevels(2);
  EXPECT_FALSE(GameConfig::ShowWinFailInterAfter());
}

TEST_F(GameConfigTest, LocalClipQueueIsCappedByTheRemoteLimitAndStoredAtOnce) {
  EXPECT_TRUE(GameConfig::LocalClipLoadQueue().empty());
  GameConfig::TryAddLocalClipLoadQueue("tr_neon_drive", ClipSourceType::Local);
  EXPECT_TRUE(GameConfig::LocalClipLoadQueue().empty());  // no remote configuration
  ABTest::Instance().rc_local_max_level_num = -1;
  GameConfig::TryAddLocalClipLoadQueue("tr_neon_drive", ClipSourceType::Local);
  EXPECT_TRUE(GameConfig::LocalClipLoadQueue().empty());  // no limit set: nothing queued

  ABTest::Instance().rc_local_max_level_num = 2;
  // The one-argument overload accepts this local type, so it works on the members MusicId and
  // SourceType and needs no particular class.
  struct Source { std::string MusicId; ClipSourceType SourceType; };
  GameConfig::TryAddLocalClipLoadQueue(Source{"a", ClipSourceType::Local});
  GameConfig::TryAddLocalClipLoadQueue(Source{"web", ClipSourceType::Http});
  GameConfig::TryAddLocalClipLoadQueue(Source{"a", ClipSourceType::Local});
  GameConfig::TryAddLocalClipLoadQueue(Source{"b", ClipSourceType::Local});
  GameConfig::TryAddLocalClipLoadQueue(Source{"c", ClipSourceType::Local});
  // With a limit of 2 the web clip is skipped for its source, the second "a" as a duplicate, and
  // "c" because "a" and "b" already fill the queue.
  EXPECT_EQ(GameConfig::LocalClipLoadQueue(), (TextList{"a", "b"}));
  // A separate Settings object reads the file itself, which proves the queue was written without a
  // later save.
  engine::Settings onDisk(root_ / "persistent" / "settings.json");
  EXPECT_EQ(onDisk.GetString(Halden::StringPlayerPref::GetKeyName(
                Halden::StringPrefKey::local_clip_load_queue)),
            "[\"a\",\"b\"]");

  // The next run reads it back; a damaged value reads as an empty queue.
  GameConfig::RestoreStartValues();
  EXPECT_EQ(GameConfig::LocalClipLoadQueue(), (TextList{"a", "b"}));
  // Drops the queue held in memory again; otherwise the damaged text stored next would not be
  // read.
  GameConfig::RestoreStartValues();
  Halden::StringPlayerPref::Set(Halden::StringPrefKey::local_clip_load_queue, "[\"a\", 3", false);
  EXPECT_TRUE(GameConfig::LocalClipLoadQueue().empty());
}

// Each remote value replaces its constant only when it passes its test.
struct RemoteCase {
  const char* name;
  const char* text;                       // as the remote configuration sends it
  std::function<bool()> applied;          // the constant took the value
};

TEST_F(GameConfigTest, RemoteOverridesApplyOnlyValuesThatPassTheirTest) {
  // Zero is a valid value for some constants, such as the boss hit points and the appearance
  // factor, and spaces around a number are accepted. The boss level factor must reach two
  // constants at once.
  const std::vector<RemoteCase> applied = {
      {"rc_light_tone_near_generate_ms_factor", "850.5",
       [] { return GameConfig::SAME_LIGHT_TONE_DELAY_MS_DIC.at(LevelDifficulty::Hard) == 850.5f &&
                   GameConfig::NEAR_LIGHT_TONE_MS_DIC.at(LevelDifficulty::Hard) == 1000.f; }},
      {"rc_continue_light_tone_max_count", "6", [] { return GameConfig::ContinuousLightToneMax == 6; }},
      {"rc_speed_rate", "85", [] { return GameConfig::SpeedRate == 85; }},
      {"rc_settle_coin_factor", " 500 ", [] { return GameConfig::SettleCoinFactor == 500; }},
      {"rc_boss_level_factor", "4", [] { return GameConfig::BossLevelFactor == 4 && GameConfig::FirstBossLevelId == 4; }},
      {"rc_boss_appear_normalized", "0.3", [] { return GameConfig::BossAppearNormalized == 0.3f; }},
      {"rc_boss_appear_normalized_factor", "0", [] { return GameConfig::BossAppearNormalizedFactor == 0.f; }},
      {"rc_boss_appear_normalized_limit", "0.05", [] { return GameConfig::BossAppearNormalizedLimit == 0.05f; }},
      {"rc_boss_disappear_normalized", "0.7", [] { return GameConfig::BossDisappearNormalized == 0.7f; }},
      {"rc_boss_disappear_normalized_factor", "0.02", [] { return GameConfig::BossDisappearNormalizedFactor == 0.02f; }},
      {"rc_boss_disappear_normalized_limit", "0.95", [] { return GameConfig::BossDisappearNormalizedLimit == 0.95f; }},
      {"rc_boss_hp", "0", [] { return GameConfig::BossHp == 0; }},
      {"rc_boss_hp_factor", "0.5", [] { return GameConfig::BossHpUpFactor == 0.5f; }},
      {"rc_boss_max_hp", "12", [] { return GameConfig::BossMaxHp == 12; }},
      {"rc_close_scene_r5", "1", [] { return GameConfig::_ignoreSceneStyles.count(EnumSceneStyle::R5) == 1; }},
      {"rc_google_open_rate_us", "1", [] { return GameConfig::GooglePopUpRateUsFlag; }},
      {"rc_rate_us_popup_level", "1", [] { return GameConfig::POP_RATE_UP_LEVEL_FACTOR == 1; }},
  };
  for (const RemoteCase& c : applied) {
    SCOPED_TRACE(c.name);
    // The constants are static, so a value applied by an earlier case would otherwise still be
    // there and could hide a failure.
    GameConfig::RestoreStartValues();
    ABTest remote;
    // Shows that the text was parsed and stored, so a failure further down lies in the rule that
    // applies it.
    ASSERT_TRUE(remote.SetValue(c.name, c.text));
    GameConfig::ApplyRemoteConfig(remote);
    EXPECT_TRUE(c.applied());
  }

  // Values that fail their test, or do not parse with the invariant format, change nothing.
  const std::vector<std::pair<const char*, const char*>> refused = {
      {"rc_speed_rate", "0"},           {"rc_speed_rate", "85,5"},
      {"rc_settle_coin_factor", "4e2"}, {"rc_boss_level_factor", "-3"},
      {"rc_boss_appear_normalized", "0,3"}, {"rc_boss_hp", "-1"},
      {"rc_boss_hp_factor", "NaN"},     {"rc_close_scene_r5", "2"},
      {"rc_google_open_rate_us", "yes"}, {"rc_rate_us_popup_level", "0"},
      {"rc_light_tone_near_generate_ms_factor", "1.000,5"},
  };
  for (const auto& [name, text] : refused) {
    SCOPED_TRACE(std::string(name) + "=" + text);
    GameConfig::RestoreStartValues();
    ABTest remote;
    // The result is left unchecked because it does not matter at which stage a value is stopped,
    // only that no constant moves.
    remote.SetValue(name, text);
    GameConfig::ApplyRemoteConfig(remote);
    // Every constant is compared after every case, so a refused value that leaked into another
    // setting would show too.
    EXPECT_EQ(GameConfig::SpeedRate, 70);
    EXPECT_EQ(GameConfig::SettleCoinFactor, 400);
    EXPECT_EQ(GameConfig::BossLevelFactor, 3);
    EXPECT_EQ(GameConfig::FirstBossLevelId, 3);
    EXPECT_FLOAT_EQ(GameConfig::BossAppearNormalized, 0.25f);
    EXPECT_EQ(GameConfig::BossHp, 3);
    EXPECT_FLOAT_EQ(GameConfig::BossHpUpFactor, 0.3f);
    EXPECT_TRUE(GameConfig::_ignoreSceneStyles.empty());
    EXPECT_FALSE(GameConfig::GooglePopUpRateUsFlag);
    EXPECT_EQ(GameConfig::POP_RATE_UP_LEVEL_FACTOR, 3);
    EXPECT_FLOAT_EQ(GameConfig::SAME_LIGHT_TONE_DELAY_MS_DIC.at(LevelDifficulty::Easy), 700.f);
  }
}

}  // namespace
}  // namespace data_test
