#pragma once
// The level world: a component on a dedicated scene object that owns the level's world
// systems. A system is a plain object that subscribes to a fixed set of events of the event
// centre when it is made and reacts to them; the world gives every system a per-frame hook and
// disposes all of them when its scene object is destroyed.
//
// Making a system (BaseWorld::BuildSystem): the concrete system is constructed first (its own
// fields), then the base set-up runs through the concrete type: a system that lists at least
// one event gets an EventListener registered for exactly those events, then its OnCreate runs.
// A system that lists no events gets no listener and is only reachable through OnUpdate.

#include <any>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/singleton/interfaces.h"

namespace Korvane {

using Halden::EventID;

class BaseSystem : public Halden::IHandleEvent, public Halden::IDispose {
 public:
  BaseSystem() = default;
  BaseSystem(const BaseSystem&) = delete;
  BaseSystem& operator=(const BaseSystem&) = delete;
  ~BaseSystem() override;

  // Virtual operations, in slot order.
  std::vector<EventID> EventList() override { return {}; }
  virtual void OnDispose() {}
  void HandleEvent(EventID, const std::any&) override {}
  virtual void OnUpdate() {}
  virtual void OnCreate() {}

  // Unregisters from the event centre (when it has a listener), then OnDispose. A second call
  // only runs OnDispose again.
  void Dispose() override;

  // The listener, or null when the system lists no events or is disposed.
  Halden::EventListener* Listener() const { return _eventListener.get(); }

  // Constructs a T and runs the base set-up on it. Every system is made through here.
  template <typename T, typename... Args>
  static std::unique_ptr<T> Make(Args&&... args) {
    static_assert(std::is_base_of_v<BaseSystem, T>, "Make<T>: T must derive from BaseSystem");
    auto system = std::make_unique<T>(std::forward<Args>(args)...);
    static_cast<BaseSystem*>(system.get())->SetUp();
    return system;
  }

 protected:
  std::unique_ptr<Halden::EventListener> _eventListener;

 private:
  void SetUp();
};

class BaseWorld : public engine::Component {
 public:
  BaseWorld() = default;
  BaseWorld(const BaseWorld&) = delete;
  ~BaseWorld() override;

  // In registration order.
  std::vector<std::unique_ptr<BaseSystem>> Systems;

  // Virtual operations, in slot order.
  // Disposes every system in list order, then clears the list.
  virtual void Dispose();
  virtual void Initialize() {}

  template <typename T, typename... Args>
  T* BuildSystem(Args&&... args) {
    std::unique_ptr<T> system = BaseSystem::Make<T>(std::forward<Args>(args)...);
    T* raw = system.get();
    Systems.push_back(std::move(system));
    return raw;
  }

 protected:
  // Every frame: each system's OnUpdate, re-reading the count before each step.
  void OnUpdate() override;
  void OnDestroyed() override { Dispose(); }
};

// The world of a level: registers the 23 level systems in their fixed order.
class GameWorld final : public BaseWorld {
 public:
  void Initialize() override;
  // How many systems Initialize registers.
  static constexpr size_t kSystemCount = 23;
};

}  // namespace Korvane
