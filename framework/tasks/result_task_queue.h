#pragma once
// Runs queued asynchronous operations one after another and tells whether all succeeded,
// optionally within a time limit.
//
// WaitingResult() awaits the operations in order and yields false at the first Fail (the
// operations behind it stay queued), true when the queue is empty; any result but Fail counts
// as success, and an operation's error fails the wait with it.
//
// WaitingResultUseTimeout(seconds) starts a run: an executor works through the queue while the
// wait lasts the whole time (truncated to milliseconds, unscaled: pausing the game does not
// stretch it). Then the queue is cleared (the operation being awaited is not cancelled) and the
// run yields true only if the executor got through everything without a Fail in time. A newer
// run makes every later report of an older executor ineffective; an older run that ends after
// a newer one began yields false and leaves the newer run's queue alone.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "engine/routine/task.h"

namespace Korvane {

enum class ResultState : int32_t {
  None = 0,
  Success = 1,
  Fail = 2,
};

class ResultTaskQueue {
 public:
  using Operation = std::function<engine::Task<ResultState>()>;

  ResultTaskQueue();

  // Appends an operation, started when its turn comes.
  void AddTask(Operation operation);
  // Appends an operation already under way.
  void AddTask(engine::Task<ResultState> task);

  engine::Task<bool> WaitingResult();
  engine::Task<bool> WaitingResultUseTimeout(float timeout);

  // Accepted only for the current run, and only once.
  void SetResult(int run, bool value);

  int RunId() const { return state_->runId; }
  bool Result() const { return state_->result; }
  bool IsDone() const { return state_->isDone; }
  size_t Count() const { return state_->tasks.size(); }

 private:
  struct State {
    std::deque<Operation> tasks;
    int runId = 0;
    bool result = false;
    bool isDone = false;
  };
  static void Report(State& state, int run, bool value);
  static engine::Task<bool> Wait(std::shared_ptr<State> state);
  static engine::Task<bool> TimedRun(std::shared_ptr<State> state, float timeout);
  static engine::Task<> ExecuteTask(std::shared_ptr<State> state, int run);

  // Shared with the running coroutines, so a queue dropped mid-run leaves nothing dangling.
  std::shared_ptr<State> state_;
};

}  // namespace Korvane
