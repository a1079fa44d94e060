#pragma once
// A consumer's connection to the event centre.
//
//   class Hud : public engine::Component, public IHandleEvent {
//     std::unique_ptr<EventListener> listener_;
//     void OnAdded() override { listener_ = std::make_unique<EventListener>(this, true); }
//     std::vector<EventID> EventList() override { return {EventID::TriggerPerfect}; }
//     void HandleEvent(EventID id, const std::any& data) override { ... }
//   };
//
// One dispatch state per event of the handler's list, all enabled. DisableAll()/EnableAll()
// mute and unmute while keeping the registration and the slots; Dispose() unregisters and
// drops the handler for good. Destroying a listener disposes it, so a consumer that goes away
// never leaves a dangling slot behind. The handler must outlive the listener or dispose it.

#include <atomic>
#include <cstdint>
#include <vector>

#include "framework/events/event_interfaces.h"

namespace Halden {

class EventListener final : public IEventListener {
 public:
  // Reads handler->EventList() once. A repeated id throws ArgumentError. With `registerNow`
  // the listener registers with the centre at once (what every consumer does).
  EventListener(IHandleEvent* handler, bool registerNow);
  ~EventListener() override;
  EventListener(const EventListener&) = delete;
  EventListener& operator=(const EventListener&) = delete;

  uint32_t ListenerId() const override { return listenerId_; }
  bool IsRegister() const override { return isRegister_; }
  void SetIsRegister(bool value) override { isRegister_ = value; }
  IHandleEvent* Handler() const { return handler_; }

  // Registers with the centre unless registered already; a new registration takes fresh slots.
  void Register();
  void UnRegister();
  // Unregisters and drops the handler.
  void Dispose() override;

  // Passes the notice to the handler when the event is listed, enabled and a handler is set.
  void Dispatch(EventID eventId, const std::any& data) override;

  // An event that is not in the list is ignored.
  void EnableEventHandle(EventID eventId) override;
  void DisableEventHandle(EventID eventId) override;
  void EnableAll() override;
  void DisableAll() override;

  std::span<DispatchState> DispatchStateList() override { return states_; }
  // The state of one event, or nullptr when the event is not listed.
  DispatchState* FindState(EventID eventId);

 private:
  static std::atomic<uint32_t> nextListenerId_;

  uint32_t listenerId_;
  bool isRegister_ = false;
  IHandleEvent* handler_;
  // In the order of the handler's event list; fixed after construction (the centre's slots
  // and the span of DispatchStateList point into it). Lists are short: a linear search is the
  // fastest lookup and allocates nothing.
  std::vector<DispatchState> states_;
};

}  // namespace Halden
