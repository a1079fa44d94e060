// The global commands: what the event centre binds when it is created, and how each command
// treats the data of its notice before any listener runs.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "flow/global_commands.h"
#include "framework/events/event_center.h"
#include "framework/events/event_listener.h"
#include "framework/singleton/errors.h"

namespace {

using Halden::EventCenter;
using Halden::EventID;

// Checks which command the event centre holds for an event and what that command does with a
// notice's data. Every test starts from a newly created centre with the commands installed, then
// either looks into the binding table or sends notices. This listener counts the notices that get
// past the command, so a count of zero shows that a refusal came first.
class Counter : public Halden::IHandleEvent {
 public:
  explicit Counter(std::vector<EventID> events) : events_(std::move(events)) {}
  std::vector<EventID> EventList() override { return events_; }
  // Event and data are ignored, so one count covers all the events the listener was given.
  void HandleEvent(EventID, const std::any&) override { ++count; }
  int count = 0;

 private:
  std::vector<EventID> events_;
};

class GlobalCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the centre binds the installed commands when it is created, so the old
    // one is dropped first and Instance() is called last. The binding tests read only the static
    // table and would not create the centre themselves.
    EventCenter::Reset();
    Halden::GlobalCommands::Install();
    Halden::GlobalCommands::Install();  // a second install binds nothing twice
    EventCenter::Instance();
  }
  void TearDown() override { EventCenter::Reset(); }

  template <typename T>
  static bool BoundTo(EventID id) {
    const auto& table = EventCenter::GlobalCommand();
    auto found = table.find(id);
    // Exactly one command is required, which also exposes a double binding from the repeated
    // install. The size is tested before front(), which is undefined on an empty list.
    return found != table.end() && found->second.size() == 1 &&
           dynamic_cast<T*>(found->second.front().get()) != nullptr;
  }
};

TEST_F(GlobalCommandsTest, TheCentreBindsTheFourCommands) {
  EXPECT_TRUE(BoundTo<Halden::SimpleCommand>(EventID::SimpleCmd));
  EXPECT_TRUE(BoundTo<Halden::TutorialLevelCommand>(EventID::EntryTutorialLevel));
  EXPECT_TRUE(BoundTo<Halden::SplashRecommendLevelCommand>(EventID::EntryTSplashRecommendLevel));
  EXPECT_TRUE(BoundTo<Halden::TestLevelCommand>(EventID::EntryTestLevel));
}

// The later binding is neither swapped in nor appended: BoundTo would fail on another type and
// also on a second entry.
TEST_F(GlobalCommandsTest, ASecondCommandForAnEventLeavesTheFirst) {
  EventCenter::BindGlobalCommand<Halden::SimpleCommand>(EventID::EntryTestLevel);
  EXPECT_TRUE(BoundTo<Halden::TestLevelCommand>(EventID::EntryTestLevel));
}

TEST_F(GlobalCommandsTest, SimpleCmdDoesNothingBeyondItsListeners) {
  // Declared before the listener and so destroyed after it, which keeps the pointer passed below
  // valid for the listener's whole life.
  Counter counter({EventID::SimpleCmd});
  Halden::EventListener listener(&counter, true);
  for (const std::any& data : {std::any{}, std::any{7}, std::any{std::string("x")}})
    EventCenter::Instance()->Notice(EventID::SimpleCmd, data);
  EXPECT_EQ(counter.count, 3);
}

TEST_F(GlobalCommandsTest, LevelEntriesRefuseDataOfTheWrongKindBeforeAnyListener) {
  Counter counter({EventID::EntryTestLevel, EventID::EntryTutorialLevel});
  Halden::EventListener listener(&counter, true);
  // A std::any matches on the exact stored type and never converts, so 127 is refused as a float
  // and as an int64_t although the number itself would fit.
  const std::pair<EventID, std::any> notices[] = {
      {EventID::EntryTestLevel, {}},
      {EventID::EntryTestLevel, std::string("tr_first_ride")},
      {EventID::EntryTutorialLevel, {}},
      {EventID::EntryTutorialLevel, 127.f},
      {EventID::EntryTutorialLevel, int64_t{127}},
  };
  for (const auto& [id, data] : notices)
    EXPECT_THROW(EventCenter::Instance()->Notice(id, data), Halden::ArgumentError) << id;
  // One count for both events: none of the five refused notices reached the listener.
  EXPECT_EQ(counter.count, 0);
}

}  // namespace
