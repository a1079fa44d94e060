// The loop-scene maps: which saved map a level rides, and fetching the missing ones through
// the store's asset packs (a scripted bridge) with the content-server download behind them (a
// loopback server).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/rules/game_config.h"
#include "data/services/game_services.h"
#include "engine/assets/audio_assets.h"
#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "engine/render/render_assets.h"
#include "engine/io/digest.h"
#include "engine/io/files.h"
#include "engine/settings/settings.h"
#include "framework/prefs/player_prefs.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/play/level_components.h"
#include "startup/map_manger.h"
#include "startup/startup_sdk.h"
#include "tests/support/step_until.h"
#if TONERUN_HAVE_HTTPLIB
#include "tests/support/loopback_http.h"
#endif

namespace {

namespace fs = std::filesystem;
using namespace Korvane;

// Plays both sides around the map loader: the tests hold the store's pack requests and answer them
// by hand, while frames move the loader on. LoadMapBundle queues missing maps, a frame sends the
// next request if the gate is open, and an answer completes, fails, retries or leaves it waiting.
// Completed maps go into a stored list that the next instance reads. After repeated unknown codes
// the loader turns to a bundle list and a content server, which the download tests run on the
// loopback. Services and settings are process-wide, so each test starts and ends with a reset.
constexpr double kFrame = 1.0 / 30.0;

// A request the loader made, with the callback it handed over. Keeping the callback lets a test
// answer on a later frame, several times, or after the loader has given up on it.
struct PackRequest {
  std::string pack;
  std::function<void(const std::string&, const std::string&)> status;
};

// Replaces the store SDK with recorders: pack requests, "pad" event rows and user properties each
// land in a vector. The engine is a member, so it lives through TearDown and its reset.
class MapMangerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The counter separates the tests of one process, the process id those of parallel processes.
    root_ = fs::temp_directory_path() / ("tonerun-maps-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root_);
    fs::create_directories(root_);
    engine::Paths::SetPersistentFolder(root_);
    // Must come before the hooks below are installed, since it replaces the whole service and SDK
    // values that hold them.
    Reset();
    // Reads channel_ at each call, so a test can switch the channel after SetUp.
    DataServices::Current().BuildChannelSource = [this] { return channel_; };
    StartupSdk& sdk = StartupSdk::Current();
    sdk.RequestAssetDelivery = [this](const std::string& pack, auto status) { requests.push_back({pack, status}); };
    sdk.ReportEvent = [this](const std::string& event, const UserProperties& bag) {
      if (event == "pad") pads.push_back(bag);
    };
    sdk.SetUserProperty = [this](const UserProperties& p) {
      for (const UserProperty& u : p) properties.push_back(u.key + "=" + u.value.get<std::string>());
    };
    sdk.RuntimePathRoot = [this] { return (root_ / "packs").string(); };
  }
  void TearDown() override {
    Reset();
    fs::remove_all(root_);
  }
  void Reset() {
    engine::Settings::ResetStored();
    StartupSdk::Current() = {};
    DataServices::Current() = {};
    GameConfig::RestoreStartValues();
    MapManger::BundlesListName().clear();
    MapManger::ContentServer() = MapTexts::DefaultContentServer;
  }
  MapManger& Maps() { return *MapManger::Instance(); }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) eng.Step(kFrame);
  }
  // Hands a status code to the given request, counted from zero in the order they were made. An
  // index that was never requested throws instead of passing silently.
  void Answer(size_t request, const std::string& code) { requests.at(request).status(code, "msg " + code); }
  // The pad rows' actions, in order.
  std::vector<std::string> Actions() const {
    std::vector<std::string> out;
    // Takes the second entry by position, which is pad_action in the rows whose keys are checked
    // in these tests.
    for (const UserProperties& bag : pads) out.push_back(bag.at(1).value.get<std::string>());
    return out;
  }
  // Returns a reference into the row, so the row must outlive its use. A missing key throws, which
  // fails the test rather than comparing against some default.
  static const engine::Json& Value(const UserProperties& bag, const std::string& key) {
    for (const UserProperty& u : bag)
      if (u.key == key) return u.value;
    throw std::out_of_range("no " + key);
  }
  static std::vector<std::string> Keys(const UserProperties& bag) {
    std::vector<std::string> out;
    for (const UserProperty& u : bag) out.push_back(u.key);
    return out;
  }
  // Stores the text as it is, so a test can also save something that is not a list.
  void SaveList(const std::string& json) { Halden::PlayerPrefTools::SetString(MapTexts::SavedKey, json); }

  AppChannel channel_ = AppChannel::PavliGoogle;
  engine::Engine eng;
  fs::path root_;
  std::vector<PackRequest> requests;
  std::vector<UserProperties> pads;
  std::vector<std::string> properties;
};

TEST_F(MapMangerTest, ASavedMapIsFoundByTheFirstGreaterIndexInStoredOrder) {
  SaveList("[9,5]");
  struct Case {
    int32_t asked;
    int32_t expected;
  };
  // An exact match wins: 5 answers 5 although 9 is stored first and is greater. Otherwise stored
  // order decides, not closeness: 3 answers 9, not 5. For 12 nothing greater is stored, and the
  // answer is still 9.
  for (const Case c : {Case{3, 9}, Case{5, 5}, Case{12, 9}, Case{9, 9}, Case{6, 9}})
    EXPECT_EQ(Maps().IsHasMapData(c.asked), c.expected) << c.asked;
}

TEST_F(MapMangerTest, NoSavedMapAnswersMinusOne) {
  EXPECT_EQ(Maps().IsHasMapData(0), -1);
  SaveList("not json");
  EXPECT_EQ(Maps().IsHasMapData(0), -1);
}

TEST_F(MapMangerTest, TheSavedListIsReadInTheFrameThatMakesTheInstance) {
  SaveList("[4]");
  ASSERT_FALSE(MapManger::HasInstance());
  EXPECT_EQ(Maps().IsHasMapData(2), 4);  // no frame has run
  Maps().LoadMapBundle();
  Frames();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].pack, "loop_map_0") << "a saved map is not fetched again";
}

TEST_F(MapMangerTest, TwoMissingMapsAreQueuedPerStartAndOneRequestIsInFlight) {
  SaveList("[1]");
  Maps().LoadMapBundle();
  EXPECT_TRUE(GameConfig::IsLoadingLoopScene);
  // Map 1 is saved, so the two lowest missing indices, 0 and 2, are taken.
  EXPECT_EQ(Maps().LoadingMaps(), (std::vector<int32_t>{0, 2}));
  Frames(3);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].pack, "loop_map_0");
  EXPECT_FALSE(Maps().GateOpen());
  // A start while the second waits in the queue queues nothing new.
  Maps().LoadMapBundle();
  EXPECT_EQ(Maps().QueuedRequests(), 1u);

  Answer(0, "downloading");
  Frames(2);
  EXPECT_EQ(requests.size(), 1u) << "a progress code keeps the gate closed";
  Answer(0, MapTexts::Completed);
  // The new index goes to the end, not into sorted place, and is stored within the answer itself,
  // before another frame runs.
  EXPECT_EQ(Maps().SavedMaps(), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(Halden::PlayerPrefTools::GetString(MapTexts::SavedKey, ""), "[1,0]");
  EXPECT_EQ(properties, (std::vector<std::string>{"rc_load_map_id=loop_map_0"}));
  Frames();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].pack, "loop_map_2");
  // The flag follows the queue, not the request: map 2 has not been answered yet when it clears.
  Frames();
  EXPECT_FALSE(GameConfig::IsLoadingLoopScene) << "the queue is empty";

  ASSERT_EQ(pads.size(), 3u);
  EXPECT_EQ(Keys(pads[0]), (std::vector<std::string>{"pad_name", "pad_action", "has_network"}));
  EXPECT_EQ(Keys(pads[1]), (std::vector<std::string>{"pad_name", "pad_action", "pad_code", "pad_time", "has_network"}));
  // The "downloading" answer left no row; only the two requests and the success did.
  EXPECT_EQ(Actions(), (std::vector<std::string>{"request", "success", "request"}));
}

TEST_F(MapMangerTest, AFailedPackIsEligibleAgainAtTheNextStart) {
  Maps().LoadMapBundle();
  Frames();
  Answer(0, MapTexts::Failed);
  EXPECT_TRUE(Maps().GateOpen());
  // The failed map leaves the loading list at once, which is what lets a later start pick it
  // again; map 1 is still waiting.
  EXPECT_EQ(Maps().LoadingMaps(), (std::vector<int32_t>{1}));
  Frames(2);
  ASSERT_EQ(requests.size(), 2u);  // loop_map_1
  Answer(1, MapTexts::Completed);
  Frames(2);
  Maps().LoadMapBundle();
  Frames();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].pack, "loop_map_0");
  EXPECT_EQ(Value(pads[1], "pad_code"), MapTexts::Failed);
}

TEST_F(MapMangerTest, IndexSixteenIsFetchedLikeTheRest) {
  // Indices 0 to 15 are saved, so 16, the last of the seventeen, is the only one left to queue.
  SaveList("[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]");
  Maps().LoadMapBundle();
  Frames();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].pack, "loop_map_16");
  Answer(0, MapTexts::Completed);
  Frames();
  Maps().LoadMapBundle();
  Frames(2);
  EXPECT_EQ(requests.size(), 1u) << "all seventeen are saved";
}

TEST_F(MapMangerTest, OffTheStoreChannelNothingIsQueuedAndTheFlagClears) {
  channel_ = AppChannel::Google;
  Maps().LoadMapBundle();
  // The start raises the flag on this channel too; the next frame finds an empty queue and lowers
  // it.
  EXPECT_TRUE(GameConfig::IsLoadingLoopScene);
  Frames();
  EXPECT_FALSE(GameConfig::IsLoadingLoopScene);
  EXPECT_TRUE(requests.empty());
}

TEST_F(MapMangerTest, AReportedCodeThenSilenceEndsTheRequestByItsTimeOut) {
  Maps().LoadMapBundle();
  Frames();
  Answer(0, MapTexts::ReportedCodes[1]);
  // Stops five seconds short of the limit to show that the request is still held, then the next
  // ten seconds carry it past.
  eng.RunFor(MapManger::RequestTimeoutSeconds - 5, 0.25);
  EXPECT_EQ(requests.size(), 1u);
  eng.RunFor(10, 0.25);
  ASSERT_EQ(requests.size(), 2u) << "the gate reopened for the next map";
  EXPECT_EQ(requests[1].pack, "loop_map_1");
  EXPECT_EQ(Actions(), (std::vector<std::string>{"request", "wait_wifi", "timeout", "request"}));
  // A late answer of the ended request changes nothing.
  Answer(0, MapTexts::Completed);
  EXPECT_TRUE(Maps().SavedMaps().empty());
  // The timed-out map is eligible at the next start.
  EXPECT_EQ(Maps().LoadingMaps(), (std::vector<int32_t>{1}));
}

TEST_F(MapMangerTest, AFallbackWithoutABundleListEntryReopensTheGate) {
  // One map per start, so every request counted below belongs to map 0.
  GameConfig::LoadMapSceneMax = 1;
  Maps().LoadMapBundle();
  Frames();
  // The first three unknown codes each bring a retry on the next frame, which makes four requests.
  // The fourth code turns to the download, which finds no entry in the empty list, so no fifth
  // request follows.
  for (size_t i = 0; i < 4; ++i) {
    Answer(i, "unknown");
    Frames();
  }
  EXPECT_EQ(requests.size(), 4u);
  EXPECT_TRUE(Maps().GateOpen());
}

TEST_F(MapMangerTest, LoadingMapDataKeepsTheMapsThatLoadAndListsTheirIndices) {
  engine::CatalogOptions options;
  options.manifest = fs::path(TONERUN_CONTENT_DIR) / "catalog.json";
  engine::AssetCatalog catalog(eng, options);
  engine::RegisterRenderAssets(catalog);
  engine::RegisterAudioAssets(catalog);
  // The components and asset loaders are registered before the maps are loaded, because a map
  // scene is built from them.
  RegisterLevelComponents();
  RegisterLevelAssets(catalog);
  GameConfig::LoopSceneMaxIndex = 1;  // map 0 is bundled, map 1 is not
  Maps().LoadMapData();
  // Loading runs over many frames; the index list gets a value only when the maps tried have been
  // dealt with, including the one that fails.
  ASSERT_TRUE(test_support::StepUntil(eng, [&] { return Maps().LoadedMapIndexs().has_value(); }, 2000));
  Frames(5);
  ASSERT_NE(Maps().GetMapData(0), nullptr);
  EXPECT_EQ(Maps().GetMapData(1), nullptr);
  EXPECT_EQ(*Maps().LoadedMapIndexs(), (std::vector<int32_t>{0}));
  EXPECT_EQ(Halden::PlayerPrefTools::GetString(MapTexts::LoadedKey, ""), "[0]");

  // Nothing that loads and no list before: nothing is stored.
  Halden::PlayerPrefTools::SetString(MapTexts::LoadedKey, "");
  // Destroying the owner ends this instance, so the next Maps() makes a new one without a loaded
  // list.
  eng.DestroyImmediate(&Maps().Owner());
  Maps().LoadDownloadedAssets({{7, "Maps/LoopScene_7"}});
  Frames(5);
  EXPECT_FALSE(Maps().LoadedMapIndexs().has_value());
  EXPECT_EQ(Halden::PlayerPrefTools::GetString(MapTexts::LoadedKey, ""), "");
}

// Parsing is static and needs no engine, so this runs without the fixture. Of the six entries only
// the first stays; the others have a negative size, no digest, no object at all, ".." as a name,
// and a digest of two characters instead of 64. Text that does not parse gives an empty list.
TEST(MapBundleList, EntriesNeedANameASizeAndADigest) {
  const std::string sha(64, 'a');
  const auto list = MapManger::ParseBundleList(
      R"([{"name":"loop_map_0.bundle","size":10,"sha256":")" + sha +
      R"("},{"name":"x","size":-1,"sha256":")" + sha + R"("},{"name":"y","size":3},"z",{"name":"..","size":1,"sha256":")" +
      sha + R"("},{"name":"w","size":1,"sha256":"ab"}])");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Name, "loop_map_0.bundle");
  EXPECT_TRUE(MapManger::ParseBundleList("{broken").empty());
}

#if TONERUN_HAVE_HTTPLIB
// Adds a loopback content server with one bundle. Maps 0 to 2 are saved and one map is taken per
// start, so map 3 is the one requested.
class MapDownloadTest : public MapMangerTest {
 protected:
  void SetUp() override {
    // The base set-up runs first because its reset would put back the limit, the server address
    // and the saved list set below.
    MapMangerTest::SetUp();
    GameConfig::LoadMapSceneMax = 1;
    server.Server().set_keep_alive_max_count(1);  // no idle connection holds up the server's stop
    server.Server().Get("/maps/loop_map_3.bundle", [this](const httplib::Request&, httplib::Response& r) {
      r.set_content(body, "application/octet-stream");
    });
    server.Start();
    MapManger::ContentServer() = server.Url("/maps/");
    SaveList("[0,1,2]");
  }
  void Serve(const std::string& sha) {
    // The decoy comes first and its name begins with "loop_map_3", so a lookup that compared only
    // the start of the name would pick the wrong entry.
    MapManger::BundlesListName() = {{"loop_map_30.bundle", 5, std::string(64, '0')},
                                    {"loop_map_3.bundle", body.size(), sha}};
  }
  // Four unrecognised codes: three retries, then the download.
  void FailFourTimes() {
    Maps().LoadMapBundle();
    Frames();
    for (size_t i = 0; i < 4; ++i) {
      // A failed assertion leaves only this helper, and the calling test goes on to its own
      // checks.
      ASSERT_EQ(requests.size(), i + 1);
      Answer(i, "unavailable");
      Frames();
    }
  }
  fs::path Bundle() const { return root_ / "packs" / "map_bundles" / "loop_map_3.bundle"; }

  std::string body = std::string(3000, 'm') + "end";
  test_support::LoopbackHttp server;
};

TEST_F(MapDownloadTest, FourUnknownCodesRetryThreeTimesThenDownloadTheBundle) {
  Serve(engine::digest::Sha256Hex(body));
  FailFourTimes();
  // The download runs beside the frames and takes an unknown number of them, so the test steps
  // until the gate opens instead of counting.
  ASSERT_TRUE(test_support::StepUntil(eng, [&] { return Maps().GateOpen(); }));
  EXPECT_EQ(engine::ReadFile(Bundle()), body);
  EXPECT_EQ(Maps().SavedMaps(), (std::vector<int32_t>{0, 1, 2, 3}));
  // A repeated request is reported as "retry" and not as "request" again, so the rows 1 to 3 are
  // the retries with their counts.
  EXPECT_EQ(Actions(), (std::vector<std::string>{"request", "retry", "retry", "retry", "cdn_success"}));
  std::vector<int> retries;
  for (size_t i = 1; i <= 3; ++i) retries.push_back(Value(pads[i], "pad_retry_times").get<int>());
  EXPECT_EQ(retries, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Keys(pads[1]), (std::vector<std::string>{"pad_name", "pad_action", "pad_code", "pad_retry_times",
                                                     "pad_message", "has_network"}));
  for (const auto& entry : fs::directory_iterator(Bundle().parent_path()))
    EXPECT_EQ(entry.path().filename(), "loop_map_3.bundle") << "no temporary left";
}

TEST_F(MapDownloadTest, ACorruptBundleOnDiskIsReplaced) {
  Serve(engine::digest::Sha256Hex(body));
  fs::create_directories(Bundle().parent_path());
  // The wrong content has the same length as the right one, 3003 bytes, so only the digest can
  // tell them apart.
  engine::WriteFileAtomic(Bundle(), std::string(body.size(), 'x'));
  FailFourTimes();
  ASSERT_TRUE(test_support::StepUntil(eng, [&] { return Maps().GateOpen(); }));
  EXPECT_EQ(engine::ReadFile(Bundle()), body);
  EXPECT_EQ(Maps().SavedMaps().back(), 3);
}

TEST_F(MapDownloadTest, ADownloadThatFailsOrDoesNotMatchItsDigestIsNotKept) {
  struct Case {
    std::string name;
    std::string path;  // served under this name
    bool rightDigest;
  };
  // The first case has the right digest but a path the server does not answer; the second gets the
  // bundle but expects another digest.
  for (const Case& c : {Case{"404", "/maps/nothing/", true}, Case{"wrong digest", "/maps/", false}}) {
    SCOPED_TRACE(c.name);
    requests.clear();
    pads.clear();
    // Each case needs a new instance with no retries counted, and FailFourTimes counts requests
    // from zero. The new instance reads the stored list again, which is still 0 to 2 because a
    // failed download saves nothing.
    eng.DestroyImmediate(&Maps().Owner());
    Serve(c.rightDigest ? engine::digest::Sha256Hex(body) : std::string(64, 'f'));
    MapManger::ContentServer() = server.Url(c.path);
    FailFourTimes();
    ASSERT_TRUE(test_support::StepUntil(eng, [&] { return Maps().GateOpen(); }));
    EXPECT_FALSE(fs::exists(Bundle()));
    EXPECT_EQ(Maps().SavedMaps(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Actions().back(), "cdn_fail");
  }
}
#endif

}  // namespace
