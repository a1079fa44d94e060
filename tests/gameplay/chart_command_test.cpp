// `tonerun chart`: a chart file and a bundled song laid out end to end, the same transcript on
// every run, and clear failures.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/io/files.h"
#include "tests/gameplay/gameplay_test_support.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;
using gameplay_test::ChartText;
using gameplay_test::TimedKeys;

// Runs the built tonerun program as a separate process and judges it by its exit status and
// printed text alone. Each test writes its charts into a temporary directory, which also holds the
// command's data directory, and passes the paths on the command line. The statuses expected are 0
// for a chart laid out, even with warnings, 1 for a chart or song that cannot be read or found,
// and 2 for a command line that makes no sense.
class ChartCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's files. Ids
    // are reused, so leftovers under the same name are removed first.
    root_ = fs::temp_directory_path() / ("tonerun-chart-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs tonerun with the environment and arguments; the exit status and what it printed.
  std::pair<int, std::string> Run(const std::string& arguments, const std::string& env = "") {
    // The environment assignments stand before the program's name, so they hold for this one
    // command and do not leak into later runs.
    return test_support::RunCommand(env + " " + TONERUN_TONERUN_BINARY + " chart --data-dir " +
                                    (root_ / "data").string() + " " + arguments);
  }

  // A 20-second chart using every key.
  static std::string Chart() {
    TimedKeys nodes;
    // The times run from 600 to 13650 ms, clear of the long press at 15000, and every fifth node
    // is heavy: 24 light and 6 heavy.
    for (int i = 0; i < 30; ++i) nodes.emplace_back(600.f + 450.f * i, i % 5 == 4 ? "heavy" : "light");
    nodes.emplace_back(15000.f, "startLong");
    nodes.emplace_back(16000.f, "endLong");
    nodes.emplace_back(16500.f, "startHigh");
    nodes.emplace_back(17500.f, "endHigh");
    nodes.emplace_back(19000.f, "light");
    return ChartText(nodes);
  }

  fs::path root_;
};

void ExpectHas(const std::string& output, const std::string& text) {
  // The whole output is printed on a miss, and the test goes on, so one run shows every missing
  // text.
  EXPECT_NE(output.find(text), std::string::npos) << "no \"" << text << "\" in:\n" << output;
}

TEST_F(ChartCommandTest, LaysOutAChartFileTheSameWayEveryRun) {
  engine::WriteFile(root_ / "song.json", Chart());
  const std::string args = (root_ / "song.json").string() + " --clip 20 --style Default --music-id demo";
  const auto [status, output] = Run(args);
  ASSERT_EQ(status, 0) << output;
  ExpectHas(output, "music id demo");
  ExpectHas(output, "Scene style Default (1), difficulty Normal (1)");
  // The chart has 35 keys, but startLong and endLong together make one long press, which leaves 34
  // nodes.
  ExpectHas(output, "Nodes: 34");
  ExpectHas(output, "Long presses: 1");
  ExpectHas(output, "15000.0 ..    16000.0 ms");
  ExpectHas(output, "Road clips: 2");
  ExpectHas(output, "ToneLight");
  ExpectHas(output, "light tones by lane:");
  ExpectHas(output, "obstacles by lane:");
  // The whole transcript is compared, so anything that varies between runs, such as a clock time
  // or an unseeded draw, must stay out of it.
  EXPECT_EQ(Run(args).second, output);

  const auto listed = Run(args + " --list --difficulty Tutorial");
  EXPECT_EQ(listed.first, 0) << listed.second;
  ExpectHas(listed.second, "difficulty Tutorial (3)");
  // The long press from 15000 to 16000 ms, listed by its length.
  ExpectHas(listed.second, "for 1000.0 ms");
}

TEST_F(ChartCommandTest, FindsABundledSongByItsMusicId) {
  const fs::path content = root_ / "content";
  const fs::path generated = root_ / "generated";
  fs::create_directories(content / "songs" / "charts");
  fs::create_directories(content / "tables");
  fs::create_directories(generated / "songs");
  // The real tables are used, but the songs directory holds a single chart. That makes the list of
  // bundled songs in the failure message below predictable.
  fs::copy_file(std::string(TONERUN_CONTENT_DIR) + "/tables/tables.json",
                content / "tables" / "tables.json");
  engine::WriteFile(content / "songs" / "charts" / "tr_test.json", Chart());
  // 22050 × 20 mono samples at 22050 Hz last exactly 20 s. No --clip is passed for the bundled
  // song, so the "clip 20.000 s" in the output has to come from the audio file.
  std::vector<float> samples(22050 * 20);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = 0.2f * std::sin(static_cast<float>(i) * 0.05f);
  engine::WriteAudioFile(generated / "songs" / "tr_test.ogg",
                         *engine::AudioClip::FromSamples("tr_test", std::move(samples), 1, 22050),
                         engine::AudioFileFormat::Ogg);
  const std::string env =
      "TONERUN_CONTENT=" + content.string() + " TONERUN_GENERATED=" + generated.string();

  const auto [status, output] = Run("--song tr_test", env);
  ASSERT_EQ(status, 0) << output;
  ExpectHas(output, "music id tr_test");
  ExpectHas(output, "clip 20.000 s");
  ExpectHas(output, "Long presses: 1");

  // An unknown id says so and names the bundled songs, whatever the build generated.
  const auto [missingStatus, missing] = Run("--song missing_song", env);
  EXPECT_EQ(missingStatus, 1) << missing;
  ExpectHas(missing, "tonerun chart: no bundled song \"missing_song\" (no chart ");
  ExpectHas(missing, "the bundled songs: tr_test");
  // A music id is never a path.
  EXPECT_EQ(Run("--song ../tables/tables", env).first, 2);
}

TEST_F(ChartCommandTest, ABadChartOrCommandLineFails) {
  // Each chart fails for a different reason: valid JSON that is not an array, an array cut off,
  // and a node without its time. The message has to give both the file and the reason.
  struct Case {
    std::string chart, says;
  } cases[] = {
      {R"({"time": 1})", "array"},
      {R"([{"time": 1, "presskey": "light"},)", "not valid JSON"},
      {R"([{"presskey": "light"}])", "has no \"time\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chart);
    engine::WriteFile(root_ / "bad.json", c.chart);
    const auto [status, output] = Run((root_ / "bad.json").string() + " --clip 10");
    EXPECT_EQ(status, 1);
    ExpectHas(output, "bad.json");
    ExpectHas(output, c.says);
  }
  // A missing file counts as a bad chart and gives 1; the calls below have a readable chart and
  // wrong options, which gives 2.
  EXPECT_EQ(Run((root_ / "absent.json").string() + " --clip 10").first, 1);
  engine::WriteFile(root_ / "song.json", Chart());
  const std::string song = (root_ / "song.json").string();
  EXPECT_EQ(Run(song).first, 2);  // no clip length
  EXPECT_EQ(Run(song + " --clip -3").first, 2);
  EXPECT_EQ(Run(song + " --clip 10 --style R9").first, 2);
  EXPECT_EQ(Run(song + " --clip 10 --difficulty Insane").first, 2);
  // A chart file and --song each name a chart, so giving both is refused.
  EXPECT_EQ(Run(song + " --clip 10 --song tr_test").first, 2);
}

// Nodes the layout cannot use are named, never taken silently: a key of no kind, and nodes
// past the end of the clip (a chart longer than its song).
TEST_F(ChartCommandTest, NodesOfNoKindAndPastTheClipAreNamed) {
  TimedKeys nodes;
  for (int i = 0; i < 12; ++i) nodes.emplace_back(500.f + 500.f * i, "light");
  // Nodes are numbered from 1 in file order, not by time: this one follows the 12 lights and is
  // node 13, although its 3000 ms falls among them.
  nodes.emplace_back(3000.f, "jump");
  nodes.emplace_back(9000.f, "heavy");
  nodes.emplace_back(9500.f, "light");
  engine::WriteFile(root_ / "song.json", ChartText(nodes));
  // A clip of 8 s ends at 8000 ms, so the nodes at 9000 and 9500 ms lie past it while the last of
  // the 12 lights, at 6000 ms, does not.
  const auto [status, output] = Run((root_ / "song.json").string() + " --clip 8");
  EXPECT_EQ(status, 0) << output;
  ExpectHas(output, "[warning] " + (root_ / "song.json").string() +
                        ": node 13 at 3000 ms has the unknown presskey \"jump\"; it makes no tone");
  ExpectHas(output, ": 2 nodes past the clip's end (8000 ms), the first node 14 at 9000 ms; the chart is longer "
                    "than its clip");
  // A chart that fits its clip and names only known keys is laid out without a word.
  const auto [fitStatus, fits] = Run((root_ / "song.json").string() + " --clip 10");
  EXPECT_EQ(fitStatus, 0) << fits;
  // At 10 s both late nodes fit. Only the message about the clip must be gone, as the chart still
  // holds the unknown key.
  EXPECT_EQ(fits.find("past the clip"), std::string::npos) << fits;
}

TEST_F(ChartCommandTest, TheHelpSaysTheUnits) {
  const auto [status, output] = Run("--help");
  EXPECT_EQ(status, 0) << output;
  // The expected text spans a line break, so wrapping the help differently makes this check fail.
  ExpectHas(output, "the time in\nmilliseconds");
  ExpectHas(output, "--clip SECONDS (in seconds)");
}

}  // namespace
