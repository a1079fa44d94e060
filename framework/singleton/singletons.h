#pragma once
// Singleton bases: one lazily created instance per manager type.
//
// MonoSingleton<T> lives as a component on a scene object named after T ("TimerManager").
// The instance is stored before Init() runs, so Init() and what it calls see the object under
// construction through Instance(). If Init() throws, the half-built instance is torn down,
// the error reaches the caller, and the next Instance() builds a fresh one. A singleton whose
// scene object was destroyed (with its scene, say) counts as absent.

#include <memory>
#include <mutex>
#include <type_traits>

#include "engine/core/engine.h"
#include "engine/core/type_name.h"

namespace Halden {

template <typename T>
class MonoSingleton : public engine::Component {
 public:
  // The single instance, created on first use.
  static T* Instance() {
    if (T* existing = Stored().Get()) return existing;
    std::lock_guard lock(Lock());
    if (T* existing = Stored().Get()) return existing;
    engine::SceneObject* object = engine::CreateObject(engine::SimpleTypeName<T>());
    T* component = object->template Add<T>();
    Stored() = engine::Ref<T>(component);
    try {
      static_cast<MonoSingleton<T>*>(component)->Init();
    } catch (...) {
      Stored().Reset();
      engine::Engine::Current().DestroyImmediate(object);
      throw;
    }
    return component;
  }

  // True when a live instance exists; never creates one.
  static bool HasInstance() { return static_cast<bool>(Stored()); }

  // Makes a T on `target` the instance, unless one exists already. No lock.
  static void CreateInstance(engine::SceneObject* target) {
    if (Stored()) return;
    T* component = target->template Add<T>();
    Stored() = engine::Ref<T>(component);
    try {
      static_cast<MonoSingleton<T>*>(component)->Init();
    } catch (...) {
      Stored().Reset();
      engine::Engine::Current().DestroyImmediate(static_cast<engine::Component*>(component));
      throw;
    }
  }

  // Forgets the instance; the component itself stays.
  static void SetInstanceNull() { Stored().Reset(); }

  // Does nothing: `X::Instance()->Build()` forces creation at a chosen moment.
  void Build() {}

 protected:
  MonoSingleton() = default;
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

// The same contract for components whose fields an editor serialises; nothing in the game
// derives from it, it is kept for tools.
template <typename T>
class SerializedMonoSingleton : public MonoSingleton<T> {};

// Singleton of a plain object; lives for the rest of the process.
template <typename T>
class Singleton {
 public:
  static T* Instance() {
    if (T* existing = Stored().get()) return existing;
    std::lock_guard lock(Lock());
    if (T* existing = Stored().get()) return existing;
    Stored() = std::unique_ptr<T>(new T());
    T* instance = Stored().get();
    try {
      static_cast<Singleton<T>*>(instance)->Init();
    } catch (...) {
      Stored().reset();
      throw;
    }
    return instance;
  }
  void Build() {}
  virtual ~Singleton() = default;

 protected:
  Singleton() = default;
  virtual void Init() {}

 private:
  static std::unique_ptr<T>& Stored() {
    static std::unique_ptr<T> instance;
    return instance;
  }
  static std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
  }
};

}  // namespace Halden
