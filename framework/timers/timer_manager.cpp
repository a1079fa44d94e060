/*
 * Keeps delayed calls in pairs of lists, one intake queue and one active list per kind of time.
 * The scheduling methods build an entry and pass it to Schedule, which runs it at once or queues
 * it. Each frame or fixed tick then moves its queues into the active lists, advances the entries
 * and fires those that are due, removes the completed ones and raises its event. Entries are
 * shared with the callers' handles, and InList records whether a list here holds one.
 */
#include "framework/timers/timer_manager.h"

#include <algorithm>

namespace Halden {

void TimerManager::Init() {
  MonoSingleton<TimerManager>::Init();
  Owner().KeepAcrossScenes();
  // Room for the waits of a busy moment, so that scheduling during a level allocates no list.
  for (List* list : {&_updateActionInstances, &_unScaleUpdateActionInstances, &_frameActionInstance,
                     &_fixedActionInstances, &_unScaleFixedActionInstances, &_queueUpdate, &_queueUnScaleUpdate,
                     &_queueFrame, &_queueFixedUpdate, &_queueUnScaleFixUpdate})
    list->reserve(kListRoom);
}

// An entry run at once never enters a list: the caller gets back a completed handle, or none if
// the callback throws.
TimerManager::Handle TimerManager::Schedule(Handle entry, List& queue, bool runNow) {
  if (runNow) {
    entry->Invoke();
  } else {
    entry->InList = true;
    queue.push_back(entry);
  }
  return entry;
}

// Re-arms the caller's entry in place by resetting its counters and flags, and queues it only when
// no list holds it.
const TimerManager::Handle& TimerManager::RewaitUpdateTimeToDo(Handle& entry, float waitTime,
                                                               Action action) {
  // An entry of another kind is counted in another list and cannot be reused here. It is
  // cancelled, and a new scaled entry takes its place in the caller's handle.
  if (!entry || entry->WaitType != WaitType::Update) {
    if (entry) entry->ClearAction();
    entry = WaitUpdateTimeToDo(waitTime, std::move(action));
    return entry;
  }
  WaitTimeActionInstance& e = *entry;
  e.Action = std::move(action);
  e.WaitTime = waitTime;
  // Counting starts afresh: an entry that had counted 0.3 s of 0.5 s and is re-armed with 0.2 s
  // needs another 0.2 s.
  e.CurWaitTIme = 0.0;
  // Invoke() completes an entry before running its callback, so a callback that re-arms its own
  // entry makes it pending again here, and RemoveComplete leaves it in the list.
  e.IsComplete = false;
  e.IsClear = false;
  if (waitTime <= 0.f) {
    // If a list still holds the entry, it stays there as complete, is skipped by Advance and goes
    // at the next clean-up.
    e.Invoke();
  } else if (!e.InList) {
    // Without the InList test the same entry could stand in the lists twice and have each delta
    // added twice.
    e.InList = true;
    _queueUpdate.push_back(entry);
  }
  return entry;
}

TimerManager::Handle TimerManager::IdleUpdateEntry() {
  auto entry = std::make_shared<WaitTimeActionInstance>(nullptr, 0.f, WaitType::Update);
  // Complete but in no list, so the first re-arm queues it; its Update kind is what lets
  // RewaitUpdateTimeToDo reuse it instead of making a new one.
  entry->IsComplete = true;
  return entry;
}

TimerManager::Handle TimerManager::WaitUpdateTimeToDo(float waitTime, Action action) {
  return Schedule(std::make_shared<WaitTimeActionInstance>(std::move(action), waitTime,
                                                           WaitType::Update),
                  _queueUpdate, waitTime <= 0.f);
}

TimerManager::Handle TimerManager::WaitUnScaleUpdateTimeToDo(float waitTime, Action action) {
  return Schedule(std::make_shared<WaitTimeActionInstance>(std::move(action), waitTime,
                                                           WaitType::UnScaleUpdate),
                  _queueUnScaleUpdate, waitTime <= 0.f);
}

TimerManager::Handle TimerManager::WaitFixedUpdateTimeToDo(float waitTime, Action action) {
  return Schedule(std::make_shared<WaitTimeActionInstance>(std::move(action), waitTime,
                                                           WaitType::FixedUpdate),
                  _queueFixedUpdate, waitTime <= 0.f);
}

TimerManager::Handle TimerManager::WaitUnScaleFixedUpdateTimeToDo(float waitTime, Action action) {
  return Schedule(std::make_shared<WaitTimeActionInstance>(std::move(action), waitTime,
                                                           WaitType::UnScaleFixedUpdate),
                  _queueUnScaleFixUpdate, waitTime <= 0.f);
}

TimerManager::Handle TimerManager::WaitFrameToDo(int frame, Action action) {
  // A count of 1 fires in the next frame tick, which takes the entry in and raises its count to 1;
  // 0 or less runs right here.
  return Schedule(
      std::make_shared<WaitTimeActionInstance>(std::move(action), frame, WaitType::Frame),
      _queueFrame, frame < 1);
}

void TimerManager::TakeIntake(List& queue, List& active) {
  for (Handle& entry : queue) active.push_back(std::move(entry));
  // Clearing keeps the vector's capacity, so later scheduling can reuse the room. InList stays
  // true, as the entries only change lists.
  queue.clear();
}

void TimerManager::Advance(List& active, double delta) {
  // Callbacks schedule into the intake queues, never into an active list, so indices hold.
  for (size_t i = 0; i < active.size(); ++i) {
    // The list's handle keeps the entry alive while its callback runs, even if the callback drops
    // the caller's handle. A wait of 0.1 s with deltas of 0.04 s reaches 0.04, 0.08 and 0.12, and
    // so fires on the third tick.
    WaitTimeActionInstance& entry = *active[i];
    // Completed entries can still be listed, for instance when a throwing callback made the last
    // tick skip its clean-up.
    if (entry.IsComplete) continue;
    entry.AddWaitTime(delta);
    if (entry.CanInvoke()) entry.Invoke();
  }
}

void TimerManager::AdvanceFrames(List& active) {
  for (size_t i = 0; i < active.size(); ++i) {
    WaitTimeActionInstance& entry = *active[i];
    if (entry.IsComplete) continue;
    // One per frame tick whatever the time scale, so a wait of 3 frames fires on the third tick.
    entry.AddFrame(1);
    if (entry.CanInvoke()) entry.Invoke();
  }
}

void TimerManager::RemoveComplete(List& active) {
  // Stable: the remaining entries keep their order.
  std::erase_if(active, [](const Handle& entry) {
    if (!entry->IsComplete) return false;
    // Must go false as the entry leaves, or a later re-arm would take it for listed and never
    // queue it.
    entry->InList = false;
    return true;
  });
}

void TimerManager::OnUpdate() {
  const engine::FrameTime& time = GetEngine().Time();
  // Both deltas are read before any callback runs, so a callback that changes the time scale
  // cannot alter the step of this tick.
  const double delta = time.Delta();
  const double unscaledDelta = time.UnscaledDelta();
  // All three queues are taken in before the first callback, so an unscaled or frame wait
  // scheduled by a scaled callback starts with the next tick, not this one.
  TakeIntake(_queueUpdate, _updateActionInstances);
  TakeIntake(_queueUnScaleUpdate, _unScaleUpdateActionInstances);
  TakeIntake(_queueFrame, _frameActionInstance);
  Advance(_updateActionInstances, delta);
  Advance(_unScaleUpdateActionInstances, unscaledDelta);
  AdvanceFrames(_frameActionInstance);
  RemoveComplete(_updateActionInstances);
  RemoveComplete(_unScaleUpdateActionInstances);
  RemoveComplete(_frameActionInstance);
  UpdateEvent.Raise();
}

// The same sequence as the frame tick, on the fixed-step lists and deltas; there is no frame count
// here.
void TimerManager::OnFixedUpdate() {
  const engine::FrameTime& time = GetEngine().Time();
  const double delta = time.FixedDelta();
  const double unscaledDelta = time.UnscaledFixedDelta();
  TakeIntake(_queueFixedUpdate, _fixedActionInstances);
  TakeIntake(_queueUnScaleFixUpdate, _unScaleFixedActionInstances);
  Advance(_fixedActionInstances, delta);
  Advance(_unScaleFixedActionInstances, unscaledDelta);
  RemoveComplete(_fixedActionInstances);
  RemoveComplete(_unScaleFixedActionInstances);
  FixedUpdateEvent.Raise();
}

void TimerManager::OnLateUpdate() { LateUpdateEvent.Raise(); }

// Queued entries are counted whole, active ones only while incomplete. A cancelled entry still
// counts until its delay has run out.
size_t TimerManager::PendingCount(WaitType type) const {
  auto count = [](const List& queue, const List& active) {
    size_t n = queue.size();
    for (const Handle& entry : active) n += !entry->IsComplete;
    return n;
  };
  switch (type) {
    case WaitType::Update: return count(_queueUpdate, _updateActionInstances);
    case WaitType::UnScaleUpdate: return count(_queueUnScaleUpdate, _unScaleUpdateActionInstances);
    case WaitType::FixedUpdate: return count(_queueFixedUpdate, _fixedActionInstances);
    case WaitType::UnScaleFixedUpdate:
      return count(_queueUnScaleFixUpdate, _unScaleFixedActionInstances);
    case WaitType::Frame: return count(_queueFrame, _frameActionInstance);
  }
  // Reached only by a value outside the enum.
  return 0;
}

}  // namespace Halden
