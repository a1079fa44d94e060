#pragma once
// Delayed calls in scaled, unscaled, fixed-step (scaled or unscaled) time or in frames, and the
// engine's frame, fixed-step and late ticks re-broadcast as events for plain objects.
//
// A new entry waits in the intake queue of its kind and joins the active list at the start of
// the next tick of that kind, whose whole delta then counts for it; so a pass never sees
// entries added during it, and a 0.1 s wait scheduled before a 0.2 s frame fires in that frame.
// Entries due in one tick run scaled, then unscaled, then frame entries (frame tick); scaled
// fixed, then unscaled fixed (physics tick); within a list in scheduling order. A delay <= 0
// (frames < 1) runs inside the scheduling call. Scaled waits stop while the time scale is 0.
//
// Errors are not caught: a throwing callback leaves the tick at once (the engine logs it and
// goes on with the next frame); the entries after it are not advanced in that tick and that
// tick's clean-up and event are skipped. The next tick goes on normally.
//
// The manager survives scene loads, and so do its pending entries: owners cancel theirs with
// ClearAction() when they go away. Scheduling is for the main thread; once a level runs the
// ticks allocate nothing.

#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "framework/singleton/singletons.h"
#include "framework/timers/wait_time_action_instance.h"

namespace Halden {

class TimerManager final : public MonoSingleton<TimerManager> {
 public:
  using Action = WaitTimeActionInstance::Callback;
  using Handle = std::shared_ptr<WaitTimeActionInstance>;

  Handle WaitUpdateTimeToDo(float waitTime, Action action);
  Handle WaitUnScaleUpdateTimeToDo(float waitTime, Action action);
  Handle WaitFixedUpdateTimeToDo(float waitTime, Action action);
  Handle WaitUnScaleFixedUpdateTimeToDo(float waitTime, Action action);
  Handle WaitFrameToDo(int frame, Action action);
  // WaitUpdateTimeToDo on the caller's own entry, made on first use and reused after: a wait
  // still pending on it is cancelled (its callback never runs), so a part that reschedules
  // often allocates nothing. A re-armed entry still in an active list keeps its place there.
  const Handle& RewaitUpdateTimeToDo(Handle& entry, float waitTime, Action action);
  // An entry for RewaitUpdateTimeToDo made ahead (at a build) and waiting for nothing, so that
  // arming it later allocates nothing.
  static Handle IdleUpdateEntry();

  // Raised after the timer entries of their tick. A raise calls the subscribers present when
  // it began, in subscription order; one unsubscribed during a raise is not called after that.
  engine::Event<> UpdateEvent;
  engine::Event<> FixedUpdateEvent;
  engine::Event<> LateUpdateEvent;

  // Entries waiting or counting, of one kind (for tools and tests).
  size_t PendingCount(WaitType type) const;

 protected:
  void Init() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;
  void OnLateUpdate() override;

 private:
  using List = std::vector<Handle>;
  static constexpr size_t kListRoom = 64;

  Handle Schedule(Handle entry, List& queue, bool runNow);
  static void TakeIntake(List& queue, List& active);
  static void Advance(List& active, double delta);
  static void AdvanceFrames(List& active);
  static void RemoveComplete(List& active);

  List _updateActionInstances;
  List _unScaleUpdateActionInstances;
  List _frameActionInstance;
  List _fixedActionInstances;
  List _unScaleFixedActionInstances;

  // Intake queues, first in first out: drained whole at the start of each tick of their kind.
  List _queueUpdate;
  List _queueUnScaleUpdate;
  List _queueFrame;
  List _queueFixedUpdate;
  List _queueUnScaleFixUpdate;
};

}  // namespace Halden
