/*
 * Drains a queue of asynchronous operations in one of two ways. Wait pops and awaits them itself,
 * while TimedRun starts ExecuteTask beside a timer and reads the outcome from the shared State
 * when the timer ends. Run ids tie the two together: ExecuteTask and TimedRun both settle a run
 * through Report, which drops whatever belongs to an older run.
 */
#include "framework/tasks/result_task_queue.h"

#include <cmath>

#include "engine/io/log.h"
#include "framework/singleton/texts.h"
#include "framework/timers/timer_manager.h"

namespace Korvane {
namespace {

// Completes after `milliseconds` of unscaled time, counted by the timer manager's frame tick.
engine::Task<> DelayUnscaled(long milliseconds) {
  // The callback holds its own copy of the source, so it can complete the task after this function
  // has returned. For 0 milliseconds the timer manager calls it during scheduling, and the task is
  // already complete when handed out.
  engine::TaskSource<> done;
  Halden::TimerManager::Instance()->WaitUnScaleUpdateTimeToDo(
      static_cast<float>(milliseconds) / 1000.f, [done]() mutable { done.SetResult(); });
  return done.GetTask();
}

}  // namespace

ResultTaskQueue::ResultTaskQueue() : state_(std::make_shared<State>()) {}

void ResultTaskQueue::AddTask(Operation operation) {
  // An empty function is dropped here, because calling it later would throw in the middle of a
  // run.
  if (operation) state_->tasks.push_back(std::move(operation));
}

void ResultTaskQueue::AddTask(engine::Task<ResultState> task) {
  state_->tasks.push_back([task] { return task; });
}

void ResultTaskQueue::Report(State& state, int run, bool value) {
  // The first report of the current run wins. If SetResult settles a run early, the later reports
  // of the executor and of the timeout change nothing.
  if (run != state.runId || state.isDone) return;
  state.result = value;
  state.isDone = true;
}

void ResultTaskQueue::SetResult(int run, bool value) { Report(*state_, run, value); }

engine::Task<bool> ResultTaskQueue::WaitingResult() { return Wait(state_); }

engine::Task<bool> ResultTaskQueue::Wait(std::shared_ptr<State> state) {
  while (!state->tasks.empty()) {
    // Taken out of the queue before the await, since AddTask may change the deque meanwhile; the
    // local also keeps the operation's captures alive until its task is done.
    Operation operation = std::move(state->tasks.front());
    state->tasks.pop_front();
    const ResultState result = co_await operation();
    if (result == ResultState::Fail) co_return false;
  }
  co_return true;
}

engine::Task<bool> ResultTaskQueue::WaitingResultUseTimeout(float timeout) {
  return TimedRun(state_, timeout);
}

engine::Task<bool> ResultTaskQueue::TimedRun(std::shared_ptr<State> state, float timeout) {
  // The new id makes an older executor stop at its next loop test. The result is reset before the
  // executor starts, so that nothing it reports is wiped.
  const int run = ++state->runId;
  state->result = false;
  state->isDone = false;
  ExecuteTask(state, run);  // runs on by itself; reports through Report
  // A timeout of 1.5 becomes 1500 ms; 0.0005 truncates to 0 and does not wait at all.
  co_await DelayUnscaled(static_cast<long>(std::trunc(static_cast<double>(timeout) * 1000.0)));
  if (run != state->runId) co_return false;  // a newer run took over the queue
  // An executor still awaiting finds the queue empty when it resumes and reports true, but by then
  // the report below has settled the run as false.
  state->tasks.clear();
  Report(*state, run, false);  // no effect when the executor reported in time
  co_return state->result;
}

engine::Task<> ResultTaskQueue::ExecuteTask(std::shared_ptr<State> state, int run) {
  // TimedRun does not await this task, so an exception leaving it would not reach the run; it is
  // logged and counted as a failure instead.
  try {
    // Stops taking operations once a newer run has begun.
    while (run == state->runId && !state->tasks.empty()) {
      Operation operation = std::move(state->tasks.front());
      state->tasks.pop_front();
      const ResultState result = co_await operation();
      if (result == ResultState::Fail) {
        Report(*state, run, false);
        co_return;
      }
    }
    Report(*state, run, true);
  } catch (const std::exception& e) {
    engine::Log::Error(Halden::Texts::RESULT_EXECUTOR_FAILED, e.what());
    Report(*state, run, false);
  }
}

}  // namespace Korvane
