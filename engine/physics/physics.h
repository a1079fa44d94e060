#pragma once
// Trigger volumes: box, sphere and capsule colliders on scene objects; the enter, stay and
// exit callbacks between overlapping volumes, checked after every fixed step; layer rules;
// ray and overlap queries.
//
// A pair of colliders is checked when
//   - both are active and enabled, at least one of them is a trigger,
//   - at least one of them belongs to a rigid body (a RigidBody on its object or on an
//     ancestor), and not both to the same one — static volumes never touch each other,
//   - their objects' layers meet (see IgnoreLayerCollision).
// After each fixed step (the engine's FixedStepEnd) the world compares the overlapping pairs
// with those of the step before. Pairs that stopped overlapping (or lost a collider, by
// disabling or destruction) exit, new ones enter, the others stay. Exits are delivered
// first, then enters, then stays, each in the order of the pairs (by when their colliders
// were enabled), first to the earlier collider of the pair, then to the later one. A
// callback reaches every active and enabled component implementing TriggerHandler on the
// collider's object, and on its rigid body's object when that is another one; it is given
// the other collider. Callbacks may move, enable, disable or destroy anything: the world acts
// on the change at the next check and never touches a collider destroyed in the meantime. An
// exception from a callback is logged and the others still run.
//
// Sizes follow the object's world scale; rotated parents with non-uniform scale (shear) are
// approximated by the scale along each of the object's own axes.

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/physics/shapes.h"

namespace engine {

class Engine;
class Collider;
struct Ray;

// Layers run from 0 to 31; a layer mask has bit n set for layer n.
inline constexpr uint32_t kAllLayers = ~0u;
inline constexpr uint32_t LayerBit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }

// Whether a query sees trigger volumes.
enum class TriggerQuery { Collide, Ignore };

// Marks an object as moved by code rather than by the world: its colliders (and those of its
// descendants) may touch static volumes. No forces are simulated.
class RigidBody : public Component {
 public:
  bool isKinematic = true;
  bool useGravity = false;
};

// Implemented by components that want trigger callbacks.
class TriggerHandler {
 public:
  virtual ~TriggerHandler() = default;
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  // After every check in which the pair still overlaps (never in the check of its enter).
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
};

class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger), center(other.center) {}

  // Every pair needs a trigger: the world reports overlaps, it never pushes anything apart.
  bool isTrigger = true;
  Vec3 center{0.f};  // in the object's space

  // The rigid body on this object or its nearest ancestor that has one.
  RigidBody* AttachedRigidBody() const;
  // The volume in world space, as it is now.
  physics::Shape WorldShape() const;

 protected:
  // The volume in world space for the object's local-to-world matrix.
  virtual physics::Shape BuildShape(const Mat4& localToWorld) const = 0;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class PhysicsWorld;
  uint64_t serial_ = 0;  // order of enabling; 0 while not in the world
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1.f};  // in the object's space, scaled with it

 protected:
  physics::Shape BuildShape(const Mat4& localToWorld) const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // scaled by the largest axis of the object's scale

 protected:
  physics::Shape BuildShape(const Mat4& localToWorld) const override;
};

enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };

// Two half-spheres joined by a cylinder along one of the object's axes.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;  // scaled by the larger of the two other axes' scales
  float height = 2.f;   // end to end, caps included, scaled along the axis; never below 2 × radius
  CapsuleAxis direction = CapsuleAxis::Y;

 protected:
  physics::Shape BuildShape(const Mat4& localToWorld) const override;
};

struct RaycastHit {
  Collider* collider = nullptr;  // valid until something destroys it
  Vec3 point{0.f};
  Vec3 normal{0.f};
  float distance = 0.f;
};

// The trigger volumes of one engine (an engine service: Engine::Service<PhysicsWorld>()).
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Engine& engine);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static PhysicsWorld& Of(Engine& engine);
  static PhysicsWorld& Current();

  // --- Layers (0..31; others are refused with EngineError) ---
  // Pairs of objects on these two layers are never checked. Symmetric.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  // The layers that `layer` meets, as a mask; setting it updates the other layers too.
  uint32_t LayerCollisionMask(int layer) const;
  void SetLayerCollisionMask(int layer, uint32_t mask);

  // --- Contacts ---
  // Checks the volumes now and delivers the callbacks (the engine does it after each fixed
  // step; tests and tools may call it between frames). A check asked for from inside a
  // callback is ignored.
  void Check();
  // Whether the pair overlapped at the last check.
  bool IsTouching(const Collider& a, const Collider& b) const;
  size_t ContactCount() const { return contacts_.size(); }
  size_t ColliderCount() const;
  uint64_t CheckCount() const { return checks_; }

  // --- Queries, on the volumes as they are now (any collider, with or without a body) ---
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // The nearest volume the ray enters within maxDistance (a ray starting inside a volume does
  // not hit that one); ties go to the earlier enabled collider.
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity,
                                    uint32_t layerMask = kAllLayers,
                                    TriggerQuery triggers = TriggerQuery::Collide) const;
  // Every volume the ray enters, nearest first.
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                     uint32_t layerMask = kAllLayers,
                                     TriggerQuery triggers = TriggerQuery::Collide) const;
  // The volumes touching a sphere or a box, in enabling order.
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                       uint32_t layerMask = kAllLayers,
                                       TriggerQuery triggers = TriggerQuery::Collide) const;
  std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                    const Quat& rotation, uint32_t layerMask = kAllLayers,
                                    TriggerQuery triggers = TriggerQuery::Collide) const;

 private:
  friend class Collider;
  void Add(Collider* c);
  void Remove(Collider* c);
  static void CheckLayer(int layer);

  struct Entry {
    Collider* collider = nullptr;  // null once removed
    Ref<Collider> ref;
    uint64_t serial = 0;
    physics::Shape shape;
    const RigidBody* body = nullptr;
    int layer = 0;
    bool trigger = false;
  };
  struct Contact {
    uint64_t a = 0, b = 0;  // serials, a < b
    Ref<Collider> ca, cb;
    friend bool operator<(const Contact& x, const Contact& y) {
      return x.a != y.a ? x.a < y.a : x.b < y.b;
    }
  };
  enum class NoticeKind : uint8_t { Enter, Stay, Exit };
  struct Notice {
    NoticeKind kind = NoticeKind::Enter;
    Ref<Collider> first, second;
  };

  void Compact();
  void RefreshShapes();
  void SortAlongSweepAxis();
  void FindContacts();
  void Deliver(const Notice& n);
  static void Notify(Collider& self, Collider& other, NoticeKind kind);
  bool Queried(const Entry& e, uint32_t layerMask, TriggerQuery triggers) const;
  template <typename Fn>
  void ForEachRayHit(const Ray& ray, float maxDistance, uint32_t layerMask, TriggerQuery triggers,
                     Fn&& fn) const;
  std::vector<Collider*> Overlapping(const physics::Shape& probe, uint32_t layerMask,
                                     TriggerQuery triggers) const;

  Subscription fixedStep_;
  std::vector<Entry> entries_;   // by serial
  std::vector<uint32_t> order_;  // entries_ sorted by their bounding box's min on the sweep axis
  int sweepAxis_ = 0;
  bool dirty_ = false;
  uint64_t nextSerial_ = 0;
  uint32_t ignore_[32] = {};
  std::vector<Contact> contacts_;  // sorted
  std::vector<Contact> current_;
  std::vector<Notice> notices_;
  static constexpr uint32_t kGone = UINT32_MAX;
  std::vector<uint32_t> remap_;   // scratch of Compact
  std::vector<uint8_t> ordered_;  // scratch of Compact
  uint64_t checks_ = 0;
  bool checking_ = false;
};

}  // namespace engine
