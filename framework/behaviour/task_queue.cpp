#include "framework/behaviour/task_queue.h"

namespace Halden {

TaskQueue::TaskQueue() : state_(std::make_shared<State>()) { state_->owner = this; }

TaskQueue::~TaskQueue() {
  state_->owner = nullptr;
  state_->queue.clear();
}

void TaskQueue::Enqueue(Step step) {
  if (step) state_->queue.push_back(std::move(step));
}

void TaskQueue::Dispose() { state_->queue.clear(); }

engine::Task<> TaskQueue::Start(ProgressChangedDelegate progress) {
  state_->arg = ProgressChangedArg(static_cast<int>(state_->queue.size()));
  return Run(state_, std::move(progress));
}

// The run keeps the shared state alive by itself, so a queue destroyed mid-run leaves nothing
// dangling behind the step being awaited.
engine::Task<> TaskQueue::Run(std::shared_ptr<State> state, ProgressChangedDelegate progress) {
  while (!state->queue.empty()) {
    Step step = std::move(state->queue.front());
    state->queue.pop_front();
    co_await step();
    ++state->arg.DoneCount;
    if (progress && state->owner) progress(state->owner, state->arg);
  }
}

}  // namespace Halden
