#pragma once
// Resumable routines: C++20 coroutines run by the engine's frame loop.
//
//   engine::Routine Blink(Light* light) {
//     for (;;) {
//       light->Toggle();
//       co_await engine::Seconds(0.5f);   // scaled game time; frozen while paused
//     }
//   }
//   component->StartRoutine(Blink(light));
//
// A routine runs at once up to its first wait, then is resumed by the frame loop (after the
// update pass) when its wait is over. It is owned by the component that started it and is
// stopped when that component is disabled or destroyed. A routine may await another routine
// (which runs to completion first) or a Task. Stopping destroys the coroutine frames at once;
// a routine that stops itself (or its owner) is destroyed at its next wait.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Component;
class RoutineScheduler;
struct RoutineEntry;

namespace detail {
class TaskStateBase;
}

enum class WaitKind : uint8_t {
  None,          // ready to run
  NextFrame,     // the routine phase of a later frame
  ScaledTime,    // until scaled time reaches `until`
  UnscaledTime,  // until unscaled time reaches `until`
  Predicate,     // until predicate() == expected, checked from the next frame
  EndOfFrame,    // the end of the current frame
  FixedStep,     // after the next fixed step
  Task,          // until the task completes
  Child,         // a nested routine is running (the leaf is waiting)
};

struct RoutineWait {
  WaitKind kind = WaitKind::None;
  uint64_t frame = 0;   // frame in which the wait began
  uint64_t fixedStep = 0;
  double until = 0.0;
  const std::function<bool()>* predicate = nullptr;
  bool expected = true;
  const detail::TaskStateBase* task = nullptr;
};

class RoutinePromise;

class Routine {
 public:
  using promise_type = RoutinePromise;
  using Handle = std::coroutine_handle<RoutinePromise>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it as a nested step of the awaiting routine.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> parent);
  void await_resume();

 private:
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

class RoutinePromise {
 public:
  Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Routine::Handle h) noexcept;
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { error = std::current_exception(); }

  RoutineEntry* entry = nullptr;
  std::coroutine_handle<RoutinePromise> continuation;
  std::exception_ptr error;
};

// Identifies one started routine, for stopping it.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

// --- Waits -------------------------------------------------------------------------------

namespace detail {
// Records the wait on the routine's scheduler entry. Returns false when the awaiter runs
// outside the scheduler (then the wait cannot be honoured and the caller must not suspend).
void BeginWait(std::coroutine_handle<RoutinePromise> h, const RoutineWait& wait);
uint64_t CurrentFrame();
uint64_t CurrentFixedStep();
double ScaledNow();
double UnscaledNow();
}  // namespace detail

// Resumes in the routine phase of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    detail::BeginWait(h, {WaitKind::NextFrame, detail::CurrentFrame()});
  }
  void await_resume() const noexcept {}
};

// Resumes once `seconds` of scaled game time have passed (never while the time scale is 0),
// at the earliest on the next frame.
struct Seconds {
  explicit Seconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    RoutineWait w{WaitKind::ScaledTime, detail::CurrentFrame()};
    w.until = detail::ScaledNow() + seconds;
    detail::BeginWait(h, w);
  }
  void await_resume() const noexcept {}
};

// Resumes once `seconds` of unscaled (real) time have passed, paused or not.
struct RealSeconds {
  explicit RealSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    RoutineWait w{WaitKind::UnscaledTime, detail::CurrentFrame()};
    w.until = detail::UnscaledNow() + seconds;
    detail::BeginWait(h, w);
  }
  void await_resume() const noexcept {}
};

// Resumes in the first routine phase, from the next frame on, in which the predicate holds.
struct Until {
  explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    RoutineWait w{WaitKind::Predicate, detail::CurrentFrame()};
    w.predicate = &predicate;
    w.expected = true;
    detail::BeginWait(h, w);
  }
  void await_resume() const noexcept {}
};

// Resumes in the first routine phase, from the next frame on, in which the predicate fails.
struct While {
  explicit While(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    RoutineWait w{WaitKind::Predicate, detail::CurrentFrame()};
    w.predicate = &predicate;
    w.expected = false;
    detail::BeginWait(h, w);
  }
  void await_resume() const noexcept {}
};

// Resumes at the end of the current frame, after the late update.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    detail::BeginWait(h, {WaitKind::EndOfFrame, detail::CurrentFrame()});
  }
  void await_resume() const noexcept {}
};

// Resumes right after the next fixed step.
struct FixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    RoutineWait w{WaitKind::FixedStep, detail::CurrentFrame()};
    w.fixedStep = detail::CurrentFixedStep();
    detail::BeginWait(h, w);
  }
  void await_resume() const noexcept {}
};

// --- Scheduler ---------------------------------------------------------------------------

struct RoutineEntry {
  uint64_t id = 0;
  Component* owner = nullptr;  // nullptr: an unowned routine
  LiveId ownerId;
  Routine::Handle root;
  Routine::Handle leaf;  // the innermost running coroutine
  RoutineWait wait;
  bool running = false;
  bool finished = false;
  bool stopRequested = false;
};

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the routine up to its first wait and keeps it until it finishes. A routine that
  // finishes at once returns an empty handle.
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Component* owner);
  void StopEverything();
  bool IsRunning(RoutineHandle handle) const;
  size_t Count() const;

  // Frame-loop entry points.
  void OnFrame();       // routine phase: time, frame, predicate and task waits
  void OnFixedStep();   // after each fixed step
  void OnEndOfFrame();  // end-of-frame waits

 private:
  bool Ready(const RoutineEntry& e, WaitKind phase) const;
  void Pass(WaitKind phase);
  void Resume(RoutineEntry& e);
  void DestroyEntry(RoutineEntry& e);
  void Compact();

  std::vector<std::unique_ptr<RoutineEntry>> entries_;
  uint64_t nextId_ = 0;
  int passDepth_ = 0;
};

}  // namespace engine
