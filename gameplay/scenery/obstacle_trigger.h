#pragma once
// An obstacle of a loop-scene map: when the player's trigger volume (tagged "Player") enters
// it, the camera shakes hard and the player is hit (ShakeCamera with the heavy shake, then
// HitPlayer). The explosion sound comes with the sounds' own code.

#include "engine/core/component.h"
#include "engine/physics/physics.h"

namespace Korvane {

class ObstacleTrigger final : public engine::Component, public engine::TriggerHandler {
 public:
  static constexpr const char* kPlayerTag = "Player";
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Korvane
