/*
 * Drives coroutines through entries that record the innermost suspended coroutine (leaf) and what
 * it waits for. Start runs a routine to its first wait; after that the frame loop's passes ask
 * Ready about each live entry and resume the leaf when its wait is over. Awaiting a nested routine
 * moves the leaf down to the child, and the child's end moves it back up. Stopping only empties an
 * entry, and Compact erases it once no pass or start is on the stack.
 */
#include "engine/routine/routine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/type_name.h"
#include "engine/io/log.h"
#include "engine/routine/task.h"

namespace engine {

namespace detail {

void BeginWait(std::coroutine_handle<RoutinePromise> h, const RoutineWait& wait) {
  RoutineEntry* entry = h.promise().entry;
  assert(entry && "a routine must be started by a scheduler before it can wait");
  // The next resume goes to this coroutine, which may be nested several levels below the root.
  entry->leaf = h;
  entry->wait = wait;
}

uint64_t CurrentFrame() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->Time().FrameCount() : 0;
}
uint64_t CurrentFixedStep() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->Time().FixedStepCount() : 0;
}
double ScaledNow() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->Time().Now() : 0.0;
}
double UnscaledNow() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->Time().UnscaledNow() : 0.0;
}

}  // namespace detail

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<RoutinePromise> parent) {
  RoutineEntry* entry = parent.promise().entry;
  auto& child = handle_.promise();
  // The child shares the parent's entry, so its own waits land where the scheduler looks.
  child.entry = entry;
  child.continuation = parent;
  entry->leaf = handle_;
  // Ready answers false for Child; the child's first wait or its end overwrites this.
  entry->wait = {WaitKind::Child, detail::CurrentFrame()};
  return handle_;  // run the child now
}

void Routine::await_resume() {
  // An exception that escaped the child is stored in its promise and surfaces here, inside the
  // parent, which can catch it.
  if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

std::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(Routine::Handle h) noexcept {
  RoutinePromise& p = h.promise();
  if (p.continuation) {
    p.entry->leaf = p.continuation;
    p.entry->wait = {};
    return p.continuation;  // back to the awaiting routine
  }
  // A root has no continuation. Its frame stays suspended here so that Resume can still read the
  // stored error, and the no-op handle returns control to Resume.
  p.entry->finished = true;
  return std::noop_coroutine();
}

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine.Valid()) return {};
  auto entry = std::make_unique<RoutineEntry>();
  // Counting starts at 1, which leaves id 0 to mean no routine.
  entry->id = ++nextId_;
  entry->owner = owner;
  if (owner) entry->ownerId = owner->GetLiveId();
  entry->root = entry->leaf = routine.Release();
  entry->root.promise().entry = entry.get();
  RoutineEntry& e = *entry;
  entries_.push_back(std::move(entry));
  // A raised depth keeps a Stop or a nested Start made by the routine from compacting, which could
  // free the entry still in use here.
  ++passDepth_;
  Resume(e);
  --passDepth_;
  // Read before Compact, which frees the entry if the routine has already finished.
  const RoutineHandle handle{e.root ? e.id : 0};
  if (passDepth_ == 0) Compact();
  return handle;
}

void RoutineScheduler::Resume(RoutineEntry& e) {
  e.running = true;
  // Cleared before resuming, because the coroutine records its next wait during the call.
  e.wait = {};
  e.leaf.resume();
  e.running = false;
  if (e.finished) {
    if (auto err = e.root.promise().error) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& ex) {
        Log::Error("routine of ", e.owner ? DemangledName(typeid(*e.owner)) : "engine",
                   " failed: ", ex.what());
      } catch (...) {
        Log::Error("routine failed with an unknown error");
      }
    }
    DestroyEntry(e);
  } else if (e.stopRequested) {
    DestroyEntry(e);
  }
}

void RoutineScheduler::DestroyEntry(RoutineEntry& e) {
  // A coroutine that is executing must not be destroyed, so the request is kept for Resume to
  // carry out.
  if (e.running) {
    e.stopRequested = true;
    return;
  }
  if (e.root) {
    // The entry is emptied before the frame goes, so a destructor in that frame that stops the
    // same routine finds nothing left to destroy.
    auto root = std::exchange(e.root, {});
    e.leaf = {};
    e.finished = true;
    root.destroy();
  }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle) return;
  for (auto& e : entries_)
    if (e->id == handle.id) DestroyEntry(*e);
  if (passDepth_ == 0) Compact();
}

void RoutineScheduler::StopAll(const Component* owner) {
  // Called for every component that goes away or is disabled: most own no routine, and then
  // there is nothing to compact.
  bool stopped = false;
  for (auto& e : entries_)
    if (e->owner == owner && e->root) {
      DestroyEntry(*e);
      stopped = true;
    }
  if (stopped && passDepth_ == 0) Compact();
}

void RoutineScheduler::StopEverything() {
  for (auto& e : entries_) {
    e->running = false;
    DestroyEntry(*e);
  }
  entries_.clear();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  for (const auto& e : entries_)
    if (e->id == handle.id) return e->root && !e->stopRequested;
  return false;
}

size_t RoutineScheduler::Count() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
    return e->root && !e->stopRequested;
  }));
}

bool RoutineScheduler::Ready(const RoutineEntry& e, WaitKind phase) const {
  const RoutineWait& w = e.wait;
  const uint64_t frame = detail::CurrentFrame();
  switch (phase) {
    case WaitKind::FixedStep:
      // A wait begun at fixed step 7 is ready once the count reaches 8.
      return w.kind == WaitKind::FixedStep && detail::CurrentFixedStep() > w.fixedStep;
    case WaitKind::EndOfFrame:
      return w.kind == WaitKind::EndOfFrame;
    default:
      break;
  }
  switch (w.kind) {
    case WaitKind::NextFrame: return frame > w.frame;
    // The frame test holds even a zero-second wait until a later frame; the small tolerance
    // absorbs rounding in the summed times.
    case WaitKind::ScaledTime: return frame > w.frame && detail::ScaledNow() >= w.until - 1e-9;
    case WaitKind::UnscaledTime:
      return frame > w.frame && detail::UnscaledNow() >= w.until - 1e-9;
    case WaitKind::Predicate: return frame > w.frame && (*w.predicate)() == w.expected;
    // There is no frame test here, so a task that completes before the routine phase resumes its
    // awaiter in that same frame.
    case WaitKind::Task: return w.task->done;
    default: return false;
  }
}

void RoutineScheduler::Pass(WaitKind phase) {
  ++passDepth_;
  // Routines started during the pass are appended beyond count and wait for a later pass. Indexing
  // survives the vector growing, and the entries themselves do not move.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry& e = *entries_[i];
    if (!e.root || e.stopRequested) continue;
    // Liveness is checked through the id, so the owner pointer is not followed when the component
    // may be gone.
    if (e.owner && !Liveness::IsAlive(e.ownerId)) {
      DestroyEntry(e);
      continue;
    }
    bool ready = false;
    try {
      ready = Ready(e, phase);
    } catch (const std::exception& ex) {
      Log::Error("routine wait condition failed: ", ex.what());
      // A predicate that throws ends its own routine, and the pass goes on with the others.
      DestroyEntry(e);
      continue;
    }
    if (ready) Resume(e);
  }
  --passDepth_;
  if (passDepth_ == 0) Compact();
}

// None matches no case in Ready's first switch, so this pass serves the frame, time, predicate and
// task waits.
void RoutineScheduler::OnFrame() { Pass(WaitKind::None); }
void RoutineScheduler::OnFixedStep() { Pass(WaitKind::FixedStep); }
void RoutineScheduler::OnEndOfFrame() { Pass(WaitKind::EndOfFrame); }

// Erasing shifts the indexes a pass walks by, so callers do this only at depth 0.
void RoutineScheduler::Compact() {
  std::erase_if(entries_, [](const std::unique_ptr<RoutineEntry>& e) { return !e->root; });
}

}  // namespace engine
