// `tonerun console` on a data folder of its own: the song list, coins that `save dump` then
// shows, a line nothing takes (exit 1), a script with comments.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console/console_texts.h"
#include "engine/io/json.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;
namespace T = Korvane::ConsoleTexts;

// Each test drives the built program as a separate process, so what one run changes reaches the
// next only through the files in dir_.
class ConsoleCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side apart. Tests within one process get
    // the same path, so it is cleared before use as well as after.
    dir_ = fs::temp_directory_path() / ("tonerun-console-command-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The arguments go into the command text as they are, so callers quote values themselves. A 2>&1
  // in them lands before --data-dir, which still reaches the program, since a shell takes
  // redirections anywhere among the words.
  std::pair<int, std::string> Tonerun(const std::string& arguments) {
    return test_support::RunCommand("{ " + std::string(TONERUN_TONERUN_BINARY) + " " + arguments +
                                    " --data-dir " + dir_.string() + "; }");
  }
  int Coins() {
    auto [status, dump] = Tonerun("save dump 2>/dev/null");
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
    EXPECT_EQ(status, 0) << dump;
    return engine::json::Parse(dump, "dump")["SAVE_DATA.DAT"]["Coin"].get<int>();
  }
  fs::path dir_;
};

TEST_F(ConsoleCommandTest, ListsTheCatalogueAddsCoinsAndRefusesALineNothingTakes) {
  auto [listStatus, list] = Tonerun("console '" + std::string(T::ListSongs) + "' 2>&1");
  ASSERT_EQ(listStatus, 0) << list;
  EXPECT_NE(list.find(std::string(T::SongSeparator) + "tr_thunder_road\n"), std::string::npos) << list;

  // The starting amount is read, not assumed, so the checks rest on the difference alone.
  const int before = Coins();
  auto [addStatus, added] = Tonerun("console '" + std::string(T::AddCoins) + "500' 2>&1");
  ASSERT_EQ(addStatus, 0) << added;
  EXPECT_NE(added.find("500"), std::string::npos) << added;
  EXPECT_EQ(Coins(), before + 500);

  auto [badStatus, bad] = Tonerun("console '" + std::string(T::AddCoins) + "500abc' 2>&1");
  EXPECT_EQ(badStatus, 1) << bad;
  EXPECT_NE(bad.find("error: Coins unchanged: \"500abc\" is not a whole number"), std::string::npos) << bad;
  // Taking the leading 500 of "500abc" would give before + 1000 here.
  EXPECT_EQ(Coins(), before + 500);
}

TEST_F(ConsoleCommandTest, RunsAScriptBeforeTheLinesAndSkipsItsCommentsAndBlankLines) {
  const fs::path script = dir_ / "lines.txt";
  std::ofstream(script) << "# two lines\n\n" << T::AddCoins << "10\r\n" << T::ObstacleStatus << "\n";
  auto [status, output] = Tonerun("console --script " + script.string() + " '" + std::string(T::AddCoins) + "5' 2>&1");
  ASSERT_EQ(status, 0) << output;
  const size_t ten = output.find(std::string("> ") + std::string(T::AddCoins) + "10");
  const size_t five = output.find(std::string("> ") + std::string(T::AddCoins) + "5");
  ASSERT_NE(ten, std::string::npos) << output;
  ASSERT_NE(five, std::string::npos) << output;
  // The script's line was echoed before the line given as an argument.
  EXPECT_LT(ten, five);
  EXPECT_EQ(output.find("# two lines"), std::string::npos);
  EXPECT_EQ(Tonerun("console 2>&1").first, 2) << "no line at all is a usage error";
}

}  // namespace
