#pragma once
// The placement node of a scene object: local pose, parent, ordered children.
// World poses are computed from the parent chain on demand.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/types.h"

namespace engine {

class SceneObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& Owner() const { return *owner_; }

  // Local pose (relative to the parent).
  const Vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
  const Quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q);
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s) { localScale_ = s; }
  Vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const Vec3& degrees);
  void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

  // World pose.
  Vec3 Position() const;
  void SetPosition(const Vec3& p);
  Quat Rotation() const;
  void SetRotation(const Quat& q);
  Vec3 EulerAngles() const;
  void SetEulerAngles(const Vec3& degrees);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  // World scale, ignoring shear from rotated non-uniform parents.
  Vec3 LossyScale() const;

  Vec3 Forward() const;
  Vec3 Right() const;
  Vec3 Up() const;

  Mat4 LocalToWorld() const;
  Mat4 WorldToLocal() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  // Rotation only.
  Vec3 TransformDirection(const Vec3& local) const;
  Vec3 InverseTransformDirection(const Vec3& world) const;
  // Rotation and scale.
  Vec3 TransformVector(const Vec3& local) const;

  void Translate(const Vec3& delta, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void LookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0.f, 1.f, 0.f));

  // Hierarchy.
  Transform* Parent() const { return parent_; }
  // Moves this node under `parent` (nullptr: to the root of its scene). With keepWorld the
  // world pose stays as it was; otherwise the local pose is kept. A cycle is refused.
  void SetParent(Transform* parent, bool keepWorld = true);
  size_t ChildCount() const { return children_.size(); }
  Transform* Child(size_t index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  // Room for `n` children, so parenting that many here allocates nothing more (a pool's object
  // takes back every object it made).
  void ReserveChildren(size_t n) {
    if (children_.capacity() < n) children_.reserve(std::max(n, children_.capacity() * 2));
  }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // A descendant by a relative path of names, "Body/Wheel/Front"; nullptr when absent.
  // Each step takes the first child with that name, in sibling order.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too
  Transform& Root();
  void DetachChildren();

  // A number that changes with every change of any hierarchy (a parent, a child list, a
  // sibling order), so that values derived from a hierarchy can be kept and checked cheaply.
  // Never 0.
  static uint64_t HierarchySerial() { return hierarchySerial_.load(std::memory_order_relaxed); }
  static void NoteHierarchyChange() { hierarchySerial_.fetch_add(1, std::memory_order_relaxed); }

 private:
  friend class SceneObject;
  friend class Engine;

  SceneObject* owner_;
  Vec3 localPosition_{0.f};
  Quat localRotation_{1.f, 0.f, 0.f, 0.f};
  Vec3 localScale_{1.f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  static inline std::atomic<uint64_t> hierarchySerial_{1};
};

}  // namespace engine
