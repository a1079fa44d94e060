#pragma once
// Identity and liveness of engine objects.
//
// Every scene object and component owns a liveness slot: an index into a process-wide table
// and the generation it was given. Destroying the object bumps the slot's generation before
// the memory is freed, so a `Ref` kept anywhere reads as absent from that moment on and never
// dereferences freed memory, even if the slot is later reused by a new object.

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "engine/core/errors.h"

namespace engine {

struct LiveId {
  uint32_t index = std::numeric_limits<uint32_t>::max();
  uint32_t generation = 0;
  friend bool operator==(const LiveId&, const LiveId&) = default;
};

class Liveness {
 public:
  static LiveId Acquire();
  static void Release(LiveId id);
  static bool IsAlive(LiveId id);
  // Number of slots currently held (for leak checks in tests).
  static size_t LiveCount();
};

class Object {
 public:
  Object();
  // A copy is a new object: it gets its own identity and keeps only the name.
  Object(const Object& other);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  LiveId GetLiveId() const { return id_; }

 private:
  LiveId id_;
  std::string name_;
};

// A weak, generation-checked reference to an engine object. Reads as empty once the
// object is destroyed; dereferencing an empty reference raises DeadObjectError.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object) {
    if (object) id_ = static_cast<const Object*>(object)->GetLiveId();
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.ptr_), id_(other.id_) {}

  T* Get() const { return ptr_ && Liveness::IsAlive(id_) ? ptr_ : nullptr; }
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsAlive() const { return Get() != nullptr; }
  void Reset() {
    ptr_ = nullptr;
    id_ = LiveId{};
  }
  // Two references are equal when they were taken from the same object.
  friend bool operator==(const Ref& a, const Ref& b) { return a.ptr_ == b.ptr_ && a.id_ == b.id_; }

 private:
  template <typename U>
  friend class Ref;
  T* Checked() const {
    T* p = Get();
    if (!p) throw DeadObjectError("reference to a destroyed or missing object");
    return p;
  }
  T* ptr_ = nullptr;
  LiveId id_;
};

}  // namespace engine
