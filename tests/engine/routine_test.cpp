// Routines and tasks on the frame loop.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/routine/task.h"

namespace {

using engine::Engine;

// Checks when coroutines and tasks run relative to the engine's frame loop. A test attaches a Host
// to an object, starts a coroutine through it and moves time on with Step or RunFrames, while the
// coroutine reports through pointers to the test's locals. Expected frame numbers count from the
// engine's first Step, so adding or removing one shifts them. The task tests finish a task by
// hand, by value or by throwing.
class Host : public engine::Component {};

engine::Routine WaitScaled(double seconds, uint64_t* resumedAt) {
  co_await engine::Seconds(seconds);
  *resumedAt = engine::time::FrameCount();
}

engine::Routine WaitUnscaled(double seconds, uint64_t* resumedAt) {
  co_await engine::RealSeconds(seconds);
  *resumedAt = engine::time::FrameCount();
}

TEST(Routines, ScaledWaitResumesOnTheRightFrameAndNeverWhilePaused) {
  Engine eng;
  auto* host = eng.CreateObject("H")->Add<Host>();
  uint64_t scaled = 0, unscaled = 0;
  eng.Step(0.1);  // frame 1, t = 0.1
  // Started at t = 0.1, the wait falls due at 0.6: frame 5 is too early at 0.5, and frame 6 is the
  // first to reach it.
  host->StartRoutine(WaitScaled(0.5, &scaled));
  host->StartRoutine(WaitUnscaled(0.5, &unscaled));
  eng.RunFrames(4, 0.1);  // frames 2..5, t = 0.5
  EXPECT_EQ(scaled, 0u);
  eng.Step(0.1);  // frame 6, t = 0.6
  EXPECT_EQ(scaled, 6u);
  EXPECT_EQ(unscaled, 6u);
}

TEST(Routines, PauseFreezesScaledWaitsOnly) {
  Engine eng;
  auto* host = eng.CreateObject("H")->Add<Host>();
  uint64_t scaled = 0, unscaled = 0;
  eng.Step(0.1);
  host->StartRoutine(WaitScaled(0.5, &scaled));
  host->StartRoutine(WaitUnscaled(0.5, &unscaled));
  eng.Time().SetTimeScale(0.0);
  eng.RunFrames(20, 0.1);
  EXPECT_EQ(scaled, 0u);
  EXPECT_EQ(unscaled, 6u);
  eng.Time().SetTimeScale(1.0);
  // Scaled time stood still through frames 2 to 21, so the whole 0.5 is still owed; five steps of
  // 0.1 end it on frame 21 + 5 = 26.
  eng.RunFrames(5, 0.1);
  EXPECT_EQ(scaled, 26u);
}

engine::Routine Forever(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await engine::NextFrame();
  }
}

TEST(Routines, StoppingOrDisablingTheOwnerStopsItsRoutines) {
  Engine eng;
  auto* obj = eng.CreateObject("H");
  auto* host = obj->Add<Host>();
  int ticks = 0;
  host->StartRoutine(Forever(&ticks));
  EXPECT_EQ(ticks, 1) << "runs at once up to its first wait";
  eng.RunFrames(3, 0.01);
  EXPECT_EQ(ticks, 4);
  // Disabling drops the routine for good instead of suspending it, which is why the test needs a
  // new StartRoutine after SetActive(true).
  obj->SetActive(false);
  eng.RunFrames(3, 0.01);
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(eng.Routines().Count(), 0u);

  obj->SetActive(true);
  host->StartRoutine(Forever(&ticks));
  // The new start has already raised ticks to 5; the object lives through one more frame, which
  // makes it 6.
  eng.Destroy(obj);
  eng.RunFrames(3, 0.01);
  EXPECT_EQ(ticks, 6) << "runs in the frame of destruction, then stops";
  EXPECT_EQ(eng.Routines().Count(), 0u);
}

TEST(Routines, StartOnAnInactiveComponentIsRefused) {
  Engine eng;
  auto* obj = eng.CreateObject("H");
  auto* host = obj->Add<Host>();
  obj->SetActive(false);
  int ticks = 0;
  // Calling Forever only builds the coroutine; its body waits for StartRoutine, so a refusal
  // leaves ticks at 0.
  EXPECT_FALSE(host->StartRoutine(Forever(&ticks)));
  EXPECT_EQ(ticks, 0);
}

engine::Routine Child(std::vector<int>* log) {
  log->push_back(1);
  co_await engine::NextFrame();
  log->push_back(2);
}

engine::Routine Parent(std::vector<int>* log, bool* flag) {
  log->push_back(0);
  co_await Child(log);
  log->push_back(3);
  co_await engine::Until([flag] { return *flag; });
  log->push_back(4);
}

TEST(Routines, NestedRoutinesAndPredicates) {
  Engine eng;
  auto* host = eng.CreateObject("H")->Add<Host>();
  std::vector<int> log;
  bool flag = false;
  auto handle = host->StartRoutine(Parent(&log, &flag));
  EXPECT_EQ(log, (std::vector<int>{0, 1}));
  // One step finishes Child and carries on into Parent in the same frame, so 2 and 3 arrive
  // together.
  eng.Step(0.01);
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
  eng.Step(0.01);
  EXPECT_EQ(log.size(), 4u);
  flag = true;
  eng.Step(0.01);
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(eng.Routines().IsRunning(handle));
}

engine::Routine StopsItself(Host* host, int* after) {
  // A body that is already executing runs on to its co_await and is not resumed from there.
  host->StopAllRoutines();
  co_await engine::NextFrame();
  ++*after;
}

TEST(Routines, ARoutineStoppingItselfEndsAtItsNextWait) {
  Engine eng;
  auto* host = eng.CreateObject("H")->Add<Host>();
  int after = 0;
  host->StartRoutine(StopsItself(host, &after));
  eng.RunFrames(2, 0.01);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(eng.Routines().Count(), 0u);
}

engine::Task<int> AddLater(engine::Task<int> a, int b) {
  const int v = co_await a;
  co_return v + b;
}

engine::Routine AwaitTask(engine::Task<int> t, int* out) { *out = co_await t; }

TEST(Tasks, CompleteByHandAndAwaitFromTasksAndRoutines) {
  Engine eng;
  auto* host = eng.CreateObject("H")->Add<Host>();
  engine::TaskSource<int> source;
  engine::Task<int> sum = AddLater(source.GetTask(), 2);
  EXPECT_FALSE(sum.IsDone());
  int fromRoutine = 0;
  host->StartRoutine(AwaitTask(sum, &fromRoutine));
  source.SetResult(40);
  EXPECT_TRUE(sum.IsDone()) << "a task awaiting a task resumes at once";
  EXPECT_EQ(sum.Result(), 42);
  EXPECT_EQ(fromRoutine, 0) << "a routine resumes in the frame loop";
  eng.Step(0.01);
  EXPECT_EQ(fromRoutine, 42);
}

engine::Task<void> Fails() {
  throw std::runtime_error("load failed");
  // Never reached, but it makes the function a coroutine, so the exception is kept in the task;
  // without it the throw would leave the call itself.
  co_return;
}

TEST(Tasks, ErrorsTravelWithTheTask) {
  engine::Task<void> t = Fails();
  EXPECT_TRUE(t.IsFaulted());
  EXPECT_THROW(t.Result(), std::runtime_error);
  auto done = engine::Task<int>::FromResult(3);
  int seen = 0;
  done.Then([&](const engine::Task<int>& r) { seen = r.Result(); });
  EXPECT_EQ(seen, 3);
}

}  // namespace
