// Reading a steering recording: "seconds drag" lines, comments and blanks; every line that is
// not a pair fails with the file and line.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/play/level_player.h"

namespace {

using Korvane::SteerFileError;
using Korvane::SteerRecording;

TEST(SteerRecordingParse, ReadsPairsAndSkipsCommentsAndBlanks) {
  const auto events = SteerRecording::Parse("# right\n\n  0.5\t0.25  \n1 -0.5\n", "r.steer");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Time, 0.5f);
  EXPECT_EQ(events[0].Drag, 0.25f);
  EXPECT_EQ(events[1].Drag, -0.5f);
}

TEST(SteerRecordingParse, ALineThatIsNotAPairNamesItsLine) {
  struct Case {
    const char* text;
    const char* line;
  };
  for (const Case& c : {Case{"0.5 0.1\n1.0 \n", "r.steer:2:"},  // blanks after a time alone
                        Case{"1.0\t\n", "r.steer:1:"}, Case{"0.5\n", "r.steer:1:"},
                        Case{"0.5 0.1\n0.2 0.1\n", "r.steer:2:"}, Case{"nan 0\n", "r.steer:1:"},
                        Case{"1 101\n", "r.steer:1:"}, Case{"soon left\n", "r.steer:1:"}}) {
    SCOPED_TRACE(c.text);
    try {
      SteerRecording::Parse(c.text, "r.steer");
      ADD_FAILURE() << "read";
    } catch (const SteerFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.line), std::string::npos) << e.what();
    }
  }
}

}  // namespace
