// The level start-up: its rules, the boot on a normal and a loop scene, the start gate and the
// frame-rate measurement.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/services/ab_test.h"
#include "engine/io/log.h"
#include "framework/prefs/local_settings.h"
#include "framework/prefs/player_prefs.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/cameras/camera_rush.h"
#include "gameplay/cameras/drive_start_cg.h"
#include "gameplay/cameras/entry_cg.h"
#include "gameplay/cameras/follow_camera.h"
#include "gameplay/level/loading_task_interface.h"
#include "gameplay/play/start_in.h"
#include "tests/gameplay/level_test_support.h"

namespace {

using namespace Korvane;

// Fixture for the tests that need tables, a save and a scene. Tests of plain rules use TEST with
// the suite name LevelBootstrapRules instead, since those StartIn functions work from their
// arguments alone.
class LevelBootstrapTest : public level_test::LevelTest {
 protected:
  // The services are hooks shared by the whole process. They are blanked on both sides of a test,
  // because several tests install lambdas that capture their locals by reference. A hook left
  // unset means that the service is absent.
  void SetUp() override {
    LevelTest::SetUp();
    StartInServices::Current() = {};
  }
  void TearDown() override {
    StartInServices::Current() = {};
    LevelTest::TearDown();
  }
  // A StartIn on the loaded game scene, booted on the next frame.
  StartIn* AddStartIn() {
    // The scene must have been loaded by Prepare before this. The scene objects are looked up
    // here, ahead of the first frame, because the boot that runs on that frame uses them.
    StartIn* start = eng.CreateObject("StartIn")->Add<StartIn>();
    start->FindSceneObjects();
    return start;
  }
  // Steps until the game started or the build failed (bounded).
  void RunUntilStarted(StartIn* start) {
    // Stops at whichever comes first: started, held at the start gate, or failed. At 0.02 s a
    // step, 600 steps are 12 s, so a stuck boot ends the loop instead of hanging the run. The
    // caller has to assert which end was reached.
    for (int i = 0; i < 600 && !start->Started() && !start->WaitingStart && start->Failure().empty(); ++i)
      eng.Step(0.02);
  }
};

// A loading task whose completion the test decides through done; the other members are the least
// the interface asks for. GameManager holds it weakly, so the test's own shared_ptr is what keeps
// it alive.
struct FakeTask final : ILoadingTask {
  bool done = false;
  bool IsDone() const override { return done; }
  LoadingCancelMode GetCancelMode() const override { return LoadingCancelMode::NoSupport; }
  LoadingRetryMode GetRetryMode() const override { return LoadingRetryMode::NoSupport; }
  bool ShowProcessBar() const override { return false; }
  void Run() override {}
  void Cancel() override {}
  void Complete() override {}
};

TEST_F(LevelBootstrapTest, HitPointsFollowTheRemoteCapOnNormalLevelsAndAreThreeOnBossLevels) {
  Prepare();
  struct Case {
    int32_t remote;
    bool boss;
    int32_t hp;
  };
  // On a normal level the remote value can lower the three hit points but not raise them: 5 gives
  // 3 and 2 gives 2, while 0 and -1 count as no cap. On a boss level it is ignored, so 1 still
  // gives 3.
  for (const Case& c : {Case{5, false, 3}, Case{2, false, 2}, Case{0, false, 3}, Case{-1, false, 3},
                        Case{2, true, 3}, Case{1, true, 3}}) {
    ABTest::Instance().rc_max_heart_in_normal_level = c.remote;
    // With no level finished, level 1 comes next. A first boss level of 1 with a factor of 1 makes
    // it a boss level, and 3 with 3 keeps it a normal one.
    GameConfig::FirstBossLevelId = c.boss ? 1 : 3;  // no level finished: level 1 comes
    GameConfig::BossLevelFactor = c.boss ? 1 : 3;
    EXPECT_EQ(StartIn::ChooseLevelHp(), c.hp) << c.remote << (c.boss ? " boss" : "");
  }
}

TEST(LevelBootstrapRules, DifficultyTakesTheFirstRuleThatApplies) {
  using D = LevelDifficulty;
  auto make = [](auto&& change) {
    DifficultyInputs in;
    in.StartValue = D::Normal;
    change(in);
    return in;
  };
  struct Case {
    const char* what;
    DifficultyInputs in;
    D expected;
  };
  // The order these rows pin down: tutorial level, then returning user, then a known remote text,
  // then the table row, then the start value. Several rows set a lower rule as well, so that a
  // wrong order gives a different answer. The returning-user rule needs all three of its
  // conditions, and with one missing the choice falls through to Normal, the start value.
  const std::vector<Case> cases = {
      {"tutorial level over everything",
       make([](DifficultyInputs& in) { in.IsTutorialLevel = true; in.DifficultyTypeText = "hard"; }), D::Tutorial},
      {"returning user from the splash with the switch on", make([](DifficultyInputs& in) {
         in.IsReturningUser = in.FromSplashRecommend = true;
         in.SrTutorialText = "on";
         in.DifficultyTypeText = "hard";
       }),
       D::Tutorial},
      {"returning user with the switch off", make([](DifficultyInputs& in) {
         in.IsReturningUser = in.FromSplashRecommend = true;
         in.SrTutorialText = "off";
       }),
       D::Normal},
      {"not from the splash", make([](DifficultyInputs& in) {
         in.IsReturningUser = true;
         in.SrTutorialText = "on";
       }),
       D::Normal},
      {"the table row replaces the start value", make([](DifficultyInputs& in) { in.TableValue = D::Rookie; }),
       D::Rookie},
      {"unknown remote text keeps the table value",
       make([](DifficultyInputs& in) { in.TableValue = D::Easy; in.DifficultyTypeText = "medium"; }), D::Easy},
      {"first text", make([](DifficultyInputs& in) { in.TableValue = D::Easy; in.DifficultyTypeText = "hard"; }),
       D::Hard},
      {"second text", make([](DifficultyInputs& in) { in.DifficultyTypeText = "easy"; }), D::Easy},
      {"third text", make([](DifficultyInputs& in) { in.StartValue = D::Hard; in.DifficultyTypeText = "normal"; }),
       D::Normal},
      {"fourth text", make([](DifficultyInputs& in) { in.DifficultyTypeText = "hard_all"; }), D::Hard},
  };
  for (const Case& c : cases) EXPECT_EQ(StartIn::ChooseDifficulty(c.in), c.expected) << c.what;
}

TEST(LevelBootstrapRules, ByPositionSplitsTheSongListWithMinusOneReplacedByThreeAndSix) {
  struct Case {
    int32_t first, second, position;
    LevelDifficulty expected;
  };
  using D = LevelDifficulty;
  // A position below the first bound is Easy, below the second Normal, and from there on Hard. For
  // {1, -1, 1} the bounds are 1 and 6, so position 1 is no longer Easy and gives Normal. A bound
  // of 0 is taken as it is: {0, 0, 0} leaves no room for Easy or Normal and gives Hard.
  const std::vector<Case> cases = {
      {-1, -1, 0, D::Easy},   {-1, -1, 2, D::Easy}, {-1, -1, 3, D::Normal}, {-1, -1, 5, D::Normal},
      {-1, -1, 6, D::Hard},   {-1, -1, 40, D::Hard}, {1, -1, 1, D::Normal}, {1, 2, 2, D::Hard},
      {0, 0, 0, D::Hard},     {-1, 10, 8, D::Normal},
      // The remote default -2 reads as 6 too: the Normal band is not empty.
      {-1, -2, 3, D::Normal}, {-1, -2, 5, D::Normal}, {-1, -2, 6, D::Hard},
  };
  for (const Case& c : cases) {
    DifficultyInputs in;
    in.DifficultyTypeText = "by_position";
    in.ChangeDif1 = c.first;
    in.ChangeDif2 = c.second;
    in.SongPosition = c.position;
    EXPECT_EQ(StartIn::ChooseDifficulty(in), c.expected) << c.first << " " << c.second << " @" << c.position;
  }
}

// In three of the four cases the function returns nothing and the caller keeps its start value;
// the log tells them apart. A song without a row is ordinary and silent, a blank type is a
// warning, and a type the tables do not know is an error.
TEST_F(LevelBootstrapTest, TheChartDifficultyRowGivesTheStartValueAndABrokenRowIsReported) {
  struct Case {
    const char* what;
    const char* song;
    const char* type;  // tr_first_ride's DifficultyType in the tables
    std::optional<LevelDifficulty> expected;
    std::optional<engine::LogLevel> logged;
  } cases[] = {
      {"the song's row", "tr_first_ride", "Rookie", LevelDifficulty::Rookie, std::nullopt},
      {"a song without a row", "tr_not_listed", "Rookie", std::nullopt, std::nullopt},
      {"a row naming no type", "tr_first_ride", "", std::nullopt, engine::LogLevel::Warning},
      {"a row naming a type the tables lack", "tr_first_ride", "Extreme", std::nullopt,
       engine::LogLevel::Error},
  };
  auto log = std::make_shared<engine::CaptureSink>();
  engine::Log::AddSink(log);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Parsed from the bundled text for each case, so every edit starts from unchanged rows.
    engine::OrderedJson doc = engine::json::ParseOrdered(gameplay_test::BundledTablesText(), "tables");
    for (auto& row : doc["noteJsonDifficulty"]["Data"])
      if (row["Name"] == "tr_first_ride") row["DifficultyType"] = c.type;
    gameplay_test::LoadTables(doc.dump());
    // Cleared after the tables are loaded, so that whatever the loading logged is not counted
    // against the lookup.
    log->Clear();
    EXPECT_EQ(StartIn::ReadTableDifficulty(c.song), c.expected);
    const auto records = log->Records();
    if (!c.logged) {
      EXPECT_TRUE(records.empty()) << records.front().message;
      continue;
    }
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, *c.logged);
    EXPECT_NE(records[0].message.find("tr_first_ride"), std::string::npos) << records[0].message;
    EXPECT_NE(records[0].message.find("start value"), std::string::npos) << records[0].message;
    // The blank type is skipped because searching for an empty string succeeds in any message and
    // would prove nothing.
    if (*c.type) {
      EXPECT_NE(records[0].message.find(c.type), std::string::npos) << records[0].message;
    }
  }
  engine::Log::RemoveSink(log);
}

TEST_F(LevelBootstrapTest, SceneTypeFromTheRemoteMarkersNormalWins) {
  struct Case {
    const char* text;
    LoadSceneType expected;
  };
  // The remote text is searched for its markers and not compared whole, which is why "show_loop_b"
  // counts as a loop scene. When both markers are present, as in "loop+normal", normal wins, and a
  // text with neither gives the normal scene.
  for (const Case& c : {Case{"", LoadSceneType::NormalScene}, Case{"loop", LoadSceneType::LoopScene},
                        Case{"show_loop_b", LoadSceneType::LoopScene},
                        Case{"loop+normal", LoadSceneType::NormalScene}, Case{"other", LoadSceneType::NormalScene}}) {
    ABTest::Instance().rc_new_scene_show_type = c.text;
    EXPECT_EQ(StartIn::ChooseLoadSceneType(), c.expected) << c.text;
  }
}

TEST_F(LevelBootstrapTest, ALoopSceneIndexPreferenceThatIsNotAnIntegerIsIgnored) {
  struct Case {
    const char* stored;
    int32_t expected;
  };
  // The whole text has to be a number that fits 32 bits. A trailing letter, a leading blank, an
  // empty text or a value too large leaves the index untouched instead of being read in part. The
  // index is put back to 4 before each case, so an ignored preference shows as 4 and not as the
  // last case's result.
  for (const Case& c : {Case{"7", 7}, Case{"-2", -2}, Case{"7x", 4}, Case{"abc", 4}, Case{" 5", 4},
                        Case{"99999999999", 4}, Case{"", 4}}) {
    GameConfig::LoopSceneIndex = 4;
    Halden::PlayerPrefTools::SetString(StartIn::kLoopSceneIndexKey, c.stored);
    StartIn::ReadLoopSceneIndex();
    EXPECT_EQ(GameConfig::LoopSceneIndex, c.expected) << '"' << c.stored << '"';
  }
}

TEST(LevelBootstrapRules, OffersFallDueAtTheFirstCountThenEveryGapAndAGapOfZeroNeverRepeats) {
  std::vector<int32_t> due;
  for (int32_t n = 0; n <= 12; ++n)
    if (StartIn::IsOfferDue(n, 2, 3)) due.push_back(n);
  EXPECT_EQ(due, (std::vector<int32_t>{2, 5, 8, 11}));
  due.clear();
  // Both gaps are checked in one list. A repeat under either 0 or -1 would add a count, so the
  // single 2 holds for the two of them.
  for (int32_t n = 0; n <= 12; ++n)
    if (StartIn::IsOfferDue(n, 2, 0) || StartIn::IsOfferDue(n, 2, -1)) due.push_back(n);
  EXPECT_EQ(due, (std::vector<int32_t>{2}));
}

// Level after level with the stored count carried over, as the level start-ups would.
TEST(LevelBootstrapRules, OverManyLevelsAGapRepeatsTheOfferAndAGapOfZeroOffersOnce) {
  // The expected levels follow from the stored count. With a gap of 3 and a candidate it runs 0,
  // 1, 2 with an offer at level 2, restarts at 0, and reaches 2 again at level 5. Without a
  // candidate at level 2 it goes on to 3, 4, 5, and 5 is due as 2 + 3.
  struct Case {
    int32_t gap;
    bool candidateAtFirst;  // a motorbike to offer at the first due level
    std::vector<int32_t> offeredAt;
  } cases[] = {
      {3, true, {2, 5, 8, 11, 14}},  // the count restarts at each offer: due again at 2
      {3, false, {5, 8, 11, 14}},    // no offer at 2: counting on, due at 5, 8, ...
      {0, true, {2}},
      {-1, true, {2}},
      {0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    int32_t stored = 0;
    std::vector<int32_t> offered;
    for (int32_t level = 0; level < 16; ++level) {
      MotorOfferInputs in;
      // With a gap of 0 or less the count must not restart at 0 after the offer: it would reach 2
      // again at level 5 and offer a second time. A first due level missed for lack of a candidate
      // is gone for good, hence the empty list.
      in.DeliveryFlag = true;
      in.FirstChannel = 2;
      in.Gap = c.gap;
      in.AskCount = stored;
      in.HasCandidate = c.candidateAtFirst || level != 2;
      const MotorOfferDecision d = StartIn::DecideMotorOffer(in);
      if (d.Offer) offered.push_back(level);
      // An empty NewAskCount means that the stored value is to be left alone, which is different
      // from storing 0.
      if (d.NewAskCount) stored = *d.NewAskCount;
    }
    EXPECT_EQ(offered, c.offeredAt);
  }
}

TEST_F(LevelBootstrapTest, OffersBringLockedValidMotorbikesOfTheTwoTopGradesInTableOrder) {
  // Grades 1 and 2 of the bundled tables are Thunder, Aurora (A), Nova and Eclipse (S);
  // Starlight is of grade A but not valid.
  EXPECT_EQ(StartIn::GetGiftMotors(), (std::vector<int32_t>{5, 6, 7, 8}));
  // Unlocking 6 removes it from the list and leaves the others in their order, so ownership is
  // looked up at each call.
  SaveData::UnlockMoto(6, MotorUnlockReason::three_one, std::nullopt, false);
  EXPECT_EQ(StartIn::GetGiftMotors(), (std::vector<int32_t>{5, 7, 8}));
}

TEST(LevelBootstrapRules, TheOfferDecisionAndTheStoredCount) {
  // The starting point is an offer that is due, with the count equal to the channel's first count
  // and a candidate at hand. Each case changes a field or two, so a different result can be traced
  // to that change.
  auto base = [] {
    MotorOfferInputs in;
    in.DeliveryFlag = true;
    in.FirstChannel = 2;
    in.Gap = 3;
    in.AskCount = 2;
    in.HasCandidate = true;
    return in;
  };
  struct Case {
    const char* what;
    MotorOfferInputs in;
    bool offer;
    std::optional<int32_t> count;
  };
  std::vector<Case> cases;
  cases.push_back({"due with a candidate: offer, count restarts", base(), true, 0});
  {
    auto in = base();
    in.HasCandidate = false;
    cases.push_back({"due without candidate: counts on", in, false, 3});
  }
  {
    auto in = base();
    in.AskCount = 3;
    cases.push_back({"not due: counts on", in, false, 4});
  }
  {
    // The count of 2 matches the channel's first count but not the remote one of 3, so nothing is
    // offered and the count moves on to 3.
    auto in = base();
    in.FirstRemote = 3;
    cases.push_back({"the remote first count wins over the channel's", in, false, 3});
  }
  {
    // In this case and the two after it the offer is ruled out before any counting. The empty
    // count says so: such a level does not bring the next offer closer.
    auto in = base();
    in.DeliveryFlag = false;
    cases.push_back({"channel switched off", in, false, std::nullopt});
  }
  {
    auto in = base();
    in.IsReturningUser = true;
    in.OldUserIgnoreText = "on";
    cases.push_back({"returning user ignored", in, false, std::nullopt});
  }
  {
    auto in = base();
    in.FromSplashRecommend = true;
    in.OldUserShowText = "off";
    cases.push_back({"splash level with the show switch off", in, false, std::nullopt});
  }
  {
    auto in = base();
    in.Gap = 0;
    in.AskCount = 5;
    cases.push_back({"gap 0 after the first offer", in, false, 6});
  }
  for (const Case& c : cases) {
    const MotorOfferDecision d = StartIn::DecideMotorOffer(c.in);
    EXPECT_EQ(d.Offer, c.offer) << c.what;
    EXPECT_EQ(d.NewAskCount, c.count) << c.what;
  }
}

TEST_F(LevelBootstrapTest, ANormalSceneBootsBuildsAndStartsAtOnceWithoutALoadingTask) {
  Prepare(20.0);
  ABTest::Instance().rc_max_heart_in_normal_level = 2;
  int offered = 0, panels = 0, closed = 0;
  StartInServices::Current().OpenGamePanel = [&] { ++panels; };
  StartInServices::Current().CloseAllPanels = [&] { ++closed; };
  // A motorbike is ready on purpose, so the missing offer at the end cannot be put down to having
  // nothing to give.
  StartInServices::Current().GiftMotors = [] { return std::vector<int32_t>{7}; };
  StartInServices::Current().OpenNewMotorDelivery = [&](int32_t) { ++offered; };
  StartInServices::Current().AvailableMapIndex = [](int32_t) { return 0; };  // tutorial not done
  // Read before the boot, because the check is that starting adds exactly one to whatever the save
  // already held.
  const int32_t entered = SaveData::GetLevelEnterTimes("tr_first_ride");
  StartIn* start = AddStartIn();
  RunUntilStarted(start);
  ASSERT_TRUE(start->Started()) << start->Failure();
  WorldCache& cache = Cache();
  EXPECT_EQ(GameManager::Instance()->LevelHp, 2);
  EXPECT_EQ(cache.Difficulty, LevelDifficulty::Rookie) << "the song's table row";
  EXPECT_EQ(cache.LoadSceneType, LoadSceneType::NormalScene);
  EXPECT_EQ(SaveData::GetLevelEnterTimes("tr_first_ride"), entered + 1);
  EXPECT_EQ(Halden::LocalSettings::GetString(Halden::StringPrefKey::lastMusicId), "tr_first_ride");
  EXPECT_FALSE(GameConfig::IsFirstPlayGame);
  EXPECT_TRUE(cache.RoadSpline) << "a normal scene builds its road";
  ASSERT_TRUE(cache.EntryCg);
  EXPECT_TRUE(cache.EntryCg->IsOn);
  EXPECT_TRUE(cache.EntryCg->Character);
  ASSERT_TRUE(cache.DriveStartCG);
  EXPECT_EQ(cache.DriveStartCG->Character.Get(), &cache.Character->Owner());
  EXPECT_TRUE(cache.DriveStartCG->Moto);
  // The scene's camera rig: the shake below the root, the rush push below the shake, the camera.
  ASSERT_TRUE(cache.FollowCamera);
  ASSERT_TRUE(cache.CameraRush);
  EXPECT_TRUE(cache.FollowCamera->ShakeableTransform);
  EXPECT_TRUE(cache.FollowCamera->Camera);
  EXPECT_EQ(cache.CameraRush->Shakeable.Get(), cache.FollowCamera->ShakeableTransform.Get());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(panels, 0) << "the game panel opens one frame later";
  ASSERT_TRUE(start->Curtain);
  EXPECT_TRUE(start->Curtain->ActiveSelf()) << "the curtain covers the scene until the panel opens";
  // The panel opens and the curtain lifts on the frame after the start, so this single step
  // separates the two states: covered with no panel before it, uncovered with one panel after it.
  eng.Step(0.02);
  EXPECT_EQ(panels, 1);
  EXPECT_FALSE(start->Curtain->ActiveSelf());
  EXPECT_EQ(offered, 0) << "no channel row: no offer";
}

TEST_F(LevelBootstrapTest, ALoopSceneSkipsTheRoadAndSetsTheEntryUpInPlace) {
  Prepare(20.0);
  // The loop scene needs more than the remote text: the tutorial level has to be done and an
  // available map has to be found. The test of a missing map keeps this line and the remote text
  // and leaves out the map hook.
  Halden::LocalSettings::SetTutorialProgress(Halden::TutorialProgress::CompleteTutorialLevel1, false);
  ABTest::Instance().rc_new_scene_show_type = "loop";
  Halden::PlayerPrefTools::SetString(StartIn::kLoopSceneIndexKey, "3");
  // A start value that matches neither the stored index 3 nor the answer 0, so the check below
  // fails if the hook is never called.
  int32_t asked = -2;
  StartInServices::Current().AvailableMapIndex = [&](int32_t index) {
    asked = index;
    return 0;
  };
  StartIn* start = AddStartIn();
  RunUntilStarted(start);
  ASSERT_TRUE(start->Started()) << start->Failure();
  EXPECT_EQ(asked, 3);
  // The index takes two steps: the preference 3 is read and handed to the hook, and the map the
  // hook returns, 0, replaces it.
  EXPECT_EQ(GameConfig::LoopSceneIndex, 0) << "the available map's index";
  WorldCache& cache = Cache();
  EXPECT_EQ(cache.LoadSceneType, LoadSceneType::LoopScene);
  EXPECT_FALSE(cache.RoadSpline) << "no road-spline step on a loop scene";
  EXPECT_FALSE(cache.EntryCg->IsOn);
}

TEST_F(LevelBootstrapTest, WithoutASavedMapTheSceneIsNormalWhateverTheRemoteSays) {
  Prepare(20.0);
  Halden::LocalSettings::SetTutorialProgress(Halden::TutorialProgress::CompleteTutorialLevel1, false);
  ABTest::Instance().rc_new_scene_show_type = "loop";
  // The fixture has blanked the services, so there is no AvailableMapIndex hook to name a map.
  StartIn* start = AddStartIn();
  RunUntilStarted(start);
  ASSERT_TRUE(start->Started()) << start->Failure();
  EXPECT_EQ(Cache().LoadSceneType, LoadSceneType::NormalScene);
}

TEST_F(LevelBootstrapTest, TheStartWaitsForTheLoadingTaskAndStartsOnTheFrameItIsDone) {
  Prepare(20.0);
  auto task = std::make_shared<FakeTask>();
  GameManager::Instance()->LoadingTask = task;
  StartIn* start = AddStartIn();
  RunUntilStarted(start);
  ASSERT_TRUE(start->WaitingStart) << start->Failure();
  // A few idle frames show that the gate stays shut by itself and does not open after a delay.
  for (int i = 0; i < 5; ++i) eng.Step(0.02);
  EXPECT_FALSE(start->Started());
  EXPECT_TRUE(start->WaitingStart);
  task->done = true;
  eng.Step(0.02);
  EXPECT_TRUE(start->Started());
  EXPECT_FALSE(start->WaitingStart);
  // The test still owns the task at this point, so an expired pointer means that the start let go
  // of its reference and not that the task was destroyed.
  EXPECT_TRUE(GameManager::Instance()->LoadingTask.expired());
}

TEST_F(LevelBootstrapTest, ALoadingTaskGoneBeforeItFinishedHoldsNothingUp) {
  Prepare(20.0);
  auto task = std::make_shared<FakeTask>();
  GameManager::Instance()->LoadingTask = task;
  StartIn* start = AddStartIn();
  RunUntilStarted(start);
  ASSERT_TRUE(start->WaitingStart) << start->Failure();
  // This destroys the task, since the test held the sole owning pointer. The gate then sees an
  // expired reference and must treat it as nothing left to wait for; asking for done alone would
  // hold the level for ever.
  task.reset();  // dropped unfinished (the level request never owned it)
  eng.Step(0.02);
  EXPECT_TRUE(start->Started());
  EXPECT_FALSE(start->WaitingStart);
}

TEST_F(LevelBootstrapTest, TheFrameRateIsMeasuredOnceOverTwentySecondsInTheFirstThreeLevels) {
  StartIn* start = eng.CreateObject("measure")->Add<StartIn>();
  // Set to a value the measurement will not produce, so that a changed GameFps proves it was
  // written.
  GameConfig::GameFps = 60.f;
  // 599 frames of 1/30 s make 19.97 s, just short of the 20 s window, so nothing may be settled
  // yet. The next frame of 0.05 s brings the sum to about 20.02 s, and 600 frames over that time
  // give a rate of about 29.98.
  for (int i = 0; i < 599; ++i) start->MeasureFrame(1.f / 30.f);  // 19.97 s
  EXPECT_TRUE(start->FrameMeasureOn());
  EXPECT_FLOAT_EQ(GameConfig::RenderScale, 1.f);
  start->MeasureFrame(0.05f);  // the window is reached
  EXPECT_FALSE(start->FrameMeasureOn());
  EXPECT_NEAR(GameConfig::GameFps, 600.f / (599.f / 30.f + 0.05f), 1e-3);
  EXPECT_NEAR(GameConfig::RenderScale, 0.8f, 1e-6) << "30 fps: the lowest scale";
  EXPECT_EQ(GameConfig::RecordDurdationLvNum, 2);
  // Another 1200 frames at 1/60 s would fill a second window of 20 s. The level counter staying at
  // 2 shows that the measurement does not begin again.
  for (int i = 0; i < 1200; ++i) start->MeasureFrame(1.f / 60.f);
  EXPECT_EQ(GameConfig::RecordDurdationLvNum, 2) << "once per level";

  // The fourth level of the run does not measure.
  Prepare(20.0);
  // Set after Prepare and before the boot, which is where the counter is compared with the limit
  // of three levels.
  GameConfig::RecordDurdationLvNum = 4;
  StartIn* later = AddStartIn();
  eng.Step(0.02);
  EXPECT_FALSE(later->FrameMeasureOn());
}

}  // namespace
