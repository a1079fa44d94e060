// Scene changes and the loading overlay: a reload of the active scene passes through the
// transit scene and answers once; the overlay fades in, turns its effect and marks on in
// their time, hides with its clip, picks the background of the level's loop map and reports
// its steps; cancelling a task calls its cancel once and leaves it not done.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/rules/game_config.h"
#include "data/services/game_services.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/device/device.h"
#include "engine/io/files.h"
#include "engine/settings/settings.h"
#include "framework/prefs/player_prefs.h"
#include "framework/services/platform_services.h"
#include "framework/timers/timer_manager.h"
#include "startup/classic_scene_loader.h"
#include "startup/loading_task.h"
#include "startup/map_manger.h"
#include "startup/scene_loader.h"
#include "startup/startup_sdk.h"

namespace {

namespace fs = std::filesystem;
using namespace Korvane;

constexpr double kFrame = 1.0 / 60.0;

class SceneFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    root_ = fs::temp_directory_path() / ("tonerun-scenes-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(root_);
    engine::Paths::SetPersistentFolder(root_);
    engine::Settings::ResetStored();
    GameConfig::RestoreStartValues();
    StartupSdk::Current() = {};
    // The view's open and close go out as vocabulary events, its failure reports with keys of
    // their own: both land here in order.
    StartupSdk::Current().ReportEvent = [this](const std::string& event, const UserProperties& bag) {
      if (event != "ue") return;
      std::string line;
      for (const UserProperty& p : bag) line += (line.empty() ? "" : " ") + p.value.get<std::string>();
      reports.push_back(line);
    };
    StartupSdk::Current().Report = StartupSdk::Current().ReportEvent;
    LoadingView::Reset();
    eng.SceneLoaded.Connect([this](engine::Scene& scene) { scenes.push_back(scene.Name()); });
  }
  void TearDown() override {
    LoadingView::Reset();
    StartupSdk::Current() = {};
    DataServices::Current() = {};
    fs::remove_all(root_);
  }
  void StepFor(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) eng.Step(kFrame);
  }

  engine::Engine eng;
  fs::path root_;
  std::vector<std::string> scenes;
  std::vector<std::string> reports;
};

TEST_F(SceneFlowTest, ReloadingTheActiveScenePassesThroughTheTransitSceneAndAnswersOnce) {
  int built = 0;
  eng.RegisterScene("Scenes/Game", [&](engine::Scene&) {
    ++built;
    eng.CreateObject("Level");
  });
  SceneLoader& loader = *SceneLoader::Instance();
  EXPECT_FLOAT_EQ(loader.GetProgress(), 0.f) << "before any load";
  IProgressProvider* progress = nullptr;
  int loaded = 0;
  loader.LoadScene("Scenes/Game", progress, [&] { ++loaded; });
  EXPECT_EQ(progress, &loader);
  StepFor(0.2);
  ASSERT_EQ(loaded, 1);
  EXPECT_FLOAT_EQ(loader.GetProgress(), 1.f) << "after a load";
  engine::Ref<engine::SceneObject> firstLevel(eng.Find("Level"));
  ASSERT_TRUE(firstLevel);

  loader.LoadScene("Scenes/Game", progress, [&] { ++loaded; });
  EXPECT_LT(loader.GetProgress(), 1.f);
  // Frame by frame the progress of the reload only grows: the second load starts where the
  // transit scene ended, at one half, not at 0 again.
  float last = loader.GetProgress();
  for (int frame = 0; frame < 30 && loaded < 2; ++frame) {
    StepFor(kFrame);
    const float now = loader.GetProgress();
    EXPECT_GE(now, last) << "frame " << frame;
    last = now;
  }
  StepFor(0.5);
  EXPECT_EQ(loaded, 2);
  EXPECT_EQ(scenes, (std::vector<std::string>{"Scenes/Game", "Scenes/Transit", "Scenes/Game"}));
  EXPECT_EQ(built, 2);
  EXPECT_FALSE(firstLevel) << "the old level is gone";
  EXPECT_TRUE(eng.Find("Level"));
  EXPECT_TRUE(SceneLoader::HasInstance()) << "the loader is kept across scenes";
}

TEST_F(SceneFlowTest, LoadingAnotherSceneGoesStraightThere) {
  eng.RegisterScene("Scenes/Main", [](engine::Scene&) {});
  eng.RegisterScene("Scenes/Game", [](engine::Scene&) {});
  IProgressProvider* progress = nullptr;
  int loaded = 0;
  SceneLoader::Instance()->LoadScene("Scenes/Main", progress, [&] { ++loaded; });
  StepFor(0.2);
  SceneLoader::Instance()->LoadScene("Scenes/Game", progress, [&] { ++loaded; });
  StepFor(0.2);
  EXPECT_EQ(loaded, 2);
  EXPECT_EQ(scenes, (std::vector<std::string>{"Scenes/Main", "Scenes/Game"}));
}

// A task the test drives: it fails when asked, and counts its calls.
class ScriptedTask final : public LoadingTaskBase {
 public:
  LoadingCancelMode GetCancelMode() const override { return LoadingCancelMode::ShowAfterFailed; }
  LoadingRetryMode GetRetryMode() const override { return LoadingRetryMode::NoSupport; }
  void FailNow() { ShowFailure(); }
  void FinishNow(bool hide) { Finish(hide); }
  int runs = 0, cancels = 0, completes = 0;

 protected:
  void OnRun() override { ++runs; }
  void OnCancel() override { ++cancels; }
  void OnComplete() override { ++completes; }
};

TEST_F(SceneFlowTest, TheOverlayFadesInThenTurnsItsEffectAndMarksOn) {
  auto task = std::make_shared<ScriptedTask>();
  task->Start();
  const LoadingOverlay& o = LoadingView::Overlay();
  EXPECT_TRUE(LoadingView::IsShow());
  EXPECT_TRUE(o.CameraOn);
  EXPECT_TRUE(o.BlocksInput);
  EXPECT_EQ(o.Clip, LoadingView::ShowClip);
  EXPECT_EQ(task->runs, 1);
  EXPECT_EQ(reports, (std::vector<std::string>{"loading open"}));

  StepFor(0.15);
  EXPECT_GT(o.Alpha, 0.2f);
  EXPECT_LT(o.Alpha, 0.8f);
  EXPECT_FALSE(o.Fx) << "not before it is opaque";
  StepFor(0.2);
  EXPECT_FLOAT_EQ(o.Alpha, 1.f);
  EXPECT_TRUE(o.Fx);
  EXPECT_FALSE(o.Rotas) << "the show clip still plays";
  StepFor(0.2);
  EXPECT_TRUE(o.Rotas);

  LoadingView::Hide();
  EXPECT_EQ(o.Clip, LoadingView::HideClip);
  EXPECT_FALSE(o.Fx);
  EXPECT_FALSE(o.Rotas);
  EXPECT_FALSE(o.CameraOn);
  EXPECT_TRUE(o.ViewVisible) << "it fades out first";
  StepFor(LoadingView::DefaultHideClipSeconds + 0.05);
  EXPECT_FLOAT_EQ(o.Alpha, 0.f);
  EXPECT_FALSE(o.ViewVisible);
  EXPECT_EQ(reports, (std::vector<std::string>{"loading open", "loading close"}));
}

// The home screen turning the overlay's camera off puts away the cover the game screen's home
// button put up: nothing of it stays over home, seen or taking touches; a later load shows it
// again, fading in.
TEST_F(SceneFlowTest, TheCameraTurnedOffPutsTheViewAwayAndTheNextLoadShowsItAgain) {
  int changes = 0;
  engine::Subscription changed = LoadingView::Changed().Subscribe([&changes] { ++changes; });
  LoadingView::ShowView();
  ASSERT_TRUE(LoadingView::Overlay().BlocksInput);
  changes = 0;
  LoadingView::DeactivateCamera();
  const LoadingOverlay& o = LoadingView::Overlay();
  EXPECT_FALSE(o.CameraOn);
  EXPECT_FALSE(o.ViewVisible);
  EXPECT_FALSE(o.BlocksInput);
  EXPECT_FLOAT_EQ(o.Alpha, 0.f);
  EXPECT_GT(changes, 0) << "the screen is told";
  auto task = std::make_shared<ScriptedTask>();
  task->Start();
  StepFor(0.5);
  EXPECT_TRUE(o.ViewVisible);
  EXPECT_FLOAT_EQ(o.Alpha, 1.f);
  EXPECT_TRUE(o.BlocksInput);
}

// The cover the game screen's home button puts up: no task, camera on, opaque at once; a hide
// still fading out when it comes does not take it away.
TEST_F(SceneFlowTest, TheViewShownWithoutATaskStaysUpOverAFadingHide) {
  auto task = std::make_shared<ScriptedTask>();
  task->Start();
  StepFor(0.5);
  task->FinishNow(true);
  StepFor(0.1);
  ASSERT_TRUE(LoadingView::Overlay().ViewVisible) << "still fading out";
  LoadingView::ShowView();
  StepFor(LoadingView::DefaultHideClipSeconds + 0.1);
  const LoadingOverlay& o = LoadingView::Overlay();
  EXPECT_TRUE(o.CameraOn);
  EXPECT_TRUE(o.ViewVisible);
  EXPECT_FLOAT_EQ(o.Alpha, 1.f);
  EXPECT_TRUE(o.BlocksInput);
  EXPECT_EQ(LoadingView::CurrentTask(), nullptr);
}

TEST_F(SceneFlowTest, HidingBeforeTheShowClipEndsKeepsTheMarksOff) {
  auto task = std::make_shared<ScriptedTask>();
  task->Start();
  StepFor(0.1);
  LoadingView::Hide();
  StepFor(1.0);
  EXPECT_FALSE(LoadingView::Overlay().Rotas);
  EXPECT_FALSE(LoadingView::Overlay().Fx);
}

TEST_F(SceneFlowTest, CancelCallsTheTaskOnceAndLeavesItNotDone) {
  GameConfig::nextMusicId = "tr_neon_drive";
  auto task = std::make_shared<ScriptedTask>();
  task->Start();
  task->FailNow();
  EXPECT_TRUE(LoadingView::CancelVisible());
  EXPECT_FALSE(LoadingView::RetryVisible());
  LoadingView::OnCancelClicked();
  LoadingView::OnCancelClicked();  // a second press finds no task
  EXPECT_EQ(task->cancels, 1);
  EXPECT_EQ(task->completes, 1);
  EXPECT_FALSE(task->IsDone());
  EXPECT_FALSE(LoadingView::IsShow());
  const std::string failure = "loading failure level load_failed level_loading tr_neon_drive";
  const std::string cancel = "loading cancel level load_failed level_loading tr_neon_drive";
  EXPECT_EQ(reports, (std::vector<std::string>{"loading open", failure, cancel, "loading close"}));
}

TEST_F(SceneFlowTest, FinishingCompletesTheTaskAndMarksItDone) {
  auto task = std::make_shared<ScriptedTask>();
  task->Start();
  task->FinishNow(true);
  EXPECT_TRUE(task->IsDone());
  EXPECT_EQ(task->completes, 1);
  EXPECT_EQ(task->cancels, 0);
  EXPECT_FALSE(LoadingView::IsShow());
}

TEST_F(SceneFlowTest, TheBackgroundFollowsTheLoopMapInGroupsOfFive) {
  struct Case {
    int32_t index;
    std::string sprite;
  };
  const std::string map = LoadingView::BackgroundPrefix;
  for (const Case& c : {Case{-1, LoadingView::DefaultBackground}, Case{0, map + "1"}, Case{4, map + "1"},
                        Case{5, map + "2"}, Case{9, map + "2"}, Case{10, map + "3"}, Case{16, map + "3"}})
    EXPECT_EQ(LoadingView::BackgroundFor(c.index), c.sprite) << c.index;
}

TEST_F(SceneFlowTest, TheOverlayShowsTheBackgroundOfTheSavedMapTheLevelRides) {
  DataServices::Current().BuildChannelSource = [] { return AppChannel::PavliGoogle; };
  auto task = std::make_shared<ScriptedTask>();
  task->Start();
  EXPECT_EQ(LoadingView::Overlay().Background, LoadingView::DefaultBackground) << "no map saved";
  task->FinishNow(true);
  StepFor(0.5);
  eng.DestroyImmediate(&MapManger::Instance()->Owner());

  Halden::PlayerPrefTools::SetString(MapTexts::SavedKey, "[7]");
  GameConfig::LoopSceneIndex = 2;
  auto next = std::make_shared<ScriptedTask>();
  next->Start();
  EXPECT_EQ(LoadingView::Overlay().Background, std::string(LoadingView::BackgroundPrefix) + "2");
}

}  // namespace

namespace {

TEST_F(SceneFlowTest, TheClassicLoaderReachesOneSecondsAfterTheEngineStopsAtNineTenths) {
  eng.RegisterScene("Main", [](engine::Scene&) {});
  Halden::SceneLoader* loader = Halden::SceneManager::Instance().CreateSceneLoader();
  loader->BindScene("Main");
  int completed = 0;
  loader->StartLoading([&] { ++completed; });
  double atNineTenths = -1, atOne = -1, t = 0;
  float last = 0.f;
  for (; t < 5.0 && completed == 0; t += kFrame) {
    eng.Step(kFrame);
    EXPECT_GE(loader->CurProcess(), last) << "the shown progress never goes back";
    last = loader->CurProcess();
    if (atNineTenths < 0 && loader->AsyncOperation()->Progress() >= 0.9f) atNineTenths = t;
    if (atOne < 0 && loader->CurProcess() >= 1.f) atOne = t;
  }
  ASSERT_EQ(completed, 1);
  EXPECT_TRUE(loader->IsLoadComplete());
  EXPECT_TRUE(loader->IsLoadDone);
  // The engine reaches 0.9 in its first frame, so the damper (one second) starts from 0 and
  // arrives at 1 within about two of its time constants, never at once and never unbounded.
  EXPECT_GT(atOne - atNineTenths, 0.9);
  EXPECT_LT(atOne - atNineTenths, 2.5);
  EXPECT_NE(eng.ActiveScene().Name(), "Main") << "held back until shown";
  loader->ShowScene(0.5f);
  StepFor(0.7);
  EXPECT_EQ(eng.ActiveScene().Name(), "Main");
  EXPECT_EQ(completed, 1);
}

TEST_F(SceneFlowTest, TheClassicLoaderStartedUnboundNeverCompletes) {
  Halden::SceneLoader* loader = Halden::SceneManager::Instance().CreateSceneLoader();
  int completed = 0;
  loader->StartLoading([&] { ++completed; });
  StepFor(3.0);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(loader->IsLoadComplete());
  EXPECT_FLOAT_EQ(loader->CurProcess(), 0.f);
}

TEST_F(SceneFlowTest, TheLoadingSceneLoadsTheNextSceneAndShowsItsProgress) {
  eng.RegisterScene("Main", [](engine::Scene&) {});
  Halden::SceneManager::Instance().LoadSceneBySceneName("Main", false);
  EXPECT_EQ(Halden::SceneManager::NextScene, "Main");
  StepFor(0.1);
  EXPECT_EQ(eng.ActiveScene().Name(), Halden::SceneManager::LoadingSceneName);
  StepFor(4.0);
  EXPECT_EQ(eng.ActiveScene().Name(), "Main");
  EXPECT_EQ(scenes, (std::vector<std::string>{Halden::SceneManager::LoadingSceneName, "Main"}));
}

}  // namespace

namespace {

TEST_F(SceneFlowTest, TheOverlayIsMadeOnceFromItsTemplateAndOutlivesSceneChanges) {
  eng.RegisterScene("Main", [](engine::Scene&) {});
  engine::SceneObject* templ = eng.CreateTemplate("LoadingView");
  EXPECT_FALSE(LoadingView::HasInstance());
  LoadingView::Create(*templ);
  LoadingView::Create(*templ);
  ASSERT_TRUE(LoadingView::HasInstance());
  EXPECT_EQ(eng.ActiveScene().Roots().size(), 0u) << "kept across scenes, not in the scene";
  eng.LoadSceneNow("Main");
  EXPECT_TRUE(LoadingView::HasInstance());
  EXPECT_FALSE(LoadingView::Overlay().ViewVisible) << "hidden until a task shows it";
}

// A message on the overlay looks at the network again: a network that came back while the
// overlay waited is seen at the next message.
TEST_F(SceneFlowTest, AMessageLooksAtTheNetworkAgain) {
  engine::DeviceFacts facts = engine::Device::Facts();
  facts.reachability = engine::NetworkReachability::NotReachable;
  engine::Device::Set(facts);
  LoadingView::ShowMessage("waiting");
  const bool offline = Halden::FrameworkServices::NetworkConnect();
  facts.reachability = engine::NetworkReachability::ViaLocalAreaNetwork;
  engine::Device::Set(facts);
  LoadingView::ShowMessage("still waiting");
  const bool online = Halden::FrameworkServices::NetworkConnect();
  engine::Device::ResetToHost();
  EXPECT_FALSE(offline);
  EXPECT_TRUE(online);
}

}  // namespace
