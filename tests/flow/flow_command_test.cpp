// `tonerun flow` end to end on a fresh data folder: the tutorial ridden first and the levels
// the game moves on to by itself after it, Home on the first result that waits; then the
// recommended song ridden with the progress of the first run, the two repeating exactly under
// one seed, a chosen song with given judgements, clear refusals, and a tutorial whose song does
// not load.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "data/save/save_format.h"
#include "data/save/save_versions.h"
#include "data/save/tutorial_record.h"
#include "engine/io/files.h"
#include "engine/io/folder_lock.h"
#include "engine/io/json.h"
#include "engine/settings/settings.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class FlowCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_support::MakeTempFolder("tonerun-flow-");
  }
  void TearDown() override { fs::remove_all(root_); }

  std::pair<int, std::string> Flow(const std::string& arguments = "") { return FlowIn(root_, arguments); }
  static std::pair<int, std::string> FlowIn(const fs::path& folder, const std::string& arguments) {
    return test_support::RunCommand(std::string(TONERUN_TONERUN_BINARY) + " flow --data-dir " +
                                    folder.string() + " " + arguments);
  }
  static void ExpectHas(const std::string& output, const std::string& text) {
    EXPECT_NE(output.find(text), std::string::npos) << "no \"" << text << "\" in:\n" << output;
  }
  // A line of the output, whole: nothing may follow it (" (locked)", say).
  static void ExpectLine(const std::string& output, const std::string& line) {
    std::istringstream lines(output);
    for (std::string l; std::getline(lines, l);)
      if (l == line) return;
    ADD_FAILURE() << "no line \"" << line << "\" in:\n" << output;
  }
  // The save the runs left in the data folder, read as the next start would.
  std::unique_ptr<Korvane::SaveDataV16> StoredSave() const {
    std::unique_ptr<Korvane::BaseSaveData> read =
        Korvane::ReadSaveBytes(engine::ReadFile(root_ / "SAVE_DATA.DAT"));
    if (!dynamic_cast<Korvane::SaveDataV16*>(read.get())) return nullptr;
    return std::unique_ptr<Korvane::SaveDataV16>(static_cast<Korvane::SaveDataV16*>(read.release()));
  }

  fs::path root_;
};

TEST_F(FlowCommandTest, TwoRunsContinueOnePlayersProgress) {
  const auto [status1, first] = Flow("--seed 7");
  ASSERT_EQ(status1, 0) << first;
  ExpectHas(first, "New player: 0 coins, motorbike Rookie");
  ExpectHas(first, "Level: tutorial level 127, \"First Ride\" (tr_first_ride)");
  ExpectHas(first, "Ride: autoplay, best combo 38, 0 obstacle hits");
  // The guide's tips of the tutorial, at its start and at its end.
  ExpectHas(first, "During the level: tip: Drag left and right to steer.");
  ExpectHas(first, "During the level: tip: Great job! You're ready to ride.");
  ExpectHas(first, "Judgements: perfect 38, great 0, miss 0");
  ExpectHas(first, "Score: 380, 100.0% of the chart's 380, grade S");
  ExpectHas(first, "Earned: 400 coins, 110 experience -> 400 coins, player level 2");
  // The first two levels move on by themselves; the third result waits and Home is pressed.
  ExpectLine(first, "On by itself to the next song (level 2 of this run)");
  ExpectLine(first, "On by itself to the next song (level 3 of this run)");
  // Offline, each next song is the one played: none gives way to another.
  ExpectHas(first, "Level: \"First Ride\" (tr_first_ride), entered from WinNext");
  ExpectHas(first, "Level: \"Neon Drive\" (tr_neon_drive), entered from WinNext");
  EXPECT_EQ(first.find("cannot play now"), std::string::npos) << first;
  EXPECT_EQ(first.find("level 4 of this run"), std::string::npos) << first;
  ExpectHas(first, "Earned: 550 coins, 110 experience -> 950 coins, player level 3");
  ExpectHas(first, "level reward: 150 coins");
  ExpectHas(first, "popup: the next level brings a boss");
  ExpectHas(first, "Earned: 400 coins, 110 experience -> 1350 coins, player level 4");
  ExpectHas(first, "Saved: " + (root_ / "SAVE_DATA.DAT").string());
  // After the result the player is on the home screen, its coins and level those just earned.
  ExpectLine(first, "Home: Music tab, 6 songs, 1350 coins, level 4");
  EXPECT_LT(first.rfind("Next song: "), first.find("Home: ")) << first;
  EXPECT_TRUE(fs::exists(root_ / "SAVE_DATA.DAT"));
  EXPECT_TRUE(fs::exists(root_ / "VERSION.DAT"));

  const auto [status2, second] = Flow("--seed 7");
  ASSERT_EQ(status2, 0) << second;
  ExpectHas(second, "Returning player: level 4, 1350 coins, 3 levels finished");
  // The recommended song: the next song of the last result, played as picked (offline too).
  ExpectHas(second, "Level: \"City Lights\" (tr_city_lights), entered from SplashRecommend");
  // The loading overlay as the player sees it: shown over the bundled loop map's background,
  // full, and hidden once the level's game panel opens.
  const size_t shown = second.find("Loading: shown, background loading_bg_map_1");
  const size_t full = second.find("Loading: 100%");
  const size_t level = second.find("Level: \"City Lights\"");
  const size_t hidden = second.find("Loading: hidden");
  ASSERT_NE(hidden, std::string::npos) << second;
  EXPECT_LT(shown, full);
  EXPECT_LT(full, level);
  EXPECT_LT(level, hidden);
  ExpectHas(second, "Ride: autoplay");
  ExpectHas(second, "Earned: 400 coins, 110 experience -> 1750 coins, player level 4");
  // The fourth level's reward, a skin, announced by its popup, closed by its button.
  ExpectHas(second, "popup: new skin ");
  ExpectLine(second, "Next song: \"Sunset Run\" (tr_sunset_run)");
  EXPECT_EQ(second.find("On by itself"), std::string::npos) << second;
  const auto save = StoredSave();
  ASSERT_TRUE(save);
  EXPECT_EQ(save->Coin, 1750);
  EXPECT_TRUE(save->MusicData.At("tr_sunset_run", "the saved songs").IsUnlock) << "as the run said";
}

// The greeting follows the progress the start loaded: a save read without its version file is
// still the returning player's, an unreadable one kept aside makes a new player.
TEST_F(FlowCommandTest, TheGreetingFollowsTheLoadedProgress) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;
    const char* greeting;
  } cases[] = {
      {"version file gone", [](const fs::path& root) { fs::remove(root / "VERSION.DAT"); },
       "Returning player: level 4, 1350 coins, 3 levels finished"},
      {"data file unreadable",
       [](const fs::path& root) { std::ofstream(root / "SAVE_DATA.DAT", std::ios::trunc) << "not a save"; },
       "New player: 0 coins, motorbike Rookie"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_);
    fs::create_directories(root_);
    ASSERT_EQ(Flow().first, 0);  // the tutorial and the two levels after it: level 4, 1350 coins
    c.damage(root_);
    const auto [status, out] = Flow("--perfect 1");
    ASSERT_EQ(status, 0) << out;
    ExpectHas(out, c.greeting);
    EXPECT_EQ(out.find(std::string(c.greeting).starts_with("New") ? "Returning player" : "New player"),
              std::string::npos)
        << out;
  }
}

TEST_F(FlowCommandTest, ASeededNewPlayerRepeatsTheTutorialAndTheNextLevel) {
  // Two new players, each riding the tutorial and then the next level with the same seed.
  std::string transcripts[2];
  for (int player = 0; player < 2; ++player) {
    const fs::path folder = root_ / ("player" + std::to_string(player));
    for (int turn = 0; turn < 2; ++turn) {
      const auto [status, out] = FlowIn(folder, "--seed 7");
      ASSERT_EQ(status, 0) << out;
      // The folder's name is the one line that differs by right.
      std::string text = out;
      for (size_t at; (at = text.find(folder.string())) != std::string::npos;)
        text.replace(at, folder.string().size(), "DATA");
      transcripts[player] += text;
    }
  }
  ExpectHas(transcripts[0], "tutorial level");
  ExpectHas(transcripts[0], "Returning player");
  EXPECT_EQ(transcripts[0], transcripts[1]);
}

TEST_F(FlowCommandTest, AChosenSongWithGivenJudgements) {
  ASSERT_EQ(Flow().first, 0);  // the tutorial and the two levels after it
  const auto [status, out] = Flow("--song tr_neon_drive --perfect 40 --great 10 --miss 10");
  ASSERT_EQ(status, 0) << out;
  // The chosen song starts from the home screen, and the run ends there again.
  ExpectLine(out, "Home: Music tab, 6 songs, 1350 coins, level 4");
  EXPECT_LT(out.find("Home: "), out.find("Level: ")) << out;
  ExpectLine(out, "Home: Music tab, 6 songs, 1541 coins, level 4");
  ExpectHas(out, "Level: \"Neon Drive\" (tr_neon_drive), entered from MusicList");
  ExpectHas(out, "Judgements: perfect 40, great 10, miss 10");
  EXPECT_EQ(out.find("Ride: "), std::string::npos) << "given judgements skip the ride:\n" << out;
  ExpectHas(out, "Score: 460, 47.9% of the chart's 960");
  // 460/960 of 400 coins (Rookie has no buff; the fourth level's reward is a skin, not coins);
  // 66 + trunc(0.479 x 44) experience.
  ExpectHas(out, "Earned: 191 coins, 87 experience -> 1541 coins");
  ExpectHas(out, "popup: new skin ");
  EXPECT_EQ(out.find("On by itself"), std::string::npos) << "a fourth level waits for the player:\n" << out;
}

// The tutorial's song cannot be decoded: the level entry ends with an error naming the
// song, and the new player's save holds no progress from a level that never ran.
TEST_F(FlowCommandTest, ATutorialWhoseSongDoesNotLoadEndsWithAnErrorNamingIt) {
  // The generated content, the tutorial's clip damaged.
  const fs::path generated = fs::path(TONERUN_GENERATED_DIR);
  const fs::path songs = root_ / "generated" / "songs";
  fs::create_directories(songs);
  for (const auto& entry : fs::directory_iterator(generated / "songs"))
    if (entry.path().filename() != "tr_first_ride.ogg")
      fs::create_symlink(entry.path(), songs / entry.path().filename());
  engine::WriteFile(songs / "tr_first_ride.ogg", "not a sound");

  const auto [status, out] = test_support::RunCommand("TONERUN_GENERATED=" + (root_ / "generated").string() +
                                                      " " + TONERUN_TONERUN_BINARY + " flow --data-dir " +
                                                      root_.string());
  EXPECT_EQ(status, 1) << out;
  ExpectLine(out, "tonerun flow: the song of the level tr_first_ride did not load");
  EXPECT_EQ(out.find("Judgements:"), std::string::npos) << out;
  const auto save = StoredSave();
  ASSERT_TRUE(save);
  EXPECT_EQ(save->Coin, 0);
  EXPECT_EQ(save->MusicData.At("tr_first_ride", "the saved songs").FinishTime, 0);
}

TEST_F(FlowCommandTest, RefusesWhatAPlayerCouldNotDo) {
  const std::pair<std::string, int> cases[] = {
      {"--song tr_city_lights", 1},  // locked: costs coins first
      {"--song no_such_song", 1},
      {"--song tr_neon_drive --perfect 500", 1},  // more judgements than notes
      {"--pick 4", 2},
      {"--perfect -1", 2},
      {"--seed x", 2},
  };
  for (const auto& [arguments, expected] : cases) {
    const auto [status, out] = Flow(arguments);
    EXPECT_EQ(status, expected) << arguments << "\n" << out;
  }
  const auto [status, out] = Flow("--song tr_city_lights");
  ExpectHas(out, "is locked (it costs 300 coins to unlock); `tonerun play --song tr_city_lights` plays it as a try-out");
  // An unknown song is answered with the ones to choose from, by id and name, locks shown.
  const auto [unknownStatus, unknown] = Flow("--song no_such_song");
  ExpectHas(unknown, "tonerun flow: no song \"no_such_song\" in the song list; the songs to choose from:\n"
                     "  tr_first_ride    First Ride\n  tr_neon_drive    Neon Drive\n"
                     "  tr_city_lights   City Lights (locked: 300 coins)\n");
}

// Given judgements that do not fit the chart are refused before the level counts as
// entered: the save stays byte for byte as it was.
TEST_F(FlowCommandTest, ARefusedRunLeavesTheSaveAsItWas) {
  ASSERT_EQ(Flow("--perfect 1").first, 0);  // the tutorial
  const std::string before = engine::ReadFile(root_ / "SAVE_DATA.DAT");
  const auto [status, out] = Flow("--song tr_neon_drive --perfect 100");
  EXPECT_EQ(status, 1) << out;
  ExpectLine(out, "tonerun flow: 100 judgements given, but the chart has 96 notes");
  EXPECT_EQ(engine::ReadFile(root_ / "SAVE_DATA.DAT"), before) << "the refused run changed the save";
  const auto save = StoredSave();
  ASSERT_TRUE(save);
  EXPECT_EQ(save->GetLevelEnterTimes("tr_neon_drive"), 0);
}

// An unseeded run prints the seed it drew; the same seed on the same save repeats it.
TEST_F(FlowCommandTest, TheSeedItPrintsRepeatsTheRun) {
  ASSERT_EQ(Flow("--perfect 1").first, 0);  // the tutorial; the ride below is the recommended song's
  const fs::path copy = root_.string() + "-copy";
  fs::remove_all(copy);
  fs::copy(root_, copy);
  const auto [status, first] = Flow();
  ASSERT_EQ(status, 0) << first;
  const std::string marker = "Seed: ";
  const size_t at = first.find(marker);
  ASSERT_NE(at, std::string::npos) << first;
  const std::string seed = first.substr(at + marker.size(), first.find(' ', at + marker.size()) - at - marker.size());
  ExpectHas(first, "Seed: " + seed + " (tonerun flow --seed " + seed + " repeats this run from the same save)");
  auto [againStatus, again] = FlowIn(copy, "--seed " + seed);
  fs::remove_all(copy);
  ASSERT_EQ(againStatus, 0) << again;
  for (size_t p; (p = again.find(copy.string())) != std::string::npos;) again.replace(p, copy.string().size(), root_.string());
  EXPECT_EQ(again, first);
}

// A chosen song that cannot play now (its clip streams, and nothing downloads here) gives way
// to another, as the game does, and the run says which and why; "Next song" never names such
// a song as if it would play.
// The start-up screen's entry line is told as it enters its level, after the sign-in: a new
// player's tutorial, then a returning player's recommended song.
TEST_F(FlowCommandTest, TheSplashsEntryLineIsToldBeforeItsLevel) {
  const struct {
    const char* entry;
    const char* level;
  } runs[] = {{"Splash: Get ready for your first ride...", "Level: tutorial level"},
              {"Splash: Loading your song...", "entered from SplashRecommend"}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.entry);
    const auto [status, out] = Flow("--seed 7 --perfect 1");
    ASSERT_EQ(status, 0) << out;
    const size_t signIn = out.find("Splash: Signing in..."), entry = out.find(run.entry), level = out.find(run.level);
    ASSERT_NE(entry, std::string::npos) << out;
    EXPECT_LT(signIn, entry) << out;
    EXPECT_LT(entry, level) << out;
  }
}

TEST_F(FlowCommandTest, ASongThatCannotPlayNowIsNamedWithTheReason) {
  // The tutorial, then each song before the one that streams won in turn (each first win
  // unlocks the next): the next song is then the one that streams.
  for (const char* song : {"", "", "--song tr_neon_drive", "--song tr_city_lights", "--song tr_sunset_run"})
    ASSERT_EQ(Flow(std::string("--seed 7 --perfect 1 ") + song).first, 0) << song;
  const auto [lastStatus, last] = Flow("--seed 7 --song tr_thunder_road --perfect 1");
  ASSERT_EQ(lastStatus, 0) << last;
  ExpectLine(last, "Next song: \"Midnight Echo\" (tr_midnight_echo) (cannot play here: the clip of "
                   "\"tr_midnight_echo\" streams from https://content.tonerun.example/songs/tr_midnight_echo.ogg "
                   "and is not on this device; another song would play)");

  const auto [status, out] = Flow("--seed 7 --song tr_midnight_echo --perfect 1");
  ASSERT_EQ(status, 0) << out;
  ExpectHas(out, "\"Midnight Echo\" (tr_midnight_echo) cannot play now (it streams from "
                 "https://content.tonerun.example/songs/tr_midnight_echo.ogg and the download failed); playing ");
  ExpectHas(out, "entered from RandomOldLevel");
}

// `save new` starts a new player: the kept files are named for what they are, the next run
// greets a new player and rides the tutorial, and the settings the player chose stay.
TEST_F(FlowCommandTest, SaveNewStartsANewPlayerKeepingTheSettings) {
  ASSERT_EQ(Flow("--perfect 1").first, 0);  // the tutorial
  ASSERT_EQ(Flow("--perfect 1").first, 0);  // a level: coins and finished levels
  // The player's own settings, as the settings screen stores them.
  std::string settings = engine::ReadFile(root_ / "settings.json");
  const std::string floats = "\"float\": {";
  ASSERT_NE(settings.find(floats), std::string::npos) << settings;
  settings.replace(settings.find(floats), floats.size(),
                   floats + "\"PLAYER_PREF_MUSIC_VOLUME\": 0.25, \"PLAYER_PREF_SENSITIVE\": 0.75" +
                       (settings.find(floats + "}") == std::string::npos ? ", " : ""));
  engine::WriteFile(root_ / "settings.json", settings);

  const auto [status, out] = test_support::RunCommand(std::string(TONERUN_TONERUN_BINARY) + " save new --data-dir " +
                                                      root_.string());
  ASSERT_EQ(status, 0) << out;
  ExpectHas(out, "Kept the previous file as " + (root_ / "SAVE_DATA.DAT.replaced-").string());
  ExpectHas(out, "Kept the previous file as " + (root_ / "VERSION.DAT.replaced-").string());
  for (const auto& entry : fs::directory_iterator(root_))
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();

  const auto [againStatus, again] = Flow("--perfect 1");
  ASSERT_EQ(againStatus, 0) << again;
  ExpectHas(again, "New player: 0 coins, motorbike Rookie");
  ExpectHas(again, "Level: tutorial level 127");
  const std::string kept = engine::ReadFile(root_ / "settings.json");
  ExpectHas(kept, "\"PLAYER_PREF_MUSIC_VOLUME\": 0.25");
  ExpectHas(kept, "\"PLAYER_PREF_SENSITIVE\": 0.75");
  ExpectHas(kept, "\"HALDEN_LANGUAGE_TYPE\"");
}

// One run at a time on a data folder: while another process holds it, a run waits briefly and
// refuses, naming the folder and the holder, and changes nothing; once it is free the run goes on.
TEST_F(FlowCommandTest, ARunRefusesAFolderAnotherRunHolds) {
  ASSERT_EQ(Flow("--seed 7").first, 0);
  const std::string before = engine::ReadFile(root_ / "SAVE_DATA.DAT");
  {
    engine::FolderLock held = engine::FolderLock::Acquire(root_, "tonerun.lock", std::chrono::milliseconds(0));
    const auto [status, output] = Flow("--seed 7");
    EXPECT_EQ(status, 1) << output;
    ExpectHas(output, "\"" + root_.string() + "\" is in use by another process (process " + std::to_string(::getpid()) + ")");
    EXPECT_EQ(engine::ReadFile(root_ / "SAVE_DATA.DAT"), before);
  }
  const auto [status, output] = Flow("--seed 7");
  EXPECT_EQ(status, 0) << output;
  ExpectHas(output, "Returning player: level 4, 1350 coins");
}

// A save whose motorbike, rider and pet name nothing the game has still plays: the defaults
// ride, and the save keeps its values.
TEST_F(FlowCommandTest, ASaveNamingUnknownChoicesStillPlays) {
  ASSERT_EQ(Flow("--seed 7").first, 0);
  std::unique_ptr<Korvane::SaveDataV16> save = StoredSave();
  ASSERT_TRUE(save);
  save->DriveMotoId = 9999;
  save->CurrentSelectRole = 9999;
  save->EquipPet = 1003;  // a pet of the tables the player does not own
  engine::WriteFileAtomic(root_ / "SAVE_DATA.DAT", Korvane::WriteSaveBytes(*save));

  const auto [status, output] = Flow("--seed 7");
  ASSERT_EQ(status, 0) << output;
  ExpectHas(output, "motorbike Rookie");
  ExpectHas(output, "Ride: autoplay");
  save = StoredSave();
  ASSERT_TRUE(save);
  EXPECT_EQ(save->DriveMotoId, 9999);
  // The fourth level's reward skin dresses its own rider (the queue equips it).
  EXPECT_NE(save->CurrentSelectRole, 9999);
  EXPECT_EQ(save->EquipPet, 1003);
  EXPECT_GT(save->Coin, 400) << "the win was saved";
}

// On the store channel the desktop device signs in as the account of the run's option, then
// of the stored setting: the start-up gets past its sign-in, the level is ridden to the win,
// and the level's start and result reach the store's report file.
TEST_F(FlowCommandTest, OnTheStoreChannelADesktopAccountSignsInAndTheLevelIsReported) {
  auto [status, output] = Flow("--channel PavliGoogle --google-account rider_07 --seed 7");
  ASSERT_EQ(status, 0) << output;
  ExpectHas(output, "Splash: Signing in...");
  EXPECT_EQ(output.find("Retrying"), std::string::npos) << output;
  ExpectHas(output, "Level: tutorial level 127");
  ExpectHas(output, "Score: 380, 100.0% of the chart's 380, grade S");

  {
    engine::Settings stored(root_ / "settings.json");
    EXPECT_FALSE(stored.Has("platform.google.desktop_account")) << "the run's account is not stored";
    stored.SetString("platform.google.desktop_account", "rider_07");
    stored.Flush();
  }
  std::tie(status, output) = Flow("--channel PavliGoogle --seed 7");
  ASSERT_EQ(status, 0) << output;
  ExpectHas(output, "Returning player: level 4");
  ExpectHas(output, "Score: ");

  // Each run's level event at its start and at its win, the song's first start marked.
  std::vector<std::string> levels;
  std::istringstream lines(engine::ReadFile(root_ / "store_reports.jsonl"));
  for (std::string line; std::getline(lines, line);) {
    const engine::Json report = engine::Json::parse(line);
    const engine::Json& payload = report.at("payload");
    if (payload.value("eventName", "") != "level") continue;
    const engine::Json& data = payload.at("data");
    levels.push_back(data.at("song_id").get<std::string>() + " " + data.at("level_status").get<std::string>() +
                     " first_enter=" + std::to_string(data.at("first_enter").get<int>()));
  }
  // The first run rides the tutorial and the two levels the game moves on to by itself (the
  // songs its results name: First Ride again, then Neon Drive); the second the recommended one.
  const std::vector<std::string> expected{
      "tr_first_ride start first_enter=1",  "tr_first_ride win first_enter=1",
      "tr_first_ride start first_enter=0",  "tr_first_ride win first_enter=0",
      "tr_neon_drive start first_enter=1",  "tr_neon_drive win first_enter=1",
      "tr_city_lights start first_enter=1", "tr_city_lights win first_enter=1"};
  EXPECT_EQ(levels, expected) << output;
}

// A kill between the end cut-scene's mark and the win's save, as the next start finds it: the
// settings say the tutorial is done and hold the note of a save that never got its reward. The
// start-up must take the mark back, so the tutorial comes again.
TEST_F(FlowCommandTest, ATutorialMarkWhoseWinNeverReachedTheSaveBringsTheTutorialBack) {
  ASSERT_EQ(Flow("--seed 7").first, 0);
  const std::unique_ptr<Korvane::SaveDataV16> save = StoredSave();
  ASSERT_TRUE(save);
  {
    engine::Settings stored(root_ / "settings.json");
    stored.SetString(Korvane::TutorialRecord::WIN_PENDING_KEY,
                     std::to_string(save->Exp) + " " + std::to_string(save->Coin));
    stored.Flush();
  }
  const auto [status, output] = Flow("--seed 7");
  ASSERT_EQ(status, 0) << output;
  ExpectHas(output, "the tutorial comes again");
  ExpectHas(output, "Level: tutorial level 127");
}

// A run that finds the folder held waits before it refuses: a holder that lets go within the
// wait (here after 1 s of the 2 s) lets the run go on.
TEST_F(FlowCommandTest, ARunWaitsForAHolderThatLetsGoSoon) {
  ASSERT_EQ(Flow("--seed 7").first, 0);
  std::optional<engine::FolderLock> held;
  held.emplace(engine::FolderLock::Acquire(root_, "tonerun.lock", std::chrono::milliseconds(0)));
  std::thread release([&held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    held.reset();
  });
  const auto [status, output] = Flow("--seed 7");
  release.join();
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(output.find("is in use by another process"), std::string::npos) << output;
}

// A stored skin the tables lack: the rider wears its default skin, logged, and the level plays.
TEST_F(FlowCommandTest, ASaveWhoseRiderWearsAnUnknownSkinStillPlays) {
  ASSERT_EQ(Flow("--seed 7").first, 0);
  std::unique_ptr<Korvane::SaveDataV16> save = StoredSave();
  ASSERT_TRUE(save);
  save->RolesV2.At(save->CurrentSelectRole, "riders").SkinId = 9999;
  engine::WriteFileAtomic(root_ / "SAVE_DATA.DAT", Korvane::WriteSaveBytes(*save));
  const auto [status, output] = Flow("--seed 7");
  ASSERT_EQ(status, 0) << output;
  ExpectHas(output, "skin 9999 of rider");
  ExpectHas(output, "Ride: autoplay");
}

}  // namespace
