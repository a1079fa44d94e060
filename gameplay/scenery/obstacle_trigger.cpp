/*
 * Filters trigger entries by tag and passes a hit on through the event center, so this component
 * holds no reference to the camera or the player.
 */
#include "gameplay/scenery/obstacle_trigger.h"

#include "data/rules/game_config.h"
#include "engine/core/scene_object.h"
#include "framework/events/event_center.h"

namespace Korvane {

void ObstacleTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.Owner().CompareTag(kPlayerTag)) return;
  auto* events = Halden::EventCenter::Instance();
  events->Notice(Halden::EventID::ShakeCamera, GameConfig::GetCameraShakeData(CameraShakeType::Heavy));
  events->Notice(Halden::EventID::HitPlayer);
}

}  // namespace Korvane
