#pragma once
// The entity registry of the level world: plain objects with an id unique within a world and a
// kind, registered with the world's EntityCollection on construction and removed on disposal.
// No entity kind exists in a level yet; the registry is the facility on which level objects
// (plates, chunks, buildings) can be registered and queried by kind.
//
// Entities are owned by whoever made them; the collection only refers to them, and disposing
// the collection disposes every entity still registered.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/component.h"
#include "framework/singleton/interfaces.h"

namespace Korvane {

enum class EntityType : int32_t { Plate = 0, Chunk = 1, Building = 2 };

class IEntity : public Halden::IDispose {
 public:
  virtual Korvane::EntityType EntityType() const = 0;
  virtual int32_t EId() const = 0;
};

class Entity : public IEntity {
 public:
  // Takes the next id and registers with the world (ESModule::AddEntity).
  Entity();
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  ~Entity() override = default;

  // The next id to hand out (per world: reset when a world is created).
  static inline int32_t EntityIdNum = 0;
  static void Reset() { EntityIdNum = 0; }
  // EId = EntityIdNum, then EntityIdNum + 1; returns the new EId.
  int32_t GetId();

  Korvane::EntityType EntityType() const override = 0;
  int32_t EId() const override { return eid_; }
  void SetEId(int32_t id) { eid_ = id; }
  // BeforeDispose, then ESModule::RemoveEntity, then AfterDispose.
  void Dispose() override;
  virtual void AfterDispose() {}
  virtual void BeforeDispose() {}

 private:
  int32_t eid_ = 0;
};

class EntityCollection final : public engine::Component,
                               public Halden::IBuildBind<>,
                               public Halden::IDispose {
 public:
  EntityCollection() = default;
  EntityCollection(const EntityCollection&) = delete;

  // By id, in id order (the order of registration within a world).
  std::map<int32_t, IEntity*> EntitiesDictionary;

  void OnBuildBindSuccess() override {}
  // Halden::ArgumentError when the id is registered already.
  void AddEntity(IEntity* entity);
  // Absent ids are ignored.
  void RemoveEntity(IEntity* entity);
  // A new list of the entities of that kind, in registration order (never null).
  std::vector<IEntity*> GetEntities(Korvane::EntityType type) const;
  // The same converted to T; an entry that is not a T is added as null.
  template <typename T>
  std::vector<T*> GetEntities(Korvane::EntityType type) const {
    std::vector<T*> out;
    for (IEntity* e : GetEntities(type)) out.push_back(dynamic_cast<T*>(e));
    return out;
  }
  // Disposes a snapshot of the entities from the last to the first, then clears the map.
  void Dispose() override;

 protected:
  void OnDestroyed() override { Dispose(); }
};

}  // namespace Korvane
