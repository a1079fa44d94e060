#pragma once
// The pool of scene objects and the component base of pooled scene objects.
//
//   MonoPool* pool = MonoPool::BuildPool<ToneObject>(toneTemplate, false, "TonePool");
//   pool->PreLoad(20);
//   auto* tone = pool->GetObjectFromPool<ToneObject>();
//   tone->OwnerTransform()->SetParent(road, false);
//   ...
//   tone->RecycleToPool();
//
// The pool is a component on a scene object of its own (at the scene root; kept across scene
// loads with dontDestroy). Free objects are parked as inactive children of it; an object taken
// from the free stack is detached to the scene root (keeping its world pose) and activated; a
// new one is returned as the create function left it. Releasing an object destroys its scene
// object. A pooled object destroyed by someone else (with its scene, say) counts as gone: the
// pool skips it. When the pool itself is destroyed, the objects still in use lose their way
// back and stay in the scene, unowned.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "framework/pools/pool_interfaces.h"

namespace Halden {

class MonoPoolObject : public engine::Component, public IMonoPoolObject {
 public:
  MonoPoolObject() = default;
  // A copy (from a template) carries the derived data but none of the pool state.
  MonoPoolObject(const MonoPoolObject& other) : engine::Component(other) {}

  engine::SceneObject* OwnerGameObject() const final { return &Owner(); }
  engine::Transform* OwnerTransform() const final { return &GetTransform(); }

  uint32_t InstanceId() const final { return instanceId_; }
  void SetInstanceId(uint32_t id) { instanceId_ = id; }
  const RecycleCallback& RecycleFunction() const final { return recycleFunction_; }
  void SetRecycleFunction(RecycleCallback function) final { recycleFunction_ = std::move(function); }
  bool IsUsing() const final { return isUsing_; }
  void SetIsUsing(bool value) final { isUsing_ = value; }

  void OnCreate(uint32_t instanceId) final {
    isUsing_ = false;
    recycleFunction_ = nullptr;
    instanceId_ = instanceId;
  }
  void RecycleToPool() final {
    if (recycleFunction_) recycleFunction_();
  }

  // Defaults; an override that wants the (de)activation kept calls the base.
  void BeforeDispose() override {}
  void OnAfterRecycle() override {}
  void OnPoolObjectReset() override;  // activates the object
  void OnDispose() override;          // drops the recycle function, destroys the object
  void OnPreload() override;          // deactivates the object
  void OnPoolObjectInit() override {}
  void OnBeforeRecycle() override;    // deactivates the object

 private:
  uint32_t instanceId_ = 0;
  RecycleCallback recycleFunction_;
  bool isUsing_ = false;
};

class MonoPool final : public engine::Component, public IPool {
  struct Key {
    explicit Key() = default;
  };

 public:
  using CreateFunction = std::function<IMonoPoolObject*()>;

  // A new scene object `poolName` at the scene root carrying the pool; kept across scene
  // loads when `dontDestroy`. The create function must return a component implementing
  // IMonoPoolObject.
  static MonoPool* BuildPool(CreateFunction createFunction, bool dontDestroy,
                             std::string poolName);
  // Objects are clones of `res` (no parent) with a new plain MonoPoolObject added.
  static MonoPool* BuildPool(engine::SceneObject* res, bool dontDestroy, std::string poolName);
  // Objects are clones of `res` with a new T added; T is a component implementing
  // IMonoPoolObject.
  template <typename T>
  static MonoPool* BuildPool(engine::SceneObject* res, bool dontDestroy, std::string poolName) {
    static_assert(std::is_base_of_v<engine::Component, T> && std::is_base_of_v<IMonoPoolObject, T>,
                  "BuildPool<T>: T must be a component implementing IMonoPoolObject");
    return BuildPool(TemplateFunction(res, [](engine::SceneObject* copy) -> IMonoPoolObject* {
                       return copy->Add<T>();
                     }),
                     dontDestroy, std::move(poolName));
  }

  explicit MonoPool(Key) {}
  MonoPool(const MonoPool&) = delete;
  MonoPool& operator=(const MonoPool&) = delete;

  IPoolObject* GetObjectFromPool() override;
  template <typename T>
  T* GetObjectFromPool() {
    return dynamic_cast<T*>(GetObjectFromPool());
  }
  void RecycleUsingObjects() override;
  void ReleaseFreeObjects() override;
  // As for plain pools, then the pool's own scene object is destroyed (at the end of the frame).
  void Dispose(bool recycleUsingObject) override;
  void PreLoad(int num) override;
  void RemoveUnlinkUsingObjects() override;

  size_t Count() const;      // live objects the pool owns, in use or free
  size_t FreeCount() const;  // live free objects
  // The live object with this instance id, or nullptr.
  IMonoPoolObject* Find(uint32_t instanceId) const;

 protected:
  void OnDestroyed() override;

 private:
  struct Entry {
    IMonoPoolObject* object = nullptr;
    engine::Ref<engine::Object> live;
    IMonoPoolObject* Get() const { return live ? object : nullptr; }
  };

  static CreateFunction TemplateFunction(engine::SceneObject* res,
                                         IMonoPoolObject* (*addComponent)(engine::SceneObject*));
  IMonoPoolObject* CreateInstance();
  uint32_t CreateInstanceId() { return itemInstanceId_++; }
  bool HasFreeObject() const { return !freeObjectStack_.empty(); }
  void RecycleToPool(IMonoPoolObject* object);
  std::vector<IMonoPoolObject*> UsingObjects() const;

  uint32_t itemInstanceId_ = 0;  // never reset
  CreateFunction createFunction_;
  std::map<uint32_t, Entry> allObjects_;
  std::vector<Entry> freeObjectStack_;
};

}  // namespace Halden
