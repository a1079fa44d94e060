#pragma once
// Scenes: the sets of root objects that a scene load replaces.

#include <functional>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

enum class SceneKind {
  Normal,      // loaded by name; a single-mode load destroys it
  Persistent,  // holds the objects kept across scene loads
  Templates,   // holds template objects: never ticked, never destroyed by loads
};

class Scene {
 public:
  Scene(std::string name, SceneKind kind, int handle)
      : name_(std::move(name)), kind_(kind), handle_(handle) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  SceneKind Kind() const { return kind_; }
  // Unique per load: two loads of one scene name are two scenes.
  int Handle() const { return handle_; }
  bool IsLoaded() const { return loaded_; }
  const std::vector<SceneObject*>& Roots() const { return roots_; }
  // The first root object with the given name, or nullptr.
  SceneObject* FindRoot(const std::string& name) const;

 private:
  friend class Engine;
  friend class SceneObject;
  std::string name_;
  SceneKind kind_;
  int handle_;
  bool loaded_ = true;
  std::vector<SceneObject*> roots_;
};

// Fills a freshly loaded scene with its objects.
using SceneBuilder = std::function<void(Scene&)>;

}  // namespace engine
