// Behaviour bases, callback boxes and the task queue.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/routine/task.h"
#include "framework/behaviour/action_handler.h"
#include "framework/behaviour/base_ability.h"
#include "framework/behaviour/base_behaviour.h"
#include "framework/behaviour/task_queue.h"
#include "framework/events/event_center.h"
#include "framework/timers/timer_manager.h"

namespace {

using Halden::EventCenter;
using Halden::EventID;
using Strings = std::vector<std::string>;

// Writes one word into the journal for each hook, event and tick, so a test can compare the exact
// order of calls. The journal is only borrowed: it must outlive the mover, which holds when the
// mover is a local of a test and the journal a member of the fixture.
class Mover : public Halden::BaseBehaviour {
 public:
  explicit Mover(Strings* journal, bool update = true, bool fixed = true)
      : journal_(journal), update_(update), fixed_(fixed) {}

  std::vector<EventID> EventList() override { return {EventID::GamePause}; }
  bool HasUpdate() override { return update_; }
  bool HasFixedUpdate() override { return fixed_; }
  void HandleEvent(EventID, const std::any&) override { Note("event"); }
  void Update() override {
    // Noted before the running state matters. The base Update is what leads on to UpdateInRunning,
    // so without the call below "update" would never reach the journal.
    Note("tick");
    BaseBehaviour::Update();
  }

 protected:
  void UpdateInRunning() override { Note("update"); }
  void FixedUpdateInRunning() override { Note("fixed"); }
  void OnBeforeEnable(const std::any&) override { Note("before enable"); }
  // The "?" turns a wrong state into a wrong journal: the behaviour must already count as running
  // in this hook, and must still count as running in OnBeforeDisable.
  void OnAfterEnable(const std::any&) override { Note(IsRunning() ? "after enable" : "?"); }
  void OnBeforeDisable(const std::any&) override { Note(IsRunning() ? "before disable" : "?"); }
  void OnAfterDisable(const std::any&) override { Note("after disable"); }
  void OnDispose() override { Note("dispose"); }

 private:
  void Note(const char* what) { journal_->push_back(what); }
  Strings* journal_;
  bool update_;
  bool fixed_;
};

class BehaviourTest : public ::testing::Test {
 protected:
  void SetUp() override { EventCenter::Reset(); }
  void TearDown() override { EventCenter::Reset(); }
  // Hands over the journal and leaves it empty, so each check sees only what happened since the
  // one before.
  Strings Take() { return std::exchange(journal, {}); }

  engine::Engine eng;
  Strings journal;
};

TEST_F(BehaviourTest, EnableAndDisableRunTheirHooksAsTheStateAllows) {
  auto mover = Halden::BaseBehaviour::Create<Mover>(&journal, false, false);
  EXPECT_FALSE(mover->IsRunning());
  mover->Disable();
  EXPECT_TRUE(Take().empty()) << "not running: no hook";
  mover->Enable();
  // Enable is not guarded by the state: a second call runs both hooks again, hence four entries. A
  // second Disable finds the mover stopped and adds nothing.
  mover->Enable();
  EXPECT_EQ(Take(), (Strings{"before enable", "after enable", "before enable", "after enable"}));
  mover->Disable();
  mover->Disable();
  EXPECT_EQ(Take(), (Strings{"before disable", "after disable"}));
}

TEST_F(BehaviourTest, TicksAndEventsArriveFromCreationAndRunHooksOnlyWhileRunning) {
  auto mover = Halden::BaseBehaviour::Create<Mover>(&journal);
  EXPECT_TRUE(Halden::TimerManager::HasInstance()) << "subscribing builds the timer manager";
  // Only the Update override writes outside the running state. A fixed update in this step would
  // leave no trace, since "fixed" is noted in FixedUpdateInRunning alone.
  eng.Step(0.01);
  EXPECT_EQ(Take(), Strings{"tick"}) << "ticked but not running";
  EventCenter::Instance()->Notice(EventID::GamePause);
  EXPECT_EQ(Take(), Strings{"event"}) << "events arrive whether running or not";

  mover->Enable();
  // Drops the two enable entries, so the next check covers the step alone.
  Take();
  eng.Step(0.01);
  EXPECT_EQ(Take(), (Strings{"fixed", "tick", "update"}));

  mover->Dispose();
  // The mover is still running here, yet no disable hook is expected: Dispose does not pass
  // through Disable.
  EXPECT_EQ(Take(), Strings{"dispose"});
  eng.Step(0.01);
  EventCenter::Instance()->Notice(EventID::GamePause);
  EXPECT_TRUE(Take().empty()) << "no events and no ticks after Dispose";
}

TEST_F(BehaviourTest, DestroyingABehaviourEndsItsTicksAndEvents) {
  auto mover = Halden::BaseBehaviour::Create<Mover>(&journal);
  // Not the same as Dispose: the journal is expected to stay empty, without even a "dispose"
  // entry.
  mover.reset();
  eng.Step(0.01);
  EventCenter::Instance()->Notice(EventID::GamePause);
  EXPECT_TRUE(Take().empty());
}

class Ability : public Halden::BaseAbility {
 public:
  // The event list is passed in so that one class serves both cases, with and without a listener.
  Ability(Strings* journal, std::vector<EventID> events) : journal_(journal), events_(events) {}
  std::vector<EventID> EventList() override { return events_; }
  void HandleEvent(EventID, const std::any&) override { journal_->push_back("ability"); }

 protected:
  void OnDispose() override { journal_->push_back("dispose"); }

 private:
  Strings* journal_;
  std::vector<EventID> events_;
};

TEST_F(BehaviourTest, AnAbilityListensOnlyWhenItListsEventsAndStopsOnDispose) {
  auto quiet = Halden::BaseAbility::Create<Ability>(&journal, std::vector<EventID>{});
  EXPECT_EQ(quiet->Listener, nullptr);
  auto ability = Halden::BaseAbility::Create<Ability>(&journal, std::vector{EventID::BossDead});
  ASSERT_NE(ability->Listener, nullptr);
  EventCenter::Instance()->Notice(EventID::BossDead);
  EXPECT_EQ(Take(), Strings{"ability"});
  ability->Dispose();
  EXPECT_EQ(ability->Listener, nullptr);
  EventCenter::Instance()->Notice(EventID::BossDead);
  // The single entry proves two things: OnDispose ran, and the notice raised after it no longer
  // arrived.
  EXPECT_EQ(Take(), Strings{"dispose"});
}

// --- Callback boxes --------------------------------------------------------------------------

TEST(ActionHandler, AClearedBoxIgnoresInvokeAndABoundOneCallsItsCallback) {
  int calls = 0;
  auto box = Halden::ActionHandler<>::Create([&calls] { ++calls; });
  box->Invoke();
  box->Clear();
  box->Invoke();
  EXPECT_EQ(calls, 1);
  // A cleared box can be bound again. The count goes from 1 to 11 here, and stays 11 once the box
  // is disposed.
  box->Bind([&calls] { calls += 10; });
  box->Invoke();
  EXPECT_EQ(calls, 11);
  box->Dispose();
  box->Invoke();
  EXPECT_EQ(calls, 11);

  std::string got;
  auto typed = Halden::ActionHandler<>::Create<std::string>([&got](std::string s) { got = s; });
  typed->Invoke("clip");
  EXPECT_EQ(got, "clip");
  typed->Dispose();
  typed->Invoke("late");
  EXPECT_EQ(got, "clip");

  // A callback may clear its own box while it runs.
  Halden::ActionHandler<int> self;
  // Clear drops the callback while its body is still running, so the box must keep that body and
  // its captures alive until the call returns. The first Invoke(5) takes the count from 11 to 16;
  // the second finds an empty box, or the result would be 21.
  self.Bind([&self, &calls](int n) {
    self.Clear();
    calls += n;
  });
  self.Invoke(5);
  self.Invoke(5);
  EXPECT_EQ(calls, 16);
}

// --- Task queue ------------------------------------------------------------------------------

TEST(ProgressChangedArg, PercentIsZeroWithoutStepsOneWhenDoneElseTheShare) {
  struct Case {
    int tasks, done;
    float percent;
  };
  // Zero or negative task counts give 0 instead of a division. The share is not capped: 3 done of
  // 2 gives 1.5, which can happen when steps are added during a run.
  const Case cases[] = {{0, 0, 0.f}, {-1, 0, 0.f}, {3, 0, 0.f}, {3, 1, 1.f / 3.f}, {3, 3, 1.f},
                        {2, 3, 1.5f}};
  for (const Case& c : cases) {
    Halden::ProgressChangedArg arg(c.tasks);
    arg.UpdateProgress(c.done);
    EXPECT_FLOAT_EQ(arg.Percent(), c.percent) << c.tasks << "/" << c.done;
  }
  Halden::ProgressChangedArg arg(5);
  // The second argument replaces the task count given at construction, here 5 by 2.
  arg.UpdateProgress(1, 2);
  EXPECT_EQ(arg.TaskCount, 2);
  EXPECT_EQ(arg.DoneCount, 1);
}

class TaskQueueTest : public ::testing::Test {
 protected:
  // A step whose task this test completes by hand; records when it starts.
  Halden::TaskQueue::Step Manual(const std::string& name) {
    // The index in sources follows the order of the Manual calls. The step keeps its own copy of
    // the source, so growth of the vector does not disturb it; the copy shares its state with the
    // entry, which is why SetResult on sources[0] completes the task the step returned.
    sources.emplace_back();
    engine::TaskSource<> source = sources.back();
    return [this, name, source] {
      journal.push_back("start " + name);
      return source.GetTask();
    };
  }
  // Writes each report as "done/total" and checks that the queue names itself as the sender.
  Halden::ProgressChangedDelegate Recorder() {
    return [this](const void* sender, const Halden::ProgressChangedArg& arg) {
      EXPECT_EQ(sender, &queue);
      journal.push_back(std::to_string(arg.DoneCount) + "/" + std::to_string(arg.TaskCount));
    };
  }

  Halden::TaskQueue queue;
  std::vector<engine::TaskSource<>> sources;
  Strings journal;
};

TEST_F(TaskQueueTest, StepsRunOneAfterAnotherReportingOneThirdTwoThirdsThreeThirds) {
  // Made one by one: the order of evaluation of function arguments is unspecified.
  auto a = Manual("a"), b = Manual("b"), c = Manual("c");
  queue.Prepare(a, b, c);
  engine::Task<> run = queue.Start(Recorder());
  EXPECT_EQ(journal, Strings{"start a"}) << "the next step waits for the one before";
  // Completing a step carries the queue on inside this call: it reports 1/3 and starts b, so the
  // next line completes a task that is already awaited.
  sources[0].SetResult();
  sources[1].SetResult();
  EXPECT_FALSE(run.IsDone());
  sources[2].SetResult();
  EXPECT_TRUE(run.IsDone());
  EXPECT_EQ(journal, (Strings{"start a", "1/3", "start b", "2/3", "start c", "3/3"}));
  EXPECT_EQ(queue.Count(), 0u);
}

TEST_F(TaskQueueTest, AnEmptyQueueCompletesAtOnceWithoutAReport) {
  engine::Task<> run = queue.Start(Recorder());
  EXPECT_TRUE(run.IsDone());
  EXPECT_TRUE(journal.empty());
}

TEST_F(TaskQueueTest, FinishedStepsContinueAtOnceAndLateStepsRunWithoutRaisingTheCount) {
  queue.Prepare([this] {
    // The total is fixed when the run starts, at 1. The late step still runs in the same run and
    // is reported as 2/1.
    queue.Enqueue([] { return engine::Task<>::Completed(); });  // added while running
    return engine::Task<>::Completed();
  });
  engine::Task<> run = queue.Start(Recorder());
  EXPECT_TRUE(run.IsDone());
  EXPECT_EQ(journal, (Strings{"1/1", "2/1"}));
}

TEST_F(TaskQueueTest, AFailingStepFailsTheRunAndLeavesTheRestQueued) {
  auto a = Manual("a"), c = Manual("c");
  queue.Prepare(a,
                [] { return engine::Task<>::FromError(std::make_exception_ptr(std::runtime_error("x"))); },
                c);
  engine::Task<> run = queue.Start(Recorder());
  // Completing a reports 1/3 and runs the failing step at once. That step gives no report, and c
  // is never started, so it is the one left in the queue.
  sources[0].SetResult();
  ASSERT_TRUE(run.IsFaulted());
  EXPECT_THROW(run.Result(), std::runtime_error);
  EXPECT_EQ(queue.Count(), 1u);
  EXPECT_EQ(journal, (Strings{"start a", "1/3"}));
}

TEST_F(TaskQueueTest, DisposingDuringARunEndsItAfterTheCurrentStep) {
  auto a = Manual("a"), b = Manual("b");
  queue.Prepare(a, b);
  engine::Task<> run = queue.Start(Recorder());
  // Dispose empties the queue but cannot stop step a, which has already started. When a finishes
  // it is still reported, as 1/2 with the old total, and the run then ends normally without
  // starting b.
  queue.Dispose();
  EXPECT_EQ(queue.Count(), 0u);
  sources[0].SetResult();
  EXPECT_TRUE(run.IsDone());
  EXPECT_EQ(journal, (Strings{"start a", "1/2"}));
}

}  // namespace
