#pragma once
// The rider's small action objects: a turn on a lean, a jump clip chosen by the platform's
// length, the dead animation. They hear nothing themselves (none lists events); the rider's
// event receiver and the death system call Execute.
//
//   EventAction      registers a listener only when its EventList is not empty
//   RoleAction       adds the rider
//   RoleTurnAction   Execute(float delta): the turn animation of a lean
//   RoleJumpAction   Execute(OnTriggerPlatformMsg): a jump clip whose length range holds the
//                    platform's, picked at random, each row tried at most once
//   RoleDeadAction   Execute(nothing): the dead animation

#include <any>
#include <memory>
#include <vector>

#include "data/tables/table_rows.h"
#include "engine/core/object.h"
#include "framework/events/event_interfaces.h"
#include "framework/singleton/interfaces.h"
#include "gameplay/actors/actor_interfaces.h"

namespace Halden {
class EventListener;
}

namespace Korvane {

using Halden::Excel2Json::Export::TableJumpAnimation;
class Role;

class EventAction : public Halden::IHandleEvent, public Halden::IDispose {
 public:
  EventAction() = default;
  ~EventAction() override;
  EventAction(const EventAction&) = delete;
  EventAction& operator=(const EventAction&) = delete;

  std::unique_ptr<Halden::EventListener> Listener;

  std::vector<Halden::EventID> EventList() override { return {}; }
  void HandleEvent(Halden::EventID, const std::any&) override {}
  // Disposes the listener if there is one, forgets it, then OnDispose.
  void Dispose() override;
  virtual void Execute(const std::any& /*payload*/) {}

 protected:
  // Makes the listener when EventList is not empty (call from the most derived constructor:
  // EventList is virtual).
  void Listen();
  virtual void OnDispose() {}
};

class RoleAction : public EventAction {
 public:
  explicit RoleAction(Korvane::Role* role) : Role(role) {}
  engine::Ref<Korvane::Role> Role;

 protected:
  void OnDispose() override { Role = nullptr; }
};

class RoleTurnAction : public RoleAction {
 public:
  // A lean of at most this much plays nothing.
  static constexpr float DEAD_ZONE = 0.01f;
  explicit RoleTurnAction(Korvane::Role* role) : RoleAction(role) { Listen(); }
  void Execute(const std::any& payload) override;
};

class RoleJumpAction : public RoleAction, public IReload {
 public:
  // Loads the rows and adds the jump-show events to the rider's clips; engine::EngineError when
  // a row names a clip the rider lacks.
  explicit RoleJumpAction(Korvane::Role* role);
  // Every row of the jump-animation table, in table order at first; the picks reorder it.
  std::vector<const TableJumpAnimation*> JumpAnimations;

  void Execute(const std::any& payload) override;
  // Loads the rows and the jump-show events again (after the rider's events were removed).
  void Reload() override { LoadJumpShows(); }
  // The row Execute picked last, or none (for traces and tests).
  const TableJumpAnimation* LastPick() const { return lastPick_; }

 private:
  void LoadJumpShows();
  const TableJumpAnimation* lastPick_ = nullptr;
};

class RoleDeadAction : public RoleAction {
 public:
  explicit RoleDeadAction(Korvane::Role* role) : RoleAction(role) { Listen(); }
  void Execute(const std::any& payload) override;
};

}  // namespace Korvane
