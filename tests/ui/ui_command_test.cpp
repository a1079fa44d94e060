// `tonerun ui` on the basics layout: the walk's transcript is the golden one, and a click on a
// covered button fails naming what covers it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/files.h"
#include "tests/support/run_command.h"

namespace {

const std::filesystem::path kSource = std::filesystem::path(TONERUN_TEST_FIXTURES).parent_path().parent_path();

void ExpectGolden(const std::string& walk, int status, const std::string& layout = "basics") {
  const auto [code, output] = test_support::RunCommand(
      "cd " + kSource.string() + " && " + TONERUN_TONERUN_BINARY + " ui --layout tests/ui/layouts/" + layout +
      ".json --script tests/ui/walks/" + walk + ".walk");
  EXPECT_EQ(code, status) << output;
  EXPECT_EQ(output, engine::ReadFile(kSource / "tests/ui/walks" / (walk + ".transcript")));
}

TEST(UiCommand, BasicsWalkMatchesItsTranscript) { ExpectGolden("basics", 0); }

TEST(UiCommand, ClickingACoveredButtonFailsNamingTheCover) { ExpectGolden("covered", 1); }

// The widgets: a list of 200 rows in a dozen views dragged and jumped, a fitted label, a
// ticker, and the yellow button's rings.
TEST(UiCommand, TheWidgetsWalkMatchesItsTranscript) { ExpectGolden("widgets", 0, "widgets"); }

// The game's own UI: 7 canvases and 21 hidden screens in order; a Mid screen closes the other
// Mid screen and leaves Low open; Notice screens stand side by side; fields name elements.
TEST(UiCommand, TheGameUiWalkMatchesItsTranscript) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "tonerun_ui_screens_walk";
  std::filesystem::remove_all(data);
  const auto [code, output] = test_support::RunCommand(
      "cd " + kSource.string() + " && LANG=C LC_ALL=C " + TONERUN_TONERUN_BINARY + " ui --data-dir " + data.string() +
      " --script tests/ui/walks/screens.walk");
  std::filesystem::remove_all(data);
  EXPECT_EQ(code, 0) << output;
  EXPECT_EQ(output, engine::ReadFile(kSource / "tests/ui/walks/screens.transcript"));
}

TEST(UiCommand, ABadLayoutIsAnErrorWithItsPlace) {
  const auto [code, output] = test_support::RunCommand(
      std::string(TONERUN_TONERUN_BINARY) + " ui --layout " +
      (kSource / "tests/ui/layouts/missing.json").string());
  EXPECT_EQ(code, 1);
  EXPECT_NE(output.find("missing.json"), std::string::npos);
}

}  // namespace
