#pragma once
// Runs asynchronous steps one after another and reports progress after each.
//
//   TaskQueue queue;
//   queue.Prepare([] { return LoadTables(); }, [] { return LoadSave(); });
//   co_await queue.Start([](const void*, const ProgressChangedArg& p) { bar.Set(p.Percent()); });
//
// A step is a factory returning an engine::Task<>; it is called only when the step before it
// has finished, and an already finished task continues at once. Steps prepared while a run is
// going are run too, in order, without raising TaskCount. An error from a factory or its task
// ends the run: the task Start returned fails with it and the steps still queued stay queued.
// Destroying or disposing the queue during a run ends the run after the step it is awaiting.

#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "engine/routine/task.h"
#include "framework/behaviour/progress_changed_arg.h"
#include "framework/singleton/interfaces.h"

namespace Halden {

class TaskQueue : public IDispose {
 public:
  using Step = std::function<engine::Task<>()>;

  TaskQueue();
  ~TaskQueue() override;
  TaskQueue(const TaskQueue&) = delete;
  TaskQueue& operator=(const TaskQueue&) = delete;

  // Enqueues the steps in argument order.
  template <typename... Steps>
  void Prepare(Steps&&... steps) {
    (Enqueue(Step(std::forward<Steps>(steps))), ...);
  }
  void Enqueue(Step step);

  // Completes when the queue is empty; `progress` (may be empty) hears every finished step.
  engine::Task<> Start(ProgressChangedDelegate progress);

  // Empties the queue.
  void Dispose() override;

  size_t Count() const { return state_->queue.size(); }
  // The progress record of the current (or last) run.
  const ProgressChangedArg& Progress() const { return state_->arg; }

 private:
  struct State {
    std::deque<Step> queue;
    ProgressChangedArg arg;
    const TaskQueue* owner = nullptr;  // cleared when the queue is destroyed
  };
  static engine::Task<> Run(std::shared_ptr<State> state, ProgressChangedDelegate progress);

  std::shared_ptr<State> state_;
};

}  // namespace Halden
