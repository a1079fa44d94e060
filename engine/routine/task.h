#pragma once
// Awaitable results on the main loop.
//
// `Task<T>` is a shared handle to a result that arrives later: the result of a coroutine that
// returns Task<T> (started at once, "eager"), or one completed by hand through TaskSource<T>.
// A task can be awaited from a Routine (resumed by the frame loop's routine phase after the
// task completes) or from another Task coroutine (resumed as soon as it completes); an already
// complete task continues the awaiter at once. Errors travel with the task and are raised
// again where it is awaited or read.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/routine/routine.h"

namespace engine {

namespace detail {

class TaskStateBase {
 public:
  virtual ~TaskStateBase() = default;
  bool done = false;
  std::exception_ptr error;
  std::vector<std::function<void()>> continuations;

  void Finish() {
    done = true;
    auto pending = std::move(continuations);
    continuations.clear();
    for (auto& c : pending) c();
  }
  void OnDone(std::function<void()> fn) {
    if (done)
      fn();
    else
      continuations.push_back(std::move(fn));
  }
  void RethrowIfFailed() const {
    if (error) std::rethrow_exception(error);
  }
};

template <typename T>
class TaskState : public TaskStateBase {
 public:
  std::optional<T> value;
};

template <>
class TaskState<void> : public TaskStateBase {};

}  // namespace detail

template <typename T>
class TaskSource;

template <typename T = void>
class Task {
 public:
  class promise_type;

  Task() = default;
  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

  bool Valid() const { return static_cast<bool>(state_); }
  bool IsDone() const { return state_ && state_->done; }
  bool IsFaulted() const { return state_ && state_->done && state_->error; }
  std::exception_ptr Error() const { return state_ ? state_->error : nullptr; }

  // The result of a completed task; raises the task's error, or logic_error when not done.
  decltype(auto) Result() const {
    if (!IsDone()) throw std::logic_error("task result read before completion");
    state_->RethrowIfFailed();
    if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*state_->value);
  }

  // Calls fn(task) when the task completes (at once when it already has).
  void Then(std::function<void(const Task&)> fn) const {
    auto self = *this;
    state_->OnDone([self, fn = std::move(fn)]() { fn(self); });
  }

  template <typename U>
  static Task FromResult(U&& value) requires(!std::is_void_v<T>) {
    auto s = std::make_shared<detail::TaskState<T>>();
    s->value = std::forward<U>(value);
    s->done = true;
    return Task(s);
  }
  static Task Completed() requires(std::is_void_v<T>) {
    auto s = std::make_shared<detail::TaskState<T>>();
    s->done = true;
    return Task(s);
  }
  static Task FromError(std::exception_ptr e) {
    auto s = std::make_shared<detail::TaskState<T>>();
    s->error = e;
    s->done = true;
    return Task(s);
  }

  // Awaiting.
  bool await_ready() const noexcept { return !state_ || state_->done; }
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) const {
    if constexpr (std::is_same_v<P, RoutinePromise>) {
      RoutineWait w{WaitKind::Task, detail::CurrentFrame()};
      w.task = state_.get();
      detail::BeginWait(h, w);
    } else {
      state_->OnDone([h]() { h.resume(); });
    }
  }
  decltype(auto) await_resume() const {
    if (!state_) throw std::logic_error("awaited an empty task");
    state_->RethrowIfFailed();
    if constexpr (!std::is_void_v<T>) return std::move(*state_->value);
  }

  const std::shared_ptr<detail::TaskState<T>>& State() const { return state_; }

 private:
  std::shared_ptr<detail::TaskState<T>> state_;
};

namespace detail {
template <typename T>
class TaskPromiseBase {
 public:
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  std::suspend_never initial_suspend() noexcept { return {}; }
  std::suspend_never final_suspend() noexcept { return {}; }
  void unhandled_exception() {
    state->error = std::current_exception();
    state->Finish();
  }
};
}  // namespace detail

template <typename T>
class Task<T>::promise_type : public detail::TaskPromiseBase<T> {
 public:
  Task get_return_object() { return Task(this->state); }
  template <typename U>
  void return_value(U&& v) {
    this->state->value = std::forward<U>(v);
    this->state->Finish();
  }
};

template <>
class Task<void>::promise_type : public detail::TaskPromiseBase<void> {
 public:
  Task get_return_object() { return Task(this->state); }
  void return_void() { this->state->Finish(); }
};

// Completes a task by hand (from a callback, a loader, a timer).
template <typename T = void>
class TaskSource {
 public:
  TaskSource() : state_(std::make_shared<detail::TaskState<T>>()) {}
  Task<T> GetTask() const { return Task<T>(state_); }
  bool IsDone() const { return state_->done; }

  template <typename U = T>
  void SetResult(U&& v) requires(!std::is_void_v<T>) {
    if (state_->done) return;
    state_->value = std::forward<U>(v);
    state_->Finish();
  }
  void SetResult() requires(std::is_void_v<T>) {
    if (state_->done) return;
    state_->Finish();
  }
  void SetError(std::exception_ptr e) {
    if (state_->done) return;
    state_->error = e;
    state_->Finish();
  }

 private:
  std::shared_ptr<detail::TaskState<T>> state_;
};

}  // namespace engine
