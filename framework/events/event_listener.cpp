/*
 * Connects one handler to the event centre. Construction turns the handler's event list into
 * dispatch states, registration hands the listener to the centre, and Dispatch then filters each
 * notice through those states before calling the handler. The registered flag keeps registering
 * and unregistering from being repeated.
 */
#include "framework/events/event_listener.h"

#include <sstream>

#include "framework/events/event_center.h"
#include "framework/singleton/errors.h"
#include "framework/singleton/texts.h"

namespace Halden {

// Shared by all listeners; the atomic increment gives each a distinct number, starting at 0, until
// the 32-bit counter wraps.
std::atomic<uint32_t> EventListener::nextListenerId_{0};

EventListener::EventListener(IHandleEvent* handler, bool registerNow)
    : listenerId_(nextListenerId_.fetch_add(1, std::memory_order_relaxed)), handler_(handler) {
  if (!handler_) throw ArgumentError(Texts::EVENT_LISTENER_NO_HANDLER);
  const std::vector<EventID> events = handler_->EventList();
  states_.reserve(events.size());
  for (EventID id : events) {
    // Dispatch stops at the first matching state, so a second entry for the same event would never
    // be reached.
    if (FindState(id)) {
      std::ostringstream message;
      message << Texts::EVENT_LIST_DUPLICATE << id;
      throw ArgumentError(message.str());
    }
    states_.emplace_back(id);
  }
  // Comes last, when the states are complete; a listener rejected above has not been registered.
  if (registerNow) Register();
}

EventListener::~EventListener() {
  // Unregister without recreating a centre that a test or tool has reset in the meantime.
  if (isRegister_ && EventCenter::HasInstance()) EventCenter::Instance()->UnRegisterListener(this);
  isRegister_ = false;
  handler_ = nullptr;
}

void EventListener::Register() {
  if (isRegister_) return;
  // The flag follows the centre's answer, so a refused registration can be tried again.
  if (EventCenter::Instance()->RegisterListener(this)) isRegister_ = true;
}

void EventListener::UnRegister() {
  if (!isRegister_) return;
  if (EventCenter::Instance()->UnRegisterListener(this)) isRegister_ = false;
}

void EventListener::Dispose() {
  UnRegister();
  // From here on Dispatch returns early, even if a notice still arrives.
  handler_ = nullptr;
}

void EventListener::Dispatch(EventID eventId, const std::any& data) {
  IHandleEvent* handler = handler_;
  if (!handler) return;
  for (const DispatchState& state : states_) {
    if (state.EventId != eventId) continue;
    // Nothing of this listener is touched after the call: the handler may destroy it.
    if (state.IsEnable) handler->HandleEvent(eventId, data);
    // Identifiers are unique in the list, so a muted match also ends the search.
    return;
  }
}

DispatchState* EventListener::FindState(EventID eventId) {
  for (DispatchState& state : states_)
    if (state.EventId == eventId) return &state;
  return nullptr;
}

void EventListener::EnableEventHandle(EventID eventId) {
  if (DispatchState* state = FindState(eventId)) state->Enable();
}

void EventListener::DisableEventHandle(EventID eventId) {
  if (DispatchState* state = FindState(eventId)) state->Disable();
}

void EventListener::EnableAll() {
  for (DispatchState& state : states_) state.Enable();
}

void EventListener::DisableAll() {
  for (DispatchState& state : states_) state.Disable();
}

}  // namespace Halden
