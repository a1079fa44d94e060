/*
 * Computes world poses from local ones by walking the parent chain on each call, and turns world
 * values back into local ones by undoing the parent's part. No world pose is cached, so moving a
 * parent shows in the next read of its descendants, at a cost that grows with depth. Parent
 * changes are handed to SceneObject::Reparent, while sibling order is edited here and bumps the
 * hierarchy serial.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/scene_object.h"
#include "engine/math/rotation.h"

namespace engine {

// Normalizing on every write keeps repeated rotations from drifting away from unit length.
void Transform::SetLocalRotation(const Quat& q) { localRotation_ = rotation::Normalize(q); }

Vec3 Transform::LocalEulerAngles() const { return rotation::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vec3& d) { localRotation_ = rotation::Euler(d); }

void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
  localPosition_ = p;
  SetLocalRotation(q);
}

Mat4 Transform::LocalToWorld() const {
  const Mat4 local = rotation::TRS(localPosition_, localRotation_, localScale_);
  // The parent's matrix stands on the left, so the local pose is applied first.
  return parent_ ? parent_->LocalToWorld() * local : local;
}

Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Transform::Position() const {
  // Only the parent's matrix is needed, because a node's own rotation and scale do not move its
  // origin.
  return parent_ ? rotation::MultiplyPoint(parent_->LocalToWorld(), localPosition_)
                 : localPosition_;
}

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? rotation::MultiplyPoint(parent_->WorldToLocal(), p) : p;
}

Quat Transform::Rotation() const {
  return parent_ ? rotation::Normalize(parent_->Rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const Quat& q) {
  // Solves parent * local = q for local. If the parent and q are the same 90 degree turn, the
  // local rotation becomes identity.
  localRotation_ = parent_ ? rotation::Normalize(glm::inverse(parent_->Rotation()) * q)
                           : rotation::Normalize(q);
}

Vec3 Transform::EulerAngles() const { return rotation::EulerAngles(Rotation()); }
void Transform::SetEulerAngles(const Vec3& d) { SetRotation(rotation::Euler(d)); }

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::LossyScale() const {
  // Multiplied per axis: a parent scale of (2, 2, 2) and a local (1, 3, 1) give (2, 6, 2).
  return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

Vec3 Transform::Forward() const { return Rotation() * Vec3(0.f, 0.f, 1.f); }
Vec3 Transform::Right() const { return Rotation() * Vec3(1.f, 0.f, 0.f); }
Vec3 Transform::Up() const { return Rotation() * Vec3(0.f, 1.f, 0.f); }

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return rotation::MultiplyPoint(LocalToWorld(), local);
}
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return rotation::MultiplyPoint(WorldToLocal(), world);
}
Vec3 Transform::TransformDirection(const Vec3& local) const { return Rotation() * local; }
Vec3 Transform::InverseTransformDirection(const Vec3& world) const {
  return glm::inverse(Rotation()) * world;
}
Vec3 Transform::TransformVector(const Vec3& local) const {
  return rotation::MultiplyVector(LocalToWorld(), local);
}

// A Self delta is turned by the world rotation but not scaled, so a delta of length 1 moves one
// world unit even under a parent scaled by 2.
void Transform::Translate(const Vec3& delta, Space space) {
  if (space == Space::World)
    SetPosition(Position() + delta);
  else
    SetPosition(Position() + TransformDirection(delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
  const Quat r = rotation::Euler(eulerDegrees);
  // Multiplying on the right turns about the node's own axes, and on the left about the world
  // axes.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * r);
  else
    SetRotation(r * Rotation());
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
  const Vec3 dir = worldTarget - Position();
  // A target at the node's own position gives no direction, so the rotation is kept.
  if (glm::length(dir) < 1e-9f) return;
  SetRotation(rotation::LookRotation(dir, worldUp));
}

Transform* Transform::Child(size_t index) const {
  if (index >= children_.size()) throw EngineError("child index out of range");
  return children_[index];
}

int Transform::SiblingIndex() const {
  if (!parent_) return owner_->RootIndex();
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    owner_->SetRootIndex(index);
    NoteHierarchyChange();
    return;
  }
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
  NoteHierarchyChange();
  // The parent does not change in a reorder, so the current one is passed where Reparent passes
  // the old one.
  if (!owner_->IsTemplate()) owner_->GetEngine().HierarchyChanged.Raise(*owner_, parent_);
}

// The index lies far beyond a real child count, and the clamp brings it down to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Find(std::string_view path) const {
  const Transform* node = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "Body//Wheel/" finds the same node as "Body/Wheel", and an empty
    // path gives this node.
    if (part.empty()) continue;
    const Transform* next = nullptr;
    // The search does not backtrack: if the first of two "Body" children lacks a "Wheel",
    // "Body/Wheel" gives nullptr even when the second has one.
    for (Transform* c : node->children_) {
      if (c->owner_->Name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    node = next;
  }
  return const_cast<Transform*>(node);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  owner_->Reparent(parent ? &parent->Owner() : nullptr, keepWorld);
}

// Each call removes the last child from this list, which is what ends the loop. Children A, B
// therefore join the scene's roots as B, then A.
void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

}  // namespace engine
