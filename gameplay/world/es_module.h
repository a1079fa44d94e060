#pragma once
// The entry point of a level's world: makes the one world of a level on its own scene object
// with the entity collection, hands it out, forwards entity registration and tears everything
// down when that object goes away. ESModuleSupporter ties the teardown to the object's
// destruction, so unloading the game scene destroys the world without an explicit call.

#include <functional>
#include <type_traits>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include <cstdint>
#include <mutex>
#include <vector>
#include "gameplay/world/base_world.h"
#include "gameplay/world/entity.h"
#include "gameplay/world/world_texts.h"

namespace Korvane {

// Destroys the world when its object is destroyed (the world it carries, not a later one).
class ESModuleSupporter final : public engine::Component {
 protected:
  void OnDestroyed() override;
};

class ESModule {
 public:
  // The current world, its entity collection and their scene object; null when none.
  static BaseWorld* World() { return world_.Get(); }
  static Korvane::EntityCollection* EntityCollection() { return collection_.Get(); }
  static engine::SceneObject* ESModuleObject() { return object_.Get(); }

  // Raised once when the world is destroyed; each handler runs at most once (all are dropped
  // when the raise begins). Handlers may be added and removed from any thread.
  class WorldDestroyEvent {
   public:
    uint64_t Add(std::function<void()> handler);
    void Remove(uint64_t id);
    size_t Count() const;
    // Takes the handlers out, then calls them in the order they were added.
    void RaiseOnce();

   private:
    mutable std::mutex mutex_;
    std::vector<std::pair<uint64_t, std::function<void()>>> handlers_;
    uint64_t nextId_ = 0;
  };
  static WorldDestroyEvent& OnWorldDestroyEvent();

  // Makes the world object with its supporter, the world T and an entity collection, resets
  // the entity ids and initialises the world. A world still alive is destroyed first, so a
  // level never has two worlds reacting to the same events.
  template <typename T>
  static T* NewWord() {
    static_assert(std::is_base_of_v<BaseWorld, T>, "NewWord<T>: T must derive from BaseWorld");
    if (BaseWorld* old = World()) old->Dispose();
    DestroyWorld();
    engine::SceneObject* object = engine::CreateObject(std::string(WorldTexts::WorldObject));
    object_ = object;
    object->Add<ESModuleSupporter>();
    T* world = object->Add<T>();
    world_ = world;
    collection_ = object->Add<Korvane::EntityCollection>();
    Entity::Reset();
    world->Initialize();
    return world;
  }
  // The current world if it is a T, else null.
  template <typename T>
  static T* GetWorld() {
    return dynamic_cast<T*>(World());
  }

  static void AddEntity(IEntity* entity);
  static void RemoveEntity(IEntity* entity);
  // When the world object is alive: destroys it, raises OnWorldDestroyEvent, clears the
  // references. Otherwise nothing, so the explicit call and the supporter's never both raise.
  static void DestroyWorld();
  static void InvokeOnWorldDestroyEvent();
  static void CheckWorld() {}

 private:
  static inline engine::Ref<engine::SceneObject> object_;
  static inline engine::Ref<BaseWorld> world_;
  static inline engine::Ref<Korvane::EntityCollection> collection_;
};

}  // namespace Korvane
