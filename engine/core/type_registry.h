#pragma once
// Classes that can be found by their full name at run time and created from it.
//
// C++ has no module search of its own, so the program lists the classes it wants to be found:
// the composition registers them once at start, in a fixed order ("load order"), and a lookup
// by full name finds exactly those. A registration says what the class may be created as (its
// bases), whether it is a component, and which public static properties it offers:
//
//   registry.Register<DemoSdk>("Orvex.DemoSdk").As<BaseSdk>();
//   registry.Register<AssetSettings>("engine.AssetSettings")
//       .StaticProperty("RuntimePath", [] { return std::any(AssetSettings::RuntimePath()); });
//   ...
//   if (const RegisteredType* t = TypeRegistry::Current().GetTypeByFullName(name))
//     std::unique_ptr<BaseSdk> sdk = t->Create<BaseSdk>();   // null: not creatable as one
//
// Full names are namespace-qualified with '.' ("Orvex.DemoSdk"). Registering the same class
// under the same name again changes nothing; another class under a taken name is refused.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/scene_object.h"

namespace engine {

class RegisteredType {
 public:
  const std::string& FullName() const { return fullName_; }
  // The part after the last '.'.
  std::string Name() const;
  std::type_index Id() const { return id_; }

  // Whether the class was registered as creatable as a Base (itself included).
  template <typename Base>
  bool IsA() const {
    return bases_.count(std::type_index(typeid(Base))) > 0;
  }
  // A new instance made by the parameterless constructor, as a Base; null when the class has
  // no such constructor or was not registered as a Base.
  template <typename Base>
  std::unique_ptr<Base> Create() const {
    auto it = creators_.find(std::type_index(typeid(Base)));
    if (it == creators_.end()) return nullptr;
    return std::unique_ptr<Base>(static_cast<Base*>(it->second()));
  }

  bool IsComponent() const { return IsA<Component>(); }
  // Adds a new component of the class to the object; nullptr when it is not a component or
  // cannot be created.
  Component* AddComponentTo(SceneObject& object) const {
    return addTo_ ? addTo_(object) : nullptr;
  }

  bool HasStaticProperty(std::string_view name) const;
  // The property's current value; empty when the class has no property of that name.
  std::any GetStaticProperty(std::string_view name) const;

 private:
  friend class TypeRegistry;
  template <typename T>
  friend class TypeRegistration;

  RegisteredType(std::string fullName, std::type_index id) : fullName_(std::move(fullName)), id_(id) {}

  std::string fullName_;
  std::type_index id_;
  // The class itself and what it was registered as.
  std::set<std::type_index> bases_;
  // Per base the class is creatable as: makes a `new T` already converted to that base.
  std::map<std::type_index, std::function<void*()>> creators_;
  std::function<Component*(SceneObject&)> addTo_;
  std::map<std::string, std::function<std::any()>, std::less<>> staticProperties_;
};

// Fills one registration; returned by TypeRegistry::Register.
template <typename T>
class TypeRegistration {
 public:
  explicit TypeRegistration(RegisteredType& type) : type_(&type) {}

  // The class may also be created as a Base (which needs a virtual destructor).
  template <typename Base>
  TypeRegistration& As() {
    static_assert(std::is_base_of_v<Base, T>, "As<Base>: T must derive from Base");
    static_assert(std::has_virtual_destructor_v<Base>, "As<Base>: Base needs a virtual destructor");
    type_->bases_.insert(std::type_index(typeid(Base)));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      type_->creators_[std::type_index(typeid(Base))] = [] {
        return static_cast<void*>(static_cast<Base*>(new T()));
      };
    return *this;
  }
  TypeRegistration& StaticProperty(std::string name, std::function<std::any()> get) {
    type_->staticProperties_[std::move(name)] = std::move(get);
    return *this;
  }
  RegisteredType& Type() { return *type_; }

 private:
  RegisteredType* type_;
};

class TypeRegistry {
 public:
  TypeRegistry() = default;
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  // The registry lookups use: the process's own unless a test has set another.
  static TypeRegistry& Current();
  // nullptr: the process's own again.
  static void SetCurrent(TypeRegistry* registry);

  template <typename T>
  TypeRegistration<T> Register(std::string fullName) {
    static_assert(std::is_class_v<T>, "Register<T>: T must be a class");
    std::lock_guard lock(mutex_);
    RegisteredType* type = FindOrAdd(std::move(fullName), std::type_index(typeid(T)));
    type->bases_.insert(std::type_index(typeid(T)));
    if constexpr (std::is_base_of_v<Component, T>) type->bases_.insert(std::type_index(typeid(Component)));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      type->creators_[std::type_index(typeid(T))] = [] { return static_cast<void*>(new T()); };
      if constexpr (std::is_base_of_v<Component, T>)
        type->addTo_ = [](SceneObject& object) -> Component* { return object.Add<T>(); };
    }
    return TypeRegistration<T>(*type);
  }

  // The class registered under exactly that full name, or nullptr.
  const RegisteredType* GetTypeByFullName(std::string_view fullName) const;
  // Every registered class, in registration order.
  std::vector<const RegisteredType*> All() const;
  size_t Count() const;

 private:
  RegisteredType* FindOrAdd(std::string fullName, std::type_index id);

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<RegisteredType>> types_;
  std::map<std::string, RegisteredType*, std::less<>> byName_;
};

// Makes a registry current for the lifetime of the object (tests).
class ScopedTypeRegistry {
 public:
  ScopedTypeRegistry() : previous_(&TypeRegistry::Current()) { TypeRegistry::SetCurrent(&registry_); }
  ~ScopedTypeRegistry() { TypeRegistry::SetCurrent(previous_); }
  ScopedTypeRegistry(const ScopedTypeRegistry&) = delete;
  ScopedTypeRegistry& operator=(const ScopedTypeRegistry&) = delete;
  TypeRegistry& operator*() { return registry_; }
  TypeRegistry* operator->() { return &registry_; }

 private:
  TypeRegistry* previous_;
  TypeRegistry registry_;
};

}  // namespace engine
