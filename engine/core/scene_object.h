#pragma once
// Scene objects: a named node in a scene with a placement, a layer, a tag, an active flag
// and components. Created and destroyed only through the Engine.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/type_name.h"

namespace engine {

class Engine;
class Scene;

class SceneObject final : public Object {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject() override;

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  Engine& GetEngine() const { return *engine_; }
  Scene* GetScene() const { return scene_; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool IsTemplate() const;
  // Destroy was called; the object goes at the end of the frame.
  bool IsDestroying() const { return destroying_; }
  // Moves the object's root to the persistent scene, so scene loads keep it.
  void KeepAcrossScenes();
  bool SurvivesSceneLoads() const;

  // Adds a component constructed from the arguments and runs its added/enabled hooks.
  template <typename T, typename... Args>
  T* Add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "Add<T>: T must derive from Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    raw->cloner_ = &CloneComponent<T>;
    Attach(std::move(component));
    return raw;
  }

  // The first component of type T (including derived types), or nullptr.
  template <typename T>
  T* Get() const {
    for (const auto& c : components_)
      if (!c->destroying_)
        if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetAll() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->destroying_)
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  // Depth-first over this object and its descendants, in sibling order.
  template <typename T>
  T* GetInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !IsTemplate()) return nullptr;
    if (T* t = Get<T>()) return t;
    for (Transform* child : transform_.Children())
      if (T* t = child->Owner().GetInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetAllInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object or its nearest ancestor that carries a T.
  template <typename T>
  T* GetInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
      if (T* c = t->Owner().Get<T>()) return c;
    return nullptr;
  }
  template <typename T>
  T* GetOrAdd() {
    if (T* t = Get<T>()) return t;
    return Add<T>();
  }

  size_t ComponentCount() const { return components_.size(); }
  Component* ComponentAt(size_t i) const { return components_.at(i).get(); }
  // Changes whenever a component is added to or removed from this object, so that what is
  // found among its components can be kept until then.
  uint64_t ComponentsVersion() const { return componentsVersion_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;

  SceneObject(Engine& engine, std::string name);

  template <typename T>
  static Component* CloneComponent(const Component& source) {
    if constexpr (std::is_copy_constructible_v<T>) {
      return new T(static_cast<const T&>(source));
    } else {
      throw EngineError("component " + TypeName<T>() + " cannot be copied from a template");
    }
  }
  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !IsTemplate()) return;
    for (const auto& c : components_)
      if (!c->destroying_)
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    for (Transform* child : transform_.Children())
      child->Owner().CollectInChildren<T>(out, includeInactive);
  }

  void Attach(std::unique_ptr<Component> component);
  void Reparent(SceneObject* parent, bool keepWorld);
  void SetSceneRecursive(Scene* scene);
  // Re-derives activeInHierarchy for this subtree and runs enable/disable hooks.
  void RefreshActive();
  int RootIndex() const;
  void SetRootIndex(int index);

  Engine* engine_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  uint64_t componentsVersion_ = 0;
  Scene* scene_ = nullptr;
  size_t storeIndex_ = 0;
  int layer_ = 0;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
};

template <typename T>
T* Component::Get() const {
  return Owner().Get<T>();
}

}  // namespace engine
