/*
 * Creates, lends out and takes back scene objects so that they can be reused. CreateInstance
 * registers each object under an id and gives it a callback into RecycleToPool, which parks it on
 * the free stack for GetObjectFromPool to hand out again. The map holds objects both in use and
 * free, the stack only free ones, and entries of either may outlive their object, so users go
 * through Entry::Get. Before the pool lets go of a live object it clears that callback.
 */
#include "framework/pools/mono_pool.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "framework/singleton/errors.h"
#include "framework/singleton/texts.h"

namespace Halden {

// --- MonoPoolObject --------------------------------------------------------------------------

void MonoPoolObject::OnPoolObjectReset() { Owner().SetActive(true); }

void MonoPoolObject::OnBeforeRecycle() { Owner().SetActive(false); }

void MonoPoolObject::OnPreload() { Owner().SetActive(false); }

void MonoPoolObject::OnDispose() {
  // Cleared first, so a later RecycleToPool call on this object does nothing.
  recycleFunction_ = nullptr;
  GetEngine().Destroy(&Owner());
}

// --- MonoPool --------------------------------------------------------------------------------

MonoPool* MonoPool::BuildPool(CreateFunction createFunction, bool dontDestroy,
                              std::string poolName) {
  // Checked before the scene object is made, so a missing function leaves no empty pool object
  // behind.
  if (!createFunction) throw ArgumentError(Texts::POOL_CREATE_MISSING);
  engine::SceneObject* object = engine::CreateObject(std::move(poolName));
  if (dontDestroy) object->KeepAcrossScenes();
  MonoPool* pool = object->Add<MonoPool>(Key{});
  pool->createFunction_ = std::move(createFunction);
  return pool;
}

MonoPool* MonoPool::BuildPool(engine::SceneObject* res, bool dontDestroy, std::string poolName) {
  return BuildPool(TemplateFunction(res, [](engine::SceneObject* copy) -> IMonoPoolObject* {
                     return copy->Add<MonoPoolObject>();
                   }),
                   dontDestroy, std::move(poolName));
}

MonoPool::CreateFunction MonoPool::TemplateFunction(
    engine::SceneObject* res, IMonoPoolObject* (*addComponent)(engine::SceneObject*)) {
  if (!res) throw ArgumentError(Texts::POOL_TEMPLATE_MISSING);
  // The template can be destroyed while the pool lives, so the function keeps a checked reference
  // and tests it at each creation instead of holding a raw pointer.
  engine::Ref<engine::SceneObject> source(res);
  return [source, addComponent]() -> IMonoPoolObject* {
    engine::SceneObject* templateObject = source.Get();
    if (!templateObject) throw engine::DeadObjectError(Texts::POOL_TEMPLATE_MISSING);
    engine::SceneObject* copy = templateObject->GetEngine().Clone(*templateObject);
    return addComponent(copy);
  };
}

IMonoPoolObject* MonoPool::CreateInstance() {
  IMonoPoolObject* object = createFunction_();
  if (!object) throw std::runtime_error(Texts::POOL_CREATE_RETURNED_NOTHING);
  // Liveness is tracked through an engine::Ref, which needs the engine::Object side of the
  // component.
  auto* engineObject = dynamic_cast<engine::Object*>(object);
  if (!engineObject) throw ArgumentError(Texts::POOL_NOT_ENGINE_OBJECT);
  const uint32_t id = CreateInstanceId();
  // Must precede the two steps that follow: MonoPoolObject's OnCreate clears the recycle function,
  // and the map key is read back from InstanceId().
  object->OnCreate(id);
  object->OnPoolObjectInit();
  // Two pointers: small enough to live inside the std::function without an allocation.
  object->SetRecycleFunction([this, object] { RecycleToPool(object); });
  allObjects_[object->InstanceId()] = Entry{object, engine::Ref<engine::Object>(engineObject)};
  // Room for every object made, on the free stack and under the pool's object, so recycling
  // one never grows either (a pool making its objects allocates anyway; a ride recycling them
  // should not).
  const size_t made = allObjects_.size();
  // At least doubling avoids a reallocation for each new object: with capacity 8 and a ninth
  // object made, room for 16 is reserved.
  if (freeObjectStack_.capacity() < made) freeObjectStack_.reserve(std::max(made, freeObjectStack_.capacity() * 2));
  GetTransform().ReserveChildren(made);
  return object;
}

// The most recently recycled live object is taken first. Only a reused object gets
// OnPoolObjectReset; a new one has had OnCreate and OnPoolObjectInit instead.
IPoolObject* MonoPool::GetObjectFromPool() {
  while (HasFreeObject()) {
    Entry entry = freeObjectStack_.back();
    freeObjectStack_.pop_back();
    IMonoPoolObject* object = entry.Get();
    if (!object) continue;  // destroyed behind the pool's back: forget it
    object->SetIsUsing(true);
    object->OwnerTransform()->SetParent(nullptr, true);
    object->OnPoolObjectReset();
    return object;
  }
  IMonoPoolObject* object = CreateInstance();
  object->SetIsUsing(true);
  return object;
}

void MonoPool::RecycleToPool(IMonoPoolObject* object) {
  auto found = allObjects_.find(object->InstanceId());
  // The id alone is not enough, since every pool counts from 0 and two pools can each have an
  // object 0; the pointer must match too.
  if (found == allObjects_.end() || found->second.object != object || !found->second.Get())
    return;
  if (!object->IsUsing()) {
    engine::Log::Warning(Texts::POOL_RECYCLE_TWICE, object->InstanceId());
    return;
  }
  // Copied because the hook on the next line may change the map and invalidate the iterator.
  const Entry entry = found->second;
  object->OnBeforeRecycle();
  freeObjectStack_.push_back(entry);
  object->OwnerTransform()->SetParent(&GetTransform(), true);
  object->OnAfterRecycle();
  object->SetIsUsing(false);
}

// The map is ordered by id and ids count upward, so the objects come out in order of creation.
std::vector<IMonoPoolObject*> MonoPool::UsingObjects() const {
  std::vector<IMonoPoolObject*> out;
  for (const auto& [id, entry] : allObjects_)
    if (IMonoPoolObject* object = entry.Get(); object && object->IsUsing()) out.push_back(object);
  return out;
}

void MonoPool::RecycleUsingObjects() {
  // From a snapshot: hooks may create objects or destroy others.
  for (IMonoPoolObject* object : UsingObjects()) {
    auto found = allObjects_.find(object->InstanceId());
    if (found != allObjects_.end() && found->second.Get() == object) object->RecycleToPool();
  }
}

void MonoPool::ReleaseFreeObjects() {
  while (HasFreeObject()) {
    Entry entry = freeObjectStack_.back();
    freeObjectStack_.pop_back();
    IMonoPoolObject* object = entry.Get();
    if (!object) continue;
    // Cut before the dispose hooks run, so a RecycleToPool call inside them cannot put the object
    // back on the stack.
    object->SetRecycleFunction(nullptr);
    allObjects_.erase(object->InstanceId());
    object->BeforeDispose();
    object->OnDispose();
  }
  // Drop the entries of objects destroyed behind the pool's back.
  std::erase_if(allObjects_, [](const auto& item) { return !item.second.Get(); });
}

void MonoPool::Dispose(bool recycleUsingObject) {
  if (recycleUsingObject) RecycleUsingObjects();
  ReleaseFreeObjects();
  // What is left here is mainly objects still in use, as when recycleUsingObject is false; they
  // stay in the scene without a way back.
  for (auto& [id, entry] : allObjects_)
    if (IMonoPoolObject* object = entry.Get()) object->SetRecycleFunction(nullptr);
  allObjects_.clear();
  freeObjectStack_.clear();
  GetEngine().Destroy(&Owner());
}

void MonoPool::PreLoad(int num) {
  // Signed arithmetic lets the difference go negative: 5 requested with 8 free gives -3 and
  // nothing is made, where unsigned subtraction would wrap to a huge count.
  const long missing = static_cast<long>(num) - static_cast<long>(FreeCount());
  if (missing <= 0) return;
  std::vector<IMonoPoolObject*> created;
  created.reserve(static_cast<size_t>(missing));
  for (long i = 0; i < missing; ++i) {
    IMonoPoolObject* object = CreateInstance();
    // RecycleToPool turns away objects not marked as in use, so without this the new ones would
    // never reach the free stack.
    object->SetIsUsing(true);
    object->OnPreload();
    created.push_back(object);
  }
  for (IMonoPoolObject* object : created) object->RecycleToPool();
}

void MonoPool::RemoveUnlinkUsingObjects() {
  for (IMonoPoolObject* object : UsingObjects()) {
    // The object is forgotten, not destroyed: it stays in the scene and its RecycleToPool no
    // longer does anything.
    object->SetRecycleFunction(nullptr);
    allObjects_.erase(object->InstanceId());
  }
}

// Entries of destroyed objects linger in the map until a clean-up, so its size could be too high.
size_t MonoPool::Count() const {
  size_t n = 0;
  for (const auto& [id, entry] : allObjects_) n += entry.Get() != nullptr;
  return n;
}

size_t MonoPool::FreeCount() const {
  size_t n = 0;
  for (const Entry& entry : freeObjectStack_) n += entry.Get() != nullptr;
  return n;
}

IMonoPoolObject* MonoPool::Find(uint32_t instanceId) const {
  auto found = allObjects_.find(instanceId);
  return found == allObjects_.end() ? nullptr : found->second.Get();
}

// Also covers a pool destroyed without Dispose. The callbacks hold this pool's address, so they
// must be cleared before it goes.
void MonoPool::OnDestroyed() {
  // Whatever is still in use can no longer come back here.
  for (auto& [id, entry] : allObjects_)
    if (IMonoPoolObject* object = entry.Get()) object->SetRecycleFunction(nullptr);
  allObjects_.clear();
  freeObjectStack_.clear();
}

}  // namespace Halden
