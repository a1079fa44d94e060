#pragma once
// The pool of plain objects and the base class of plain pooled objects.
//
//   class Bullet : public PoolObject { void OnPoolObjectReset() override { hits = 0; } ... };
//   Pool pool([] { return std::make_shared<Bullet>(); });
//   auto* b = static_cast<Bullet*>(pool.GetObjectFromPool());
//   ...
//   b->RecycleToPool();
//
// The pool owns the objects it created. Released objects are destroyed once nobody else holds
// them; objects let go while in use (Dispose(false), RemoveUnlinkUsingObjects) stay alive, as
// users still hold them, until the pool itself is destroyed. Recycling an object that is free
// already is ignored (with a warning): it would otherwise be handed out twice.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "framework/pools/pool_interfaces.h"

namespace Halden {

class PoolObject : public IPoolObject {
 public:
  uint32_t InstanceId() const final { return instanceId_; }
  const RecycleCallback& RecycleFunction() const final { return recycleFunction_; }
  void SetRecycleFunction(RecycleCallback function) final { recycleFunction_ = std::move(function); }
  bool IsUsing() const final { return isUsing_; }
  void SetIsUsing(bool value) final { isUsing_ = value; }

  void OnCreate(uint32_t instanceId) final {
    recycleFunction_ = nullptr;
    isUsing_ = false;
    instanceId_ = instanceId;
  }
  void RecycleToPool() final {
    if (recycleFunction_) recycleFunction_();
  }

  void OnBeforeRecycle() override {}
  void OnPoolObjectReset() override {}
  void OnPoolObjectInit() override {}
  void OnDispose() override { recycleFunction_ = nullptr; }
  void OnAfterRecycle() override {}

 private:
  uint32_t instanceId_ = 0;
  RecycleCallback recycleFunction_;
  bool isUsing_ = false;
};

class Pool : public IPool {
 public:
  using CreateFunction = std::function<std::shared_ptr<IPoolObject>()>;
  using ObjectMap = std::map<uint32_t, std::shared_ptr<IPoolObject>>;

  // The create function is required (ArgumentError without one) and must return a new object.
  explicit Pool(CreateFunction createFunction);
  // Drops the recycle functions of every object still owned, then destroys them.
  ~Pool() override;
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  IPoolObject* GetObjectFromPool() override;
  void RecycleUsingObjects() override;
  void ReleaseFreeObjects() override;
  void Dispose(bool recycleUsingObject) override;
  void PreLoad(int num) override;
  void RemoveUnlinkUsingObjects() override;

  // Every object the pool owns, handed out or free, by instance id.
  const ObjectMap& AllObjects() const { return allObjects_; }
  size_t FreeCount() const { return freeObjectStack_.size(); }

 private:
  std::shared_ptr<IPoolObject> CreateInstance();
  uint32_t CreateInstanceId() { return itemInstanceId_++; }
  bool HasFreeObject() const { return !freeObjectStack_.empty(); }
  void RecycleToPool(IPoolObject* object);
  void LetGo(const std::shared_ptr<IPoolObject>& object);

  uint32_t itemInstanceId_ = 0;  // never reset, not even by Dispose
  CreateFunction createFunction_;
  ObjectMap allObjects_;
  std::vector<std::shared_ptr<IPoolObject>> freeObjectStack_;
  // Objects let go while in use: no longer the pool's, kept alive for the users holding them.
  std::vector<std::shared_ptr<IPoolObject>> unlinked_;
};

}  // namespace Halden
