#pragma once
// The break-apart of obstacles: a pool of the level's debris template, and on every
// TriggerObstacleBroken a debris object played at the break with two particle effects (5 and
// 6) on it. Built once per level from the level's core resources; five debris objects are made
// while loading so the first breaks allocate nothing.

#include <memory>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/pools/mono_pool.h"
#include "framework/singleton/singletons.h"
#include "gameplay/effects/effect_messages.h"
#include "gameplay/scenery/broken_object.h"

namespace Korvane {

class LevelCoreSources;

class BrokenManager final : public Halden::MonoSingleton<BrokenManager>, public Halden::IHandleEvent {
 public:
  static constexpr int kPreload = 5;
  static constexpr int32_t kFxIdA = 5;
  static constexpr int32_t kFxIdB = 6;

  engine::Ref<Halden::MonoPool> BrokenObstaclePool;

  // Builds the debris pool from the core resources' BrokenObstacle (none: breaks show no debris,
  // logged) and listens for breaks.
  void Initialize(const LevelCoreSources& sources);
  bool IsInitialized() const { return initialized_; }
  // A debris object out of the pool; null without a pool or for an object of another kind.
  BrokenObject* TakeBroken();

  // Raised with each debris object played at a break.
  static engine::Event<const BrokenObject&>& Broken();

  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::TriggerObstacleBroken}; }
  void HandleEvent(Halden::EventID id, const std::any& data) override;

 protected:
  void OnDestroyed() override;

 private:
  void OnBroken(const BrokenPoint& point);
  std::unique_ptr<Halden::EventListener> listener_;
  bool initialized_ = false;
};

}  // namespace Korvane
