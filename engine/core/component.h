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

#include <cstdint>
#include <string>
#include <unordered_map>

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
  void Add(const Object* source, Object* copy) { map_[source] = copy; }
  // The copy of `source`, or `source` itself when it lies outside the copied hierarchy.
  template <typename T>
  T* Map(T* source) const {
    if (!source) return nullptr;
    auto it = map_.find(static_cast<const Object*>(source));
    return it == map_.end() ? source : static_cast<T*>(it->second);
  }
  template <typename T>
  Ref<T> Map(const Ref<T>& source) const {
    return Ref<T>(Map(source.Get()));
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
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

}  // namespace engine
