#pragma once
// Base of plain objects that only take part in events (boss and pet abilities).
//
// Build one with BaseAbility::Create<T>(args...), which runs the virtual Init() once the
// concrete object exists: the base Init() builds and registers the listener when EventList()
// is not empty. Overrides call the base Init(). Dispose() (or destruction) ends the events.

#include <any>
#include <memory>
#include <utility>
#include <vector>

#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/singleton/interfaces.h"

namespace Halden {

class BaseAbility : public IHandleEvent, public IDispose {
 public:
  template <typename T, typename... Args>
  static std::unique_ptr<T> Create(Args&&... args) {
    static_assert(std::is_base_of_v<BaseAbility, T>, "Create<T>: T must derive BaseAbility");
    auto ability = std::make_unique<T>(std::forward<Args>(args)...);
    static_cast<BaseAbility*>(ability.get())->Init();
    return ability;
  }

  ~BaseAbility() override = default;
  BaseAbility(const BaseAbility&) = delete;
  BaseAbility& operator=(const BaseAbility&) = delete;

  void HandleEvent(EventID eventId, const std::any& data) override {
    (void)eventId;
    (void)data;
  }
  std::vector<EventID> EventList() override { return {}; }
  void Dispose() override {
    if (Listener) {
      Listener->Dispose();
      Listener.reset();
    }
    OnDispose();
  }

  std::unique_ptr<EventListener> Listener;

 protected:
  BaseAbility() = default;
  virtual void Init() {
    if (!EventList().empty()) Listener = std::make_unique<EventListener>(this, true);
  }
  virtual void OnDispose() {}
};

}  // namespace Halden
