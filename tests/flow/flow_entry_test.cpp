// Entering a level: the level request each entry fills, the loading task that loads the song
// and the game scene (with its substitute songs and its failure), the tutorial command, and
// the way back to the main screen.
#include <stdexcept>

#include "engine/assets/catalog.h"

#include "gameplay/effects/sound_database.h"
#include "gameplay/effects/sounds.h"
#include "gameplay/songs/note_json_library.h"
#include "gameplay/songs/song_clips.h"
#include "tests/flow/flow_test_support.h"

namespace flow_test {
namespace {

using Halden::Excel2Json::Export::EnumSceneStyle;

// Enters levels through the event center and GameLogic, steps the engine by hand, and reads the
// result from the shared GameManager request. Song clips stay pending in clipLoads until a test
// finishes them, which lets a test look at the request before and after the song arrives. Loaded
// scene names and reported events are recorded in order, so a test can tell how far an entry has
// come.
class LevelEntryTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    // Only the event name and the key of its first parameter are kept, not the value: an event
    // end_frame whose first key is frame becomes "end_frame frame". An event without parameters is
    // stored as its bare name.
    FlowServices::Current().EventReporter = [this](std::string_view name, const FlowServices::EventParameters& p) {
      events.push_back(std::string(name) + (p.empty() ? "" : " " + p.front().first));
    };
    engine_->SceneLoaded.Connect([this](engine::Scene& scene) { scenes.push_back(scene.Name()); });
  }
  // Runs whole frames at 60 per second, so 0.1 s is about six frames; the time limits checked
  // below are exact only to a frame.
  void StepFor(double seconds) { engine_->RunFor(seconds, 1.0 / 60.0); }
  // Looks at the latest scene only. The empty check comes first because back() on an empty vector
  // is undefined.
  bool InGame() const { return !scenes.empty() && scenes.back() == SceneLoader::GameSceneAddress; }
  GameManager& Request() { return *GameManager::Instance(); }

  std::vector<std::string> events;
  std::vector<std::string> scenes;
};

TEST_F(LevelEntryTest, EntryTutorialLevelFillsTheRequestBeforeTheGameSceneLoads) {
  // The clip is asked for inside Notice itself, so clipLoads is checked before any step.
  EventCenter::Instance()->Notice(EventID::EntryTutorialLevel, int32_t{127});
  ASSERT_EQ(clipLoads.size(), 1u);
  EXPECT_EQ(clipLoads[0].first, "Songs/tr_first_ride");
  Step();
  EXPECT_FALSE(Request().IsTutorialLevel);  // nothing until the clip is there

  FinishClipLoads();
  Step();
  GameManager& r = Request();
  EXPECT_TRUE(r.IsTutorialLevel);
  EXPECT_EQ(r.TutorialLevelId, 127);
  EXPECT_EQ(r.LevelMusicId, kFirstRide);
  ASSERT_NE(r.LevelClip, nullptr);
  EXPECT_EQ(r.MusicJsonTxt, NoteJsonLibrary::Instance()->GetNoteJsonByName(kFirstRide));
  EXPECT_FALSE(r.MusicJsonTxt.empty());
  EXPECT_EQ(r.LevelMotoId, SaveData::DriveMotoId());
  EXPECT_TRUE(r.IsOverrideSceneStyle);
  EXPECT_EQ(r.OverrideSceneStyle, EnumSceneStyle::R6);
  EXPECT_TRUE(r.firstBackMainPanel);
  EXPECT_EQ(r.StartFromType, StartFromType::Tutorial);
  // In this one frame the request is complete but the game scene is not yet in, so the scene finds
  // its song, chart and style ready when it loads.
  EXPECT_FALSE(InGame());
  EXPECT_TRUE(SceneLoader::Instance()->IsLoading());

  StepFor(0.1);
  EXPECT_TRUE(InGame());
  // Comparing the whole list also fails on a second report, not just on a missing one.
  EXPECT_EQ(events, (std::vector<std::string>{"end_frame frame"}));
  // The song after the tutorial is already loading.
  EXPECT_NE(SongClips::Instance()->Find(kFirstRide), nullptr);
}

TEST_F(LevelEntryTest, TheTutorialCommandAsksTheTutorialManagerAndNeedsAnIntId) {
  std::vector<int32_t> asked;
  // This loader calls complete before it returns, so the request is filled within Notice and no
  // step is needed. The song comes from what the loader hands over, while the level id comes from
  // the event.
  Halden::TutorialLevelCommand::SetResourceLoader([&](int32_t id, auto complete) {
    asked.push_back(id);
    complete({kNeonDrive, engine::AudioClip::FromSamples("t", std::vector<float>(100, 0.f), 1, 100), "[]"});
  });
  EventCenter::Instance()->Notice(EventID::EntryTutorialLevel, int32_t{116});
  EXPECT_EQ(asked, (std::vector<int32_t>{116}));
  EXPECT_EQ(Request().LevelMusicId, kNeonDrive);
  EXPECT_EQ(Request().TutorialLevelId, 116);
  // The id must be held as exactly int32_t: empty data, text and even the double 127.0 are
  // refused, and the error passes through Notice to its caller.
  for (const std::any& bad : {std::any{}, std::any{std::string("127")}, std::any{127.0}})
    EXPECT_THROW(EventCenter::Instance()->Notice(EventID::EntryTutorialLevel, bad), Halden::ArgumentError);
  // The bad ids were refused before the loader was asked, so only 116 is on the list.
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(LevelEntryTest, EnterLevelLoadsTheSongThenTheGameScene) {
  auto sounds = std::make_shared<SoundDatabase>();
  sounds->Clips.push_back(engine::AudioClip::FromSamples("GameLoading", std::vector<float>(100, 0.f), 1, 100));
  Sounds::Instance()->Initialize(sounds);
  std::vector<SoundNames> played;
  // The list is declared before the subscription, so it is destroyed after it and the handler's
  // reference stays valid.
  engine::Subscription playing = Sounds::Played().Subscribe([&](SoundNames name, float) { played.push_back(name); });
  GameLogic::EnterLevel(kNeonDrive, StartFromType::MusicList, std::nullopt, false, EnumSceneStyle::R5);
  EXPECT_EQ(played, (std::vector<SoundNames>{SoundNames::GameLoading})) << "the run plays the loading sound";
  EXPECT_EQ(Request().StartFromType, StartFromType::MusicList);
  // EnterLevel was given std::nullopt, and the request ends up with kRookie.
  EXPECT_EQ(Request().LevelMotoId, kRookie);
  EXPECT_TRUE(LoadingView::IsShow());
  EXPECT_FALSE(LoadingView::Message().empty());
  ASSERT_EQ(clipLoads.size(), 1u);
  Step(3);
  EXPECT_TRUE(Request().LevelMusicId.empty());  // not until the clip is there

  FinishClipLoads();
  Step();
  EXPECT_EQ(Request().LevelMusicId, kNeonDrive);
  EXPECT_TRUE(Request().HasLevelData());
  EXPECT_EQ(Request().MusicJsonTxt, NoteJsonLibrary::Instance()->GetNoteJson(kNeonDrive));
  // The request holds the task weakly, so lock() gives null once nobody else owns it. The
  // assertion stops the test before the lines below dereference it.
  ASSERT_NE(Request().LoadingTask.lock(), nullptr);
  EXPECT_EQ(Request().LoadingTask.lock().get(), LevelLoadingTask::Current());
  EXPECT_FALSE(Request().LoadingTask.lock()->IsDone());

  StepFor(0.1);
  EXPECT_TRUE(InGame());
  // Reaching the game scene and finishing the task are two separate moments: the scene is in by
  // 0.1 s, the task is checked only after the further 0.5 s.
  StepFor(0.5);  // the bar fills, then the task finishes
  EXPECT_TRUE(Request().LoadingTask.lock()->IsDone());
  EXPECT_FLOAT_EQ(LevelLoadingTask::Current()->ShownProgress(), 1.f);
  EXPECT_EQ(LoadingView::CurrentTask(), nullptr);
  EXPECT_EQ(Request().StartFromType, StartFromType::MusicList);
}

TEST_F(LevelEntryTest, EntryTestLevelRidesTheGivenMotorAndStyle) {
  EventCenter::Instance()->Notice(EventID::EntryTestLevel,
                                  Halden::EntryTestLevelOption{kNeonDrive, kViper, EnumSceneStyle::Simple});
  EXPECT_EQ(Request().StartFromType, StartFromType::Test);
  EXPECT_EQ(Request().LevelMotoId, kViper);
  EXPECT_TRUE(Request().IsOverrideSceneStyle);
  EXPECT_EQ(Request().OverrideSceneStyle, EnumSceneStyle::Simple);
  EXPECT_EQ(clipLoads.size(), 1u);
}

TEST_F(LevelEntryTest, NextLevelAndRetryRecordWhereTheyCameFrom) {
  struct Case {
    bool fromWin, randomOld;
    StartFromType expected;
  };
  // The last case sets both flags: randomOld wins over fromWin, giving RandomOldLevel rather than
  // WinNext.
  for (const Case& c : {Case{true, false, StartFromType::WinNext}, Case{false, false, StartFromType::FailNext},
                        Case{false, true, StartFromType::RandomOldLevel}, Case{true, true, StartFromType::RandomOldLevel}}) {
    // Set again for each case, since the previous pass leaves the flags false and the check below
    // would then prove nothing.
    Request().IsTutorialLevel = Request().IsSplashRecommendLevel = Request().IsOverrideSceneStyle = true;
    GameLogic::EnterNextLevel(kNeonDrive, kViper, c.fromWin, c.randomOld);
    EXPECT_EQ(Request().StartFromType, c.expected);
    EXPECT_EQ(Request().LevelMotoId, kViper);
    EXPECT_FALSE(Request().IsTutorialLevel || Request().IsSplashRecommendLevel || Request().IsOverrideSceneStyle);
  }
  // RetryLevel takes no song, so the request names one beforehand.
  Request().LevelMusicId = kFirstRide;
  GameLogic::RetryLevel(RetryFrom::Fail);
  EXPECT_EQ(Request().StartFromType, StartFromType::FailRetry);
  GameLogic::RetryLevel(RetryFrom::Pause);
  EXPECT_EQ(Request().StartFromType, StartFromType::PauseRetry);
  // A value with no matching start type throws instead of falling back to one of the two retries.
  EXPECT_THROW(GameLogic::RetryLevel(static_cast<RetryFrom>(2)), std::out_of_range);
}

TEST_F(LevelEntryTest, ASongWithoutAChartGivesWayToAPlayableOne) {
  GameLogic::EnterLevel("no_such_song", StartFromType::MusicList, std::nullopt, false, EnumSceneStyle::R5);
  // The substitute is chosen within EnterLevel, before any clip is asked for, so a single load is
  // started and it is already the playable song's.
  EXPECT_EQ(Request().StartFromType, StartFromType::RandomOldLevel);
  ASSERT_EQ(clipLoads.size(), 1u);
  FinishClipLoads();
  StepFor(0.2);
  EXPECT_TRUE(InGame());
  EXPECT_NE(Request().LevelMusicId, "no_such_song");
  EXPECT_TRUE(NoteJsonLibrary::Instance()->HasNoteJson(Request().LevelMusicId));
}

TEST_F(LevelEntryTest, ADownloadStillRunningAfterElevenSecondsGivesWayToAnotherSong) {
  GameLogic::EnterLevel(kNeonDrive, StartFromType::MusicList, std::nullopt, false, EnumSceneStyle::R5);
  ASSERT_EQ(clipLoads.size(), 1u);
  // The clip's load runs on as a download would (a packaged load clears the flag at once).
  SongClipInstance* first = SongClips::Instance()->Find(kNeonDrive);
  ASSERT_NE(first, nullptr);
  // Holds its own reference, so the instance can still be examined after the loading task has let
  // it go.
  engine::Ref<SongClipInstance> firstLoad(first);
  first->IsOverTime = true;
  // 10.8 s and then 0.4 s more put the checks at 10.8 and 11.2 s, on either side of the eleven
  // second limit with room for frame rounding.
  StepFor(10.8);
  EXPECT_EQ(clipLoads.size(), 1u) << "still waiting";
  EXPECT_EQ(Request().StartFromType, StartFromType::MusicList);
  EXPECT_FALSE(first->IsReleased());
  StepFor(0.4);
  ASSERT_EQ(clipLoads.size(), 2u) << "a substitute loads by 11.2 s";
  EXPECT_EQ(Request().StartFromType, StartFromType::RandomOldLevel);
  EXPECT_NE(clipLoads[1].first, clipLoads[0].first);
  ASSERT_TRUE(firstLoad);
  EXPECT_TRUE(firstLoad->IsReleased()) << "the song that took too long is let go";
  // The first song's load ends here as well, after its substitute was chosen; it must neither take
  // the request back nor stay among the song clips.
  FinishClipLoads();
  StepFor(0.2);
  EXPECT_TRUE(InGame());
  EXPECT_NE(Request().LevelMusicId, kNeonDrive);
  EXPECT_FALSE(LoadingView::CancelVisible());
  EXPECT_EQ(SongClips::Instance()->Find(kNeonDrive), nullptr) << "its late clip was unloaded";
}

TEST_F(LevelEntryTest, AFailedLoadOffersCancelWhichGoesBackWhereThePlayerWas) {
  GameLogic::EnterLevel(kNeonDrive, StartFromType::MusicList, std::nullopt, false, EnumSceneStyle::R5);
  FinishClipLoads(0);  // the song's clip fails: a substitute is tried
  Step();
  EXPECT_EQ(Request().StartFromType, StartFromType::RandomOldLevel);
  // clipLoads counts loads started and keeps finished ones, so 2 means the original and one
  // substitute.
  ASSERT_EQ(clipLoads.size(), 2u);
  FinishClipLoads(0);  // and the substitute fails too
  Step();
  EXPECT_TRUE(LoadingView::CancelVisible());
  EXPECT_FALSE(LoadingView::RetryVisible());
  EXPECT_FALSE(InGame());
  ILoadingTask* task = LoadingView::CurrentTask();
  ASSERT_NE(task, nullptr);
  // After the second failure the task stays unfinished and in the view, waiting for the player to
  // cancel.
  EXPECT_FALSE(task->IsDone());

  // A marker, so that the empty id after the cancel shows a reset and not a field that was never
  // filled.
  Request().LevelMusicId = "stale";
  LoadingView::OnCancelClicked();
  EXPECT_FALSE(LoadingView::IsShow());
  EXPECT_EQ(LoadingView::CurrentTask(), nullptr);
  EXPECT_TRUE(Request().LevelMusicId.empty());  // the request was reset
  // Another second of frames shows that the cancelled entry does not bring in the game scene
  // later.
  StepFor(1.0);
  EXPECT_FALSE(InGame());
}

TEST_F(LevelEntryTest, TheSplashRecommendationEntersTheNextSongAndReportsItsLoad) {
  // With kFirstRide won, the recommendation falls on kNeonDrive.
  SetWins(kFirstRide, 1);
  int cancelled = 0;
  // Wrapped as std::function<void()> because std::any keeps the exact type, and a bare lambda
  // would be stored as a type of its own.
  EventCenter::Instance()->Notice(EventID::EntryTSplashRecommendLevel, std::function<void()>([&] { ++cancelled; }));
  EXPECT_EQ(Request().StartFromType, StartFromType::SplashRecommend);
  EXPECT_TRUE(Request().IsSplashRecommendLevel);
  FinishClipLoads();
  StepFor(0.5);
  EXPECT_EQ(Request().LevelMusicId, kNeonDrive);
  EXPECT_EQ(events, (std::vector<std::string>{"end_frame frame"}));
  EXPECT_EQ(cancelled, 0);
  // Other data is no cancel callback.
  EXPECT_NO_THROW(EventCenter::Instance()->Notice(EventID::EntryTSplashRecommendLevel, int32_t{3}));
}

TEST_F(LevelEntryTest, BackMainResetsTheRequestAndShowsTipsUntilTheMainSceneIsIn) {
  struct Listener : Halden::IHandleEvent {
    int backs = 0;
    std::vector<EventID> EventList() override { return {EventID::OnBackMain}; }
    void HandleEvent(EventID, const std::any&) override { ++backs; }
  } listener;
  // Declared after the listener, so the connection is destroyed first and never points at a dead
  // object.
  Halden::EventListener connection(&listener, true);
  Request().LevelMusicId = kNeonDrive;
  Request().IsTutorialLevel = true;
  bool home = false;
  GameLogic::BackMain([&] { home = true; });
  // The notice, the reset and the tips panel all happen inside BackMain; only the callback and the
  // closing of the panel wait for the main scene.
  EXPECT_EQ(listener.backs, 1);
  EXPECT_TRUE(Request().LevelMusicId.empty());
  EXPECT_FALSE(Request().IsTutorialLevel);
  EXPECT_TRUE(ui_stub::StubUI::IsOpen(PanelType::LoadingTips));
  EXPECT_FALSE(ui_stub::S().loadingTips.empty());
  EXPECT_FALSE(home);
  StepFor(0.1);
  EXPECT_TRUE(home);
  EXPECT_FALSE(ui_stub::StubUI::IsOpen(PanelType::LoadingTips));
  EXPECT_EQ(scenes.back(), SceneLoader::MainSceneAddress);
}

TEST_F(LevelEntryTest, TheSceneLoaderTakesCatalogueScenesAndReportsTheirFailure) {
  engine::AssetCatalog catalog(*engine_);
  catalog.LoadManifestText(R"({"catalog": 1, "entries": [
      {"address": "Scenes/Game", "kind": "scene", "scene": "Game"},
      {"address": "Scenes/Broken", "kind": "scene", "scene": "Broken"}]})", "test manifest");
  engine_->RegisterScene("Game", [](engine::Scene&) {});
  engine_->RegisterScene("Broken", [](engine::Scene&) {});
  // The text given here is looked for in the failure message further down.
  catalog.Faults().FailLoad("Scenes/Broken", "missing bundle");

  // LoadScene sets this pointer through its parameter; it is the loader itself, so it can still be
  // read after the load.
  IProgressProvider* progress = nullptr;
  int loaded = 0;
  std::string failure;
  SceneLoader::Instance()->LoadScene(std::string(SceneLoader::GameSceneAddress), progress, [&] { ++loaded; },
                                     [&](const std::string& why) { failure = why; });
  EXPECT_EQ(progress, SceneLoader::Instance());
  StepFor(0.2);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(scenes.back(), "Game");  // the catalogue's scene, not the registered address
  EXPECT_FLOAT_EQ(progress->GetProgress(), 1.f);

  SceneLoader::Instance()->LoadScene("Scenes/Broken", progress, [&] { ++loaded; },
                                     [&](const std::string& why) { failure = why; });
  StepFor(0.2);
  EXPECT_EQ(loaded, 1);
  EXPECT_NE(failure.find("missing bundle"), std::string::npos);
  // An address that is not in the catalogue throws from the call itself, whereas a known scene
  // that fails to load reports through the failure callback some frames later.
  EXPECT_THROW(SceneLoader::Instance()->LoadScene("Scenes/Nowhere", progress, nullptr), engine::EngineError);
}

}  // namespace
}  // namespace flow_test
