/*
 * Hands out objects made by the caller's function and takes them back for reuse. allObjects_ holds
 * an owning reference to each object by id, and the free stack holds a second one while an object
 * waits there, so callers can be given raw pointers. Objects return through the callback that
 * CreateInstance installs, which leads to RecycleToPool.
 */
#include "framework/pools/pool.h"

#include <stdexcept>

#include "engine/io/log.h"
#include "framework/singleton/errors.h"
#include "framework/singleton/texts.h"

namespace Halden {

Pool::Pool(CreateFunction createFunction) : createFunction_(std::move(createFunction)) {
  if (!createFunction_) throw ArgumentError(Texts::POOL_CREATE_MISSING);
}

// An object can outlive the pool through someone else's shared pointer, and its callback captures
// `this`; clearing it keeps a late recycle from reaching a destroyed pool.
Pool::~Pool() {
  for (auto& [id, object] : allObjects_) object->SetRecycleFunction(nullptr);
}

std::shared_ptr<IPoolObject> Pool::CreateInstance() {
  std::shared_ptr<IPoolObject> object = createFunction_();
  if (!object) throw std::runtime_error(Texts::POOL_CREATE_RETURNED_NOTHING);
  const uint32_t id = CreateInstanceId();
  object->OnCreate(id);
  object->OnPoolObjectInit();
  // Two pointers: small enough to live inside the std::function without an allocation.
  IPoolObject* raw = object.get();
  // Set after OnCreate, which clears the callback in PoolObject. Capturing a shared pointer
  // instead would make the object own itself.
  object->SetRecycleFunction([this, raw] { RecycleToPool(raw); });
  allObjects_[object->InstanceId()] = object;
  return object;
}

IPoolObject* Pool::GetObjectFromPool() {
  if (HasFreeObject()) {
    std::shared_ptr<IPoolObject> object = std::move(freeObjectStack_.back());
    freeObjectStack_.pop_back();
    object->SetIsUsing(true);
    object->OnPoolObjectReset();
    return object.get();
  }
  std::shared_ptr<IPoolObject> object = CreateInstance();
  object->SetIsUsing(true);
  return object.get();
}

void Pool::RecycleToPool(IPoolObject* object) {
  auto found = allObjects_.find(object->InstanceId());
  // Ids start at 0 in every pool, so the pointer is compared too: another pool's object 3 is not
  // taken for this pool's object 3.
  if (found == allObjects_.end() || found->second.get() != object) return;
  if (!object->IsUsing()) {
    engine::Log::Warning(Texts::POOL_RECYCLE_TWICE, object->InstanceId());
    return;
  }
  std::shared_ptr<IPoolObject> keep = found->second;
  object->OnBeforeRecycle();
  freeObjectStack_.push_back(keep);
  object->OnAfterRecycle();
  object->SetIsUsing(false);
}

void Pool::RecycleUsingObjects() {
  // Hooks may create objects; recycle from a snapshot.
  std::vector<std::shared_ptr<IPoolObject>> using_;
  for (auto& [id, object] : allObjects_)
    if (object->IsUsing()) using_.push_back(object);
  for (auto& object : using_) object->RecycleToPool();
}

void Pool::ReleaseFreeObjects() {
  while (HasFreeObject()) {
    // This reference keeps the object alive past the erase, so OnDispose can still run on it.
    std::shared_ptr<IPoolObject> object = std::move(freeObjectStack_.back());
    freeObjectStack_.pop_back();
    object->SetRecycleFunction(nullptr);
    allObjects_.erase(object->InstanceId());
    object->OnDispose();
  }
}

void Pool::LetGo(const std::shared_ptr<IPoolObject>& object) {
  object->SetRecycleFunction(nullptr);
  unlinked_.push_back(object);
}

void Pool::Dispose(bool recycleUsingObject) {
  if (recycleUsingObject) RecycleUsingObjects();
  ReleaseFreeObjects();
  for (auto& [id, object] : allObjects_) LetGo(object);
  allObjects_.clear();
  freeObjectStack_.clear();
}

void Pool::PreLoad(int num) {
  // Signed arithmetic lets a surplus go negative: 5 wanted with 2 free creates 3, while 2 wanted
  // with 5 free gives -3 and returns.
  const long missing = static_cast<long>(num) - static_cast<long>(freeObjectStack_.size());
  if (missing <= 0) return;
  std::vector<std::shared_ptr<IPoolObject>> created;
  created.reserve(static_cast<size_t>(missing));
  for (long i = 0; i < missing; ++i) {
    std::shared_ptr<IPoolObject> object = CreateInstance();
    // RecycleToPool refuses objects not in use, so without this flag the batch would never reach
    // the free stack.
    object->SetIsUsing(true);
    created.push_back(std::move(object));
  }
  for (auto& object : created) object->RecycleToPool();
}

void Pool::RemoveUnlinkUsingObjects() {
  std::vector<std::shared_ptr<IPoolObject>> using_;
  for (auto& [id, object] : allObjects_)
    if (object->IsUsing()) using_.push_back(object);
  for (auto& object : using_) {
    LetGo(object);
    allObjects_.erase(object->InstanceId());
  }
}

}  // namespace Halden
