#pragma once
// The rider's hit points during a level: set from the level request's HP, one point lost per
// DamagePlayer, OnPlayerHpChanged on every change and Dead when the last point goes. The points
// never fall below 0: a hit that arrives at 0 (a missile still in flight after the crash)
// changes nothing and notices no second Dead, so a revival always gives back one heart. The
// HUD shows it; it lives on the carrier's object.

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"

namespace Korvane {

class PlayerBoard final : public engine::Component, public Halden::IHandleEvent {
 public:
  PlayerBoard() = default;
  PlayerBoard(const PlayerBoard&) = delete;

  int32_t Hp = 0;
  int32_t MaxHp = 0;

  // HP and MaxHp from GameManager::LevelHp; listens for DamagePlayer from now on.
  void Setup();

  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::DamagePlayer}; }
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;
  // Sets the hit points, 0 at least (a revival gives one more); OnPlayerHpChanged when they
  // change.
  void SetHp(int32_t hp);

 protected:
  void OnDestroyed() override { listener_.reset(); }

 private:
  std::unique_ptr<Halden::EventListener> listener_;
};

}  // namespace Korvane
