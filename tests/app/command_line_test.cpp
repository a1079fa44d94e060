// The command line of `tonerun` itself: what the options of every command do wherever they
// stand, and numbers that would slip past a range check.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

struct Case {
  const char* arguments;
  int status;
  const char* says;  // a text the output holds
};

TEST(CommandLine, TheOptionsOfEveryCommandWorkBeforeAndAfterIt) {
  const test_support::TempFolder folder("tonerun-cli-");
  const std::string data = (folder / "data").string();
  const Case cases[] = {
      {"--version", 0, "tonerun 0.1.0\n"},
      {"demo --version", 0, "tonerun 0.1.0\n"},
      {"songs --data-dir DATA --version", 0, "tonerun 0.1.0\n"},
      // No command named: the help of them all, not that of the default command.
      {"--data-dir DATA --help", 0, "Usage: tonerun [COMMAND] [OPTIONS]"},
      {"--verbose -h", 0, "Usage: tonerun [COMMAND] [OPTIONS]"},
      {"--data-dir DATA demo --help", 0, "Usage: tonerun demo [OPTIONS]"},
      {"demo --help", 0, "Usage: tonerun demo [OPTIONS]"},
      // The command may come after the data folder.
      {"--data-dir DATA songs", 0, "tr_first_ride"},
  };
  for (const Case& c : cases) {
    std::string arguments = c.arguments;
    if (const size_t at = arguments.find("DATA"); at != std::string::npos) arguments.replace(at, 4, data);
    SCOPED_TRACE(arguments);
    const auto [status, output] = test_support::RunCommand(std::string(TONERUN_TONERUN_BINARY) + " " + arguments);
    EXPECT_EQ(status, c.status) << output;
    EXPECT_NE(output.find(c.says), std::string::npos) << output;
  }
}

TEST(CommandLine, ANumberOptionRefusesWhatIsNoFiniteNumber) {
  for (const char* seconds : {"nan", "inf", "-inf", "1e999", "3x", ""}) {
    SCOPED_TRACE(seconds);
    const auto [status, output] = test_support::RunCommand(std::string(TONERUN_TONERUN_BINARY) +
                                                           " demo --seconds '" + seconds + "'");
    EXPECT_EQ(status, 2) << output;
    EXPECT_NE(output.find("--seconds needs a number"), std::string::npos) << output;
  }
  const auto [status, output] = test_support::RunCommand(std::string(TONERUN_TONERUN_BINARY) + " demo --seconds 0.5");
  EXPECT_EQ(status, 0) << output;
}

}  // namespace
