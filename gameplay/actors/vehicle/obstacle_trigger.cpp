/*
 * Turns a contact with the player's trigger object into a camera shake, a sound and a HitPlayer
 * notice, in that order, provided the carrier above that object is moving.
 */
#include "gameplay/actors/vehicle/obstacle_trigger.h"

#include <any>

#include "data/rules/game_config.h"
#include "engine/core/scene_object.h"
#include "framework/events/event_center.h"
#include "gameplay/actors/actor_texts.h"
#include "gameplay/effects/sounds.h"
#include "gameplay/actors/vehicle/character.h"

namespace Korvane {

void ObstacleTrigger::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& hit = other.Owner();
  if (!hit.CompareTag(ActorTexts::PLAYER_TRIGGER_TAG)) return;
  // Looks one level up only: the trigger object must be a direct child of the Character's object,
  // or the contact is ignored.
  engine::Transform* parent = hit.GetTransform().Parent();
  Character* carrier = parent ? parent->Owner().Get<Character>() : nullptr;
  if (!carrier || !carrier->IsMoving) return;
  auto* center = Halden::EventCenter::Instance();
  center->Notice(Halden::EventID::ShakeCamera,
                 std::any(GameConfig::GetCameraShakeData(CameraShakeType::Heavy)));
  Sounds::Instance()->Play(ActorTexts::EXPLODE_SOUND, 0.f);
  center->Notice(Halden::EventID::HitPlayer);
}

}  // namespace Korvane
