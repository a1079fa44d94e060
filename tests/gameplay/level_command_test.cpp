// `tonerun level`: a bundled song's level built end to end with its transcript, and clear
// failures for a song that is unknown, streamed or missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;

class LevelCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tonerun-level-cli-" + std::to_string(::getpid()));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::pair<int, std::string> Run(const std::string& arguments) {
    return test_support::RunCommand(std::string(TONERUN_TONERUN_BINARY) + " level --data-dir " +
                                    (root_ / "data").string() + " " + arguments);
  }
  fs::path root_;
};

// --map-test: the song laid out on the bundled loop map outside the level flow, the road
// sampled over the clip (a sample every 0.01 s), the tones spawned ahead, and the carrier
// ridden at five times real speed: 15 s of frames are 75 s of road, one wrap past the 66 s clip.
TEST_F(LevelCommandTest, TheMapTestRidesTheSongRoundTheLoopMapAtFiveTimesSpeed) {
  const auto [status, out] = Run("--song tr_neon_drive --map-test --frames 900");
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Map test: loop map loop_scene_0 (Maps/LoopScene_0) with tr_neon_drive, clip 66.000 s"),
            std::string::npos) << out;
  EXPECT_NE(out.find("road sampled over 66.0"), std::string::npos) << "the clip's length, not a sample a step:\n" << out;
  EXPECT_NE(out.find("ToneLight"), std::string::npos) << out;
  EXPECT_EQ(out.find(" 0 of them spawned"), std::string::npos) << out;
  EXPECT_NE(out.find("follow time 8.99"), std::string::npos) << out;
  EXPECT_NE(out.find(", 1 wrap,"), std::string::npos) << out;
  EXPECT_EQ(out.find("Build steps"), std::string::npos) << "no build queue:\n" << out;
}

TEST_F(LevelCommandTest, ABundledSongIsBuiltUpToThePlayer) {
  const auto [status, out] = Run("--song tr_neon_drive --frames 5");
  ASSERT_EQ(status, 0) << out;
  for (const char* step : {"LoadCoreSourcesCommand", "LoadLevelCoreSourcesCommand",
                           "InitLevelManagersCommand", "BuildRoadSplineCommand",
                           "LoadLevelStyleCommand", "BuildSkyBoxCommand", "BuildMusicRoadCommand",
                           "LoadPlayerCommand", "BuildElementsCommand", "BuildTonePoolsCommand",
                           "LoadBossCommand"})
    EXPECT_NE(out.find(std::string("  ") + step), std::string::npos) << step << "\n" << out;
  EXPECT_NE(out.find("World: 23 systems"), std::string::npos) << out;
  EXPECT_NE(out.find("23 BossPhaseSystem"), std::string::npos) << out;
  EXPECT_NE(out.find("(off by 0.0"), std::string::npos) << out;
  EXPECT_NE(out.find("After 5 more frames"), std::string::npos) << out;
  EXPECT_NE(out.find("camera        on Character"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(root_ / "data" / "SAVE_DATA.DAT")) << "the save goes to the data folder";
}

TEST_F(LevelCommandTest, TheTonePoolsAndElementsAreShownOnBothKindsOfScene) {
  for (const char* scene : {"", " --loop-scene"}) {
    SCOPED_TRACE(scene);
    const auto [status, out] = Run(std::string("--song tr_first_ride") + scene);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("Tone pools ("), std::string::npos) << out;
    EXPECT_NE(out.find("  1 ToneLight          24 preloaded (table 24)"), std::string::npos) << out;
    EXPECT_NE(out.find("  7 ToneRush            6 preloaded (table 6)"), std::string::npos) << out;
    EXPECT_NE(out.find("Elements: "), std::string::npos) << out;
    EXPECT_NE(out.find("  ToneLight     "), std::string::npos) << out;
    const bool loop = *scene != '\0';
    EXPECT_EQ(out.find("LoadLoopSceneCommand") != std::string::npos, loop) << out;
    EXPECT_EQ(out.find("special jumps ") != std::string::npos, loop) << out;
  }
}

TEST_F(LevelCommandTest, SongsThatCannotBeBuiltFailWithAReason) {
  struct Case {
    const char* arguments;
    int status;
    const char* message;
  } cases[] = {
      {"--song no_such_song", 1, "no song \"no_such_song\" in the song list; the songs to choose from:"},
      {"--song tr_midnight_echo", 1, "streams from https://content.tonerun.example/songs/tr_midnight_echo.ogg and is not on this device"},
      {"--song tr_first_ride_demo", 1,
       "the song \"tr_first_ride_demo\" is in the song list but not offered here: the song list hides it"},
      {"--song tr_thunder_road_radio", 1,
       "is in the song list but not offered here: another version of \"Thunder Road\" is shown: tr_thunder_road"},
      {"", 2, "--song ID is needed"},
      {"--song tr_first_ride --frames -3", 2, "--frames"},
  };
  for (const Case& c : cases) {
    const auto [status, out] = Run(c.arguments);
    EXPECT_EQ(status, c.status) << c.arguments << "\n" << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.arguments << "\n" << out;
    // A song that cannot be built is answered with the ones that can, by id and name; the
    // one that streams is not among them.
    if (c.status == 1) {
      EXPECT_NE(out.find("\n  tr_neon_drive    Neon Drive\n"), std::string::npos) << c.arguments << "\n" << out;
      EXPECT_EQ(out.find("  tr_midnight_echo "), std::string::npos) << c.arguments << "\n" << out;
    }
  }
}

}  // namespace
