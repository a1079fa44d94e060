// The song clip cache: downloads from a loopback content server (answers, failures, one
// download for several loads, release during a download, the cache file), packaged clips,
// the periodic release check and releasing all but the current songs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <string>
#include <vector>

#include "engine/io/log.h"
#include "engine/settings/settings.h"
#include "gameplay/songs/music_player.h"
#include "gameplay/songs/songs_texts.h"
#include "tests/gameplay/songs_test_support.h"

namespace {

using namespace songs_test;
using Korvane::ClipHandler;
using Korvane::FailHandler;
using Korvane::IProgressProvider;
using Korvane::SongClipInstance;
using Strings = std::vector<std::string>;
namespace Texts = Korvane::SongTexts;

// What the callbacks of loads saw, in order.
struct Journal {
  Strings events;
  std::vector<engine::ClipPtr> clips;
  ClipHandler Loaded(std::string who) {
    return Halden::ActionHandler<engine::ClipPtr>::Create([this, who](engine::ClipPtr clip) {
      events.push_back(who + " loaded");
      clips.push_back(clip);
    });
  }
  FailHandler Failed(std::string who) {
    return Halden::ActionHandler<>::Create([this, who] { events.push_back(who + " failed"); });
  }
};

class SongClipsTest : public SongsTest {
 protected:
  IProgressProvider* Load(const std::string& id, const std::string& who = "") {
    IProgressProvider* progress = nullptr;
    const std::string name = who.empty() ? id : who;
    Clips().LoadClip(id, journal.Loaded(name), journal.Failed(name), progress);
    return progress;
  }
  bool Answered(size_t count = 1) {
    return StepUntil([&] { return journal.events.size() >= count; });
  }
  // Frames enough for destruction at the end of a frame and routine clean-up.
  void Settle() { eng.RunFrames(2, 1.0 / 60.0); }

  Journal journal;
};

// ---- Packaged clips (loads finished by the test) ---------------------------------------------

class PackagedClips : public SongClipsTest {
 protected:
  void SetUp() override {
    SongClipsTest::SetUp();
    assets.Install();
  }
  // Songs s1…sN, all packaged.
  void PackagedSongs(int count) {
    std::vector<std::vector<std::string>> rows;
    std::vector<OrderedJson> songs;
    for (int i = 1; i <= count; ++i) {
      const std::string id = "s" + std::to_string(i);
      rows.push_back({id + ".ogg", "LocalClips/us/" + id, "US"});
      songs.push_back(Song(id));
    }
    LocalClips(rows);
    Bundles({"us_clips.bundle"});
    Catalogue(songs);
  }
  // Loads s1…sN in order and lets them all arrive.
  void LoadAll(int count) {
    for (int i = 1; i <= count; ++i) Load("s" + std::to_string(i));
    assets.FinishAll();
    ASSERT_TRUE(Answered(static_cast<size_t>(count)));
  }
  ManualAssets assets;
};

TEST_F(PackagedClips, APackagedClipLoadsOnceAndAnswersLaterRequestsAtOnce) {
  PackagedSongs(1);
  IProgressProvider* progress = Load("s1");
  SongClipInstance* instance = Clips().Find("s1");
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(progress, instance);
  ASSERT_EQ(assets.started.size(), 1u);
  EXPECT_EQ(assets.started[0].first, "LocalClips/us/s1");
  EXPECT_TRUE(instance->IsAssetFile);
  EXPECT_FALSE(instance->IsOverTime);
  EXPECT_TRUE(Clips().IsLoading("s1"));
  assets.started[0].second->percent = 0.4f;
  EXPECT_FLOAT_EQ(progress->GetProgress(), 0.4f);
  EXPECT_EQ(instance->Owner().Name(), std::string(Texts::InstancePrefix) + "s1");
  EXPECT_TRUE(instance->Owner().SurvivesSceneLoads());

  assets.FinishAll();
  EXPECT_TRUE(journal.events.empty());  // answered in a frame, not by the loader
  eng.Step(1.0 / 60.0);
  EXPECT_EQ(journal.events, Strings{"s1 loaded"});
  EXPECT_EQ(journal.clips[0]->Name(), "s1");
  EXPECT_FALSE(Clips().IsLoading("s1"));
  EXPECT_FLOAT_EQ(progress->GetProgress(), 1.f);

  Load("s1", "again");  // the clip is there: answered inside the call
  EXPECT_EQ(journal.events, (Strings{"s1 loaded", "again loaded"}));
  EXPECT_EQ(journal.clips[1], journal.clips[0]);
  EXPECT_EQ(assets.started.size(), 1u);
}

TEST_F(PackagedClips, AFailedLoadEndsLoadingAndTheNextRequestTriesAgain) {
  PackagedSongs(1);
  Load("s1", "first");
  assets.FinishAll(0.0);  // no clip
  ASSERT_TRUE(Answered());
  EXPECT_EQ(journal.events, Strings{"first failed"});
  EXPECT_FALSE(Clips().IsLoading("s1"));
  EXPECT_EQ(Clips().Find("s1")->Clip, nullptr);

  Load("s1", "second");
  EXPECT_EQ(assets.Count("LocalClips/us/s1"), 2u);
  assets.FinishAll();
  ASSERT_TRUE(Answered(2));
  EXPECT_EQ(journal.events, (Strings{"first failed", "second loaded"}));
}

TEST_F(PackagedClips, AnIdOutsideTheCatalogueFailsAtOnce) {
  PackagedSongs(1);
  engine::ScopedLogCapture log;
  IProgressProvider* progress = Load("nope");
  EXPECT_EQ(progress, nullptr);
  EXPECT_EQ(journal.events, Strings{"nope failed"});
  EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Error, "nope"));
  EXPECT_TRUE(Clips().ClipInstances.empty());
  EXPECT_TRUE(assets.started.empty());
}

TEST_F(PackagedClips, AReleasedInstanceRefusesRequestsUntilItHasUnloaded) {
  PackagedSongs(1);
  Load("s1", "first");
  SongClipInstance* instance = Clips().Find("s1");
  instance->Release();  // deferred: the load runs
  EXPECT_FLOAT_EQ(instance->GetProgress(), 0.f);
  Load("s1", "during");
  EXPECT_EQ(journal.events, Strings{"during failed"});

  assets.FinishAll();
  Settle();
  // The load's answer unloaded the instance: nobody was called back.
  EXPECT_EQ(journal.events, Strings{"during failed"});
  EXPECT_EQ(Clips().Find("s1"), nullptr);
  EXPECT_TRUE(assets.started[0].second->released);

  // A new load of the id starts afresh.
  Load("s1", "after");
  EXPECT_EQ(assets.started.size(), 2u);
  assets.FinishAll();
  ASSERT_TRUE(Answered(2));
  EXPECT_EQ(journal.events.back(), "after loaded");
}

TEST_F(PackagedClips, ThePeriodicCheckKeepsTheSixLastUsed) {
  PackagedSongs(8);
  LoadAll(8);
  Clips().EnableAutoRelease();
  eng.RunFor(9.5, 0.25);  // not yet
  EXPECT_EQ(Clips().ClipInstances.size(), 8u);
  eng.RunFor(1.0, 0.25);
  Settle();
  for (int i = 1; i <= 8; ++i) {
    const std::string id = "s" + std::to_string(i);
    EXPECT_EQ(Clips().Find(id) != nullptr, i >= 3) << id;
  }
  EXPECT_EQ(Clips().UseStatus, (Strings{"s3", "s4", "s5", "s6", "s7", "s8"}));
}

TEST_F(PackagedClips, ThePeriodicCheckAlwaysKeepsThePreviewAndTheLevelSong) {
  PackagedSongs(8);
  LoadAll(8);
  Korvane::MusicCenter::Instance()->MusicPlayer->CurrentPreviewMusicId = "s1";
  Korvane::SongServices::Current().LevelMusicIdSource = [] { return std::string("s2"); };
  Clips().ReleaseUnused();
  Settle();
  Strings kept;
  for (int i = 1; i <= 8; ++i)
    if (Clips().Find("s" + std::to_string(i))) kept.push_back("s" + std::to_string(i));
  EXPECT_EQ(kept, (Strings{"s1", "s2", "s5", "s6", "s7", "s8"}));
  EXPECT_EQ(Clips().UseStatus, (Strings{"s5", "s6", "s7", "s8", "s1", "s2"}));
}

TEST_F(PackagedClips, ReleasingAllButTheCurrentSongsStopsTheCheck) {
  PackagedSongs(4);
  LoadAll(4);
  Clips().EnableAutoRelease();
  Korvane::MusicCenter::Instance()->MusicPlayer->CurrentPreviewMusicId = "s3";
  Korvane::SongServices::Current().LevelMusicIdSource = [] { return std::string("s1"); };
  Clips().ReleaseAllButCurrent();
  Settle();
  EXPECT_FALSE(Clips().AutoReleaseCheckIsOn);
  EXPECT_EQ(Clips().UseStatus, (Strings{"s3", "s1"}));
  EXPECT_NE(Clips().Find("s1"), nullptr);
  EXPECT_EQ(Clips().Find("s2"), nullptr);
  EXPECT_NE(Clips().Find("s3"), nullptr);
  EXPECT_EQ(Clips().Find("s4"), nullptr);
  // A released song loads again afterwards (the level flow's preload of the next song).
  Load("s2", "next");
  assets.FinishAll();
  ASSERT_TRUE(Answered(5));
  EXPECT_EQ(journal.events.back(), "next loaded");
}

TEST_F(SongClipsTest, TheDefaultPackagedLoaderDecodesAClipFileByItsName) {
  const fs::path folder = root_ / "clips";
  engine::WriteFile(folder / "s1.wav", SongBytes("s1", 0.5));
  Korvane::SetPackagedClipFolders({folder});
  EXPECT_EQ(Korvane::ResolvePackagedClip("LocalClips/us/s1"), folder / "s1.wav");
  EXPECT_EQ(Korvane::ResolvePackagedClip("../../s1"), folder / "s1.wav");  // the name only
  EXPECT_TRUE(Korvane::ResolvePackagedClip("LocalClips/us/..").empty());
  EXPECT_TRUE(Korvane::ResolvePackagedClip("LocalClips/us/s9").empty());

  LocalClips({{"s1.ogg", "LocalClips/us/s1", "US"}, {"s2.ogg", "LocalClips/us/s2", "US"}});
  Bundles({"us_clips.bundle"});
  Catalogue({Song("s1"), Song("s2")});
  Load("s1");
  Load("s2");
  ASSERT_TRUE(Answered(2));
  EXPECT_EQ(journal.events, (Strings{"s2 failed", "s1 loaded"}));
  EXPECT_NEAR(journal.clips[0]->Length(), 0.5, 1e-3);
}

}  // namespace

// ---- Downloads from a loopback content server ------------------------------------------------

#ifdef TONERUN_HAVE_HTTPLIB

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/loopback_http.h"

namespace {

using namespace songs_test;
using Korvane::IProgressProvider;
using Korvane::SongClipInstance;
using Strings = std::vector<std::string>;
namespace Texts = Korvane::SongTexts;

// Serves songs on an ephemeral 127.0.0.1 port and counts the requests for each path. While
// held, song answers wait until the test lets them go.
class ContentServer {
 public:
  ContentServer() {
    http_.Server().Get(R"(/songs/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      WaitWhileHeld();
      const std::string name = req.matches[1];
      std::string body;
      {
        std::lock_guard lock(mutex_);
        ++counts_[req.path];
        auto it = files_.find(name);
        if (it == files_.end()) {
          res.status = 404;
          return;
        }
        body = it->second;
      }
      res.set_content(body, "audio/wav");
    });
    http_.Server().Get("/slow", [this](const httplib::Request& req, httplib::Response& res) {
      CountRequest(req.path);
      Stall();
      res.set_content("late", "audio/wav");
    });
    // Announces the whole song and sends a tenth of it.
    http_.Server().Get("/short", [this](const httplib::Request& req, httplib::Response& res) {
      CountRequest(req.path);
      const std::string song = SongBytes("short", 1.0);
      res.set_content_provider(song.size(), "audio/wav",
                               [song](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset > 0) return false;
                                 sink.write(song.data(), song.size() / 10);
                                 return true;
                               });
    });
    http_.Start();
  }
  ~ContentServer() {
    Release();
    http_.Stop();
  }

  std::string Url(const std::string& path) const { return http_.Url(path); }
  void Put(const std::string& name, std::string bytes) {
    std::lock_guard lock(mutex_);
    files_[name] = std::move(bytes);
  }
  int Count(const std::string& path) {
    std::lock_guard lock(mutex_);
    return counts_[path];
  }
  void Hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    held_ = false;
    released_ = true;
    cv_.notify_all();
  }

 private:
  void CountRequest(const std::string& path) {
    std::lock_guard lock(mutex_);
    ++counts_[path];
  }
  void WaitWhileHeld() {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(20), [this] { return !held_; });
  }
  void Stall() {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
  }

  test_support::LoopbackHttp http_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::map<std::string, std::string> files_;
  std::map<std::string, int> counts_;
  bool held_ = false;
  bool released_ = false;
};

class SongDownloads : public SongsTest {
 protected:
  void SetUp() override {
    SongsTest::SetUp();
    Korvane::SongServices::Current().CdnReporter =
        [this](const Korvane::SongServices::CdnReport& r) { cdn.push_back(r.MusicId + " " + r.Action); };
  }
  void TearDown() override {
    server.Release();
    // The cache's client goes first, so that the server does not wait out its idle
    // connection when it stops.
    if (Korvane::SongClips::HasInstance()) eng.DestroyImmediate(&Clips().Owner());
    SongsTest::TearDown();
  }
  // A catalogue of songs served at the given paths.
  void Songs(std::vector<std::pair<std::string, std::string>> idAndPath) {
    std::vector<OrderedJson> songs;
    for (const auto& [id, path] : idAndPath)
      songs.push_back(Song(id, {{"musicFile", path.find("://") == std::string::npos ? server.Url(path) : path}}));
    Catalogue(songs);
  }
  IProgressProvider* Load(const std::string& id, const std::string& who) {
    IProgressProvider* progress = nullptr;
    Clips().LoadClip(id, journal.Loaded(who), journal.Failed(who), progress);
    return progress;
  }
  bool Answered(size_t count = 1) {
    return StepUntil([&] { return journal.events.size() >= count; });
  }
  fs::path CacheOf(const std::string& id) {
    return Korvane::MusicCenter::Instance()->GetClipInfo(id).CachePath;
  }
  size_t FilesInCache() {
    const fs::path dir = engine::Paths::PersistentFolder() / std::string(Texts::CacheFolder);
    size_t n = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) n += entry.is_regular_file();
    return n;
  }

  ContentServer server;
  Journal journal;
  Strings cdn;
};

TEST_F(SongDownloads, ADownloadedSongIsCachedAndLaterLoadsReadTheCache) {
  const std::string bytes = SongBytes("a", 0.5);
  server.Put("a.wav", bytes);
  Songs({{"a", "/songs/a.wav"}});
  IProgressProvider* progress = Load("a", "first");
  EXPECT_TRUE(journal.events.empty());  // never inside the call
  EXPECT_TRUE(Clips().IsLoading("a"));
  ASSERT_TRUE(Answered());
  ASSERT_EQ(journal.events, Strings{"first loaded"});
  EXPECT_EQ(journal.clips[0]->Name(), "a");
  EXPECT_NEAR(journal.clips[0]->Length(), 0.5, 1e-3);
  EXPECT_FLOAT_EQ(progress->GetProgress(), 1.f);
  EXPECT_FALSE(Clips().Find("a")->IsOverTime);
  EXPECT_FALSE(Clips().Find("a")->IsAssetFile);
  EXPECT_EQ(engine::ReadFile(CacheOf("a")), bytes);
  EXPECT_EQ(FilesInCache(), 1u);  // no temporary file left behind
  EXPECT_EQ(cdn, (Strings{"a start", "a success"}));

  // Released and loaded again: from the cache, without a request or a download report.
  Clips().ReleaseAllButCurrent();
  eng.RunFrames(2, 1.0 / 60.0);
  EXPECT_EQ(Clips().Find("a"), nullptr);
  Load("a", "second");
  EXPECT_TRUE(journal.events.size() == 1);
  ASSERT_TRUE(Answered(2));
  EXPECT_EQ(journal.events.back(), "second loaded");
  EXPECT_EQ(server.Count("/songs/a.wav"), 1);
  EXPECT_EQ(cdn.size(), 2u);
}

struct FailureCase {
  const char* name;
  std::string path;  // on the server, or a whole address
  std::string body;  // served at the path when not empty
  bool overTimeAfter;
};

class SongDownloadFailures : public SongDownloads,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SongDownloadFailures, FailOnceAndCacheNothing) {
  const FailureCase& c = GetParam();
  if (!c.body.empty()) server.Put(c.path.substr(std::string("/songs/").size()), c.body);
  Clips().DownloadTimeout = 0.5;
  Songs({{"a", c.path}});
  Load("a", "first");
  ASSERT_TRUE(Answered());
  eng.RunFrames(3, 1.0 / 60.0);
  EXPECT_EQ(journal.events, Strings{"first failed"});
  EXPECT_FALSE(Clips().IsLoading("a"));
  EXPECT_EQ(Clips().Find("a")->IsOverTime, c.overTimeAfter);
  EXPECT_FALSE(fs::exists(CacheOf("a")));
  EXPECT_EQ(FilesInCache(), 0u);
  EXPECT_EQ(cdn, (Strings{"a start", "a fail"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SongDownloadFailures,
    ::testing::Values(
        FailureCase{"notFound", "/songs/missing.wav", "", true},
        FailureCase{"timeOut", "/slow", "", true},
        FailureCase{"bodyCutShort", "/short", "", true},
        FailureCase{"notAudio", "/songs/garbage.wav", "this is not a sound file", false},
        FailureCase{"noFrames", "/songs/silent.wav", EmptyWav(), false},
        FailureCase{"notHttp", "file:///etc/hostname", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The game dies while it writes a downloaded song to the cache (stopped here by a file-size
// limit below the song's size): no cut-off song is left under the cache's name, so the next
// load fetches the whole song again instead of playing a part of it, and the cache's next
// start removes the partial temporary file. The dying game is a fresh run of this program
// (the test below), started with the data folder and the server's address: the server's
// threads make a plain fork unsafe.
TEST_F(SongDownloads, ACacheWriteCutShortByADyingProcessLeavesNoSongInTheCache) {
  const std::string bytes = SongBytes("a", 1.0);
  server.Put("a.wav", bytes);
  Songs({{"a", "/songs/a.wav"}});

  EXPECT_TRUE(test_support::DiedWriting(test_support::RunTestWithFileSizeLimit(
      bytes.size() / 4, "SongDownloads.DISABLED_TheGameThatDiesWritingTheCache",
      {{"TONERUN_TEST_FOLDER", root_.string()}, {"TONERUN_TEST_SONG_URL", server.Url("/songs/a.wav")}})));
  EXPECT_EQ(server.Count("/songs/a.wav"), 1) << "the child downloaded the song";
  EXPECT_FALSE(fs::exists(CacheOf("a")));
  EXPECT_EQ(FilesInCache(), 1u) << "the cut-off temporary file";

  Load("a", "first");
  ASSERT_TRUE(Answered());
  ASSERT_EQ(journal.events, Strings{"first loaded"});
  EXPECT_NEAR(journal.clips[0]->Length(), 1.0, 1e-3);
  EXPECT_EQ(server.Count("/songs/a.wav"), 2);
  EXPECT_EQ(engine::ReadFile(CacheOf("a")), bytes);
  EXPECT_EQ(FilesInCache(), 1u) << "the cache removed the dead game's temporary file";
}

// The child of the test above: loads song "a" from the given address into the given data
// folder's cache, and dies while it writes it. Run only by that test.
TEST_F(SongDownloads, DISABLED_TheGameThatDiesWritingTheCache) {
  const char* folder = std::getenv("TONERUN_TEST_FOLDER");
  const char* url = std::getenv("TONERUN_TEST_SONG_URL");
  if (!folder || !url) GTEST_SKIP() << "run by ACacheWriteCutShortByADyingProcessLeavesNoSongInTheCache";
  fs::remove_all(root_);  // this run's own folders are not used
  engine::Paths::SetPersistentFolder(fs::path(folder) / "persistent");
  engine::Paths::SetPackagedFolder(fs::path(folder) / "packaged");
  Songs({{"a", url}});
  Load("a", "child");
  Answered();
}

TEST_F(SongDownloads, AFailedDownloadIsTriedAgainOnTheNextLoad) {
  Songs({{"a", "/songs/a.wav"}});
  Load("a", "first");
  ASSERT_TRUE(Answered());
  server.Put("a.wav", SongBytes("a"));
  Load("a", "second");
  ASSERT_TRUE(Answered(2));
  EXPECT_EQ(journal.events, (Strings{"first failed", "second loaded"}));
  EXPECT_EQ(server.Count("/songs/a.wav"), 2);
}

TEST_F(SongDownloads, TwoLoadsDuringADownloadShareIt) {
  server.Put("a.wav", SongBytes("a"));
  server.Hold();
  Songs({{"a", "/songs/a.wav"}});
  IProgressProvider* first = Load("a", "first");
  SongClipInstance* instance = Clips().Find("a");
  EXPECT_TRUE(instance->IsOverTime);  // the download has not answered
  eng.RunFrames(3, 1.0 / 60.0);
  IProgressProvider* second = Load("a", "second");
  EXPECT_EQ(first, second);
  EXPECT_FALSE(instance->IsOverTime);  // joined a running load
  server.Release();
  ASSERT_TRUE(Answered(2));
  EXPECT_EQ(journal.events, (Strings{"first loaded", "second loaded"}));
  EXPECT_EQ(journal.clips[0], journal.clips[1]);
  EXPECT_EQ(server.Count("/songs/a.wav"), 1);
}

TEST_F(SongDownloads, ReleaseDuringADownloadLetsItFinishAndCallsNobody) {
  server.Put("a.wav", SongBytes("a"));
  server.Hold();
  Songs({{"a", "/songs/a.wav"}});
  Load("a", "first");
  SongClipInstance* instance = Clips().Find("a");
  engine::Ref<SongClipInstance> ref(instance);
  instance->Release();
  EXPECT_NE(Clips().Find("a"), nullptr);  // listed until the download answers
  server.Release();
  ASSERT_TRUE(StepUntil([&] { return !ref; }));
  EXPECT_TRUE(journal.events.empty());
  EXPECT_EQ(Clips().Find("a"), nullptr);
  // The whole song arrived: it was cached, and the next load reads it from there.
  EXPECT_TRUE(fs::exists(CacheOf("a")));
  Load("a", "again");
  ASSERT_TRUE(Answered());
  EXPECT_EQ(journal.events, Strings{"again loaded"});
  EXPECT_EQ(server.Count("/songs/a.wav"), 1);
}

// A cached song that is not what its download recorded (cut short by a full disk or another
// program, changed in place, or never recorded) is dropped and fetched again at once: the
// whole song plays, and the warning names the cache file's fault, not the chart.
TEST_F(SongDownloads, ACachedSongThatIsNotWhatItsDownloadRecordedIsFetchedAgain) {
  struct Case {
    const char* name;
    bool downloadFirst;  // a real download made the cache file and its record
    std::function<void(const fs::path&)> spoil;
    const char* reason;
  };
  const Case cases[] = {
      {"cut in half", true,
       [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }, "bytes, its download"},
      {"one byte changed", true,
       [](const fs::path& f) {
         std::string bytes = engine::ReadFile(f);
         bytes[bytes.size() - 1] = static_cast<char>(bytes.back() ^ 0x55);
         engine::WriteFile(f, bytes);
       },
       "digest"},
      {"never recorded", false, [](const fs::path& f) { engine::WriteFile(f, "damaged"); }, "no download recorded it"},
  };
  const std::string bytes = SongBytes("a", 0.5);
  server.Put("a.wav", bytes);
  Songs({{"a", "/songs/a.wav"}});
  int fetches = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal.events.clear();
    journal.clips.clear();
    // Each case starts with no cached song and no record of one.
    fs::remove(CacheOf("a"));
    engine::Settings::Stored().Delete(std::string(Texts::CacheRecordKeyPrefix) + CacheOf("a").filename().string());
    if (c.downloadFirst) {
      Load("a", "download");
      ASSERT_TRUE(Answered());
      ++fetches;
      Clips().ReleaseAllButCurrent();
      eng.RunFrames(2, 1.0 / 60.0);
      journal.events.clear();
      journal.clips.clear();
    }
    c.spoil(CacheOf("a"));
    engine::ScopedLogCapture log;
    Load("a", "again");
    ASSERT_TRUE(Answered());
    ++fetches;
    EXPECT_EQ(journal.events, Strings{"again loaded"});
    ASSERT_EQ(journal.clips.size(), 1u);
    EXPECT_NEAR(journal.clips[0]->Length(), 0.5, 1e-3) << "the whole song";
    EXPECT_EQ(server.Count("/songs/a.wav"), fetches);
    EXPECT_EQ(engine::ReadFile(CacheOf("a")), bytes) << "cached whole again";
    EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Warning, "song a: the cached file is dropped"));
    EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Warning, c.reason));
    EXPECT_FALSE(log.sink().Contains(engine::LogLevel::Warning, "chart"));
    Clips().ReleaseAllButCurrent();
    eng.RunFrames(2, 1.0 / 60.0);
  }
}

TEST_F(SongDownloads, DestroyingTheCacheDuringADownloadAnswersNobody) {
  server.Put("a.wav", SongBytes("a"));
  server.Hold();
  Songs({{"a", "/songs/a.wav"}});
  Load("a", "first");
  engine::Ref<SongClipInstance> ref(Clips().Find("a"));
  eng.DestroyImmediate(&Clips().Owner());
  eng.DestroyImmediate(&ref.Get()->Owner());
  server.Release();
  eng.RunFrames(5, 1.0 / 60.0);
  EXPECT_TRUE(journal.events.empty());
}

}  // namespace

#endif
