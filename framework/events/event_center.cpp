#include "framework/events/event_center.h"

#include <atomic>
#include <mutex>

namespace Halden {
namespace {

std::recursive_mutex& CenterLock() {
  static std::recursive_mutex lock;
  return lock;
}

// Published once the centre is fully built. The centre is never destroyed at exit: listeners
// held by other static objects may still unregister from it while the process winds down.
std::atomic<EventCenter*>& Published() {
  static std::atomic<EventCenter*> instance{nullptr};
  return instance;
}

// The centre while its constructor binds the commands: visible to that thread only.
EventCenter*& UnderConstruction() {
  static EventCenter* building = nullptr;
  return building;
}

std::vector<EventBinder::Binding>& Bindings() {
  static std::vector<EventBinder::Binding> bindings;
  return bindings;
}

}  // namespace

EventCenter::EventCenter() {
  UnderConstruction() = this;
  struct Clear {
    ~Clear() { UnderConstruction() = nullptr; }
  } clear;
  EventBinder::BindGlobalCommand();
}

EventCenter* EventCenter::Instance() {
  if (EventCenter* existing = Published().load(std::memory_order_acquire)) return existing;
  std::lock_guard lock(CenterLock());
  if (EventCenter* existing = Published().load(std::memory_order_relaxed)) return existing;
  if (EventCenter* building = UnderConstruction()) return building;
  auto* centre = new EventCenter();
  Published().store(centre, std::memory_order_release);
  return centre;
}

bool EventCenter::HasInstance() { return Published().load(std::memory_order_acquire) != nullptr; }

void EventCenter::Reset() {
  std::lock_guard lock(CenterLock());
  delete Published().exchange(nullptr, std::memory_order_acq_rel);
}

EventCenter::CommandTable& EventCenter::GlobalCommand() {
  static CommandTable table;
  return table;
}

void EventCenter::Notice(EventID eventId, const std::any& data) {
  const CommandTable& commands = GlobalCommand();
  if (auto found = commands.find(eventId); found != commands.end()) {
    const auto& list = found->second;
    for (size_t i = 0; i < list.size(); ++i)
      if (ICommand* command = list[i].get()) command->Execute(data);
  }
  auto found = dispatches_.find(eventId);
  if (found == dispatches_.end()) return;
  // The list may grow while handlers run (registrations append); the map keeps the vector
  // itself in place, so index it afresh at every step.
  const std::vector<IEventDispatch*>& slots = found->second;
  for (size_t i = 0; i < slots.size(); ++i)
    if (IEventDispatch* dispatch = slots[i]) dispatch->Dispatch(eventId, data);
}

bool EventCenter::RegisterListener(IEventListener* listener) {
  if (!listener) return false;
  if (!listeners_.emplace(listener->ListenerId(), listener).second) return false;
  for (DispatchState& state : listener->DispatchStateList()) AddDispatch(state, listener);
  return true;
}

bool EventCenter::UnRegisterListener(IEventListener* listener) {
  if (!listener) return false;
  auto found = listeners_.find(listener->ListenerId());
  if (found == listeners_.end()) return false;
  listeners_.erase(found);
  for (DispatchState& state : listener->DispatchStateList()) RemoveDispatch(state);
  return true;
}

void EventCenter::AddDispatch(DispatchState& state, IEventDispatch* dispatch) {
  std::vector<IEventDispatch*>& slots = dispatches_[state.EventId];
  std::vector<int>& free = indexPool_[state.EventId];
  int index;
  if (free.empty()) {
    slots.push_back(dispatch);
    index = static_cast<int>(slots.size()) - 1;
  } else {
    index = free.back();
    free.pop_back();
    slots[static_cast<size_t>(index)] = dispatch;
  }
  state.BindSuccess(index);
}

void EventCenter::RemoveDispatch(DispatchState& state) {
  auto found = dispatches_.find(state.EventId);
  if (found == dispatches_.end()) return;
  std::vector<IEventDispatch*>& slots = found->second;
  const int index = state.OccupyIndex;
  if (index < 0 || static_cast<size_t>(index) >= slots.size() || !slots[index]) return;
  slots[static_cast<size_t>(index)] = nullptr;
  indexPool_[state.EventId].push_back(index);
}

void EventBinder::BindGlobalCommand() {
  std::lock_guard lock(CenterLock());
  // Index walk: a binding step may add further steps.
  auto& bindings = Bindings();
  for (size_t i = 0; i < bindings.size(); ++i) {
    Binding step = bindings[i];
    if (step) step();
  }
}

void EventBinder::AddBinding(Binding binding) {
  if (!binding) return;
  std::lock_guard lock(CenterLock());
  Bindings().push_back(binding);
  // While the centre is being built, its own walk over the steps picks this one up.
  if (EventCenter::HasInstance()) binding();
}

}  // namespace Halden
