// The headless screens after a won level: the result screen accepts every popup the queue
// brings (the three-choose-one offer included).
#include "framework/events/event_listener.h"
#include "gameplay/level/level_messages.h"
#include "tests/flow/flow_test_support.h"
#include "tests/ui/ui_test_support.h"
#include "ui/screens/headless_screens.h"

namespace flow_test {
namespace {

// The popup queue run by the headless screens, which replace every screen the level flow
// registers.
class PopupQueueTest : public FlowTest {
 protected:
  void SetUp() override {
    // Screens an earlier test of this program opened are not this test's.
    HeadlessScreens::Reset();
    FlowTest::SetUp();
    ui_test::BuildStandInUI();
  }
  void TearDown() override {
    HeadlessScreens::Reset();
    FlowTest::TearDown();
  }
};

TEST_F(PopupQueueTest, TheHeadlessResultScreenAcceptsEveryPopup) {
  // The owned level-5 motorbike becomes an offer; the player takes the first motorbike.
  SaveData::UnlockMoto(kViper, MotorUnlockReason::shop, std::nullopt, false);
  SetWins(kNeonDrive, 4);
  std::vector<std::string> lines;
  bool closed = false;
  HeadlessScreens::Install({[&](const std::string& line) { lines.push_back(line); }, 0, [&] { closed = true; }});
  PlayAs(kFirstRide);
  const WinFailData data = Win(Board(20, 0, 0), Chart(20));
  EXPECT_TRUE(closed);
  EXPECT_EQ(HeadlessScreens::Opened(),
            (std::vector<std::string>{"WinFaill", "ThreeOneReward", "GetMoto"}));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("three-choose-one"), std::string::npos);
  const int32_t taken = SaveData::DriveMotoId();
  EXPECT_NE(taken, kRookie);
  EXPECT_TRUE(SaveData::FindMotoData(taken).IsUnlock);
  EXPECT_NE(lines[2].find("now driven"), std::string::npos);
  EXPECT_FALSE(data.PopUpQueue->HasPending());
}

}  // namespace
}  // namespace flow_test
