#pragma once
// Singleton bases: one lazily created instance per manager type.
//
// MonoSingleton<T> lives as a component on a scene object named after T ("TimerManager").
// The instance is stored before Init() runs, so Init() and what it calls see the object under
// construction through Instance(). If Init() throws, the half-built instance is torn down,
// the error reaches the caller, and the next Instance() builds a fresh one. A singleton whose
// scene object was destroyed (with its scene, say) counts as absent.
//
// The base does not keep its object across scene loads: a manager that must survive marks its
// own object in Init() (after calling the base Init()).

#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>

#include "engine/core/engine.h"
#include "engine/core/type_name.h"

namespace Halden {

template <typename T>
class MonoSingleton : public engine::Component {
 public:
  // The single instance, created on first use (test, lock, test again).
  static T* Instance() {
    if (T* existing = Stored().Get()) return existing;
    std::lock_guard lock(Lock());
    if (T* existing = Stored().Get()) return existing;
    engine::SceneObject* object = engine::CreateObject(engine::SimpleTypeName<T>());
    engine::Ref<engine::SceneObject> objectRef(object);
    T* component = object->template Add<T>();
    Stored() = engine::Ref<T>(component);
    try {
      static_cast<MonoSingleton<T>*>(component)->Init();
    } catch (...) {
      Stored().Reset();
      // Init() may already have destroyed its own object; only tear down what is left.
      if (engine::SceneObject* left = objectRef.Get()) left->GetEngine().DestroyImmediate(left);
      throw;
    }
    return component;
  }

  // True when a live instance exists; never creates one.
  static bool HasInstance() { return static_cast<bool>(Stored()); }

  // Makes a T on `target` the instance, unless one exists already. Takes no lock.
  static void CreateInstance(engine::SceneObject* target) {
    if (Stored() || !target) return;
    T* component = target->template Add<T>();
    engine::Ref<T> componentRef(component);
    Stored() = componentRef;
    try {
      static_cast<MonoSingleton<T>*>(component)->Init();
    } catch (...) {
      Stored().Reset();
      if (T* left = componentRef.Get())
        target->GetEngine().DestroyImmediate(static_cast<engine::Component*>(left));
      throw;
    }
  }

  // Forgets the instance; the component itself stays.
  static void SetInstanceNull() { Stored().Reset(); }

  // Does nothing: `X::Instance()->Build()` forces creation at a chosen moment.
  void Build() {}

 protected:
  MonoSingleton() = default;
  // Runs once, right after the instance was created and stored.
  virtual void Init() {}

 private:
  static engine::Ref<T>& Stored() {
    static engine::Ref<T> instance;
    return instance;
  }
  static std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
  }
};

// The same contract for components whose fields an editor serialises beyond the engine's own
// rules; nothing in the game derives from it, it is kept for tools.
template <typename T>
class SerializedMonoSingleton : public MonoSingleton<T> {
 protected:
  SerializedMonoSingleton() = default;
};

// Singleton of a plain object; lives for the rest of the process. T must be constructible
// without arguments (a private constructor with `friend class Singleton<T>` will do).
template <typename T>
class Singleton {
 public:
  static T* Instance() {
    if (T* existing = Published().load(std::memory_order_acquire)) return existing;
    std::lock_guard lock(Lock());
    if (T* existing = Published().load(std::memory_order_relaxed)) return existing;
    // Under construction: visible to Init() on this thread through the owner, not published
    // to other threads until Init() has finished.
    if (Owner()) return Owner().get();
    Owner() = std::unique_ptr<T>(new T());
    T* instance = Owner().get();
    try {
      static_cast<Singleton<T>*>(instance)->Init();
    } catch (...) {
      Owner().reset();
      throw;
    }
    Published().store(instance, std::memory_order_release);
    return instance;
  }
  void Build() {}
  virtual ~Singleton() = default;

 protected:
  Singleton() = default;
  virtual void Init() {}

 private:
  static std::unique_ptr<T>& Owner() {
    static std::unique_ptr<T> instance;
    return instance;
  }
  static std::atomic<T*>& Published() {
    static std::atomic<T*> instance{nullptr};
    return instance;
  }
  static std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
  }
};

}  // namespace Halden
