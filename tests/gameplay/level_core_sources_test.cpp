// The application's resource sets: reading one before it is loaded, the song list by channel,
// a set loaded by address with its sound database, the settings asset, the databases' miss
// log, and the addressable helper's two load conventions.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/assets/audio_assets.h"
#include "engine/assets/catalog.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/render/render_assets.h"
#include "framework/assets/addressable_helper.h"
#include "gameplay/level/core_sources.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/play/level_components.h"
#include "tests/gameplay/effects_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace Korvane;

// Runs the application's resource sets against a real catalogue built from small files in a
// scratch folder. A test writes its files, passes manifest entries to the catalogue helper, starts
// a load and steps the engine, because loads finish on a later frame. The instances and settings
// under test are static, so they are cleared both before and after each test. Log lines go to a
// capture sink, which lets the tests check the reported reason as well as the returned value.
class CoreSourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder; the
    // removal below clears what an earlier process with the same id may have left.
    folder_ = fs::temp_directory_path() / ("tonerun-core-sources-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "sounds");
    capture_ = std::make_shared<engine::CaptureSink>();
    engine::Log::AddSink(capture_);
    AppCoreSources::SetInstance(nullptr);
    FirstLevelCoreSources::SetInstance(nullptr);
    AppSettings::Reset();
  }
  // Runs even after a failed ASSERT. The static instances are dropped while the catalogue still
  // exists, then the catalogue goes before the files it was reading are deleted.
  void TearDown() override {
    AppCoreSources::SetInstance(nullptr);
    FirstLevelCoreSources::SetInstance(nullptr);
    AppSettings::Reset();
    engine::Log::RemoveSink(capture_);
    catalog_.reset();
    fs::remove_all(folder_);
  }
  // The name may contain folders, as in "sounds/broken.wav"; its parent folder is created first.
  void Write(const std::string& name, const std::string& text) {
    fs::create_directories((folder_ / name).parent_path());
    engine::WriteFileAtomic(folder_ / name, text);
  }
  // Takes the manifest entries as comma-separated JSON objects without the surrounding brackets,
  // so an empty string gives a valid manifest with no entries. The asset types are registered
  // before the manifest is read, and "sounds" is passed as the folder for core source assets.
  // Calling it again replaces the catalogue and invalidates the earlier reference.
  engine::AssetCatalog& Catalog(const std::string& entries) {
    Write("catalog.json", "{\"catalog\": 1, \"entries\": [" + entries + "]}");
    engine::CatalogOptions options;
    options.manifest = folder_ / "catalog.json";
    catalog_ = std::make_unique<engine::AssetCatalog>(eng_, options);
    engine::RegisterRenderAssets(*catalog_);
    engine::RegisterAudioAssets(*catalog_);
    RegisterLevelComponents();
    RegisterLevelAssets(*catalog_);
    RegisterCoreSourceAssets(*catalog_, {folder_ / "sounds"});
    catalog_->LoadManifest();
    return *catalog_;
  }

  // Declared before the catalogue, which is built on it: members are destroyed in reverse order,
  // so the engine outlives the catalogue.
  engine::Engine eng_;
  std::unique_ptr<engine::AssetCatalog> catalog_;
  std::shared_ptr<engine::CaptureSink> capture_;
  fs::path folder_;
};

TEST_F(CoreSourcesTest, ASetReadBeforeItIsLoadedIsAClearError) {
  EXPECT_FALSE(AppCoreSources::IsLoaded());
  EXPECT_THROW(AppCoreSources::Instance(), CoreSourcesError);
  EXPECT_THROW(FirstLevelCoreSources::Instance(), CoreSourcesError);
  // SetUp does not clear this set, so the test does it here. Its error type also differs from that
  // of the two sets above.
  LevelCoreSources::SetInstance(nullptr);
  EXPECT_THROW(LevelCoreSources::Instance(), LevelAssetError);
}

TEST_F(CoreSourcesTest, TheSongListFollowsTheChannel) {
  AppCoreSources set;
  set.SeaSongJson = std::make_shared<engine::TextAsset>(engine::TextAsset{"sea", "", "[sea]"});
  set.CNSongJson = std::make_shared<engine::TextAsset>(engine::TextAsset{"cn", "", "[cn]"});
  struct Case {
    AppChannel channel;
    const char* list;
  };
  // The three overseas channels get the sea list. Tez and the value 0, which is cast rather than
  // named, get the CN list.
  for (const Case& c : {Case{AppChannel::Google, "[sea]"}, Case{AppChannel::IOSOverseas, "[sea]"},
                        Case{AppChannel::PavliGoogle, "[sea]"}, Case{AppChannel::Tez, "[cn]"},
                        Case{static_cast<AppChannel>(0), "[cn]"}}) {
    EXPECT_EQ(set.GetSongListJson(c.channel), c.list) << static_cast<int>(c.channel);
  }
}

TEST_F(CoreSourcesTest, ASetLoadsByAddressWithItsSoundsAndLeavesOutBrokenClips) {
  // The clip's own name, the file name and the database entry name all differ ("ignored", "boom",
  // "explode"), so the name check further down can tell which one was used.
  auto clip = effects_test::SilentClip("ignored", 0.2);
  engine::WriteAudioFile(folder_ / "sounds" / "boom.wav", *clip, engine::AudioFileFormat::Wav);
  Write("sounds/broken.wav", "not a sound");
  // One good clip and two kinds of bad one: a file that exists but holds no audio, and a file that
  // is not there. Neither may stop the database from loading.
  Write("db.json", R"({"folder": "sounds", "clips": [{"name": "explode", "file": "boom.wav"},
                      {"name": "Drop", "file": "broken.wav"}, {"name": "Revive", "file": "missing.wav"}]})");
  Write("list.json", "[]");
  Write("chart.json", "{\"notes\": []}");
  // "List" and "Db" are addresses, while "charts" is a label that gathers the chart entries
  // carrying it. The set's dependencies below mix both forms in the same way.
  Write("app.json", R"({"seaSongs": "List", "cnSongs": "List", "charts": "charts", "sounds": "Db"})");
  auto& catalog = Catalog(
      R"({"address": "Db", "kind": "data", "type": "SoundDatabase", "file": "db.json"},
         {"address": "List", "kind": "text", "file": "list.json"},
         {"address": "Charts/song_a", "kind": "text", "file": "chart.json", "labels": ["charts"]},
         {"address": "App", "kind": "data", "type": "AppCoreSources", "file": "app.json", "dependencies": ["Db", "List", "charts"]})");
  auto handle = AppCoreSources::LoadAsync(catalog, "App");
  EXPECT_FALSE(AppCoreSources::IsLoaded()) << "loads complete on a later frame";
  eng_.Step(0.02);
  ASSERT_TRUE(handle.Succeeded()) << handle.Error();
  ASSERT_TRUE(AppCoreSources::IsLoaded());
  const AppCoreSources& app = AppCoreSources::Instance();
  EXPECT_EQ(app.GetSongListJson(AppChannel::Tez), "[]");
  // The chart is found as "song_a", without the "Charts/" front part of its address.
  EXPECT_TRUE(app.MusicJsonDatabase->Has("song_a"));
  ASSERT_TRUE(app.SoundDatabase);
  // Fatal on null because the next line dereferences the result.
  ASSERT_NE(app.SoundDatabase->FindClip(SoundNames::explode), nullptr);
  EXPECT_EQ((*app.SoundDatabase->FindClip(SoundNames::explode))->Name(), "explode") << "named by the entry, not the file";
  EXPECT_EQ(app.SoundDatabase->FindClip(SoundNames::Drop), nullptr);
  EXPECT_TRUE(capture_->Contains(engine::LogLevel::Error, "the clip \"Drop\" is left out"));
  EXPECT_TRUE(capture_->Contains(engine::LogLevel::Error, "the clip \"Revive\" is left out"));
}

// The settings file has no manifest entry; it is found by its place under "resources" beside the
// manifest, so an empty catalogue is enough.
TEST_F(CoreSourcesTest, TheSettingsComeFromTheBuiltInResourcesOnce) {
  Write("resources/settings/AppSettings.json", R"({"IsAmazonApp": true})");
  Catalog("");
  EXPECT_TRUE(AppSettings::GetSettings().IsAmazonApp);
  Write("resources/settings/AppSettings.json", R"({"IsAmazonApp": false})");
  EXPECT_TRUE(AppSettings::GetSettings().IsAmazonApp) << "kept once loaded";
  AppSettings::Reset();
  // Resetting the settings drops their own copy, and this drops the resources held by the
  // catalogue, so the next read has to come from the rewritten file.
  catalog_->UnloadResources();
  // A string where a boolean belongs. The value read before was true, so the false below must be
  // the default and not a leftover.
  Write("resources/settings/AppSettings.json", R"({"IsAmazonApp": "yes"})");
  EXPECT_FALSE(AppSettings::GetSettings().IsAmazonApp) << "a broken asset gives the defaults";
  EXPECT_TRUE(capture_->Contains(engine::LogLevel::Error, "IsAmazonApp"));
}

TEST_F(CoreSourcesTest, ADatabaseMissLogsItsNameAndTheKey) {
  // The constructor's text is only a label for the log, and it opens the warning checked below. A
  // miss returns null and does not throw.
  TemplateDatabase db("LevelCoreSources.tones");
  EXPECT_EQ(db.Get("ToneNone"), nullptr);
  ASSERT_EQ(capture_->Count(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(capture_->Contains(engine::LogLevel::Warning, "LevelCoreSources.tones has no entry named \"ToneNone\""));
  EXPECT_FALSE(db.Has("ToneNone"));
}

TEST_F(CoreSourcesTest, AutoReleaseLoadsReleaseWhateverHappensAndTellAFailure) {
  Write("a.json", "{}");
  Write("b.json", "{}");
  auto& catalog = Catalog(R"({"address": "A", "kind": "data", "file": "a.json"},
                             {"address": "B", "kind": "data", "file": "b.json"})");
  Halden::AddressableHelper::LoadAssetAsyncAutoRelease<engine::DataAsset>("A", nullptr);
  eng_.Step(0.02);
  EXPECT_EQ(catalog.ReferenceCount("A"), 0) << "no callback, still released";

  // Makes the load of B fail although its file is present and valid, so the reason that reaches
  // the callback can only be this text.
  catalog.Faults().FailLoad("B", "disk gone");
  std::string reason;
  bool succeeded = false;
  // The callbacks capture locals by reference, which is sound because the step below runs them
  // before the test returns.
  Halden::AddressableHelper::LoadAssetAsyncAutoRelease<engine::DataAsset>(
      "B", [&](engine::DataAsset*) { succeeded = true; }, [&](const std::string& why) { reason = why; });
  eng_.Step(0.02);
  EXPECT_FALSE(succeeded);
  EXPECT_NE(reason.find("disk gone"), std::string::npos) << reason;
  EXPECT_TRUE(capture_->Contains(engine::LogLevel::Warning, "\"B\" failed"));
  EXPECT_EQ(catalog.ReferenceCount("B"), 0);
}

// A carries both labels, B only "red" and C only "big". The union therefore gives A, B and C, with
// A listed once although it matches twice; the intersection gives A alone.
TEST_F(CoreSourcesTest, UnionLoadsAnyKeyIntersectionEveryKey) {
  for (const char* f : {"a.json", "b.json", "c.json"}) Write(f, "{}");
  Catalog(R"({"address": "A", "kind": "data", "file": "a.json", "labels": ["red", "big"]},
             {"address": "B", "kind": "data", "file": "b.json", "labels": ["red"]},
             {"address": "C", "kind": "data", "file": "c.json", "labels": ["big"]})");
  // Copies the addresses out inside the callback, since an auto-release load may give up its
  // assets once the callback returns.
  auto addresses = [](const std::vector<engine::DataAsset*>& assets) {
    std::vector<std::string> out;
    for (const auto* a : assets) out.push_back(a->address);
    return out;
  };
  std::vector<std::string> any, every;
  Halden::AddressableHelper::LoadAssetsAsyncUnionAutoRelease<engine::DataAsset>(
      {"red", "big"}, [&](const std::vector<engine::DataAsset*>& r) { any = addresses(r); });
  Halden::AddressableHelper::LoadAssetsAsyncIntersectionAutoRelease<engine::DataAsset>(
      {"red", "big"}, [&](const std::vector<engine::DataAsset*>& r) { every = addresses(r); });
  eng_.Step(0.02);
  EXPECT_EQ(any, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(every, (std::vector<std::string>{"A"}));
  // Without auto-release the handle keeps the assets, so the result can still be read after the
  // step, up to the explicit release.
  auto plain = Halden::AddressableHelper::LoadAssetsAsyncIntersection<engine::DataAsset>({"red", "big"});
  eng_.Step(0.02);
  EXPECT_EQ(plain.Result().size(), 1u);
  EXPECT_TRUE(Halden::AddressableHelper::Release(plain));
  EXPECT_FALSE(plain.IsValid()) << "a plain load is released by its caller";
}

}  // namespace
