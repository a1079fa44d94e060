// `tonerun ui` on the basics layout: the walk's transcript is the golden one, and a click on a
// covered button fails naming what covers it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/io/files.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

const std::filesystem::path kSource = std::filesystem::path(TONERUN_TEST_FIXTURES).parent_path().parent_path();

// Compares a walk's output with its golden transcript; with TONERUN_REWRITE_GOLDEN=1 in the
// environment it writes the output as the new transcript instead (review the diff after).
void ExpectTranscript(const std::string& walk, const std::string& output) {
  const std::filesystem::path golden = kSource / "tests/ui/walks" / (walk + ".transcript");
  if (const char* rewrite = std::getenv("TONERUN_REWRITE_GOLDEN"); rewrite != nullptr && std::string(rewrite) == "1") {
    engine::WriteFileAtomic(golden, output);
    return;
  }
  EXPECT_EQ(output, engine::ReadFile(golden));
}

void ExpectGolden(const std::string& walk, int status, const std::string& layout = "basics") {
  const auto [code, output] = test_support::RunCommand(
      "cd " + kSource.string() + " && " + TONERUN_TONERUN_BINARY + " ui --layout tests/ui/layouts/" + layout +
      ".json --script tests/ui/walks/" + walk + ".walk");
  EXPECT_EQ(code, status) << output;
  ExpectTranscript(walk, output);
}

// A walk over the game's own UI (on a fresh data folder, in the C locale) against its transcript.
// The transcript is what the walk prints; the game's log (a song download failing on its own
// time, say) stays out of it.
void ExpectGameUiGolden(const std::string& walk, const std::string& options = "") {
  const test_support::TempFolder folder("tonerun_ui_" + walk + "_walk.");
  const std::filesystem::path data = folder / "data";
  const auto [code, output] = test_support::RunCommand(
      "cd " + kSource.string() + " && { LANG=C LC_ALL=C " + TONERUN_TONERUN_BINARY + " ui " + options + "--data-dir " +
      data.string() + " --script tests/ui/walks/" + walk + ".walk 2>/dev/null; }");
  EXPECT_EQ(code, 0) << output;
  ExpectTranscript(walk, output);
}

TEST(UiCommand, BasicsWalkMatchesItsTranscript) { ExpectGolden("basics", 0); }

TEST(UiCommand, ClickingACoveredButtonFailsNamingTheCover) { ExpectGolden("covered", 1); }

// The widgets: a list of 200 rows in a dozen views dragged and jumped, a fitted label, a
// ticker, and the yellow button's rings.
TEST(UiCommand, TheWidgetsWalkMatchesItsTranscript) { ExpectGolden("widgets", 0, "widgets"); }

// The game's own UI: 7 canvases and 21 hidden screens in order; a Mid screen closes the other
// Mid screen and leaves Low open; Notice screens stand side by side; fields name elements.
TEST(UiCommand, TheGameUiWalkMatchesItsTranscript) { ExpectGameUiGolden("screens"); }

// The video wait and the ads: the countdown screen, the reward after 10 s without a video,
// the ready video shown after a second through the scripted store, the banners asked for.
TEST(UiCommand, TheNoticesWalkMatchesItsTranscript) { ExpectGameUiGolden("notices"); }

// The developer's test-level screen under --dev: the first choices, the third song picked and
// kept through closing, a locked motorbike and another style, and Start's notice.
TEST(UiCommand, TheTestLevelWalkMatchesItsTranscript) { ExpectGameUiGolden("test_level", "--dev "); }

// A level ridden through its screens: the first entry's HUD without home or skin button, the
// tap on the start tip (StartGame), pause and Continue (GameResume after the hide clip), then
// autoplay to the win.
TEST(UiCommand, TheLevelWalkMatchesItsTranscript) { ExpectGameUiGolden("level", "--dev --seed 1 "); }

// Three levels steered into obstacles: the revival running out (time_out, one GameFail), a
// revival by video and the tap on its start tip, the network error screen holding the start
// until the network is back, and on the third entry the home and skin buttons with the shop's
// locked-motor preview and its back.
TEST(UiCommand, TheLevelFailWalkMatchesItsTranscript) { ExpectGameUiGolden("level_fail", "--seed 1 "); }

// The pooled items on a test canvas: a free song, a 300-coin song one coin short and bought at
// 300, a paid song after a video; pets, skins and motorbikes through their states in both
// shops, riders, and the tabs, with the notices, sounds, screens and the walk-host's answers.
TEST(UiCommand, TheItemsWalkMatchesItsTranscript) { ExpectGameUiGolden("items"); }

// The home screen: favourites empty, then the liked row the only one; "NEON" found; a Buy one
// coin short; a drag of +400 onto the next song; a motorbike bought in the Room at exactly its
// price; the settings opened three times; Start riding its level and coming home.
TEST(UiCommand, TheHomeWalkMatchesItsTranscript) { ExpectGameUiGolden("home", "--seed 1 "); }

// The main road through the real screens on a player with three levels won (three runs of
// `tonerun flow` with given judgements make the save): home, the Recommend tab's Start, the
// level ridden to its win, the result screen with its popups (modal: a tap on the result's coin
// button beneath opens nothing), then the popups taken and Home pressed, home again.
TEST(UiCommand, TheRoadWalkMatchesItsTranscript) {
  const test_support::TempFolder folder("tonerun_ui_road_walk.");
  const std::filesystem::path data = folder / "data";
  for (int run = 0; run < 3; ++run) {
    const auto [code, output] = test_support::RunCommand("cd " + kSource.string() + " && LANG=C LC_ALL=C " +
                                                         TONERUN_TONERUN_BINARY + " flow --seed 1 --perfect 20 --data-dir " +
                                                         data.string());
    ASSERT_EQ(code, 0) << output;
  }
  const auto [code, output] = test_support::RunCommand("cd " + kSource.string() + " && LANG=C LC_ALL=C " +
                                                       TONERUN_TONERUN_BINARY + " ui --seed 1 --data-dir " + data.string() +
                                                       " --script tests/ui/walks/road.walk");
  EXPECT_EQ(code, 0) << output;
  ExpectTranscript("road", output);
}

// A walk of its own over the game on a fresh data folder: its status and output.
std::pair<int, std::string> GameWalk(const std::string& name, const std::string& lines) {
  const test_support::TempFolder folder("tonerun_ui_" + name + ".");
  const std::filesystem::path walk = folder / (name + ".walk");
  const std::filesystem::path data = folder / "data";
  engine::WriteFile(walk, lines);
  return test_support::RunCommand("cd " + kSource.string() + " && " + TONERUN_TONERUN_BINARY + " ui --data-dir " +
                                  data.string() + " --script " + walk.string());
}

// Without --dev the test-level screen is not registered.
TEST(UiCommand, OpeningTestWithoutDevIsTheUnregisteredTypeError) {
  const auto [code, output] = GameWalk("open_test", "open Test\n");
  EXPECT_EQ(code, 1);
  EXPECT_NE(output.find("Test"), std::string::npos) << output;
  EXPECT_NE(output.find("regist"), std::string::npos) << output;
}

// The walk's limits: a bad number of seconds, a ride or level line with no level entered, a
// steering file that is not there and a malformed remote or network line end the walk.
TEST(UiCommand, AWaitOrARideThatCannotBeDoneEndsTheWalk) {
  struct Case {
    const char* walk;
    const char* reason;
  };
  for (const Case c : {Case{"until Main open 0\n", "takes 0 to 600 seconds, not \"0\""},
                       Case{"until Main open soon\n", "not \"soon\""},
                       Case{"until SettingPanel open 0.5\n", "SettingPanel is still hidden after 0.5 s"},
                       Case{"ride 1\n", "no level loaded"},
                       Case{"until level\n", "until level needs a level ridden by autoplay on|off or steer FILE"},
                       Case{"obstacles\n", "obstacles needs a level built"},
                       Case{"steer no_such.steer\n", "no_such.steer: cannot be read"},
                       Case{"remote rc_network_check_time\n", "usage: remote KEY VALUE"},
                       Case{"remote rc_no_such_setting 1\n", "no remote setting rc_no_such_setting"},
                       Case{"network maybe\n", "usage: network off|on"}}) {
    const auto [code, output] = GameWalk("limits", c.walk);
    EXPECT_EQ(code, 1) << c.walk;
    EXPECT_NE(output.find(c.reason), std::string::npos) << output;
  }
}

// `tonerun ui views` binds every view; a shipped template that lost an element fails there.
TEST(UiCommand, ViewsBindEveryShippedTemplateAndNameAMissingElement) {
  const auto [code, output] = test_support::RunCommand(std::string(TONERUN_TONERUN_BINARY) + " ui views");
  EXPECT_EQ(code, 0) << output;
  EXPECT_NE(output.find("  MainPanel: 26 fields from its template\n"), std::string::npos) << output;
  EXPECT_NE(output.find("  ComboView: bound inside GamePanel\n"), std::string::npos) << output;
  EXPECT_NE(output.find("  SearchBar: bound inside MainPanel\n"), std::string::npos) << output;
  EXPECT_EQ(output.find("FAILED"), std::string::npos) << output;

  const test_support::TempFolder folder("tonerun_ui_views_broken.");
  const std::filesystem::path content = folder / "assets";
  std::filesystem::copy(kSource / "assets", content, std::filesystem::copy_options::recursive);
  const std::filesystem::path test = content / "ui/panels/TestPanel.json";
  std::string text = engine::ReadFile(test);
  const size_t at = text.find("\"BtnSelectScene\"");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 16, "\"BtnSceneGone\"");
  engine::WriteFile(test, text);
  const auto [broken, says] = test_support::RunCommand("TONERUN_CONTENT=" + content.string() + " " +
                                                       TONERUN_TONERUN_BINARY + " ui views");
  std::filesystem::remove_all(content);
  EXPECT_EQ(broken, 1) << says;
  EXPECT_NE(says.find("TestPanel: FAILED"), std::string::npos) << says;
  EXPECT_NE(says.find("m_BtnSelectScene at \"Window/BtnSelectScene\""), std::string::npos) << says;
}

TEST(UiCommand, ABadLayoutIsAnErrorWithItsPlace) {
  const auto [code, output] = test_support::RunCommand(
      std::string(TONERUN_TONERUN_BINARY) + " ui --layout " +
      (kSource / "tests/ui/layouts/missing.json").string());
  EXPECT_EQ(code, 1);
  EXPECT_NE(output.find("missing.json"), std::string::npos);
}

}  // namespace
