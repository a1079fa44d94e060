/*
 * Tick subscriptions last from Initialize to Dispose; Enable and Disable only flip the flag that
 * Update and FixedUpdate test before calling their hooks.
 */
#include "framework/behaviour/base_behaviour.h"

#include "framework/timers/timer_manager.h"

namespace Halden {

void BaseBehaviour::Initialize() {
  if (!EventList().empty()) _eventListener = std::make_unique<EventListener>(this, true);
  if (HasUpdate())
    updateSubscription_ = TimerManager::Instance()->UpdateEvent.Subscribe([this] { Update(); });
  if (HasFixedUpdate())
    fixedUpdateSubscription_ =
        TimerManager::Instance()->FixedUpdateEvent.Subscribe([this] { FixedUpdate(); });
}

void BaseBehaviour::Enable(const std::any& data) {
  OnBeforeEnable(data);
  isRunning_ = true;
  OnAfterEnable(data);
}

void BaseBehaviour::Disable(const std::any& data) {
  if (!isRunning_) return;
  // IsRunning() is still true in this hook and already false in OnAfterDisable.
  OnBeforeDisable(data);
  isRunning_ = false;
  OnAfterDisable(data);
}

void BaseBehaviour::Update() {
  if (isRunning_) UpdateInRunning();
}

void BaseBehaviour::FixedUpdate() {
  if (isRunning_) FixedUpdateInRunning();
}

void BaseBehaviour::HandleEvent(EventID, const std::any&) {}

// Does not go through Disable, so the disable hooks stay silent and isRunning_ keeps its value;
// OnDispose runs last, when Listener() is null and IsDisposed() true.
void BaseBehaviour::Dispose() {
  if (_eventListener) {
    _eventListener->Dispose();
    _eventListener.reset();
  }
  updateSubscription_.Reset();
  fixedUpdateSubscription_.Reset();
  disposed_ = true;
  OnDispose();
}

}  // namespace Halden
