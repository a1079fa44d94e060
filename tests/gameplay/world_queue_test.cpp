// Load commands and their queue: synchronous steps run nested inside Execute, a step completes
// at most once, a queue runs as a step of another queue, a step that never answers leaves the
// queue waiting, and a step that fails stops the queue with a report naming it.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gameplay/world/load_command.h"

namespace {

using Korvane::ILoadCommand;
using Korvane::LoadCommand;
using Korvane::LoadCommandQueue;

// A step that records when it runs and completes at once, later (by hand), never, fails or
// throws.
class Step final : public LoadCommand {
 public:
  enum class Mode { Sync, Manual, Never, Fail, Throw };
  Step(std::string name, Mode mode, std::vector<std::string>& log)
      : name_(std::move(name)), mode_(mode), log_(log) {}
  std::string Name() const override { return name_; }

 protected:
  void OnExecute() override {
    log_.push_back("run " + name_);
    switch (mode_) {
      case Mode::Sync: NoticeComplete(); break;
      case Mode::Fail: NoticeFailure("the asset is gone"); break;
      case Mode::Throw: throw std::runtime_error("boom");
      default: break;
    }
  }

 private:
  std::string name_;
  Mode mode_;
  std::vector<std::string>& log_;
};

class LoadQueueTest : public ::testing::Test {
 protected:
  std::shared_ptr<Step> Add(LoadCommandQueue& queue, const std::string& name, Step::Mode mode) {
    auto step = std::make_shared<Step>(name, mode, log);
    queue.Add(step);
    return step;
  }
  std::shared_ptr<LoadCommandQueue> NewQueue() {
    auto queue = std::make_shared<LoadCommandQueue>();
    queue->SetFailureHandler([this](const std::string& reason) { failures.push_back(reason); });
    return queue;
  }
  std::vector<std::string> log;
  std::vector<std::string> failures;
  int completions = 0;
};

TEST_F(LoadQueueTest, SynchronousStepsCompleteTheQueueInsideExecute) {
  auto queue = NewQueue();
  Add(*queue, "a", Step::Mode::Sync);
  Add(*queue, "b", Step::Mode::Sync);
  Add(*queue, "c", Step::Mode::Sync);
  std::vector<std::string> completed;
  auto sub = queue->StepCompleted.Subscribe(
      [&](const ILoadCommand& step) { completed.push_back(step.Name()); });
  queue->Execute([&] { ++completions; });
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"run a", "run b", "run c"}));
  EXPECT_EQ(completed, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(queue->Queue.empty());

  auto empty = NewQueue();
  empty->Execute([&] { ++completions; });
  EXPECT_EQ(completions, 2) << "an empty queue completes at once";
}

TEST_F(LoadQueueTest, NoticeCompleteTwiceStartsTheNextStepOnce) {
  auto queue = NewQueue();
  auto first = Add(*queue, "first", Step::Mode::Manual);
  Add(*queue, "second", Step::Mode::Manual);
  queue->Execute([&] { ++completions; });
  EXPECT_TRUE(first->IsPending());
  first->NoticeComplete();
  first->NoticeComplete();
  EXPECT_EQ(log, (std::vector<std::string>{"run first", "run second"}));
  EXPECT_FALSE(first->IsPending());
  EXPECT_EQ(completions, 0);
}

TEST_F(LoadQueueTest, AQueueInsideAQueueCompletesItsStepWithItsLastStep) {
  auto outer = NewQueue();
  Add(*outer, "before", Step::Mode::Sync);
  auto inner = std::make_shared<LoadCommandQueue>();
  Add(*inner, "inner 1", Step::Mode::Sync);
  auto last = Add(*inner, "inner 2", Step::Mode::Manual);
  outer->Add(inner);
  Add(*outer, "after", Step::Mode::Sync);
  outer->Execute([&] { ++completions; });
  EXPECT_EQ(log.back(), "run inner 2");
  EXPECT_EQ(completions, 0);
  last->NoticeComplete();
  EXPECT_EQ(log.back(), "run after");
  EXPECT_EQ(completions, 1);
}

TEST_F(LoadQueueTest, AStepThatNeverCompletesLeavesTheQueueWaiting) {
  auto queue = NewQueue();
  auto stuck = Add(*queue, "stuck", Step::Mode::Never);
  Add(*queue, "next", Step::Mode::Sync);
  queue->Execute([&] { ++completions; });
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(queue->Current(), stuck);
  EXPECT_EQ(log, (std::vector<std::string>{"run stuck"}));
  // Released, the step forgets its completion: a late answer starts nothing.
  queue->Release();
  stuck->NoticeComplete();
  EXPECT_EQ(log.size(), 1u);
  EXPECT_TRUE(failures.empty());
}

TEST_F(LoadQueueTest, AFailingStepStopsEveryQueueAboveItWithItsName) {
  for (Step::Mode mode : {Step::Mode::Fail, Step::Mode::Throw}) {
    log.clear();
    failures.clear();
    auto outer = NewQueue();
    auto inner = std::make_shared<LoadCommandQueue>();
    Add(*inner, "ok", Step::Mode::Sync);
    Add(*inner, "broken", mode);
    Add(*inner, "never run", Step::Mode::Sync);
    outer->Add(inner);
    Add(*outer, "also never run", Step::Mode::Sync);
    if (mode == Step::Mode::Throw) {
      // A plain LoadCommand's error is the caller's to catch: only level build steps turn
      // their errors into failures.
      EXPECT_THROW(outer->Execute([&] { ++completions; }), std::runtime_error);
      continue;
    }
    outer->Execute([&] { ++completions; });
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"run ok", "run broken"}));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "LoadCommandQueue: broken: the asset is gone");
    EXPECT_TRUE(outer->HasFailed());
  }
}

TEST_F(LoadQueueTest, AQueueRunsOnlyWhenShared) {
  LoadCommandQueue local;
  EXPECT_THROW(local.Execute(nullptr), std::runtime_error);
}

}  // namespace
