#include "gameplay/world/es_module.h"

namespace Korvane {

void ESModuleSupporter::OnDestroyed() {
  // Only for its own world: the object of a world replaced earlier may go after the new one
  // exists (destruction waits for the end of the frame).
  if (ESModule::ESModuleObject() == &Owner()) ESModule::DestroyWorld();
}

uint64_t ESModule::WorldDestroyEvent::Add(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  handlers_.emplace_back(++nextId_, std::move(handler));
  return nextId_;
}

void ESModule::WorldDestroyEvent::Remove(uint64_t id) {
  std::lock_guard lock(mutex_);
  std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

size_t ESModule::WorldDestroyEvent::Count() const {
  std::lock_guard lock(mutex_);
  return handlers_.size();
}

void ESModule::WorldDestroyEvent::RaiseOnce() {
  std::vector<std::pair<uint64_t, std::function<void()>>> taken;
  {
    std::lock_guard lock(mutex_);
    taken.swap(handlers_);
  }
  for (auto& [id, handler] : taken)
    if (handler) handler();
}

ESModule::WorldDestroyEvent& ESModule::OnWorldDestroyEvent() {
  static WorldDestroyEvent event;
  return event;
}

void ESModule::AddEntity(IEntity* entity) {
  if (Korvane::EntityCollection* c = collection_.Get()) c->AddEntity(entity);
}

void ESModule::RemoveEntity(IEntity* entity) {
  if (Korvane::EntityCollection* c = collection_.Get()) c->RemoveEntity(entity);
}

void ESModule::DestroyWorld() {
  engine::SceneObject* object = object_.Get();
  if (!object) return;
  // Cleared first: the destruction may come back here through the supporter.
  object_.Reset();
  if (!object->IsDestroying()) object->GetEngine().Destroy(object);
  InvokeOnWorldDestroyEvent();
  world_.Reset();
  collection_.Reset();
}

void ESModule::InvokeOnWorldDestroyEvent() {
  OnWorldDestroyEvent().RaiseOnce();
}

}  // namespace Korvane
