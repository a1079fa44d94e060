/*
 * Numbers entities and keeps them in a map by id. Construction takes an id and registers through
 * ESModule, which forwards to the current world's collection or does nothing when there is none.
 * Disposal unregisters by the same route, between its two hooks.
 */
#include "gameplay/world/entity.h"

#include <string>

#include "framework/singleton/errors.h"
#include "gameplay/world/es_module.h"

namespace Korvane {

Entity::Entity() {
  GetId();
  // Runs before the derived constructor's body, so registration may use EId, which Entity
  // implements, but not the still pure EntityType.
  ESModule::AddEntity(this);
}

int32_t Entity::GetId() {
  eid_ = EntityIdNum;
  EntityIdNum += 1;
  return eid_;
}

void Entity::Dispose() {
  BeforeDispose();
  ESModule::RemoveEntity(this);
  AfterDispose();
}

void EntityCollection::AddEntity(IEntity* entity) {
  if (!entity) return;
  if (!EntitiesDictionary.emplace(entity->EId(), entity).second)
    throw Halden::ArgumentError("an entity with id " + std::to_string(entity->EId()) +
                                " is registered already");
}

void EntityCollection::RemoveEntity(IEntity* entity) {
  if (!entity) return;
  auto it = EntitiesDictionary.find(entity->EId());
  // Only the registered entity leaves: another entity with the same id is not removed.
  if (it != EntitiesDictionary.end() && it->second == entity) EntitiesDictionary.erase(it);
}

std::vector<IEntity*> EntityCollection::GetEntities(Korvane::EntityType type) const {
  std::vector<IEntity*> out;
  for (const auto& [id, entity] : EntitiesDictionary)
    if (entity->EntityType() == type) out.push_back(entity);
  return out;
}

void EntityCollection::Dispose() {
  // An entity's Dispose can erase its own entry through ESModule::RemoveEntity, which would
  // invalidate an iterator over the map.
  std::vector<IEntity*> snapshot;
  snapshot.reserve(EntitiesDictionary.size());
  for (const auto& [id, entity] : EntitiesDictionary) snapshot.push_back(entity);
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) (*it)->Dispose();
  EntitiesDictionary.clear();
}

}  // namespace Korvane
