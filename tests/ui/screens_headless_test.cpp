// The headless revival offer is declined, which loses the level.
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

TEST_F(PopupQueueTest, TheHeadlessRevivalOfferIsDeclinedAndTheLevelIsLost) {
  std::vector<std::string> lines;
  HeadlessScreens::Install({[&](const std::string& line) { lines.push_back(line); }});
  struct FailProbe final : Halden::IHandleEvent {
    FailProbe() : listener(this, true) {}
    ~FailProbe() override { listener.Dispose(); }
    std::vector<EventID> EventList() override { return {EventID::GameFail}; }
    void HandleEvent(EventID, const std::any& data) override {
      ++fails;
      if (const auto* m = std::any_cast<GameFailMessage>(&data)) canSkip = m->CanSkipWinFailPanel;
    }
    Halden::EventListener listener;
    int fails = 0;
    bool canSkip = false;
  } probe;
  UIManager::Instance().OpenPanel(PanelType::Revival, {});
  EXPECT_EQ(probe.fails, 1);
  EXPECT_TRUE(probe.canSkip);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("revival"), std::string::npos);
}

}  // namespace
}  // namespace flow_test
