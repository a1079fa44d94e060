// The engine-native mini-game audio back-end against a loopback server serving WAV clips: the
// cache and its file names, instances that wait for their clip, pre-download batches, broken
// and refused clips, the background music and destroying a clip mid-download. The instance,
// download task and batch on their own first.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/io/digest.h"
#include "engine/io/files.h"
#include "platform/minigame_audio/h5_audio_instance.h"
#include "platform/minigame_audio/orvex_h5_audio.h"
#include "platform/minigame_audio/orvex_h5_audio_native.h"
#include "tests/platform/minigame_audio_test_support.h"
#include "tests/support/step_until.h"

#ifdef TONERUN_HAVE_HTTPLIB
#include "tests/support/loopback_http.h"
#endif

namespace {

using namespace Orvex;
using platform_test::MiniGameAudioTest;
namespace fs = std::filesystem;

// Checks the mini-game audio from the inside out: first an instance, a download task and a batch
// driven by hand, then the back-end without a server, then the back-end against a loopback server.
// Tone and WavBytes generate the clips, so no audio files are needed. Back-end tests start an
// operation and then step the engine through Until, because downloads report their results on
// later frames. The server's handlers run on threads of their own, so what they share with the
// test is guarded by a mutex or atomic.
engine::ClipPtr Tone(double seconds) {
  const int rate = 8000;
  std::vector<float> samples(static_cast<size_t>(seconds * rate), 0.25f);
  return engine::AudioClip::FromSamples("tone", std::move(samples), 1, rate);
}

std::string WavBytes(double seconds) { return engine::EncodeAudio(*Tone(seconds), engine::AudioFileFormat::Wav); }

// --- The instance, the download task and the batch -----------------------------------------------

class InstanceTest : public MiniGameAudioTest {
 protected:
  // Nothing is downloaded for this address; the tests play the part of the download by calling
  // BindClip themselves.
  H5AudioInstance* NewInstance() {
    return H5AudioInstance::CreateInstance("https://h.test/x/song.wav", true, nullptr);
  }
};

TEST_F(InstanceTest, QueuedActionsRunInOrderOnceBound) {
  struct Row {
    const char* name;
    std::function<void(H5AudioInstance&)> before;
    float expectedTime;
    bool playing;
  };
  // Calls made before a clip is bound wait in AcQueue and run in order inside BindClip. Order
  // decides the result: in the first row the seek finds the clip playing and moves it to 10, in
  // the second it runs while the clip is still stopped, does nothing, and the play starts at 0.
  const Row rows[] = {
      {"play then seek: starts at 0, jumps to 10", [](H5AudioInstance& i) { i.Play(); i.Seek(10.f); }, 10.f, true},
      {"seek then play: the seek finds it stopped", [](H5AudioInstance& i) { i.Seek(10.f); i.Play(); }, 0.f, true},
      {"play, pause", [](H5AudioInstance& i) { i.Play(); i.Pause(); }, 0.f, false},
      {"play, stop", [](H5AudioInstance& i) { i.Play(); i.Stop(); }, 0.f, false},
  };
  for (const Row& row : rows) {
    H5AudioInstance* inst = NewInstance();
    // Time and length are -1 until a clip is bound, which lets callers tell "not loaded" from a
    // real position of 0.
    EXPECT_EQ(inst->GetCurrentTime(), -1.f);
    EXPECT_EQ(inst->GetClipLength(), -1.f);
    EXPECT_EQ(inst->GetVolume(), 1.f);
    inst->SetVolume(0.5f);  // at once, not queued
    EXPECT_EQ(inst->GetVolume(), 0.5f);
    row.before(*inst);
    inst->BindClip(Tone(20));
    EXPECT_TRUE(inst->AcQueue.empty()) << row.name;
    // No engine step lies between binding and this check, so the position is exactly what the
    // queued actions left.
    EXPECT_NEAR(inst->GetCurrentTime(), row.expectedTime, 1e-3) << row.name;
    EXPECT_EQ(inst->IsPlaying(), row.playing) << row.name;
    EXPECT_NEAR(inst->GetClipLength(), 20.f, 1e-3);
  }
}

TEST_F(InstanceTest, PauseResumesStopRewindsAndSeekActsOnlyWhilePlaying) {
  H5AudioInstance* inst = NewInstance();
  inst->BindClip(Tone(20));
  inst->Play();
  // Two seconds in steps of 0.05; the check below asks only for more than 1.5, leaving room for
  // how the steps are counted.
  eng_->RunFor(2.0, 0.05);
  inst->Pause();
  const float paused = inst->GetCurrentTime();
  EXPECT_GT(paused, 1.5f);
  inst->Seek(9.f);  // paused: nothing
  EXPECT_EQ(inst->GetCurrentTime(), paused);
  inst->Play();
  EXPECT_EQ(inst->GetCurrentTime(), paused) << "resumed where it was paused";
  inst->Seek(9.f);
  EXPECT_NEAR(inst->GetCurrentTime(), 9.f, 1e-3);
  // Stopped at 9 seconds, so the 0 expected below can only come from the rewind and not from a
  // clip that had never moved.
  inst->Stop();
  inst->Play();
  EXPECT_EQ(inst->GetCurrentTime(), 0.f) << "after a stop it starts again";
}

TEST_F(InstanceTest, DownloadTaskListenersRunOnceAndBatchesEndOnce) {
  H5AudioDownloadTask task("u");
  int ok = 0, failed = 0;
  task.AddSuccessListener([&] { ++ok; });
  // Adds 100 so that a listener that survived its removal would show: ok would be 101 instead of
  // 1.
  const size_t removed = task.AddSuccessListener([&] { ok += 100; });
  task.AddFailListener([&](const std::string&) { ++failed; });
  task.RemoveListener(removed);
  task.InvokeComplete(true, "");
  // The first completion settles the task. Neither a repeated success nor a later failure may
  // reach the listeners again.
  task.InvokeComplete(true, "");
  task.InvokeComplete(false, "x");
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(failed, 0);

  std::vector<std::string> seen;
  H5AudioPreDownloadInstance batch({"a", "b", "a"}, [&] { seen.push_back("ok"); },
                                   [&](const std::string& e) { seen.push_back("fail " + e); });
  // Three names but two waits: the repeated "a" counts once, so a single success for it is enough.
  EXPECT_EQ(batch.Waiting(), 2u);
  batch.OnDownloadTaskSuccess("a");
  batch.OnDownloadTaskFail("b", "b's text");
  // The failure of b has already ended the batch, so this success, which would otherwise leave
  // nothing to wait for, must not call the success callback.
  batch.OnDownloadTaskSuccess("b");
  EXPECT_EQ(seen, (std::vector<std::string>{"fail b's text"}));

  seen.clear();
  H5AudioPreDownloadInstance both({"a", "b"}, [&] { seen.push_back("ok"); },
                                  [&](const std::string& e) { seen.push_back("fail " + e); });
  both.OnDownloadTaskFail("a", "first");
  // Only the first failure is reported; the second finds the batch ended.
  both.OnDownloadTaskFail("b", "second");
  EXPECT_EQ(seen, (std::vector<std::string>{"fail first"}));

  H5AudioPreDownloadInstance silent({"a"}, nullptr, nullptr);
  silent.OnDownloadTaskSuccess("a");  // no callbacks: ends silently
}

TEST(MiniGameAudioType, ExtensionOfTheFileNamePart) {
  // A row without a type must throw H5AudioError. Dots in the host or in a folder name do not
  // count, upper case is accepted, and a trailing slash leaves no file name to take an extension
  // from.
  const std::pair<const char*, std::optional<H5AudioType>> rows[] = {
      {"https://h.test/a.mp3", H5AudioType::MPEG},
      {"https://h.test/dir.v2/A.WAV", H5AudioType::WAV},
      {"https://h.test/a.b.ogg", H5AudioType::OGGVORBIS},
      // The path's name decides; a query or a fragment after it does not.
      {"https://h.test/a.wav?token=1", H5AudioType::WAV},
      {"https://h.test/clip.ogg?t=1&x=a.mp3", H5AudioType::OGGVORBIS},
      {"https://h.test/a.mp3#start", H5AudioType::MPEG},
      {"https://h.test/song?name=a.mp3", std::nullopt},
      {"https://h.test/a.mp3/", std::nullopt},
      {"https://h.test/song", std::nullopt},
      {"https://h.test.wav/song", std::nullopt},
      {"https://h.test/a.flac", std::nullopt},
  };
  for (const auto& [url, type] : rows) {
    if (type) {
      EXPECT_EQ(OrvexH5AudioNative::GetAudioType(url), *type) << url;
    } else {
      EXPECT_THROW(OrvexH5AudioNative::GetAudioType(url), H5AudioError) << url;
    }
  }
  // Cache file names rest on this match: CacheFile below works them out with Md5Hex.
  EXPECT_EQ(OrvexH5AudioNative::EncryptMD5("https://h.test/a.mp3"), engine::digest::Md5Hex("https://h.test/a.mp3"));
  EXPECT_EQ(OrvexH5AudioNative::EncryptMD5(""), "d41d8cd98f00b204e9800998ecf8427e");
}

// --- The back-end -------------------------------------------------------------------------------

class NativeAudioTest : public MiniGameAudioTest {
 protected:
  // The channel must be chosen before the back-end is asked for. The cast relies on Google
  // selecting the native one; for another type it would yield null.
  OrvexH5AudioNative& Native() {
    UseChannel(AppChannel::Google);
    return *dynamic_cast<OrvexH5AudioNative*>(OrvexH5Audio::Instance()->BackEnd());
  }
  // Steps the engine until the condition holds. Callers assert on the result, so that a condition
  // that is never met fails the test at that point.
  template <typename P>
  bool Until(P p) {
    return test_support::StepUntil(*eng_, p);
  }
  // Where the back-end keeps the clip of this address. Tests also write here beforehand to plant a
  // cached, stale or broken file.
  fs::path CacheFile(const std::string& url) {
    return Data() / "_orvex_h5_audio" / engine::digest::Md5Hex(url);
  }
};

TEST_F(NativeAudioTest, RefusedAddressesFailTheirBatchInsteadOfWaiting) {
  OrvexH5AudioNative& a = Native();
  // All three end their path in .wav, so this is a different case from the unaccepted extension
  // tested with the server below.
  for (const char* url : {"https://h.test/a.wav?x=1", "not an address.wav", "ftp://h.test/a.wav"}) {
    std::vector<std::string> seen;
    a.PreDownloadAudioFiles(std::vector<std::string>{url}, [&] { seen.push_back("ok"); },
                            [&](const std::string& e) { seen.push_back("fail " + e); });
    EXPECT_TRUE(seen.empty()) << "failed on a later frame";
    ASSERT_TRUE(Until([&] { return !seen.empty(); })) << url;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rfind("fail ", 0), 0u) << seen[0];
    EXPECT_EQ(a.DownloadsInFlight(), 0u) << "the task is removed";
  }
  // Every file cached (none named): success before returning; no cache folder: size 0.
  bool ok = false;
  a.PreDownloadAudioFiles(std::nullopt, [&] { ok = true; }, nullptr);
  EXPECT_TRUE(ok);
  fs::remove_all(Data() / "_orvex_h5_audio");
  std::optional<int64_t> size;
  // The callback runs before the call returns, here and in the clearing test. The optional tells a
  // reported size of 0 from no report at all.
  a.GetCacheSizeAsync([&](int64_t s) { size = s; });
  EXPECT_EQ(size, std::optional<int64_t>(0));
}

#ifdef TONERUN_HAVE_HTTPLIB

class ServedAudioTest : public NativeAudioTest {
 protected:
  void SetUp() override {
    NativeAudioTest::SetUp();
    wav_ = WavBytes(3.0);
    // Matches one path segment only, so /stall/x.wav, /drip/x.wav and /e.aiff do not land here.
    // The start of the name picks the behaviour: "missing" answers 404, "slow" holds the reply for
    // 300 ms, anything else gets the clip at once.
    server_.Server().Get(R"(/(\w+)\.wav)", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string name = req.matches[1];
      {
        std::lock_guard lock(mutex_);
        // Counted before the name is looked at, so refused and delayed requests are included.
        ++hits_[name];
      }
      if (name.rfind("missing", 0) == 0) {
        res.status = 404;
        return;
      }
      if (name.rfind("slow", 0) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
      res.set_content(wav_, "audio/wav");
    });
    server_.Server().Get("/stall/x.wav", [](const httplib::Request&, httplib::Response& res) {
      // Longer than the stall limit of 1 second that the test using it sets.
      std::this_thread::sleep_for(std::chrono::milliseconds(2500));
      res.set_content("late", "audio/wav");
    });
    // One byte every 0.4 s: never silent for a second, never done.
    server_.Server().Get("/drip/x.wav", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("audio/wav", [this](size_t, httplib::DataSink& sink) {
        // Left alone this lasts 250 times 0.4 s, about 100 seconds, far beyond what the test
        // allows. The flag ends it early at teardown.
        for (int i = 0; i < 250 && !dripStop_; ++i) {
          // A failed write means the client has hung up; returning false ends the response.
          if (!sink.write("R", 1)) return false;
          std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        sink.done();
        return true;
      });
    });
    server_.Start();
  }
  void TearDown() override {
    // Raised before Stop, so that a drip still running leaves its loop at the next byte instead of
    // holding up the shutdown.
    dripStop_ = true;
    server_.Stop();
    NativeAudioTest::TearDown();
  }
  std::string Url(const std::string& name) { return server_.Url("/" + name + ".wav"); }
  std::atomic<bool> dripStop_{false};
  // A name that was never requested reads as 0, since the map's operator[] inserts a zero count.
  int Hits(const std::string& name) {
    std::lock_guard lock(mutex_);
    return hits_[name];
  }

  // Its handlers use the members declared below, which are destroyed before it, so TearDown has to
  // stop the server while they still exist.
  test_support::LoopbackHttp server_;
  std::string wav_;
  std::mutex mutex_;
  std::map<std::string, int> hits_;
};

TEST_F(ServedAudioTest, PlayBeforeTheDownloadPlaysFromZeroOnceBound) {
  OrvexH5AudioNative& a = Native();
  const std::string u = Url("song");
  EXPECT_EQ(a.GetCurrentTime(u), -1.f);  // names the URL: the download starts
  a.Seek(u, 2.f);                        // before Play: dropped at binding
  a.Play(u);
  a.SetVolume(u, 0.5f);
  EXPECT_EQ(a.GetVolume(u), 0.5f);
  // The length turns from -1 to a real value when the clip is bound, which makes it the sign that
  // the download has arrived.
  ASSERT_TRUE(Until([&] { return a.GetClipLength(u) >= 0; }));
  EXPECT_NEAR(a.GetClipLength(u), 3.f, 1e-3);
  EXPECT_LT(a.GetCurrentTime(u), 0.1f) << "started from 0";
  EXPECT_TRUE(a.FindAudio(u)->IsPlaying());
  EXPECT_EQ(Hits("song"), 1) << "one download for every operation on the URL";
  // The cache file: the MD5 of the URL, no extension, the body byte for byte.
  EXPECT_EQ(engine::ReadFile(CacheFile(u)), wav_);
  eng_->RunFor(1.0, 0.05);
  EXPECT_NEAR(a.GetCurrentTime(u), 1.f, 0.1f);
}

TEST_F(ServedAudioTest, PreDownloadBatches) {
  OrvexH5AudioNative& a = Native();
  const std::string ua = Url("a"), ub = Url("b"), uc = Url("c");
  // Planted in the cache beforehand, so the batch has to count c as done without asking the
  // server; the hit count of 0 below shows it.
  engine::WriteFile(CacheFile(uc), wav_);
  std::vector<std::string> seen;
  a.PreDownloadAudioFiles(
      std::vector<std::string>{ua, ub, uc},
      [&] { seen.push_back(fs::exists(CacheFile(ua)) && fs::exists(CacheFile(ub)) ? "ok, both written" : "ok early"); },
      [&](const std::string& e) { seen.push_back("fail " + e); });
  // Waits for the back-end to go idle as well as for the first callback, so that a second callback
  // would be caught by the comparison.
  ASSERT_TRUE(Until([&] { return !seen.empty() && !a.Busy(); }));
  EXPECT_EQ(seen, (std::vector<std::string>{"ok, both written"}));
  EXPECT_EQ(Hits("c"), 0);
  EXPECT_TRUE(a.FindAudio(ua) == nullptr) << "pre-downloading makes no instance";

  // A failing member ends the batch once, with its own text.
  seen.clear();
  a.PreDownloadAudioFiles(std::vector<std::string>{Url("missing1"), Url("d")}, [&] { seen.push_back("ok"); },
                          [&](const std::string& e) { seen.push_back("fail " + e); });
  ASSERT_TRUE(Until([&] { return !a.Busy(); }));
  // The other member, d, has finished by now too, and its success must not have added a second
  // call.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].find("fail "), std::string::npos);
  EXPECT_NE(seen[0].find("missing1"), std::string::npos) << seen[0];
  EXPECT_NE(seen[0].find("404"), std::string::npos) << seen[0];

  // An unaccepted extension in the same batch fails it rather than leaving it waiting.
  seen.clear();
  a.PreDownloadAudioFiles(std::vector<std::string>{Url("e"), server_.Url("/e.aiff")}, [&] { seen.push_back("ok"); },
                          [&](const std::string& e) { seen.push_back("fail " + e); });
  ASSERT_TRUE(Until([&] { return !a.Busy(); }));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].rfind("fail ", 0), 0u);
}

TEST_F(ServedAudioTest, AWriteReplacesWhatIsThereAndABrokenCachedFileIsFetchedAgain) {
  OrvexH5AudioNative& a = Native();
  // The "slow" name holds the reply for 300 ms, which leaves time to put other bytes at the cache
  // path before the download writes there.
  const std::string u = Url("slow");
  bool done = false;
  a.PreDownloadAudioFiles(std::vector<std::string>{u}, [&] { done = true; }, nullptr);
  // Something lands at the cache path while the download runs (a cut-off write of old).
  engine::WriteFile(CacheFile(u), "partial bytes");
  ASSERT_TRUE(Until([&] { return done; }));
  EXPECT_EQ(engine::ReadFile(CacheFile(u)), wav_) << "one copy of the body, nothing appended";

  const std::string broken = Url("broken");
  engine::WriteFile(CacheFile(broken), "RIFF not really a wave file");
  // The planted file is taken from the cache without a request. It does not decode, so no clip is
  // bound, the length stays -1 and the file is deleted.
  a.Play(broken);
  ASSERT_TRUE(Until([&] { return !a.Busy(); }));
  EXPECT_EQ(a.GetClipLength(broken), -1.f);
  EXPECT_FALSE(fs::exists(CacheFile(broken))) << "the broken file is dropped";
  // Drops the instance whose clip failed, so that the next Play starts afresh, finds no cached
  // file and makes the one request counted below.
  a.Destroy(broken);
  a.Play(broken);
  ASSERT_TRUE(Until([&] { return a.GetClipLength(broken) >= 0; }));
  EXPECT_EQ(Hits("broken"), 1);
  EXPECT_TRUE(a.FindAudio(broken)->IsPlaying());
}

TEST_F(ServedAudioTest, ClearingKeepsOnlyTheListedClips) {
  OrvexH5AudioNative& a = Native();
  const std::string u = Url("keep"), v = Url("drop");
  engine::WriteFile(CacheFile(u), "1234");
  engine::WriteFile(CacheFile(v), "123456");
  engine::WriteFile(Data() / "_orvex_h5_audio" / "sub" / "stray", "12");
  std::optional<int64_t> size;
  a.GetCacheSizeAsync([&](int64_t s) { size = s; });
  // 4 + 6 + 2 bytes: files in subfolders count towards the size.
  EXPECT_EQ(size, std::optional<int64_t>(12));
  // The list holds addresses, not file names. Only the 4 bytes of u remain, so the stray file in
  // the subfolder went as well.
  a.ClearCacheAudioFiles(std::vector<std::string>{u});
  a.GetCacheSizeAsync([&](int64_t s) { size = s; });
  EXPECT_EQ(size, std::optional<int64_t>(4));
  EXPECT_TRUE(fs::exists(CacheFile(u)));
  a.ClearCacheAudioFiles(std::nullopt);
  EXPECT_FALSE(fs::exists(CacheFile(u)));
}

TEST_F(ServedAudioTest, OneBackgroundClipAtATime) {
  OrvexH5AudioNative& a = Native();
  const std::string ua = Url("bgm_a"), ub = Url("bgm_b");
  a.PlayBgm(ua);
  // Starting a background clip stops the others that are playing, and a is still waiting for its
  // clip. Both are therefore bound and started.
  a.PlayBgm(ub);  // a is not playing yet: its queued play still runs
  ASSERT_TRUE(Until([&] { return a.GetClipLength(ua) >= 0 && a.GetClipLength(ub) >= 0; }));
  EXPECT_TRUE(a.FindAudio(ua)->IsPlaying());
  a.PlayBgm(ua);
  // Moves a away from 0, so that the later check of its position proves a restart.
  eng_->RunFor(0.5, 0.05);
  a.PlayBgm(ub);
  EXPECT_FALSE(a.FindAudio(ua)->IsPlaying());
  EXPECT_TRUE(a.FindAudio(ub)->IsPlaying());
  EXPECT_TRUE(a.FindAudio(ub)->Player()->Loop());
  eng_->RunFor(0.5, 0.05);
  a.PlayBgm(ua);
  EXPECT_FALSE(a.FindAudio(ub)->IsPlaying());
  EXPECT_TRUE(a.FindAudio(ua)->IsPlaying());
  EXPECT_EQ(a.GetCurrentTime(ua), 0.f) << "a stopped clip starts again from the beginning";
  a.SetLoop(ua, false);
  // Already playing and already known as background music, so this call must leave the loop
  // setting just made as it is.
  a.PlayBgm(ua);
  EXPECT_FALSE(a.FindAudio(ua)->Player()->Loop()) << "looping is set only the first time";
  a.StopBgm();
  EXPECT_FALSE(a.FindAudio(ua)->IsPlaying());
  // Stopping does not forget the addresses, and the repeated calls for a and b added no
  // duplicates.
  EXPECT_EQ(a.BgmUrls().size(), 2u);
}

TEST_F(ServedAudioTest, DestroyDuringTheDownloadFreesTheClipOnArrival) {
  OrvexH5AudioNative& a = Native();
  const std::string u = Url("slowgone");
  a.Play(u);
  // The server is still holding the reply for this "slow" name, so the instance goes away while
  // its download is running.
  a.Destroy(u);
  ASSERT_TRUE(Until([&] { return !a.Busy(); }));
  EXPECT_TRUE(fs::exists(CacheFile(u))) << "the download still finished and was written";
  EXPECT_EQ(a.FindAudio(u), nullptr) << "no instance is made again";
  // Instance objects are named by this prefix and the file name; finding none shows that the scene
  // object is gone too, not just the back-end's entry for it.
  EXPECT_TRUE(eng_->Find(std::string(H5AudioTexts::InstanceObjectPrefix) + "slowgone.wav") == nullptr);
}

TEST_F(ServedAudioTest, ASilentServerFailsTheDownload) {
  // One second against a server that stays silent for 2.5, so the limit trips before the body
  // comes.
  OrvexH5AudioNative::SetStallLimitSeconds(1);
  OrvexH5AudioNative& a = Native();
  std::optional<std::string> failure;
  a.PreDownloadAudioFiles(std::vector<std::string>{server_.Url("/stall/x.wav")}, nullptr,
                          [&](const std::string& e) { failure = e; });
  ASSERT_TRUE(Until([&] { return failure.has_value(); }));
  // The limit is static and outlasts this test's back-end, so it is set back to 0 for the tests
  // that follow.
  OrvexH5AudioNative::SetStallLimitSeconds(0);
  EXPECT_FALSE(failure->empty());
}

TEST_F(ServedAudioTest, AServerDrippingOneByteAtATimeFailsAtTheWholeLimit) {
  // A byte arrives every 0.4 s, so the 1 second stall limit is never reached. Only the limit of 2
  // seconds on the whole download can end this one.
  OrvexH5AudioNative::SetStallLimitSeconds(1);
  OrvexH5AudioNative::SetWholeLimitSeconds(2);
  OrvexH5AudioNative& a = Native();
  std::optional<std::string> failure;
  const auto started = std::chrono::steady_clock::now();
  a.PreDownloadAudioFiles(std::vector<std::string>{server_.Url("/drip/x.wav")}, nullptr,
                          [&](const std::string& e) { failure = e; });
  ASSERT_TRUE(Until([&] { return failure.has_value(); }));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  OrvexH5AudioNative::SetStallLimitSeconds(0);
  OrvexH5AudioNative::SetWholeLimitSeconds(0);
  // Far above the 2 second limit, to allow for a slow machine, and far below the 100 seconds or so
  // the drip would take by itself.
  EXPECT_LT(seconds, 30.0) << "the drip was let run";
  // The bytes received before the limit must not be left as a cached clip, or a later play would
  // take them for the whole file.
  EXPECT_FALSE(fs::exists(CacheFile(server_.Url("/drip/x.wav"))));
}

#endif

}  // namespace
