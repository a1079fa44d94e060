#pragma once
// The pool contract shared by plain pools, scene-object pools and pool groups.
//
// A pooled object passes through (hooks in call order):
//   creation (get or preload)  OnCreate(id), OnPoolObjectInit       -> handed out
//   recycle                    OnBeforeRecycle, pushed, OnAfterRecycle -> free
//   get from the free stack    popped, IsUsing, OnPoolObjectReset   -> handed out
//   release (free objects)     recycle function dropped, OnDispose  -> gone
//   unlink (objects in use)    recycle function dropped, no hook    -> nobody's
// Ids count 0, 1, 2, ... per pool in creation order and are never reused; free objects come
// back last in, first out.

#include <cstdint>
#include <functional>

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace Halden {

class IPoolObject {
 public:
  using RecycleCallback = std::function<void()>;

  virtual ~IPoolObject() = default;
  virtual uint32_t InstanceId() const = 0;
  // Returns this object to the pool that created it; empty when no pool owns it.
  virtual const RecycleCallback& RecycleFunction() const = 0;
  virtual void SetRecycleFunction(RecycleCallback function) = 0;
  virtual bool IsUsing() const = 0;
  virtual void SetIsUsing(bool value) = 0;
  virtual void OnCreate(uint32_t instanceId) = 0;
  virtual void OnPoolObjectInit() = 0;
  virtual void OnPoolObjectReset() = 0;
  virtual void OnBeforeRecycle() = 0;
  virtual void OnAfterRecycle() = 0;
  virtual void OnDispose() = 0;
  // The object's own way back to its pool: runs the recycle function when one is set.
  virtual void RecycleToPool() = 0;
};

class IPool {
 public:
  virtual ~IPool() = default;
  // A handed-out object (reused last-in-first-out, else newly created). The pool keeps
  // owning it; the pointer stays valid while the pool owns the object.
  virtual IPoolObject* GetObjectFromPool() = 0;
  // Recycles every object in use through its own RecycleToPool().
  virtual void RecycleUsingObjects() = 0;
  // Releases every free object for good; objects in use are untouched.
  virtual void ReleaseFreeObjects() = 0;
  // Optionally recycles the objects in use, releases the free ones and lets the rest go.
  // The pool stays usable and its ids go on counting.
  virtual void Dispose(bool recycleUsingObject) = 0;
  // Makes sure at least `num` objects are free, creating only the missing ones.
  virtual void PreLoad(int num) = 0;
  // Lets every object in use go: it stays alive and in use, belongs to nobody, hears no hook.
  virtual void RemoveUnlinkUsingObjects() = 0;
};

// A pooled object that is a component of a scene object.
class IMonoPoolObject : public IPoolObject {
 public:
  virtual engine::SceneObject* OwnerGameObject() const = 0;
  virtual engine::Transform* OwnerTransform() const = 0;
  // Created by a preload, before the batch is recycled.
  virtual void OnPreload() = 0;
  // Right before OnDispose() when the pool releases the object.
  virtual void BeforeDispose() = 0;
};

}  // namespace Halden
