// `tonerun platform audio fetch|play|clear` as a player's machine runs them: against a loopback
// server serving a WAV clip, and offline.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/io/digest.h"
#include "tests/support/run_command.h"

#ifdef TONERUN_HAVE_HTTPLIB
#include "tests/support/loopback_http.h"
#endif

namespace {

namespace fs = std::filesystem;

// Runs the command binary as a child process and judges it by exit status and printed text, as a
// user would see it. Every call to Run passes the same data folder, so the cache one command fills
// is what the next command in that test finds. The offline test uses addresses that cannot
// resolve; the other serves a generated WAV from a loopback server and walks one cache through
// fetch, play and clear. SetUp gives each test an empty folder and TearDown removes it.
class AudioCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("tonerun-audio-cmd-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
  }
  void TearDown() override { fs::remove_all(root_); }
  std::pair<int, std::string> Run(const std::string& arguments) {
    // The arguments go into one command line unquoted, so a caller must quote characters the shell
    // would act on, such as the ? and & of a query.
    return test_support::RunCommand(std::string(TONERUN_TONERUN_BINARY) + " platform " + arguments + " --data-dir " +
                                    (root_ / "data").string());
  }
  static void ExpectHas(const std::string& output, const std::string& text) {
    EXPECT_NE(output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << output;
  }
  fs::path Cache() const { return root_ / "data" / "_orvex_h5_audio"; }
  fs::path root_;
};

TEST_F(AudioCommandTest, OfflineEveryUrlFailsClearly) {
  // The .invalid domain is reserved and never resolves, so this needs no network. Both failures
  // must be reported: the first does not end the command.
  const auto [status, output] = Run("audio fetch http://offline.invalid/a.mp3 https://offline.invalid/b.ogg");
  EXPECT_EQ(status, 1) << output;
  ExpectHas(output, "http://offline.invalid/a.mp3: failed: ");
  ExpectHas(output, "https://offline.invalid/b.ogg: failed: ");
  ExpectHas(output, "Cache: 0 bytes");
  const auto [playStatus, playOutput] = Run("audio play http://offline.invalid/a.mp3");
  EXPECT_EQ(playStatus, 1) << playOutput;
}

#ifdef TONERUN_HAVE_HTTPLIB
TEST_F(AudioCommandTest, FetchPlayAndClearAgainstALocalServer) {
  const int rate = 8000;
  const auto clip = engine::AudioClip::FromSamples("tone", std::vector<float>(rate * 2, 0.2f), 1, rate);
  const std::string wav = engine::EncodeAudio(*clip, engine::AudioFileFormat::Wav);
  // Declared after wav, so it is destroyed first: the handler holds wav by reference.
  test_support::LoopbackHttp http;
  http.Server().Get(R"(/(\w+)\.wav)", [&](const httplib::Request& req, httplib::Response& res) {
    if (req.matches[1] == "gone") {
      res.status = 404;
      return;
    }
    res.set_content(wav, "audio/wav");
  });
  http.Start();
  const std::string a = http.Url("/a.wav"), b = http.Url("/b.wav"), gone = http.Url("/gone.wav");

  // The missing clip sits in the middle to show that b is still fetched after it. One failure
  // makes the status 1, yet two bodies are in the cache.
  auto [status, output] = Run("audio fetch " + a + " " + gone + " " + b);
  EXPECT_EQ(status, 1) << output;
  ExpectHas(output, a + ": cached as " + engine::digest::Md5Hex(a));
  ExpectHas(output, gone + ": failed: ");
  ExpectHas(output, "404");
  ExpectHas(output, "Cache: " + std::to_string(2 * wav.size()) + " bytes");
  std::tie(status, output) = Run("audio fetch " + a);
  EXPECT_EQ(status, 0) << output;
  ExpectHas(output, a + ": already cached as ");
  // An address with a query is fetched by its path's name and echoed without the query, as
  // the HTTP client's logs show addresses.
  std::tie(status, output) = Run("audio fetch '" + a + "?t=1&token=secret-9'");
  EXPECT_EQ(status, 0) << output;
  // The digest covers the whole address with its query, so this is a second cache entry beside the
  // one for plain a, although both are echoed alike.
  ExpectHas(output, a + ": cached as " + engine::digest::Md5Hex(a + "?t=1&token=secret-9"));
  EXPECT_EQ(output.find("secret-9"), std::string::npos) << output;

  std::tie(status, output) = Run("audio play " + a + " --seconds 1");
  EXPECT_EQ(status, 0) << output;
  ExpectHas(output, "Playing " + a + " (2.000 s)");
  // The clip holds 16000 samples at 8000 Hz, hence 2.000 s; the run is asked to play only the
  // first second of it.
  ExpectHas(output, "  0.500 / 2.000 s");
  ExpectHas(output, "  1.000 / 2.000 s");

  std::tie(status, output) = Run("audio clear --keep " + b);
  EXPECT_EQ(status, 0) << output;
  EXPECT_FALSE(fs::exists(Cache() / engine::digest::Md5Hex(a)));
  EXPECT_TRUE(fs::exists(Cache() / engine::digest::Md5Hex(b)));
  std::tie(status, output) = Run("audio clear");
  ExpectHas(output, "Cache: 0 bytes left");
}
#endif

}  // namespace
