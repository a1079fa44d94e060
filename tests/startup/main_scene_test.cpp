// The main scene's bootstrap after the start-up: it finds the core set loaded, loads nothing
// again and opens the home screen with the cover loader, the model stage, the UI camera and the
// console in place.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/save/save_storage.h"
#include "data/services/ab_test.h"
#include "data/services/game_services.h"
#include "data/tables/table_helper.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/settings/settings.h"
#include "gameplay/level/model_stage_hook.h"
#include "gameplay/songs/song_clips.h"
#include "gameplay/world/load_core_sources_command.h"
#include "startup/console_hook.h"
#include "startup/cover_icons.h"
#include "startup/main_start_in.h"
#include "startup/splash.h"
#include "startup/startup_sdk.h"
#include "tests/gameplay/ui_stub_support.h"

namespace {

namespace fs = std::filesystem;
using namespace Korvane;

// Runs the real start-up to its gate, then builds a main scene by hand and checks what one engine
// step of MainStartIn does to it. StartSplash must come first, because the bootstrap expects to
// find the core set and the save loaded. The hooks for the console and the model stage are
// replaced with recorders, and a capture sink collects the log to show that no second load took
// place. Much of the state is process-wide, so Reset() runs both before and after the test.
class MainSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder; a
    // leftover from an earlier process with the same id is removed next.
    root_ = fs::temp_directory_path() / ("tonerun-main-scene-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    engine::Paths::SetPersistentFolder(root_);
    engine::Paths::SetPackagedFolder(TONERUN_CONTENT_DIR);
    Reset();
    capture_ = std::make_shared<engine::CaptureSink>();
    engine::Log::AddSink(capture_);
  }
  void TearDown() override {
    engine::Log::RemoveSink(capture_);
    Reset();
    fs::remove_all(root_);
  }
  // Puts the process-wide services, hooks, tables and stored settings back to their start.
  // TearDown relies on this too: the test's hooks capture its local variables by reference and
  // must not stay installed after it.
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
    ConsoleHook::Current() = {};
    CoverIcons::SetInstanceNull();
    ModelStageHook::Current() = {};
    ui_stub::StubUI::Reset();
    Halden::Excel2Json::Export::TableHelper::Unload();
  }

  // The start-up on Tez over the bundled tables and songs, to its gate.
  void StartSplash(Splash& splash) {
    // Set here and not before Reset(), which replaces the whole DataServices value.
    DataServices::Current().BuildChannelSource = [] { return AppChannel::Tez; };
    LanguageManager::Instance().Build();
    LoadCoreSourcesCommand::SetSongContent(SongContent::Bundled(TONERUN_CONTENT_DIR, TONERUN_GENERATED_DIR));
    splash.StopBeforeEntry = true;
    splash.Start();
    // Gives the start-up at most five steps of 0.1 seconds. If it is still not ready the loop
    // simply ends, and the caller's assertion prints the splash's failure text.
    for (int i = 0; i < 5 && !splash.Ready; ++i) eng.Step(0.1);
  }

  engine::Engine eng;
  fs::path root_;
  std::shared_ptr<engine::CaptureSink> capture_;
};

TEST_F(MainSceneTest, TheMainSceneOpensTheHomeScreenWithoutLoadingAgain) {
  // The start-up loaded the core set and the save; the main scene finds them.
  Splash splash;
  StartSplash(splash);
  ASSERT_TRUE(splash.Ready) << splash.Failure;
  ui_stub::StubUI::Build();
  // Opened only so that there is a screen for the bootstrap to close.
  UIManager::Instance().OpenPanel(PanelType::SettingPanel);
  int consoles = 0;
  ConsoleHook::Current().Build = [&] { ++consoles; };
  std::vector<engine::SceneObject*> stages;
  ModelStageHook::Current().Initialize = [&](engine::SceneObject* s) { stages.push_back(s); };
  // Remembers where the start-up's log ends; its own messages about the core set must not count
  // against the main scene.
  const size_t logged = capture_->Records().size();

  engine::SceneObject* stage = eng.CreateObject("ModelStage");
  engine::Camera* camera = eng.CreateObject("Main Camera")->Add<engine::Camera>();
  auto* start = eng.CreateObject("MainStartIn")->Add<MainStartIn>();
  // Both references are filled in before the first step, in which the bootstrap uses them.
  start->ModelStage = engine::Ref<engine::SceneObject>(stage);
  start->Camera = engine::Ref<engine::Camera>(camera);
  eng.Step(0.02);
  ASSERT_TRUE(start->IsReady()) << start->Failure();
  EXPECT_TRUE(ui_stub::StubUI::IsOpen(PanelType::Main));
  EXPECT_FALSE(ui_stub::StubUI::IsOpen(PanelType::SettingPanel)) << "every screen closes first";
  EXPECT_EQ(stages, std::vector<engine::SceneObject*>{stage}) << "the stage is handed over once";
  // The one entry in the camera's stack is the UI camera, put there by the bootstrap.
  ASSERT_EQ(camera->StackCount(), 1u);
  EXPECT_TRUE(CoverIcons::HasInstance());
  EXPECT_EQ(consoles, 1) << "the bootstrap makes the console";
  EXPECT_TRUE(SongClips::Instance()->AutoReleaseCheckIsOn);
  // Looks only at records added since the mark: a message with "core" in it would mean the core
  // set was loaded again.
  for (size_t i = logged; i < capture_->Records().size(); ++i)
    EXPECT_EQ(capture_->Records()[i].message.find("core"), std::string::npos) << capture_->Records()[i].message;
}

}  // namespace
