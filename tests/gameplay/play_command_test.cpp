// `tonerun play`: a bundled song played with autoplay to the end, the same seed and a
// recording that hits obstacles giving the same run, no input, a steering recording, and the
// mistakes it refuses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/files.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;

class PlayCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tonerun-play-cli-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Plays with a data folder of its own (a new player unless an earlier run used the name).
  std::pair<int, std::string> Run(const std::string& arguments, const std::string& folder = "data") {
    return test_support::RunCommand(std::string(TONERUN_TONERUN_BINARY) + " play --data-dir " +
                                    (root_ / folder).string() + " " + arguments);
  }
  // The ride's transcript: everything but the log lines ("[info] ...", written on standard
  // error, so their place among the other lines is not the ride's).
  static std::string Transcript(const std::string& out) {
    std::istringstream in(out);
    std::string line, kept;
    while (std::getline(in, line)) {
      const bool log = line.rfind("[", 0) == 0 && line.rfind("[#", 0) != 0 && line.rfind("[.", 0) != 0;
      if (!log) kept += line + "\n";
    }
    return kept;
  }
  static int Count(const std::string& out, const char* name) {
    std::smatch m;
    const std::regex re(std::string(name) + " (\\d+)");
    return std::regex_search(out, m, re) ? std::stoi(m[1]) : -1;
  }
  fs::path root_;
};

TEST_F(PlayCommandTest, AutoplayJudgesEveryLightAndFarMorePerfectsThanMisses) {
  const auto [status, out] = Run("--song tr_city_lights --autoplay --seed 11");
  ASSERT_EQ(status, 0) << out;
  const int perfect = Count(out, "perfect"), great = Count(out, "great"), miss = Count(out, "miss");
  std::smatch lights;
  ASSERT_TRUE(std::regex_search(out, lights, std::regex("(\\d+) light tones"))) << out;
  EXPECT_GE(perfect + great + miss, std::stoi(lights[1])) << out;
  EXPECT_GT(perfect, 10 * std::max(miss, 1)) << out;
  EXPECT_NE(out.find("[####################] 100%"), std::string::npos) << out;
  EXPECT_NE(out.find("best combo"), std::string::npos) << out;
  EXPECT_NE(out.find("score " + std::to_string(perfect * 10 + great * 6)), std::string::npos) << out;
}

// Autoplay steers through the touch area like a finger: on these seeded levels it takes every
// light, as it did when it called the steering directly.
TEST_F(PlayCommandTest, AutoplayTakesEveryLightOfSeededLevels) {
  const struct {
    const char* arguments;
    const char* judgements;
  } cases[] = {
      {"--song tr_city_lights --seed 11", "perfect 108, great 0, miss 0"},
      {"--song tr_neon_drive --seed 5", "perfect 96, great 0, miss 0"},
      {"--song tr_thunder_road --seed 3", "perfect 593, great 0, miss 0"},
  };
  for (const auto& c : cases) {
    const auto [status, out] = Run(std::string(c.arguments) + " --autoplay", "data-" + std::to_string(&c - cases));
    ASSERT_EQ(status, 0) << c.arguments << "\n" << out;
    EXPECT_NE(out.find(c.judgements), std::string::npos) << c.arguments << "\n" << out;
  }
}

TEST_F(PlayCommandTest, ASeedAndARecordingThatHitsObstaclesGiveOneTranscript) {
  // The recording drives onto the obstacles of this seed's layout, so the transcript shows
  // which lights got obstacles and where (the shuffles and reseeds a seed must fix), not only
  // the lanes of the light tones.
  const std::string steer = std::string(TONERUN_TEST_FIXTURES) + "/steer/thunder_road_seed7.steer";
  const std::string arguments = "--song tr_thunder_road --seed 7 --trace --steer " + steer;
  // Two new players: the earnings must repeat too.
  const auto first = Run(arguments, "first");
  const auto second = Run(arguments, "second");
  ASSERT_EQ(first.first, 0) << first.second;
  ASSERT_EQ(second.first, 0) << second.second;
  std::smatch hits;
  ASSERT_TRUE(std::regex_search(first.second, hits, std::regex("(\\d+) obstacle hits"))) << first.second;
  // Three hits take the rider's three hit points: the ride ends in the crash, which the
  // transcript must repeat as well.
  EXPECT_GE(std::stoi(hits[1]), 3) << "the recording no longer meets the obstacles:\n" << first.second;
  EXPECT_NE(first.second.find("Lost tr_thunder_road at"), std::string::npos) << first.second;
  EXPECT_EQ(Transcript(first.second), Transcript(second.second));
}

// The crash recording of seed 1 runs out of hit points past 70 % of the song: without --revive
// the revival screen counts down and the level is lost there; with it, the revived rider comes
// back in the middle lane (the recording steers no more), crashes on the obstacle there at
// 160.8 s, is revived again and finishes the song.
TEST_F(PlayCommandTest, TheSeedOneCrashIsLostWithoutARevivalAndFinishedWithTwo) {
  const std::string steer = std::string(TONERUN_TEST_FIXTURES) + "/steer/thunder_road_seed1_crash.steer";
  const std::string arguments = "--song tr_thunder_road --seed 1 --steer " + steer;
  const auto [lostStatus, lost] = Run(arguments, "lost");
  ASSERT_EQ(lostStatus, 0) << lost;
  EXPECT_NE(lost.find("Lost tr_thunder_road at 81"), std::string::npos) << lost;
  const auto [status, revived] = Run(arguments + " --revive --trace", "revived");
  ASSERT_EQ(status, 0) << revived;
  EXPECT_NE(revived.find("crashes at song 146.8"), std::string::npos) << revived;
  EXPECT_NE(revived.find("crashes at song 160.8"), std::string::npos) << "back in the middle lane:\n" << revived;
  EXPECT_NE(revived.find("2 crashes, 2 revivals"), std::string::npos) << revived;
  EXPECT_NE(revived.find("Finished tr_thunder_road"), std::string::npos) << revived;
}

TEST_F(PlayCommandTest, WithoutInputTheRiderStaysInTheMiddleLane) {
  const auto [status, out] = Run("--song tr_first_ride --seed 5 --trace");
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("x +0.00"), std::string::npos) << out;
  EXPECT_EQ(out.find("x +1.10"), std::string::npos) << out;
  EXPECT_GT(Count(out, "miss"), 0) << out;
  EXPECT_NE(out.find("0 drags"), std::string::npos) << out;
}

TEST_F(PlayCommandTest, ARecordingSteersThroughTheDragPath) {
  // 16 units per screen width by default: 2.2 / 16 reaches the right outer lane.
  std::ofstream(root_ / "right.steer") << "# to the right lane\n0.5 0.1375\n\n";
  const auto [status, out] =
      Run("--song tr_first_ride --seed 5 --trace --steer " + (root_ / "right.steer").string());
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("x +2.20"), std::string::npos) << out;
  EXPECT_NE(out.find("1 drags"), std::string::npos) << out;
}

TEST_F(PlayCommandTest, TheTraceShowsTheStartTheRideAndTheFinishInOrder) {
  const auto [status, out] = Run("--song tr_first_ride --autoplay --trace --seed 3");
  ASSERT_EQ(status, 0) << out;
  const char* moments[] = {
      "] build: LoadCoreSourcesCommand", "] build: BuildMusicRoadCommand", "] build: LoadPlayerCommand",
      "] build: LoadBossCommand",        "] entry cut-scene: the rider",    "] entry cut-scene: camera view 0",
      "] entry cut-scene: camera view 1", "] tap: StartGame",               "] run-up: to the road's start",
      "] run-up: wheelie",               "] StartMoving",                   " perfect  combo    1",
      "] FinishCG",                      "] slide: the motorbike stands",   "] GameWin: 1.5 s after FinishCG",
      "Finished tr_first_ride",          "  won: ",                         "  screen: result: won tr_first_ride",
  };
  size_t at = 0;
  for (const char* moment : moments) {
    const size_t found = out.find(moment, at);
    ASSERT_NE(found, std::string::npos) << "\"" << moment << "\" missing or out of order in:\n" << out;
    at = found;
  }
  // Level times in brackets: the win comes 1.5 s after the finish, to the frame.
  auto timeOf = [&out](const std::string& what) {
    std::smatch m;
    const std::regex re("\\[ *([0-9.]+) s\\] " + what);
    return std::regex_search(out, m, re) ? std::stod(m[1]) : -1.0;
  };
  const double finish = timeOf("FinishCG"), win = timeOf("GameWin");
  ASSERT_GT(finish, 0.0) << out;
  EXPECT_NEAR(win - finish, 1.5, 1.0 / 60.0 + 1e-3) << out;
  // The tap comes after six seconds of entry; the run-up takes at least its acceleration time.
  EXPECT_NEAR(timeOf("tap: StartGame") - timeOf("entry cut-scene: the rider"), 6.0, 1.0 / 60.0 + 1e-3) << out;
  EXPECT_GE(timeOf("StartMoving") - timeOf("run-up: to the road"), 1.0 - 1e-3) << out;
  // The views change after 2 to 5 s of entry.
  const double view0 = timeOf("entry cut-scene: camera view 0"), view1 = timeOf("entry cut-scene: camera view 1");
  EXPECT_GE(view1 - view0, 2.0 - 1.0 / 60.0) << out;
  EXPECT_LE(view1 - view0, 5.0 + 1.0 / 30.0) << out;
}

TEST_F(PlayCommandTest, MistakesAreRefusedWithAReason) {
  std::ofstream(root_ / "bad.steer") << "0.5 0.1\n0.2 0.1\n";
  std::ofstream(root_ / "words.steer") << "soon left\n";
  struct Case {
    std::string arguments;
    int status;
    std::string says;
  } cases[] = {
      {"--autoplay", 2, "--song"},
      {"--song tr_first_ride --autoplay --steer x", 2, "choose one"},
      {"--song tr_first_ride --seed -3", 2, "--seed"},
      {"--song no_such_song --autoplay", 1, "no song \"no_such_song\" in the song list; the songs to choose from:\n"
                                            "  tr_first_ride    First Ride\n"},
      {"--song tr_city_lights_live --channel Google", 1,
       "in the song list but not offered here: its rights (\"withdrawn|cleared\") do not clear it for the Google channel"},
      {"--song tr_first_ride --steer " + (root_ / "none.steer").string(), 1, "cannot be read"},
      {"--song tr_first_ride --steer " + (root_ / "bad.steer").string(), 1, "bad.steer:2"},
      {"--song tr_first_ride --steer " + (root_ / "words.steer").string(), 1, "words.steer:1"},
      {"--song tr_first_ride --pet 77", 2, "--pet needs a pet id (1001 Bolt, 1002 Bubble, 1003 Crusher, 1004 Echo)"},
  };
  for (const Case& c : cases) {
    const auto [status, out] = Run(c.arguments);
    EXPECT_EQ(status, c.status) << c.arguments << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.arguments << "\n" << out;
  }
}

// --pet rides a pet for the run: the shield pet's energy rises one per landed cube until its
// bubble goes up at 40; the tone-saving pet turns the first miss of a rider without input into
// a pick and no later one; the save's equipped pet stays none.
TEST_F(PlayCommandTest, APetRidesWithItsSkillForTheRunOnly) {
  const auto [status1, bubble] = Run("--song tr_neon_drive --autoplay --pet 1002 --trace --seed 7");
  ASSERT_EQ(status1, 0) << bubble;
  std::vector<int> energy;
  const std::regex gained("pet: energy (\\d+) of 40 \\(\\+1\\)");
  for (std::sregex_iterator it(bubble.begin(), bubble.end(), gained), end; it != end; ++it)
    energy.push_back(std::stoi((*it)[1]));
  ASSERT_EQ(energy.size(), 40u) << bubble;
  for (size_t i = 0; i < energy.size(); ++i) EXPECT_EQ(energy[i], static_cast<int>(i) + 1);
  EXPECT_TRUE(std::regex_search(bubble, std::regex("pet: energy 40 of 40 \\(\\+1\\)\n +[0-9.]+ s  pet: casts its skill\n"
                                                   " +[0-9.]+ s  sound    sfx_shoot_bubble\n")))
      << bubble;

  const auto [status2, echo] = Run("--song tr_neon_drive --pet 1004 --trace --seed 7");
  ASSERT_EQ(status2, 0) << echo;
  std::smatch spent;
  ASSERT_TRUE(std::regex_search(echo, spent, std::regex(" ([0-9.]+) s  pet: charges 0 of 1 \\(-1\\)\n"))) << echo;
  EXPECT_NE(echo.find(spent[1].str() + " s  perfect"), std::string::npos) << "the saved tone is a pick\n" << echo;
  EXPECT_EQ(echo.find("pet: charges", spent.position(0) + spent.length(0)), std::string::npos) << echo;
  EXPECT_GT(Count(echo, "miss"), 0) << "later misses stand";

  const auto [status3, level] = test_support::RunCommand(std::string(TONERUN_TONERUN_BINARY) + " level --data-dir " +
                                                         (root_ / "data").string() + " --song tr_neon_drive");
  ASSERT_EQ(status3, 0) << level;
  EXPECT_TRUE(std::regex_search(level, std::regex("\n +pet +none\n"))) << level;
}

// What the run did to the save is its last line: an unlocked song's win is saved; a locked
// one is a try-out that leaves the save byte for byte as it was. Either way the output holds
// the game's warnings only, and the bar (not a terminal here) a line per quarter.
TEST_F(PlayCommandTest, SaysWhatItDidToTheSaveAndALockedSongIsATryOut) {
  const fs::path save = root_ / "data" / "SAVE_DATA.DAT";
  const auto [status1, unlocked] = Run("--song tr_first_ride --autoplay --seed 5");
  ASSERT_EQ(status1, 0) << unlocked;
  EXPECT_TRUE(unlocked.ends_with("\nSaved: " + save.string() + "\n")) << unlocked;
  EXPECT_NE(unlocked.find("  won: "), std::string::npos) << unlocked;
  EXPECT_EQ(unlocked.find("[info]"), std::string::npos) << unlocked;
  int barLines = 0;
  for (size_t at = 0; (at = unlocked.find("\n[#", at)) != std::string::npos; ++at) ++barLines;
  EXPECT_LE(barLines, 4) << unlocked;

  const std::string before = engine::ReadFile(save);
  const auto [status2, locked] = Run("--song tr_city_lights --autoplay --seed 5");
  ASSERT_EQ(status2, 0) << locked;
  EXPECT_NE(locked.find("A try-out: tr_city_lights is locked for this player (300 coins to unlock): the win "
                        "earns nothing and the save is left as it was\n"),
            std::string::npos)
      << locked;
  EXPECT_TRUE(locked.ends_with("\nNothing saved: a try-out of a locked song\n")) << locked;
  EXPECT_EQ(locked.find("  won: "), std::string::npos) << locked;
  EXPECT_EQ(engine::ReadFile(save), before) << "a try-out wrote the save";

  // The game's information lines come with --verbose.
  const auto [status3, verbose] = Run("--song tr_first_ride --seed 5 --verbose");
  ASSERT_EQ(status3, 0) << verbose;
  EXPECT_NE(verbose.find("[info] "), std::string::npos) << verbose;
}

// A newcomer finds the ids: `tonerun songs` lists them with what each needs, and the help of
// the commands that take one points there.
TEST_F(PlayCommandTest, TheSongsCommandListsTheIdsAndTheHelpPointsToIt) {
  const auto [status, out] = test_support::RunCommand(std::string(TONERUN_TONERUN_BINARY) + " songs --data-dir " +
                                                      (root_ / "data").string());
  ASSERT_EQ(status, 0) << out;
  const std::regex lines[] = {
      std::regex("\n  tr_neon_drive +\"Neon Drive\" +unlocked\n"),
      std::regex("\n  tr_city_lights +\"City Lights\" +locked \\(300 coins; play plays it as a try-out\\)\n"),
      std::regex("\n  tr_midnight_echo +\"Midnight Echo\" +cannot play here: the clip of \"tr_midnight_echo\" streams"),
      std::regex("\nNot offered here:\n(.*\n)*  tr_first_ride_demo +\"First Ride \\(Demo\\)\" +the song list hides it\n"),
  };
  for (const std::regex& line : lines) EXPECT_TRUE(std::regex_search(out, line)) << out;
  for (const char* command : {"play", "level", "flow"}) {
    const auto [helpStatus, help] =
        test_support::RunCommand(std::string(TONERUN_TONERUN_BINARY) + " " + command + " --help");
    EXPECT_EQ(helpStatus, 0);
    EXPECT_NE(help.find("`tonerun songs`"), std::string::npos) << command << "\n" << help;
  }
  const auto [helpStatus, help] = test_support::RunCommand(std::string(TONERUN_TONERUN_BINARY) + " play --help");
  EXPECT_NE(help.find("plays as a try-out"), std::string::npos) << help;
}

}  // namespace

namespace {

// --loop-scene rides the bundled loop map (bundled maps count as saved off the store channel):
// the map the bootstrap chose, the loop build, the start straight from the entry, the finish;
// the first tutorial level it counts as done is the run's own and not left in the settings.
TEST_F(PlayCommandTest, LoopSceneRidesTheBundledLoopMapAndLeavesTheTutorialAsItWas) {
  const auto [status, out] = Run("--song tr_neon_drive --loop-scene --autoplay --trace --seed 7");
  ASSERT_EQ(status, 0) << out;
  const std::string t = Transcript(out);
  const size_t map = t.find("Loop map: 0 for loop-scene index 0");
  const size_t build = t.find("build: LoadLoopSceneCommand");
  const size_t waits = t.find("loop scene: the rider waits on the road");
  const size_t moving = t.find("StartMoving");
  const size_t judged = t.find("perfect  combo    1");
  const size_t won = t.find("won: ");
  for (size_t at : {map, build, waits, moving, judged, won}) ASSERT_NE(at, std::string::npos) << t;
  EXPECT_LT(map, build);
  EXPECT_LT(build, moving);
  EXPECT_LT(moving, judged);
  EXPECT_LT(judged, won);
  EXPECT_EQ(t.find("build: BuildRoadSplineCommand"), std::string::npos) << "no generated road";
  // The loop map's gaps are special jumps; the landing line says whether the landing burst
  // (shake and effect) fired: its time comes from the platform, after the map's short flights.
  const size_t special = t.find(", special, ");
  ASSERT_NE(special, std::string::npos) << t;
  const size_t landed = t.find("landed: ", special);
  ASSERT_NE(landed, std::string::npos) << t;
  const std::string line = t.substr(landed, t.find('\n', landed) - landed);
  EXPECT_NE(line.find("; no landing burst: its time 1.17 s comes after the 1.10 s flight"), std::string::npos) << line;
  const std::string settings = engine::ReadFile(root_ / "data" / "settings.json");
  EXPECT_EQ(settings.find("\"TUTORIAL_PROCESS_KEY\": 1"), std::string::npos) << settings;

  const auto [normal, plain] = Run("--song tr_neon_drive --autoplay --trace --seed 7", "plain");
  ASSERT_EQ(normal, 0) << plain;
  EXPECT_EQ(plain.find("LoadLoopSceneCommand"), std::string::npos) << "the default is the normal road";
}

}  // namespace
