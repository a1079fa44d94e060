#pragma once
// Components: behaviour attached to a scene object, called by the frame loop.
//
// Life of a component:
//   OnAdded      when it is added (or its object is copied into the world from a template)
//   OnEnabled    when it becomes active and enabled (at once if it already is)
//   OnStart      in the first frame after its creation in which it is active and enabled,
//                before that frame's fixed steps
//   OnFixedUpdate, OnUpdate, OnLateUpdate   every fixed step / frame while active and enabled
//   OnDisabled   when it stops being active and enabled (its routines stop)
//   OnDestroyed  at the end of the frame in which it (or its object) was destroyed
//   OnApplicationFocus   when the application loses or regains the focus, while enabled
// Components of template objects receive no hooks at all.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace engine {

class Engine;
class SceneObject;
class Transform;
class Component;

// Maps the objects and components of a template to their copies, for components that keep
// references inside their own hierarchy.
class CloneMap {
 public:
  void Add(const Object* source, Object* copy) {
    pairs_.emplace_back(source, copy);
    sorted_ = false;
  }
  // The copy of `source`, or `source` itself when it lies outside the copied hierarchy.
  template <typename T>
  T* Map(T* source) const {
    if (!source) return nullptr;
    Object* copy = Find(static_cast<const Object*>(source));
    return copy ? static_cast<T*>(copy) : source;
  }
  template <typename T>
  Ref<T> Map(const Ref<T>& source) const {
    return Ref<T>(Map(source.Get()));
  }

 private:
  // The pairs are sorted by source at the first look-up (all copies are made by then), the
  // last one added for a source kept: one list instead of a node per object and component.
  Object* Find(const Object* source) const;
  mutable std::vector<std::pair<const Object*, Object*>> pairs_;
  mutable bool sorted_ = true;
};

class Component : public Object {
 public:
  Component() = default;
  // Copies carry the enabled flag and the data of the derived class, never identity or state.
  Component(const Component& other);
  ~Component() override;

  SceneObject& Owner() const;
  Transform& GetTransform() const;
  Engine& GetEngine() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool HasStarted() const { return started_; }

  // Runs a routine owned by this component (see routine.h). Refused with a warning when the
  // component is not active and enabled.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  template <typename T>
  T* Get() const;

 protected:
  virtual void OnAdded() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnStart() {}
  // A class without its own frame hook is called once, then left out of that loop.
  virtual void OnFixedUpdate() { NoHook(kFixedHook); }
  virtual void OnUpdate() { NoHook(kUpdateHook); }
  virtual void OnLateUpdate() { NoHook(kLateHook); }
  virtual void OnDestroyed() {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  // After a template copy: repoint references to objects of the copied hierarchy.
  virtual void OnRemapAfterClone(const CloneMap&) {}

 private:
  friend class Engine;
  friend class SceneObject;

  using Cloner = Component* (*)(const Component&);
  static constexpr uint8_t kFixedHook = 1, kUpdateHook = 2, kLateHook = 4, kAllHooks = 7;
  // The base frame hook ran: the class has none of its own, the engine stops calling it.
  void NoHook(uint8_t hook);

  SceneObject* owner_ = nullptr;
  Cloner cloner_ = nullptr;
  uint64_t createdFrame_ = 0;
  size_t listIndex_ = static_cast<size_t>(-1);
  size_t pendingIndex_ = static_cast<size_t>(-1);  // its slot among the starts to come
  bool enabled_ = true;
  bool hookEnabled_ = false;  // OnEnabled was called and OnDisabled not yet
  bool started_ = false;
  bool destroying_ = false;
  uint8_t noHooks_ = 0;  // the frame hooks the class leaves to the base (kFixedHook, ...)
};

namespace detail {
// Where casts from component classes to other classes land, as offsets from the component,
// kept per thread in a table of fixed room made at its first use: a lookup never allocates,
// and a pair that finds the table full is simply cast each time.
class KnownCasts {
 public:
  static constexpr std::ptrdiff_t kNotOne = PTRDIFF_MIN;  // the class is not one
  KnownCasts();
  bool Find(const std::type_info* from, const std::type_info* to, std::ptrdiff_t& offset) const {
    for (size_t i = SlotOf(from, to);; i = (i + 1) & (kSlots - 1)) {
      const Slot& s = slots_[i];
      if (s.from == from && s.to == to) {
        offset = s.offset;
        return true;
      }
      if (!s.from) return false;
    }
  }
  void Keep(const std::type_info* from, const std::type_info* to, std::ptrdiff_t offset);

 private:
  static constexpr size_t kSlots = 8192;  // a power of two; filled to three quarters at most
  struct Slot {
    const std::type_info* from = nullptr;
    const std::type_info* to = nullptr;
    std::ptrdiff_t offset = 0;
  };
  static size_t SlotOf(const std::type_info* from, const std::type_info* to) {
    const auto a = reinterpret_cast<std::uintptr_t>(from), b = reinterpret_cast<std::uintptr_t>(to);
    return static_cast<size_t>(((a >> 4) * 0x9E3779B97F4A7C15ull) ^ (b >> 4) * 0xC2B2AE3D27D4EB4Full) >> 7 &
           (kSlots - 1);
  }
  std::unique_ptr<Slot[]> slots_;
  size_t used_ = 0;
};
// This thread's casts; nullptr while its thread-local objects are being destroyed.
KnownCasts* ThreadCasts();
}  // namespace detail

// `dynamic_cast<T*>(c)`, worked out once per component class and kept: a cast that misses
// compares class names up the whole class tree, and the searches by type (Get, GetAll, the
// searches through children and the scene) ask it of every component they pass. No
// component class inherits virtually, so where a T lies in a component is fixed by its class.
template <typename T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    detail::KnownCasts* known = detail::ThreadCasts();
    if (!known) return dynamic_cast<T*>(c);
    const std::type_info* from = &typeid(*c);
    const auto base = reinterpret_cast<std::uintptr_t>(c);
    std::ptrdiff_t offset = 0;
    if (known->Find(from, &typeid(T), offset))
      return offset == detail::KnownCasts::kNotOne ? nullptr
                                                   : reinterpret_cast<T*>(base + static_cast<std::uintptr_t>(offset));
    T* t = dynamic_cast<T*>(c);
    offset = t ? static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(t) - base) : detail::KnownCasts::kNotOne;
    known->Keep(from, &typeid(T), offset);
    return t;
  }
}

}  // namespace engine
