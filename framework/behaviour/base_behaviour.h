#pragma once
// Base of plain (non-scene) objects that take part in events and frame ticks.
//
// Build one with BaseBehaviour::Create<T>(args...): the initialisation needs the concrete
// class's EventList(), HasUpdate() and HasFixedUpdate(), which a base constructor cannot see.
// It builds the listener (when events are listed) and subscribes Update/FixedUpdate to the
// timer manager's frame and physics events (creating the manager if needed). From then on the
// behaviour hears its events whether running or not (the handler decides), and runs
// UpdateInRunning()/FixedUpdateInRunning() on every tick while running (after Enable()).
// Dispose() ends events and ticks; destroying the object does too.

#include <any>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/singleton/interfaces.h"

namespace Halden {

class BaseBehaviour : public IHandleEvent, public IDispose {
 public:
  template <typename T, typename... Args>
  static std::unique_ptr<T> Create(Args&&... args) {
    static_assert(std::is_base_of_v<BaseBehaviour, T>, "Create<T>: T must derive BaseBehaviour");
    auto behaviour = std::make_unique<T>(std::forward<Args>(args)...);
    static_cast<BaseBehaviour*>(behaviour.get())->Initialize();
    return behaviour;
  }

  ~BaseBehaviour() override = default;
  BaseBehaviour(const BaseBehaviour&) = delete;
  BaseBehaviour& operator=(const BaseBehaviour&) = delete;

  std::vector<EventID> EventList() override { return {}; }
  virtual bool HasFixedUpdate() = 0;
  virtual bool HasUpdate() = 0;

  // OnBeforeEnable, running, OnAfterEnable; runs again (hooks and all) when already running.
  virtual void Enable(const std::any& data = {});
  // Only when running: OnBeforeDisable, stopped, OnAfterDisable.
  virtual void Disable(const std::any& data = {});
  // The tick entry points: they run the *InRunning hooks while running.
  virtual void Update();
  virtual void FixedUpdate();
  void HandleEvent(EventID eventId, const std::any& data) override;
  void Dispose() override;

  bool IsRunning() const { return isRunning_; }
  bool IsDisposed() const { return disposed_; }

 protected:
  BaseBehaviour() = default;

  virtual void UpdateInRunning() {}
  virtual void FixedUpdateInRunning() {}
  virtual void OnBeforeEnable(const std::any& data) { (void)data; }
  virtual void OnAfterEnable(const std::any& data) { (void)data; }
  virtual void OnBeforeDisable(const std::any& data) { (void)data; }
  virtual void OnAfterDisable(const std::any& data) { (void)data; }
  virtual void OnDispose() {}

  EventListener* Listener() const { return _eventListener.get(); }

 private:
  void Initialize();

  std::unique_ptr<EventListener> _eventListener;
  engine::Subscription updateSubscription_;
  engine::Subscription fixedUpdateSubscription_;
  bool isRunning_ = false;
  bool disposed_ = false;
};

}  // namespace Halden
