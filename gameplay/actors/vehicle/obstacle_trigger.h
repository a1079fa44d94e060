#pragma once
// On an obstacle of a loop-scene map: the contact of the player's trigger object with it is a
// hit on the player, but only while the carrier rides (not before the start, after a death or
// after the finish).

#include "engine/core/component.h"
#include "engine/physics/physics.h"

namespace Korvane {

class ObstacleTrigger : public engine::Component, public engine::TriggerHandler {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Korvane
