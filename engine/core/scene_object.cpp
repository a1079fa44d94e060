/*
 * Keeps an object's activity, components and place in the hierarchy consistent with each other.
 * Effective activity is derived from the object's own flag, its parent's effective activity and
 * whether its scene holds templates; RefreshActive pushes a change down the subtree and runs the
 * component hooks. A parented object is listed in its parent's children and a root in its scene's
 * roots, and Reparent moves it between those lists before it refreshes activity.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(&engine), transform_(*this) {
  SetName(std::move(name));
}

SceneObject::~SceneObject() = default;

bool SceneObject::IsTemplate() const { return scene_ && scene_->Kind() == SceneKind::Templates; }

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive();
}

void SceneObject::RefreshActive() {
  const Transform* parent = transform_.parent_;
  const bool parentActive = parent ? parent->owner_->activeInHierarchy_ : true;
  const bool now = activeSelf_ && parentActive && !IsTemplate();
  // Children derive their state from this one, so the walk ends when it stays the same. Under an
  // inactive parent, SetActive(true) only records the flag; the hooks wait until the parent
  // becomes active.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Hooks may add components: walk by index.
  for (size_t i = 0; i < components_.size(); ++i) {
    // This pointer survives a hook that adds components: growing the vector moves the unique_ptrs,
    // not the components they own.
    Component* c = components_[i].get();
    if (c->destroying_) continue;
    if (now && c->enabled_ && !c->hookEnabled_) {
      // Set before the hook runs, so a refresh started from inside OnEnabled does not enable the
      // component twice.
      c->hookEnabled_ = true;
      engine_->MarkLive(c);
      engine_->CallHook(c, &Component::OnEnabled, "OnEnabled");
    } else if (!now && c->hookEnabled_) {
      c->hookEnabled_ = false;
      engine_->CallHook(c, &Component::OnDisabled, "OnDisabled");
      engine_->Routines().StopAll(c);
    }
  }
  // Walk the children in place (no copy: pooled objects toggle activity every frame). A hook
  // may move a child away; then continue after wherever the walked child now stands.
  auto& children = transform_.children_;
  for (size_t i = 0; i < children.size();) {
    Transform* child = children[i];
    child->owner_->RefreshActive();
    if (i < children.size() && children[i] == child) {
      ++i;
    } else {
      // With children A, B, C, if A leaves during its own walk, i stays 0 and B is next. If X was
      // inserted before A, A is found at 1 and the walk goes on at 2.
      auto it = std::find(children.begin(), children.end(), child);
      if (it != children.end()) i = static_cast<size_t>(it - children.begin()) + 1;
    }
  }
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->owner_ = this;
  components_.push_back(std::move(component));
  ++componentsVersion_;
  // Template components get an owner but are neither registered nor given hooks.
  if (IsTemplate()) return;
  engine_->RegisterComponent(c);
  engine_->CallHook(c, &Component::OnAdded, "OnAdded");
  // Read after OnAdded, since that hook may itself have enabled, disabled or destroyed the
  // component.
  if (activeInHierarchy_ && c->enabled_ && !c->hookEnabled_ && !c->destroying_) {
    c->hookEnabled_ = true;
    engine_->MarkLive(c);
    engine_->CallHook(c, &Component::OnEnabled, "OnEnabled");
  }
}

void SceneObject::SetSceneRecursive(Scene* scene) {
  // Changes only the scene pointers; the callers update the root lists.
  scene_ = scene;
  for (Transform* child : transform_.children_) child->owner_->SetSceneRecursive(scene);
}

void SceneObject::Reparent(SceneObject* parent, bool keepWorld) {
  Transform* newParent = parent ? &parent->transform_ : nullptr;
  if (newParent == transform_.parent_) return;
  // IsChildOf is true for the node itself, so parenting an object to itself is refused too. Both
  // checks come before any list is touched, so a refused move changes nothing.
  if (newParent && newParent->IsChildOf(transform_))
    throw EngineError("cannot parent \"" + Name() + "\" under its own descendant");
  if (parent && parent->IsTemplate() != IsTemplate())
    throw EngineError("cannot mix template and world objects in one hierarchy");

  // The world pose has to be read while the old parent chain is still linked.
  const Vec3 worldPos = transform_.Position();
  const Quat worldRot = transform_.Rotation();
  const Vec3 worldScale = transform_.LossyScale();
  Transform* const oldParent = transform_.parent_;

  if (Transform* old = transform_.parent_) {
    auto& siblings = old->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), &transform_));
  } else if (scene_) {
    auto& roots = scene_->roots_;
    roots.erase(std::find(roots.begin(), roots.end(), this));
  }

  if (newParent) {
    newParent->children_.push_back(&transform_);
    transform_.parent_ = newParent;
    SetSceneRecursive(parent->scene_);
  } else {
    transform_.parent_ = nullptr;
    if (scene_) scene_->roots_.push_back(this);
  }

  if (keepWorld) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
    const Vec3 parentScale = newParent ? newParent->LossyScale() : Vec3(1.f);
    // A world scale of 6 under a parent scale of 2 gives a local 3. A zero parent scale cannot be
    // divided out, so the world value is used as it is.
    auto div = [](float a, float b) { return b != 0.f ? a / b : a; };
    transform_.localScale_ = {div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                              div(worldScale.z, parentScale.z)};
  }
  // Bumped once the links are final and before the hooks run, so a hook that checks the serial
  // sees the change.
  Transform::NoteHierarchyChange();
  RefreshActive();
  if (!IsTemplate()) engine_->HierarchyChanged.Raise(*this, oldParent);
}

void SceneObject::KeepAcrossScenes() {
  SceneObject& root = transform_.Root().Owner();
  if (root.IsTemplate()) return;
  Scene* persistent = &engine_->PersistentScene();
  if (root.scene_ == persistent) return;
  auto& roots = root.scene_->roots_;
  roots.erase(std::find(roots.begin(), roots.end(), &root));
  persistent->roots_.push_back(&root);
  root.SetSceneRecursive(persistent);
}

bool SceneObject::SurvivesSceneLoads() const {
  return scene_ && scene_->Kind() == SceneKind::Persistent;
}

int SceneObject::RootIndex() const {
  if (!scene_) return 0;
  const auto& roots = scene_->roots_;
  return static_cast<int>(std::find(roots.begin(), roots.end(), this) - roots.begin());
}

void SceneObject::SetRootIndex(int index) {
  if (!scene_) return;
  auto& roots = scene_->roots_;
  roots.erase(std::find(roots.begin(), roots.end(), this));
  // Clamped after the erase: with three roots, index 9 becomes 2, which is the end of the
  // remaining two.
  index = std::clamp(index, 0, static_cast<int>(roots.size()));
  roots.insert(roots.begin() + index, this);
}

}  // namespace engine
