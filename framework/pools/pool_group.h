#pragma once
// Pools by key (a table row id, a component type name, a building name), driven through IPool.
//
// The group holds references only: it neither builds, names nor disposes pools unless asked
// to (DisposeOnePool, DisposeAllPool). A key already present is refused (ArgumentError) and a
// key without a pool raises KeyNotFoundError; the group is unchanged by either. A scene-object
// pool destroyed behind the group's back (with its scene) counts as absent: HasPool is false,
// the by-key operations raise engine::DeadObjectError, a new pool may take the key, and the
// all-pools operations skip it. Operations on every pool visit them in key order.

#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "framework/pools/pool_interfaces.h"
#include "framework/singleton/errors.h"
#include "framework/singleton/texts.h"

namespace Halden {

template <typename TKey>
class PoolGroup {
 public:
  struct Entry {
    IPool* pool = nullptr;
    engine::Ref<engine::Object> live;  // set for pools that are engine objects
    bool engineObject = false;
    IPool* Get() const { return !engineObject || live ? pool : nullptr; }
  };
  using PoolMap = std::map<TKey, Entry>;

  void AddPool(const TKey& key, IPool* pool) {
    if (!pool) throw ArgumentError(Message(Texts::POOL_GROUP_NULL_POOL, key));
    auto found = pools_.find(key);
    if (found != pools_.end()) {
      if (found->second.Get()) throw ArgumentError(Message(Texts::POOL_GROUP_DUPLICATE_KEY, key));
      pools_.erase(found);  // the old pool is gone: the key is free again
    }
    Entry entry;
    entry.pool = pool;
    if (auto* object = dynamic_cast<engine::Object*>(pool)) {
      entry.engineObject = true;
      entry.live = engine::Ref<engine::Object>(object);
    }
    pools_.emplace(key, entry);
  }

  // Forgets the key's pool; the pool itself is not disposed.
  void RemovePool(const TKey& key) { pools_.erase(key); }

  bool HasPool(const TKey& key) const {
    auto found = pools_.find(key);
    return found != pools_.end() && found->second.Get();
  }

  IPool* GetPool(const TKey& key) const {
    auto found = pools_.find(key);
    if (found == pools_.end()) throw KeyNotFoundError(Message(Texts::POOL_GROUP_MISSING_KEY, key));
    IPool* pool = found->second.Get();
    if (!pool) throw engine::DeadObjectError(Message(Texts::POOL_GROUP_DEAD_POOL, key));
    return pool;
  }

  IPoolObject* GetPoolObjectFromPool(const TKey& key) { return GetPool(key)->GetObjectFromPool(); }
  void PreLoad(const TKey& key, int num) { GetPool(key)->PreLoad(num); }
  void ReleaseOnePoolFreeObjects(const TKey& key) { GetPool(key)->ReleaseFreeObjects(); }
  void RecycleOnePoolUsingObjects(const TKey& key) { GetPool(key)->RecycleUsingObjects(); }
  void DisposeOnePool(const TKey& key, bool recycleUsingObject) {
    GetPool(key)->Dispose(recycleUsingObject);
    RemovePool(key);
  }

  void ReleaseAllPoolFreeObjects() {
    for (IPool* pool : LivePools()) pool->ReleaseFreeObjects();
  }
  // Every pool of the group; the key is not used.
  void RecycleAllUsingObjects(const TKey& key) {
    (void)key;
    for (IPool* pool : LivePools()) pool->RecycleUsingObjects();
  }
  void DisposeAllPool(bool recycleUsingObject) {
    for (IPool* pool : LivePools()) pool->Dispose(recycleUsingObject);
    pools_.clear();
  }

  const PoolMap& Pools() const { return pools_; }

 private:
  std::vector<IPool*> LivePools() const {
    std::vector<IPool*> out;
    out.reserve(pools_.size());
    for (const auto& [key, entry] : pools_)
      if (IPool* pool = entry.Get()) out.push_back(pool);
    return out;
  }

  static std::string Message(const char* text, const TKey& key) {
    std::ostringstream out;
    out << text;
    if constexpr (requires(std::ostream& o, const TKey& k) { o << k; })
      out << key;
    else
      out << "(key)";
    return out.str();
  }

  PoolMap pools_;
};

}  // namespace Halden
