#pragma once
// The contracts of the event system: consumers, dispatchers, listeners and global commands.

#include <any>
#include <cstdint>
#include <span>
#include <vector>

#include "framework/events/event_id.h"

namespace Halden {

// Implemented by every consumer of notices.
class IHandleEvent {
 public:
  virtual ~IHandleEvent() = default;
  // The events this consumer wants; read once, when its listener is built.
  virtual std::vector<EventID> EventList() = 0;
  // One notice. `data` is the raiser's box (empty for "none").
  virtual void HandleEvent(EventID eventId, const std::any& data) = 0;
};

class IEventDispatch {
 public:
  virtual ~IEventDispatch() = default;
  virtual void Dispatch(EventID eventId, const std::any& data) = 0;
};

// A listener's stake in one event: its slot in the centre's list and its mute switch.
class DispatchState {
 public:
  explicit DispatchState(EventID eventId) : EventId(eventId) {}

  void Enable() { IsEnable = true; }
  void Disable() { IsEnable = false; }
  void BindSuccess(int index) { OccupyIndex = index; }

  EventID EventId;
  // The slot last given in the event's dispatch list; -1 until first registered.
  int OccupyIndex = -1;
  // A disabled state keeps its slot but passes nothing on.
  bool IsEnable = true;
};

class IEventListener : public IEventDispatch {
 public:
  virtual uint32_t ListenerId() const = 0;
  virtual bool IsRegister() const = 0;
  virtual void SetIsRegister(bool value) = 0;
  // The listener's states in the order of its handler's event list. The span stays valid for
  // the listener's life: the states never change after construction.
  virtual std::span<DispatchState> DispatchStateList() = 0;
  virtual void EnableEventHandle(EventID eventId) = 0;
  virtual void DisableEventHandle(EventID eventId) = 0;
  virtual void EnableAll() = 0;
  virtual void DisableAll() = 0;
  virtual void Dispose() = 0;
};

// A stateless action bound to one event for the life of the process; runs before the
// event's listeners.
class ICommand {
 public:
  virtual ~ICommand() = default;
  virtual void Execute(const std::any& data) = 0;
};

}  // namespace Halden
