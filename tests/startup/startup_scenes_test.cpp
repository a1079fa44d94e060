// The start-up screen's first frame (the touch effect, the low-memory render scale, the console
// once the queue is done, the memory reported at the entry), and the first-level core set a
// level start loads in the background.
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
#include "data/services/device_facts.h"
#include "data/services/game_services.h"
#include "data/tables/table_helper.h"
#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/render/render_settings.h"
#include "engine/settings/settings.h"
#include "framework/events/event_center.h"
#include "framework/events/event_listener.h"
#include "framework/prefs/local_settings.h"
#include "gameplay/effects/ui_trail_particle.h"
#include "gameplay/level/core_sources.h"
#include "gameplay/play/level_components.h"
#include "gameplay/play/start_in.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/note_json_library.h"
#include "gameplay/world/load_core_sources_command.h"
#include "tests/support/step_until.h"
#include "startup/console_hook.h"
#include "startup/splash.h"
#include "startup/splash_commands.h"
#include "startup/startup_sdk.h"

namespace {

namespace fs = std::filesystem;
using namespace Korvane;

// Runs the splash and the core-set loads against a real engine, with the packaged content folder
// as input and a temporary folder for whatever is saved. Much of the state these tests touch is
// static and outlives a test, so Reset puts it back both before and after each one. A test that
// changes another static value should have it added to Reset, or the change leaks into the next
// test.
class StartupScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tonerun-startup-scenes-" + std::to_string(::getpid()));
    // The name carries only the process id, so the tests of one run share this path; removing it
    // first means each starts from an empty folder.
    fs::remove_all(root_);
    fs::create_directories(root_);
    engine::Paths::SetPersistentFolder(root_);
    engine::Paths::SetPackagedFolder(TONERUN_CONTENT_DIR);
    Reset();
    capture_ = std::make_shared<engine::CaptureSink>();
    // Added after Reset, so Logged sees only what is logged from here on, by this test.
    engine::Log::AddSink(capture_);
  }
  void TearDown() override {
    engine::Log::RemoveSink(capture_);
    Reset();
    fs::remove_all(root_);
  }
  // Called from SetUp as well as TearDown: a test then doesn't depend on how the code before it
  // left the static values. The engine member is alive in both calls, as it is built before SetUp
  // and destroyed after TearDown.
  void Reset() {
    engine::Settings::ResetStored();
    StartupSdk::Current() = {};
    DataServices::Current() = {};
    GameConfig::RestoreStartValues();
    DeviceFacts::OverrideSystemMemorySizeMb(std::nullopt);
    ABTest::ClearInstance();
    Splash::SkipNetworkConnect = false;
    SaveDataTool::DataSetNull();
    LoadCoreSourcesCommand::ResetLoaded();
    LoadCoreSourcesCommand::SetSongContent(std::nullopt);
    AppCoreSources::SetInstance(nullptr);
    FirstLevelCoreSources::SetInstance(nullptr);
    ConsoleHook::Current() = {};
    Halden::Excel2Json::Export::TableHelper::Unload();
  }
  // A splash on Tez (no download) over the bundled tables and songs.
  void StartSplash(Splash& splash) {
    DataServices::Current().BuildChannelSource = [] { return AppChannel::Tez; };
    LanguageManager::Instance().Build();
    LoadCoreSourcesCommand::SetSongContent(SongContent::Bundled(TONERUN_CONTENT_DIR, TONERUN_GENERATED_DIR));
    // Holds the splash at Ready, so a test can look at it there and call EnterGame itself when it
    // wants the entry.
    splash.StopBeforeEntry = true;
    splash.Start();
    // Gives up after five steps of 0.1, half a second of engine time, without failing; a test that
    // needs the splash ready must assert Ready itself.
    for (int i = 0; i < 5 && !splash.Ready; ++i) eng.Step(0.1);
  }
  // True if the text occurs anywhere within a captured message, so callers can pass just the
  // telling part of a longer line.
  bool Logged(const std::string& text) const {
    for (const engine::LogRecord& r : capture_->Records())
      if (r.message.find(text) != std::string::npos) return true;
    return false;
  }

  engine::Engine eng;
  fs::path root_;
  std::shared_ptr<engine::CaptureSink> capture_;
};

// Two conditions must both hold for the 0.8 scale: memory of at most 4000 MB and a scalable
// pipeline. The cases sit on the edge: 4000 scales, 4001 does not, and 4000 with a fixed pipeline
// stays at 1.
TEST_F(StartupScenesTest, ALowMemoryDeviceDrawsAtFourFifthsWhenItsPipelineScales) {
  struct Case {
    int32_t memoryMb;
    bool scalable;
    float scale;
    uint64_t applied;
  };
  for (const Case& c : {Case{4000, true, 0.8f, 1}, Case{4001, true, 1.f, 0}, Case{4000, false, 1.f, 0}}) {
    SCOPED_TRACE(std::to_string(c.memoryMb) + (c.scalable ? " MB, scalable" : " MB, fixed pipeline"));
    // An engine for each case gives it pipeline settings of its own, so the apply count expected
    // below is that case's alone. A count of 0 shows that the scale was left untouched, not set to
    // 1 again.
    engine::Engine one;
    GameConfig::RestoreStartValues();
    DeviceFacts::OverrideSystemMemorySizeMb(c.memoryMb);
    engine::RenderPipelineSettings& pipeline = engine::RenderPipelineSettings::Of(one);
    pipeline.scalable = c.scalable;
    Splash splash;
    StartSplash(splash);
    EXPECT_FLOAT_EQ(pipeline.RenderScale(), c.scale);
    EXPECT_EQ(pipeline.ApplyCount(), c.applied);
    // The loaded mark is static and would otherwise carry over into the next case's splash.
    LoadCoreSourcesCommand::ResetLoaded();
  }
}

TEST_F(StartupScenesTest, TheFirstFrameReadiesTheTouchEffectTheQueueMakesTheConsoleTheEntryReportsMemory) {
  // An override makes the expected value independent of the machine running the test; the same
  // 6144 must come out in the reported property.
  DeviceFacts::OverrideSystemMemorySizeMb(6144);
  std::vector<UserProperties> reported;
  StartupSdk::Current().SetUserProperty = [&](const UserProperties& p) { reported.push_back(p); };
  auto* vfx = eng.CreateObject("ScreenClickVfx")->Add<ScreenClickVFX>();
  Splash splash;
  // Handed over before the splash starts, because its first frame is what initialises the effect
  // and makes it survive scene loads.
  splash.ScreenClickVfx = engine::Ref<ScreenClickVFX>(vfx);
  int consoles = 0;
  ConsoleHook::Current().Build = [&] { ++consoles; };
  StartSplash(splash);
  ASSERT_TRUE(splash.Ready) << splash.Failure;
  EXPECT_TRUE(vfx->IsInitialized);
  EXPECT_TRUE(vfx->Owner().SurvivesSceneLoads());
  EXPECT_EQ(consoles, 1) << "the finished queue makes the console";

  splash.EnterGame();
  // Stays empty if no report carries the key, which tells a missing report from a wrong value. If
  // several carry it, the last one wins.
  std::optional<engine::Json> memory;
  for (const UserProperties& properties : reported)
    for (const UserProperty& p : properties)
      if (p.key == "device_memory") memory = p.value;
  ASSERT_TRUE(memory);
  EXPECT_EQ(*memory, 6144);
}

// --- The first-level core set at a level start ------------------------------------------------

class FirstLevelLoadTest : public StartupScenesTest, public Halden::IHandleEvent {
 protected:
  void SetUp() override {
    // Must come first: it wipes and recreates the root under which the content folder is made.
    StartupScenesTest::SetUp();
    folder_ = root_ / "content";
    fs::create_directories(folder_);
    // The sets' song list is the bundled one: the start-up takes the songs from the set it loads.
    engine::WriteFileAtomic(folder_ / "list.json", engine::ReadFile(fs::path(TONERUN_CONTENT_DIR) / "songs" / "song_list.json"));
    // An empty sound database and a chart without notes are enough, since these tests check that
    // the sets load, not what they play.
    engine::WriteFileAtomic(folder_ / "db.json", R"({"folder": ".", "clips": []})");
    engine::WriteFileAtomic(folder_ / "chart.json", R"({"notes": []})");
    // One file serves both core sets. Its song lists and sounds are named by catalogue address,
    // while "charts" is the label carried by the chart entry. Both song fields point at the same
    // list, so the build's channel makes no difference here.
    engine::WriteFileAtomic(folder_ / "first.json",
                            R"({"seaSongs": "List", "cnSongs": "List", "charts": "charts", "sounds": "Db"})");
    engine::WriteFileAtomic(folder_ / "catalog.json", R"({"catalog": 1, "entries": [
        {"address": "List", "kind": "text", "file": "list.json"},
        {"address": "Db", "kind": "data", "type": "SoundDatabase", "file": "db.json"},
        {"address": "Charts/a", "kind": "text", "file": "chart.json", "labels": ["charts"]},
        {"address": "FirstLevelCoreSources", "kind": "data", "type": "FirstLevelCoreSources", "file": "first.json",
         "dependencies": ["List", "Db", "charts"]},
        {"address": "AppCoreSources", "kind": "data", "type": "AppCoreSources", "file": "first.json",
         "dependencies": ["List", "Db", "charts"]}]})");
    engine::CatalogOptions options;
    options.manifest = folder_ / "catalog.json";
    catalog_ = std::make_unique<engine::AssetCatalog>(eng, options);
    RegisterLevelComponents();
    RegisterCoreSourceAssets(*catalog_, {folder_});
    catalog_->LoadManifest();
    listener_ = std::make_unique<Halden::EventListener>(this, true);
  }
  // Undone in reverse order: the listener goes while this object can still take events, and the
  // catalogue while the engine it was given and the folder it reads still exist.
  void TearDown() override {
    listener_.reset();
    catalog_.reset();
    StartupScenesTest::TearDown();
  }
  // This is the one event asked for, so HandleEvent can count without looking at the id.
  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::LoadResourceSucceed}; }
  void HandleEvent(Halden::EventID, const std::any&) override { ++succeeded; }

  fs::path folder_;
  std::unique_ptr<engine::AssetCatalog> catalog_;
  std::unique_ptr<Halden::EventListener> listener_;
  int succeeded = 0;
};

// Follows IsFirstLoad through a failure and a retry. It drops to false when a load starts, returns
// to true when the load fails so that the next level start may try again, and stays false after
// success.
TEST_F(FirstLevelLoadTest, AFailedLoadIsLoggedAndTriedAgainAtTheNextLevelStart) {
  catalog_->Faults().FailLoad("FirstLevelCoreSources", "the disk is gone");
  StartIn::LoadFirstLevelCoreSources();
  EXPECT_FALSE(GameConfig::IsFirstLoad) << "one load at a time";
  // The set's files are read on the catalogue's workers: a busy machine may take a few frames.
  ASSERT_TRUE(test_support::StepUntil(eng, [] { return GameConfig::IsFirstLoad; }, 100'000));
  EXPECT_TRUE(GameConfig::IsLoadResourceError);
  EXPECT_FALSE(FirstLevelCoreSources::IsLoaded());
  EXPECT_EQ(succeeded, 0);
  EXPECT_TRUE(Logged("the disk is gone"));

  catalog_->Faults().Clear();
  StartIn::LoadFirstLevelCoreSources();
  // Waits on the set itself, because IsFirstLoad is false both during the load and after it
  // succeeds.
  ASSERT_TRUE(test_support::StepUntil(eng, [] { return FirstLevelCoreSources::IsLoaded(); }, 100'000));
  EXPECT_FALSE(GameConfig::IsFirstLoad);
  EXPECT_FALSE(GameConfig::IsLoadResourceError);
  EXPECT_TRUE(FirstLevelCoreSources::IsLoaded());
  EXPECT_EQ(succeeded, 1);

  // Loaded once: later level starts load nothing.
  StartIn::LoadFirstLevelCoreSources();
  eng.Step(0.02);
  EXPECT_EQ(succeeded, 1);
}

// Exactly one of the two sets is loaded in each case. With no progress it is the app set,
// IsFirstLoad stays true and no success event comes; after the first tutorial level it is the
// first-level set, with the flag false and one event.
TEST_F(FirstLevelLoadTest, TheStartUpLoadsTheFirstLevelSetOnlyAfterTheFirstTutorialLevel) {
  struct Case {
    Halden::TutorialProgress progress;
    bool firstLevelSet;
  };
  for (const Case& c : {Case{Halden::TutorialProgress::None, false},
                        Case{Halden::TutorialProgress::CompleteTutorialLevel1, true}}) {
    SCOPED_TRACE(static_cast<int>(c.progress));
    // Both cases run inside one test, so the static state that the first leaves must be cleared by
    // hand. Without this the first case's app set would still count as loaded in the second.
    GameConfig::RestoreStartValues();
    AppCoreSources::SetInstance(nullptr);
    FirstLevelCoreSources::SetInstance(nullptr);
    LoadCoreSourcesCommand::ResetLoaded();
    LoadCoreSourcesCommand::SetSongContent(SongContent::Bundled(TONERUN_CONTENT_DIR, TONERUN_GENERATED_DIR));
    succeeded = 0;
    Halden::LocalSettings::SetTutorialProgress(c.progress, false);
    auto step = std::make_shared<SplashCoreSourcesCommand>(nullptr);
    bool done = false;
    step->Execute([&done] { done = true; });
    ASSERT_TRUE(test_support::StepUntil(eng, [&done] { return done; }, 100'000));
    EXPECT_EQ(FirstLevelCoreSources::IsLoaded(), c.firstLevelSet);
    EXPECT_EQ(AppCoreSources::IsLoaded(), !c.firstLevelSet);
    EXPECT_EQ(GameConfig::IsFirstLoad, !c.firstLevelSet) << "a level start loads the first-level set later";
    EXPECT_EQ(succeeded, c.firstLevelSet ? 1 : 0);
  }
}

// The start-up takes the songs from the core set it loads: the set's song list (for the build's
// channel) is the catalogue of songs and its chart database the chart library's, whatever the
// content's folder holds; the clips still come from the content.
TEST_F(FirstLevelLoadTest, TheStartUpTakesTheSongsAndChartsOfTheSetItLoads) {
  const std::string list = engine::ReadFile(fs::path(TONERUN_CONTENT_DIR) / "songs" / "song_list.json");
  // The bundled list's first song alone, and a chart of the set's own for it.
  const size_t first = list.find('{'), end = list.find("},", first);
  ASSERT_NE(end, std::string::npos);
  // Cuts from the first opening brace through its closing one, leaving out the comma. In
  // [{"a":1},{"b":2}] first is 1 and end is 7, so 7 characters, {"a":1}, are kept. This relies on
  // the first song having no nested object followed by a comma, and on the list holding a second
  // song.
  engine::WriteFileAtomic(folder_ / "list.json", "[" + list.substr(first, end - first + 1) + "]");
  // The extra "from" text marks this chart, so the check at the end can tell it from a bundled
  // chart for the same song.
  engine::WriteFileAtomic(folder_ / "chart.json", R"({"notes": [], "from": "the set"})");
  // The chart's address ends in the song's id, the name it is later looked up by. Only the app set
  // is listed, as that is the one loaded when there is no tutorial progress.
  engine::WriteFileAtomic(folder_ / "catalog.json", R"({"catalog": 1, "entries": [
      {"address": "List", "kind": "text", "file": "list.json"},
      {"address": "Db", "kind": "data", "type": "SoundDatabase", "file": "db.json"},
      {"address": "Charts/tr_first_ride", "kind": "text", "file": "chart.json", "labels": ["charts"]},
      {"address": "AppCoreSources", "kind": "data", "type": "AppCoreSources", "file": "first.json",
       "dependencies": ["List", "Db", "charts"]}]})");
  engine::CatalogOptions options;
  options.manifest = folder_ / "catalog.json";
  // Replaces the catalogue from SetUp, which had read the earlier manifest. The core source types
  // are registered again because they belong to a catalogue; the level components are not tied to
  // one.
  catalog_ = std::make_unique<engine::AssetCatalog>(eng, options);
  RegisterCoreSourceAssets(*catalog_, {folder_});
  catalog_->LoadManifest();
  MusicCenter::Instance()->MusicInfos.reset();  // a catalogue of songs read again
  LoadCoreSourcesCommand::SetSongContent(SongContent::Bundled(TONERUN_CONTENT_DIR, TONERUN_GENERATED_DIR));
  Halden::LocalSettings::SetTutorialProgress(Halden::TutorialProgress::None, false);
  auto step = std::make_shared<SplashCoreSourcesCommand>(nullptr);
  bool done = false;
  step->Execute([&done] { done = true; });
  eng.Step(0.02);
  ASSERT_TRUE(done);
  ASSERT_TRUE(AppCoreSources::IsLoaded());
  std::vector<std::string> songs;
  for (const MusicInfo& info : MusicCenter::Instance()->ValidMusic) songs.push_back(info.musicId);
  // Comparing the whole list also shows that no other song of the bundled list got in.
  EXPECT_EQ(songs, std::vector<std::string>{"tr_first_ride"});
  EXPECT_NE(NoteJsonLibrary::Instance()->GetNoteJson("tr_first_ride").find("the set"), std::string::npos);
  EXPECT_FALSE(NoteJsonLibrary::Instance()->HasNoteJson("tr_neon_drive")) << "the content folder's charts are not taken";
}

}  // namespace
