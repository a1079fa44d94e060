#pragma once
// Handles of the catalogue's asynchronous operations.
//
// A handle is a cheap value that shares one operation. The operation holds a reference count
// (1 when it starts); Acquire adds one, Release drops one, and at zero the operation ends: its
// result is let go (the assets it loaded are unloaded once nothing else holds them, an
// instance it made is destroyed) and every copy of the handle reads as invalid. Releasing an
// invalid handle does nothing, logs a warning and returns false, so callers can test for it;
// `IsValid` answers the same question beforehand.
//
// Operations always complete on a later frame than the call that started them, in the
// routine phase of the frame loop (never inside the call). On completion the status becomes
// Succeeded or Failed, the percentage 1 (or what it had reached, on failure), and the
// completion callbacks run once, in the order they were added. A callback added after
// completion runs on a later frame. An operation released before it completes never calls
// back.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/assets/manifest.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/routine/task.h"

namespace engine {

class SceneObject;
class Transform;

enum class AsyncStatus { None = 0, Succeeded = 1, Failed = 2 };

const char* AsyncStatusName(AsyncStatus status);

namespace detail {

class CatalogCore;

enum class OperationKind {
  Initialize,
  Load,
  LoadList,
  Instantiate,
  Locations,
  DownloadSize,
  Download,
  LoadScene,
  UnloadScene,
};

// The shared state of one operation. Only the catalogue writes it.
struct Operation {
  OperationKind kind = OperationKind::Load;
  uint64_t id = 0;
  std::weak_ptr<CatalogCore> core;
  std::string description;  // "load of \"Props/Crate\"", for messages

  AsyncStatus status = AsyncStatus::None;
  bool done = false;
  int refCount = 1;
  float percent = 0.f;
  std::string error;
  Event<> completed;
  std::vector<std::function<void()>> callbacks;
  std::vector<std::function<void()>> releaseWaiters;  // called if released before completion

  // Results.
  void* asset = nullptr;                  // single loads (owned by the catalogue's entry)
  std::shared_ptr<void> shared;           // the same asset, for callers that keep it
  std::type_index assetType = typeid(void);
  std::vector<void*> list;                // list loads
  Ref<SceneObject> object;                // templates and instances
  std::vector<ResourceLocation> locations;
  int64_t size = 0;
  SceneInstance scene;
  DownloadStatus download;

  // Request.
  std::vector<std::string> keys;
  MergeMode mergeMode = MergeMode::Union;
  std::type_index requestedType = typeid(void);
  std::string requestedTypeName;
  std::function<void(void*)> perAsset;
  Ref<SceneObject> parent;
  bool hasParent = false;
  bool worldPositionStays = false;
  bool placed = false;
  Vec3 position{0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
  bool autoRelease = false;
  std::shared_ptr<Operation> target;  // the scene handle an unload releases

  // Progress bookkeeping.
  uint64_t startFrame = 0;
  uint64_t readyFrame = 0;
  bool resolved = false;
  std::vector<size_t> targets;       // the entries asked for, in manifest order
  std::vector<size_t> entries;       // what the operation loads, in load order
  std::vector<size_t> groups;        // download groups it waits for
  std::vector<uint64_t> groupFailures;
  std::vector<size_t> held;          // entries whose reference it holds
  bool sceneStarted = false;
  Subscription sceneSubscription;
  std::shared_ptr<void> sceneLoad;   // the engine's scene load operation
};

void ReleaseOperation(const std::shared_ptr<Operation>& op);
void AddCallback(const std::shared_ptr<Operation>& op, std::function<void()> fn);

}  // namespace detail

// The untyped handle: status, progress and release of any operation.
class AsyncHandle {
 public:
  AsyncHandle() = default;
  explicit AsyncHandle(std::shared_ptr<detail::Operation> op) : op_(std::move(op)) {}

  // The operation is alive (not released).
  bool IsValid() const { return op_ && op_->refCount > 0; }
  explicit operator bool() const { return IsValid(); }
  bool IsDone() const { return IsValid() && op_->done; }
  AsyncStatus Status() const { return IsValid() ? op_->status : AsyncStatus::None; }
  bool Succeeded() const { return Status() == AsyncStatus::Succeeded; }
  float PercentComplete() const { return IsValid() ? op_->percent : 0.f; }
  // Why the operation failed (names the address or key); empty otherwise.
  const std::string& Error() const;
  // Bytes of the downloads this operation waits for.
  DownloadStatus GetDownloadStatus() const {
    return IsValid() ? op_->download : DownloadStatus{};
  }
  // "load of \"Props/Crate\"" and the like.
  const std::string& Description() const;
  uint64_t Id() const { return op_ ? op_->id : 0; }

  // Raised once, on the frame the operation completes. EngineError for an invalid handle.
  Event<>& Completed() const;
  // Calls fn once when the operation completes, or on a later frame when it already has.
  void OnCompleted(std::function<void()> fn) const;
  // A task that completes (without error) when the operation completes or is released.
  Task<> WhenDone() const;

  // One more owner of the operation; each Acquire needs its own Release.
  AsyncHandle Acquire() const;
  // Drops one reference; false (with a warning) when the handle was not valid.
  bool Release();

  friend bool operator==(const AsyncHandle& a, const AsyncHandle& b) { return a.op_ == b.op_; }

  const std::shared_ptr<detail::Operation>& Operation() const { return op_; }

 protected:
  std::shared_ptr<detail::Operation> op_;
};

// A handle whose result is one asset of type T, owned by the catalogue: a pointer that stays
// good while the handle is valid. For templates and instances T is SceneObject, and the
// pointer reads as null once the object is destroyed.
template <typename T>
class AssetHandle : public AsyncHandle {
 public:
  AssetHandle() = default;
  explicit AssetHandle(std::shared_ptr<detail::Operation> op) : AsyncHandle(std::move(op)) {}

  T* Result() const {
    if (!IsValid() || op_->status != AsyncStatus::Succeeded) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) {
      return op_->object.Get();
    } else {
      return static_cast<T*>(op_->asset);
    }
  }
  using AsyncHandle::OnCompleted;
  // The asset as a shared reference (data, text and custom kinds; nullptr for templates and
  // instances). Keeping it keeps the object alive past the release, but not the catalogue's
  // entry: a new load after the release makes a new object.
  std::shared_ptr<T> Shared() const {
    if constexpr (std::is_same_v<T, SceneObject>) {
      return nullptr;
    } else {
      if (!IsValid() || op_->status != AsyncStatus::Succeeded) return nullptr;
      return std::static_pointer_cast<T>(op_->shared);
    }
  }
  void OnCompleted(std::function<void(const AssetHandle&)> fn) const {
    AssetHandle self = *this;
    AsyncHandle::OnCompleted([self, fn = std::move(fn)]() { fn(self); });
  }
  AssetHandle Acquire() const {
    AsyncHandle::Acquire();
    return *this;
  }
};

// A handle whose result is every asset of type T that matched a label or a key list, in
// manifest order.
template <typename T>
class AssetListHandle : public AsyncHandle {
 public:
  AssetListHandle() = default;
  explicit AssetListHandle(std::shared_ptr<detail::Operation> op) : AsyncHandle(std::move(op)) {}

  std::vector<T*> Result() const {
    std::vector<T*> out;
    if (!IsValid() || op_->status != AsyncStatus::Succeeded) return out;
    out.reserve(op_->list.size());
    for (void* p : op_->list) out.push_back(static_cast<T*>(p));
    return out;
  }
  using AsyncHandle::OnCompleted;
  void OnCompleted(std::function<void(const AssetListHandle&)> fn) const {
    AssetListHandle self = *this;
    AsyncHandle::OnCompleted([self, fn = std::move(fn)]() { fn(self); });
  }
};

// A handle whose result is a value: a download size, a list of locations.
template <typename T>
class ValueHandle : public AsyncHandle {
 public:
  ValueHandle() = default;
  explicit ValueHandle(std::shared_ptr<detail::Operation> op) : AsyncHandle(std::move(op)) {}
  T Result() const;
  using AsyncHandle::OnCompleted;
  void OnCompleted(std::function<void(const ValueHandle&)> fn) const {
    ValueHandle self = *this;
    AsyncHandle::OnCompleted([self, fn = std::move(fn)]() { fn(self); });
  }
};

template <>
inline int64_t ValueHandle<int64_t>::Result() const {
  return IsValid() && op_->status == AsyncStatus::Succeeded ? op_->size : 0;
}
template <>
inline std::vector<ResourceLocation> ValueHandle<std::vector<ResourceLocation>>::Result() const {
  return IsValid() && op_->status == AsyncStatus::Succeeded ? op_->locations
                                                            : std::vector<ResourceLocation>{};
}

// A scene loaded by address.
class SceneHandle : public AsyncHandle {
 public:
  SceneHandle() = default;
  explicit SceneHandle(std::shared_ptr<detail::Operation> op) : AsyncHandle(std::move(op)) {}
  SceneInstance Result() const {
    return IsValid() && op_->status == AsyncStatus::Succeeded ? op_->scene : SceneInstance{};
  }
  using AsyncHandle::OnCompleted;
  void OnCompleted(std::function<void(const SceneHandle&)> fn) const {
    SceneHandle self = *this;
    AsyncHandle::OnCompleted([self, fn = std::move(fn)]() { fn(self); });
  }
};

using InstanceHandle = AssetHandle<SceneObject>;

}  // namespace engine
