// Remote groups: download sizes, dependency downloads over frames, failures, the download
// cache; scene loads by address; built-in resources by path.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::AssetCatalog;
using engine::AsyncStatus;
using engine::DataAsset;
using engine::Engine;
using engine::SceneObject;
using engine::TextAsset;
namespace fs = std::filesystem;

// The tests below rely on sizes set in this folder's catalog.json: 3000000 bytes for the group
// "styles" and 1000 for "Clip/remote". Changing the fixture changes the expected frame counts and
// percentages too.
const std::string kRoot = std::string(TONERUN_TEST_FIXTURES) + "/assets/basic";

// A scratch folder of its own per test, removed afterwards.
class ScratchDir {
 public:
  // Must be built inside a running test: the folder is named after the current suite and test, and
  // current_test_info() gives null outside one.
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = test_support::MakeTempFolder("tonerun-assets-" + std::string(info->test_suite_name()) + "-" + info->name() + ".");
  }
  // Runs on an early return from a failed ASSERT as well, and removes the folder with whatever the
  // test wrote into it.
  ~ScratchDir() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// The cache path is empty unless a test passes one; only the cache test does, so the others start
// with nothing downloaded.
engine::CatalogOptions Options(const fs::path& cache = {}) {
  engine::CatalogOptions o;
  o.manifest = kRoot + "/catalog.json";
  o.downloadBytesPerFrame = 1000000;  // the 3 MB group takes three frames
  o.downloadCacheFile = cache;
  return o;
}

class AssetsDownloadTest : public ::testing::Test {
 protected:
  // Time moves only when a test asks for it, so a handle's state can be checked after an exact
  // number of frames.
  void Frames(int n) { eng.RunFrames(n, 1.0 / 60.0); }
  Engine eng;
  // Declared after eng because it is built from it. Members are destroyed in reverse order, so the
  // catalogue also goes before the engine.
  AssetCatalog catalog{eng, Options()};
};

// A group counts once however many keys or entries lead to it: "fx", "style" and "Clip/remote"
// together give 3000000 + 1000 = 3001000, with nothing added for built-in entries.
TEST_F(AssetsDownloadTest, SizesCountOnlyRemoteGroupsStillToDownload) {
  struct Case {
    std::vector<std::string> keys;
    int64_t size;
  };
  const std::vector<Case> cases = {
      {{"style"}, 3000000},           // two entries, one group
      {{"Style/R6Data"}, 3000000},    // through its dependency's group too
      {{"Clip/remote"}, 1000},        // an entry with a group of its own
      {{"Text/hello"}, 0},            // built in
      {{"fx", "style", "Clip/remote"}, 3001000},
      {{"Scenes/Far"}, 3000000},
  };
  std::vector<engine::ValueHandle<int64_t>> handles;
  // All the requests are made before the one frame below, so each must finish in that frame
  // without disturbing the others.
  for (const auto& c : cases) handles.push_back(catalog.GetDownloadSizeAsync(c.keys));
  Frames(1);
  for (size_t i = 0; i < cases.size(); ++i) {
    ASSERT_TRUE(handles[i].Succeeded()) << handles[i].Error();
    EXPECT_EQ(handles[i].Result(), cases[i].size) << i;
  }
  engine::ScopedLogCapture log;
  // One unknown key fails the whole request, even beside a key that matches.
  auto unknown = catalog.GetDownloadSizeAsync({"style", "nope"});
  // Set after the first request but before the frame that completes it: the first handle must
  // still report its bad key. The second asks for a good key, so only this fault can fail it.
  catalog.Faults().failDownloadSize = true;
  auto injected = catalog.GetDownloadSizeAsync({"style"});
  Frames(1);
  EXPECT_EQ(unknown.Status(), AsyncStatus::Failed);
  EXPECT_NE(unknown.Error().find("\"nope\": no asset has this key"), std::string::npos);
  EXPECT_EQ(injected.Status(), AsyncStatus::Failed);
}

// The first frame only starts the download, then each frame brings 1000000 of the 3000000 bytes.
// The percentages are therefore 0, 1/3, 2/3 and 1, and four frames are needed rather than three.
TEST_F(AssetsDownloadTest, ADownloadProgressesOverFramesAndIsRemembered) {
  auto h = catalog.DownloadDependenciesAsync({"style"});
  std::vector<float> percents;
  for (int i = 0; i < 4; ++i) {
    Frames(1);
    percents.push_back(h.PercentComplete());
  }
  ASSERT_TRUE(h.Succeeded()) << h.Error();
  EXPECT_FLOAT_EQ(percents[0], 0.f);  // started in the first frame
  EXPECT_NEAR(percents[1], 1.f / 3.f, 1e-6);
  EXPECT_NEAR(percents[2], 2.f / 3.f, 1e-6);
  EXPECT_FLOAT_EQ(percents[3], 1.f);
  const auto status = h.GetDownloadStatus();
  EXPECT_EQ(status.totalBytes, 3000000);
  EXPECT_EQ(status.downloadedBytes, 3000000);
  EXPECT_TRUE(status.isDone);
  // IsDownloaded takes group names, not keys: "style" is a label, "styles" the group. The built-in
  // group counts as downloaded from the start, and "@Clip/remote" is untouched because nothing
  // asked for it.
  EXPECT_TRUE(catalog.IsDownloaded("styles"));
  EXPECT_TRUE(catalog.IsDownloaded("built-in"));
  EXPECT_FALSE(catalog.IsDownloaded("@Clip/remote"));

  auto size = catalog.GetDownloadSizeAsync({"style"});
  auto again = catalog.DownloadDependenciesAsync({"style"});
  Frames(1);
  EXPECT_EQ(size.Result(), 0);
  EXPECT_TRUE(again.Succeeded()) << "nothing left to download completes on the next frame";
  // The total covers what this request had to fetch, not the size of the group, so it is 0 here.
  EXPECT_EQ(again.GetDownloadStatus().totalBytes, 0);
}

TEST_F(AssetsDownloadTest, LoadingARemoteEntryDownloadsItsGroupFirst) {
  auto h = catalog.LoadAssetAsync<TextAsset>("Style/R6");
  // One frame to start and one of transfer: 1000000 of 3000000 bytes have arrived. Progress is
  // only held between 0 and 1 because a load also has work left after its download.
  Frames(2);
  EXPECT_FALSE(h.IsDone());
  EXPECT_EQ(h.GetDownloadStatus().downloadedBytes, 1000000);
  EXPECT_GT(h.PercentComplete(), 0.f);
  EXPECT_LT(h.PercentComplete(), 1.f);
  Frames(2);
  ASSERT_TRUE(h.Succeeded()) << h.Error();
  EXPECT_EQ(h.Result()->text, "style R6\n");
}

TEST_F(AssetsDownloadTest, AFailedDownloadFailsItsUsersAndCanBeRetried) {
  engine::ScopedLogCapture log;
  // The fault is set by an entry's address but strikes the entry's whole group, so the download by
  // label and the load by address both fail from it.
  catalog.Faults().FailDownload("Style/R6");  // the group that holds it
  auto download = catalog.DownloadDependenciesAsync({"style"});
  auto load = catalog.LoadAssetAsync<TextAsset>("Style/R6");
  Frames(3);
  EXPECT_EQ(download.Status(), AsyncStatus::Failed);
  EXPECT_NE(download.Error().find("download of group \"styles\" failed"), std::string::npos)
      << download.Error();
  // A failed operation is finished but must not look complete to a progress bar.
  EXPECT_LT(download.PercentComplete(), 1.f);
  EXPECT_EQ(load.Status(), AsyncStatus::Failed);
  EXPECT_FALSE(catalog.IsDownloaded("styles"));

  // Without this the retry would meet the same fault again.
  catalog.Faults().Clear();
  auto retry = catalog.DownloadDependenciesAsync({"style"});
  Frames(4);
  EXPECT_TRUE(retry.Succeeded()) << retry.Error();
  // The full 3000000 bytes are due again; a retry does not resume from what had arrived before the
  // failure.
  EXPECT_EQ(retry.GetDownloadStatus().totalBytes, 3000000) << "a failed download keeps nothing";
}

TEST_F(AssetsDownloadTest, AnAutoReleasedDownloadIsValidInItsCallbackAndNotAfter) {
  // The last argument asks for the handle to be released by itself once it completes, so the
  // callback is the last place where its status can be read.
  auto h = catalog.DownloadDependenciesAsync({"Clip/remote"}, engine::MergeMode::Union, true);
  AsyncStatus seen = AsyncStatus::None;
  h.OnCompleted([&] { seen = h.Status(); });
  Frames(3);
  EXPECT_EQ(seen, AsyncStatus::Succeeded);
  EXPECT_FALSE(h.IsValid());
  // Releasing the handle does not undo the download.
  EXPECT_TRUE(catalog.IsDownloaded("@Clip/remote"));
}

TEST(AssetsDownloadCache, FinishedDownloadsSurviveANewCatalogueUnlessTheGroupChanged) {
  ScratchDir dir;
  const fs::path cache = dir.Path() / "downloads.json";
  {
    // The first engine and catalogue are gone at the end of this block, so the next catalogue can
    // know of the downloads only from the cache file.
    Engine eng;
    AssetCatalog catalog(eng, Options(cache));
    auto h = catalog.DownloadDependenciesAsync({"style", "Clip/remote"});
    eng.RunFrames(4, 0.02);
    ASSERT_TRUE(h.Succeeded());
  }
  ASSERT_TRUE(fs::exists(cache));
  {
    Engine eng;
    AssetCatalog catalog(eng, Options(cache));
    // Loaded explicitly because IsDownloaded answers at once and no frame has run on this engine.
    catalog.LoadManifest();
    EXPECT_TRUE(catalog.IsDownloaded("styles"));
    EXPECT_TRUE(catalog.IsDownloaded("@Clip/remote"));
    // The same groups in a manifest that gives "styles" a new size: new content.
    catalog.LoadManifestText(R"({"catalog":1,"groups":[{"name":"styles","remote":true,"size":5}],
      "entries":[{"address":"Clip/remote","kind":"text","file":"a","remote":true,"size":1000}]})",
                             "changed.json");
    // The cache recorded "styles" with 3000000 bytes and the manifest now says 5, so the record no
    // longer counts. "Clip/remote" still has 1000 bytes and keeps its record.
    EXPECT_FALSE(catalog.IsDownloaded("styles"));
    EXPECT_TRUE(catalog.IsDownloaded("@Clip/remote"));
    // Clears both what this catalogue remembers and the file on disk.
    catalog.ClearDownloadCache();
    EXPECT_FALSE(catalog.IsDownloaded("@Clip/remote"));
    EXPECT_FALSE(fs::exists(cache));
  }
  // An unreadable cache costs only the remembered downloads: the catalogue still loads, with a
  // warning, and "styles" counts as not downloaded.
  engine::WriteFile(cache, "{ not json");
  // Opened before the catalogue is built, so the warning is caught whether the cache is read on
  // construction or with the manifest.
  engine::ScopedLogCapture log;
  Engine eng;
  AssetCatalog catalog(eng, Options(cache));
  catalog.LoadManifest();
  EXPECT_FALSE(catalog.IsDownloaded("styles"));
  EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Warning, "download cache ignored"));
}

class AssetsSceneLoadTest : public AssetsDownloadTest {
 protected:
  AssetsSceneLoadTest() {
    // The lambda copies the pointer, not the text. That holds because the names are string
    // literals, which outlive the engine that calls the builder later.
    for (const char* name : {"Game", "Far"})
      eng.RegisterScene(name, [name](engine::Scene& s) {
        engine::CreateObject(std::string(name) + "Root");
        (void)s;
      });
  }
};

TEST_F(AssetsSceneLoadTest, ASceneLoadsByAddressThroughTheEngine) {
  SceneObject* old = eng.CreateObject("OldRoot");
  // The raw pointer must not be used once the scene is replaced; the Ref can still be asked
  // whether the object lives.
  engine::Ref<SceneObject> oldRef = old;
  auto h = catalog.LoadSceneAsync("Scenes/Game");
  int completions = 0;
  h.OnCompleted([&](const engine::SceneHandle& done) {
    ++completions;
    EXPECT_NE(eng.Find("GameRoot"), nullptr) << "the new scene is built when the load completes";
    EXPECT_EQ(done.Result().Get(eng), &eng.ActiveScene());
  });
  // This load takes two frames. The progress seen after the first is kept to check that it does
  // not fall when the load completes.
  Frames(1);
  EXPECT_FALSE(h.IsDone());
  float percent = h.PercentComplete();
  Frames(1);
  ASSERT_TRUE(h.Succeeded()) << h.Error();
  EXPECT_GE(h.PercentComplete(), percent);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(oldRef.IsAlive());
  EXPECT_EQ(h.Result().sceneName, "Game");
  EXPECT_EQ(h.Result().address, "Scenes/Game");

  // Unloading is asynchronous as well: the load's handle stays valid until the next frame carries
  // it out. A second unload with the dead handle gives a failed operation, not an exception.
  auto unload = catalog.UnloadSceneAsync(h);
  EXPECT_TRUE(h.IsValid());
  Frames(1);
  EXPECT_TRUE(unload.Succeeded());
  EXPECT_FALSE(h.IsValid());
  auto again = catalog.UnloadSceneAsync(h);
  Frames(1);
  EXPECT_EQ(again.Status(), AsyncStatus::Failed);
}

TEST_F(AssetsSceneLoadTest, ARemoteSceneDownloadsFirstAndAnUnknownSceneFails) {
  auto far = catalog.LoadSceneAsync("Scenes/Far");
  // Four frames cover the download of "styles", as in the tests above; the fifth loads the scene.
  Frames(4);
  EXPECT_FALSE(far.IsDone()) << "downloaded, now loading";
  EXPECT_TRUE(catalog.IsDownloaded("styles"));
  Frames(1);
  EXPECT_TRUE(far.Succeeded()) << far.Error();
  EXPECT_NE(eng.Find("FarRoot"), nullptr);

  engine::ScopedLogCapture log;
  catalog.LoadManifestText(R"({"catalog":1,"entries":[{"address":"S","kind":"scene","scene":"Nowhere"},
    {"address":"T","kind":"text","file":"t.txt"}]})", "scenes.json");
  // The manifest accepts a scene name the engine does not know. The name is only looked up when
  // the scene is loaded, so the error arrives through the handle.
  auto unknown = catalog.LoadSceneAsync("S");
  auto notScene = catalog.LoadSceneAsync("T");
  Frames(1);
  EXPECT_NE(unknown.Error().find("the engine has no scene \"Nowhere\""), std::string::npos) << unknown.Error();
  EXPECT_NE(notScene.Error().find("is not a scene"), std::string::npos);
}

struct AppSettings {
  bool flag = false;
  std::string title;
};

TEST(AssetsResources, BuiltInResourcesLoadByPathAndAreKept) {
  Engine eng;
  AssetCatalog catalog(eng, Options());
  // Links the C++ type to a type name and to a function that builds it from JSON. Missing members
  // fall back to the defaults given here.
  catalog.RegisterDataType<AppSettings>("AppSettings", [](const engine::LoadContext& c) {
    auto s = std::make_shared<AppSettings>();
    s->flag = c.Data().value("flag", false);
    s->title = c.Data().value("title", "");
    return s;
  });
  auto data = catalog.LoadResource<DataAsset>("settings/app");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->data["title"], "built in");
  EXPECT_EQ(catalog.LoadResource<DataAsset>("settings/app"), data) << "kept once loaded";
  // The same path has already been loaded as a DataAsset, so what is kept must be told apart by
  // type and not by path alone.
  auto typed = catalog.LoadResource<AppSettings>("settings/app");
  ASSERT_NE(typed, nullptr);
  EXPECT_TRUE(typed->flag);
  EXPECT_EQ(catalog.LoadResource<TextAsset>("settings/notes")->text, "built-in text\n");
  EXPECT_NE(catalog.LoadResource<TextAsset>("settings/app")->text.find("\"flag\""), std::string::npos)
      << "a text resource may be a JSON file";
  // A missing resource is an ordinary answer, null. A path that leaves the folder, or a type
  // nobody registered, is a caller's mistake and throws.
  EXPECT_EQ(catalog.LoadResource<DataAsset>("settings/none"), nullptr);
  EXPECT_THROW(catalog.LoadResource<DataAsset>("../basic/catalog"), engine::AssetError);
  EXPECT_THROW(catalog.LoadResource<int>("settings/app"), engine::AssetError);
  catalog.UnloadResources();
  EXPECT_NE(catalog.LoadResource<DataAsset>("settings/app"), data);
}

TEST(AssetsResources, ABrokenResourceIsAnErrorNamingTheFile) {
  ScratchDir dir;
  engine::WriteFile(dir.Path() / "bad.json", "{\"a\": [1, 2");
  Engine eng;
  auto o = Options();
  // Moves only the resources folder; the manifest is still the fixture's.
  o.resourcesRoot = dir.Path();
  AssetCatalog catalog(eng, o);
  try {
    catalog.LoadResource<DataAsset>("bad");
    // Without this a load that raised nothing would pass the test unnoticed.
    FAIL() << "no error";
  } catch (const engine::AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
  }
}

}  // namespace
