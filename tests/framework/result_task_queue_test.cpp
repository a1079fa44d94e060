// The result task queue: plain waits and timed runs on the engine's injected clock.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/engine.h"
#include "engine/routine/task.h"
#include "framework/tasks/result_task_queue.h"

namespace {

using Korvane::ResultState;
using Korvane::ResultTaskQueue;

engine::Task<ResultState> Now(ResultState state) {
  return engine::Task<ResultState>::FromResult(state);
}

TEST(ResultTaskQueue, WaitingResultIsTrueWhenNothingFails) {
  struct Case {
    const char* name;
    std::vector<ResultState> results;
    bool expected;
    size_t leftQueued;
  };
  const Case cases[] = {
      {"empty queue", {}, true, 0},
      {"all succeed", {ResultState::Success, ResultState::Success}, true, 0},
      {"none counts as success", {ResultState::None, ResultState::Success}, true, 0},
      {"fail stops the wait", {ResultState::Success, ResultState::Fail, ResultState::Success}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResultTaskQueue queue;
    for (ResultState r : c.results) queue.AddTask([r] { return Now(r); });
    engine::Task<bool> wait = queue.WaitingResult();
    ASSERT_TRUE(wait.IsDone()) << "finished operations continue at once";
    EXPECT_EQ(wait.Result(), c.expected);
    EXPECT_EQ(queue.Count(), c.leftQueued);
  }
}

TEST(ResultTaskQueue, OperationsRunOneAfterAnotherAndAnErrorFailsTheWait) {
  ResultTaskQueue queue;
  engine::TaskSource<ResultState> first;
  int started = 0;
  queue.AddTask(first.GetTask());
  queue.AddTask([&started] {
    ++started;
    return engine::Task<ResultState>::FromError(std::make_exception_ptr(std::runtime_error("io")));
  });
  engine::Task<bool> wait = queue.WaitingResult();
  EXPECT_EQ(started, 0) << "the second waits for the first";
  first.SetResult(ResultState::Success);
  EXPECT_EQ(started, 1);
  ASSERT_TRUE(wait.IsFaulted());
  EXPECT_THROW(wait.Result(), std::runtime_error);
}

class TimedRunTest : public ::testing::Test {
 protected:
  engine::Engine eng;
};

TEST_F(TimedRunTest, AllSucceedingAtOnceStillReturnsOnlyAfterTheWholeTimeout) {
  ResultTaskQueue queue;
  queue.AddTask([] { return Now(ResultState::Success); });
  engine::Task<bool> run = queue.WaitingResultUseTimeout(0.5f);
  EXPECT_EQ(queue.RunId(), 1);
  EXPECT_TRUE(queue.IsDone()) << "the executor has reported";
  EXPECT_TRUE(queue.Result());
  for (int i = 0; i < 4; ++i) eng.Step(0.1);
  EXPECT_FALSE(run.IsDone());
  eng.Step(0.1);
  ASSERT_TRUE(run.IsDone());
  EXPECT_TRUE(run.Result());
}

TEST_F(TimedRunTest, AnOperationThatNeverCompletesInTimeGivesFalseAndEmptiesTheQueue) {
  ResultTaskQueue queue;
  engine::TaskSource<ResultState> stuck;
  queue.AddTask(stuck.GetTask());
  queue.AddTask([] { return Now(ResultState::Success); });
  engine::Task<bool> run = queue.WaitingResultUseTimeout(0.3f);
  eng.RunFrames(3, 0.1);
  ASSERT_TRUE(run.IsDone());
  EXPECT_FALSE(run.Result());
  EXPECT_EQ(queue.Count(), 0u);
  // The late completion of the awaited operation changes nothing any more.
  stuck.SetResult(ResultState::Success);
  EXPECT_FALSE(queue.Result());
}

TEST_F(TimedRunTest, AFailDecidesTheRunAtOnceButTheWaitLastsTheTimeout) {
  ResultTaskQueue queue;
  queue.AddTask([] { return Now(ResultState::Fail); });
  queue.AddTask([] { return Now(ResultState::Success); });
  engine::Task<bool> run = queue.WaitingResultUseTimeout(0.2f);
  EXPECT_TRUE(queue.IsDone());
  EXPECT_FALSE(queue.Result());
  eng.Step(0.1);
  EXPECT_FALSE(run.IsDone());
  eng.Step(0.1);
  ASSERT_TRUE(run.IsDone());
  EXPECT_FALSE(run.Result());
  EXPECT_EQ(queue.Count(), 0u) << "what the executor had not taken is dropped";
}

TEST_F(TimedRunTest, TheTimeoutCountsRealTimeAndIgnoresPause) {
  ResultTaskQueue queue;
  engine::Task<bool> run = queue.WaitingResultUseTimeout(0.2f);
  eng.Time().SetTimeScale(0.0);
  eng.RunFrames(2, 0.1);
  ASSERT_TRUE(run.IsDone());
  EXPECT_TRUE(run.Result());
}

TEST_F(TimedRunTest, ReportsOfAnOlderRunAreIgnored) {
  ResultTaskQueue queue;
  engine::TaskSource<ResultState> slow;
  queue.AddTask(slow.GetTask());
  engine::Task<bool> first = queue.WaitingResultUseTimeout(1.f);
  engine::Task<bool> second = queue.WaitingResultUseTimeout(0.1f);
  EXPECT_EQ(queue.RunId(), 2);
  EXPECT_TRUE(queue.IsDone()) << "the new run found the queue empty";
  EXPECT_TRUE(queue.Result());
  queue.SetResult(1, false);
  slow.SetResult(ResultState::Fail);  // the first run's executor reports late
  EXPECT_TRUE(queue.Result());
  eng.RunFrames(10, 0.1);
  ASSERT_TRUE(second.IsDone());
  EXPECT_TRUE(second.Result());
  ASSERT_TRUE(first.IsDone());
  EXPECT_FALSE(first.Result()) << "a run overtaken by a newer one yields false";
}

// The older run ends while the newer one still works through its queue: the older yields
// false and the newer keeps what it has queued, which it then runs to a success.
TEST_F(TimedRunTest, AnOlderRunEndingMidwayLeavesTheNewerRunsQueueAlone) {
  ResultTaskQueue queue;
  engine::TaskSource<ResultState> firstStuck, secondSlow;
  queue.AddTask(firstStuck.GetTask());
  engine::Task<bool> first = queue.WaitingResultUseTimeout(0.2f);
  queue.AddTask(secondSlow.GetTask());
  bool lastRan = false;
  queue.AddTask([&lastRan] {
    lastRan = true;
    return Now(ResultState::Success);
  });
  engine::Task<bool> second = queue.WaitingResultUseTimeout(1.f);
  EXPECT_EQ(queue.Count(), 1u) << "the newer executor awaits its first operation";

  eng.RunFrames(3, 0.1);
  ASSERT_TRUE(first.IsDone());
  EXPECT_FALSE(first.Result());
  EXPECT_EQ(queue.Count(), 1u) << "the older run's end cleared the newer run's queue";

  secondSlow.SetResult(ResultState::Success);
  EXPECT_TRUE(lastRan);
  EXPECT_TRUE(queue.IsDone());
  EXPECT_TRUE(queue.Result());
  eng.RunFrames(8, 0.1);
  ASSERT_TRUE(second.IsDone());
  EXPECT_TRUE(second.Result());
  // The older executor's operation answers at last: it reports to nobody.
  firstStuck.SetResult(ResultState::Fail);
  EXPECT_TRUE(queue.Result());
}

}  // namespace
