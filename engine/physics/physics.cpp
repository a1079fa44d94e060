/*
 * Turns colliders into world-space shapes, finds the trigger pairs that overlap and tells their
 * objects when a pair begins, goes on or ends. Colliders join and leave a list ordered by serial
 * as they are enabled and disabled. At the end of a fixed step the world compacts that list,
 * refreshes the shapes, sorts them along one axis, sweeps for overlaps and compares the result
 * with the previous contacts; each phase relies on the one before, and callbacks run last. Queries
 * walk the same list but build shapes from the current transforms, so they see moves made since
 * the last check.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/io/log.h"
#include "engine/render/camera.h"

namespace engine {

// --- Components --------------------------------------------------------------------------------

namespace {

// The object's unit axes and its scale along each of them.
void AxesOf(const Mat4& m, Vec3 (&axes)[3], float (&len)[3]) {
  for (int i = 0; i < 3; ++i) {
    const Vec3 col(m[i]);
    len[i] = glm::length(col);
    // An axis scaled to zero has no direction left, so the matching unit axis stands in and
    // nothing is divided by zero. A mirrored axis keeps a positive length and points the other
    // way.
    axes[i] = len[i] > 0.f ? col / len[i] : Vec3(i == 0, i == 1, i == 2);
  }
}

}  // namespace

RigidBody* Collider::AttachedRigidBody() const { return GetTransform().Owner().GetInParent<RigidBody>(); }

physics::Shape Collider::WorldShape() const { return BuildShape(GetTransform().LocalToWorld()); }

void Collider::OnEnabled() { PhysicsWorld::Of(GetEngine()).Add(this); }

// The pairs of a collider switched off are not ended here; the next check no longer finds them and
// reports their exits.
void Collider::OnDisabled() { PhysicsWorld::Of(GetEngine()).Remove(this); }

physics::Shape BoxCollider::BuildShape(const Mat4& m) const {
  Vec3 axes[3];
  float len[3];
  AxesOf(m, axes, len);
  // Scale stretches each half extent: size 2 under scale 3 gives a half extent of 3. A negative
  // size counts by its absolute value.
  const Vec3 half = glm::abs(size) * 0.5f * Vec3(len[0], len[1], len[2]);
  return physics::Shape::MakeBox(Vec3(m * Vec4(center, 1.f)), axes, half);
}

// The shape stays a sphere under uneven scale, so the largest scale wins: radius 0.5 under scales
// 1, 2 and 4 gives 2.
physics::Shape SphereCollider::BuildShape(const Mat4& m) const {
  Vec3 axes[3];
  float len[3];
  AxesOf(m, axes, len);
  return physics::Shape::MakeSphere(Vec3(m * Vec4(center, 1.f)),
                                    std::fabs(radius) * std::max({len[0], len[1], len[2]}));
}

physics::Shape CapsuleCollider::BuildShape(const Mat4& m) const {
  Vec3 axes[3];
  float len[3];
  AxesOf(m, axes, len);
  // The result indexes axes and len, so a direction out of range must not get through.
  const int along = std::clamp(static_cast<int>(direction), 0, 2);
  const float across = std::max(len[(along + 1) % 3], len[(along + 2) % 3]);
  const float r = std::fabs(radius) * across;
  // The height includes the round caps, so the radius comes off each half: height 2 and radius
  // 0.5, scaled by 3 along and 1 across, leave 3 - 0.5 = 2.5 from the centre to each end point. A
  // capsule no taller than it is wide gets 0 and becomes a sphere.
  const float reach = std::max(0.f, std::fabs(height) * 0.5f * len[along] - r);
  const Vec3 c(m * Vec4(center, 1.f));
  return physics::Shape::MakeCapsule(c - axes[along] * reach, c + axes[along] * reach, r);
}

// --- The world ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine)
    : fixedStep_(engine.FixedStepEnd.Subscribe([this] { Check(); })) {}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) { return engine.Service<PhysicsWorld>(); }

PhysicsWorld& PhysicsWorld::Current() { return Of(Engine::Current()); }

// Guards both the index into ignore_ and the shifts by a layer number, which are undefined from 32
// up.
void PhysicsWorld::CheckLayer(int layer) {
  if (layer < 0 || layer > 31) throw EngineError("layers run from 0 to 31, not " + std::to_string(layer));
}

// Writes both directions, so the sweep may look up either layer of a pair: ignoring 3 and 5 sets
// bit 5 in ignore_[3] and bit 3 in ignore_[5]. Both layers are checked before anything changes.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  CheckLayer(a);
  CheckLayer(b);
  const uint32_t bitB = LayerBit(b), bitA = LayerBit(a);
  ignore_[a] = ignore ? (ignore_[a] | bitB) : (ignore_[a] & ~bitB);
  ignore_[b] = ignore ? (ignore_[b] | bitA) : (ignore_[b] & ~bitA);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  CheckLayer(a);
  CheckLayer(b);
  return (ignore_[a] >> b) & 1u;
}

uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
  CheckLayer(layer);
  return ~ignore_[layer];
}

void PhysicsWorld::SetLayerCollisionMask(int layer, uint32_t mask) {
  CheckLayer(layer);
  // Goes through IgnoreLayerCollision so that the other layers' rows change too: mask 1 for layer
  // 2 leaves it colliding with layer 0 alone and sets bit 2 in every other row.
  for (int other = 0; other < 32; ++other) IgnoreLayerCollision(layer, other, !((mask >> other) & 1u));
}

size_t PhysicsWorld::ColliderCount() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [](const Entry& e) { return e.collider != nullptr; }));
}

// Serials only grow and entries are appended, so entries_ stays sorted by serial, as the binary
// search in Remove requires. A collider enabled again gets a new serial: a pair it still forms is
// reported as an exit and then an enter.
void PhysicsWorld::Add(Collider* c) {
  c->serial_ = ++nextSerial_;
  Entry e;
  e.collider = c;
  e.ref = c;
  e.serial = c->serial_;
  entries_.push_back(std::move(e));
  dirty_ = true;
}

void PhysicsWorld::Remove(Collider* c) {
  // Serial 0 means not registered, which makes a second removal harmless.
  if (c->serial_ == 0) return;
  auto it = std::lower_bound(entries_.begin(), entries_.end(), c->serial_,
                             [](const Entry& e, uint64_t s) { return e.serial < s; });
  // The entry is only blanked, because order_ holds indices into entries_ that erasing would
  // shift. Compact erases it later and renumbers them.
  if (it != entries_.end() && it->serial == c->serial_) it->collider = nullptr;
  c->serial_ = 0;
  dirty_ = true;
}

void PhysicsWorld::Compact() {
  if (!dirty_) return;
  // Keep the sweep order of the survivors (nearly sorted from the last check) and put the
  // new entries at its end. The scratch lists keep their capacity: pooled objects switching
  // on and off allocate nothing here once running.
  remap_.assign(entries_.size(), kGone);
  // With entries A, gone, C and order_ 2, 1, 0, remap_ becomes 0, kGone, 1. The sweep order first
  // shrinks to 2, 0 and is then renumbered to 1, 0. Dropping the dead indices must come before the
  // renumbering, which would otherwise store kGone as an index.
  uint32_t kept = 0;
  for (uint32_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].collider) remap_[i] = kept++;
  std::erase_if(order_, [&](uint32_t i) { return i >= remap_.size() || remap_[i] == kGone; });
  for (uint32_t& i : order_) i = remap_[i];
  std::erase_if(entries_, [](const Entry& e) { return e.collider == nullptr; });
  ordered_.assign(entries_.size(), 0);
  for (uint32_t i : order_) ordered_[i] = 1;
  for (uint32_t i = 0; i < entries_.size(); ++i)
    if (!ordered_[i]) order_.push_back(i);
  dirty_ = false;
}

// Answers from the contacts of the last check, not from present positions. The smaller serial is 0
// when either collider is unregistered, so a disabled one touches nothing at once, before its exit
// is delivered.
bool PhysicsWorld::IsTouching(const Collider& a, const Collider& b) const {
  const uint64_t x = std::min(a.serial_, b.serial_), y = std::max(a.serial_, b.serial_);
  if (x == 0) return false;
  Contact key;
  key.a = x;
  key.b = y;
  return std::binary_search(contacts_.begin(), contacts_.end(), key);
}

// Needs Compact to have run, since the collider pointers are used without a null test. Body, layer
// and trigger flag are stored along with the shape so that the pair loop looks nothing up.
void PhysicsWorld::RefreshShapes() {
  for (Entry& e : entries_) {
    const Collider* c = e.collider;
    e.shape = c->WorldShape();
    e.body = c->AttachedRigidBody();
    e.layer = c->GetTransform().Owner().Layer();
    e.trigger = c->isTrigger;
  }
}

void PhysicsWorld::SortAlongSweepAxis() {
  // Sweep along the axis on which the volumes spread most (a track runs along one axis): the
  // fewer bounding boxes overlap on it, the fewer pairs are looked at.
  if (entries_.size() > 1) {
    Vec3 sum(0.f), sum2(0.f);
    for (const Entry& e : entries_) {
      const Vec3 c = (e.shape.min + e.shape.max) * 0.5f;
      sum += c;
      sum2 += c * c;
    }
    const float n = static_cast<float>(entries_.size());
    // Variance per axis, as the mean of the squares minus the square of the mean: centres at 0 and
    // 10 give 50 - 25 = 25. Equal spreads favour x, then y.
    const Vec3 var = sum2 / n - (sum / n) * (sum / n);
    sweepAxis_ = var.x >= var.y && var.x >= var.z ? 0 : (var.y >= var.z ? 1 : 2);
  }
  // Insertion sort keeps the nearly sorted order of the last step cheap.
  const int axis = sweepAxis_;
  for (size_t i = 1; i < order_.size(); ++i) {
    const uint32_t v = order_[i];
    const float key = entries_[v].shape.min[axis];
    size_t j = i;
    while (j > 0 && entries_[order_[j - 1]].shape.min[axis] > key) {
      order_[j] = order_[j - 1];
      --j;
    }
    order_[j] = v;
  }
}

void PhysicsWorld::FindContacts() {
  const int axis = sweepAxis_;
  const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
  current_.clear();
  for (size_t i = 0; i < order_.size(); ++i) {
    const Entry& a = entries_[order_[i]];
    for (size_t j = i + 1; j < order_.size(); ++j) {
      const Entry& b = entries_[order_[j]];
      // The list is sorted by lower bound, so once one b starts beyond the end of a, all later
      // ones do too. Boxes that just touch still go on to the exact test.
      if (b.shape.min[axis] > a.shape.max[axis]) break;
      if (!a.trigger && !b.trigger) continue;
      if (!a.body && !b.body) continue;
      // Colliders under the same body never pair with each other. Two null bodies would also
      // compare equal, but the line above has already dropped that case.
      if (a.body == b.body) continue;
      // The mask keeps the index and the shift within 0 to 31 whatever layer the object reports.
      if ((ignore_[a.layer & 31] >> (b.layer & 31)) & 1u) continue;
      if (a.shape.min[o1] > b.shape.max[o1] || b.shape.min[o1] > a.shape.max[o1] ||
          a.shape.min[o2] > b.shape.max[o2] || b.shape.min[o2] > a.shape.max[o2])
        continue;
      if (!physics::Overlap(a.shape, b.shape)) continue;
      // The sweep order can change from step to step; putting the lower serial first gives a pair
      // the same key each time, without which the merge in Check would see an exit and an enter.
      const bool aFirst = a.serial < b.serial;
      Contact c;
      c.a = aFirst ? a.serial : b.serial;
      c.b = aFirst ? b.serial : a.serial;
      c.ca = aFirst ? a.ref : b.ref;
      c.cb = aFirst ? b.ref : a.ref;
      current_.push_back(c);
    }
  }
  std::sort(current_.begin(), current_.end());
}

void PhysicsWorld::Check() {
  if (checking_) return;  // a callback asking for a check inside one
  checking_ = true;
  ++checks_;
  Compact();
  RefreshShapes();
  SortAlongSweepAxis();
  FindContacts();

  // Both lists are sorted: a merge finds what ended, what began and what goes on. One pass
  // per kind gives exits, then enters, then stays, each in the pairs' order.
  notices_.clear();
  // For old pairs (1,2), (1,3) and new pairs (1,3), (2,3) the passes give exit (1,2), enter (2,3)
  // and stay (1,3). A list that has run out counts as greater, so the rest of the other is
  // drained.
  for (const NoticeKind kind : {NoticeKind::Exit, NoticeKind::Enter, NoticeKind::Stay}) {
    size_t i = 0, j = 0;
    while (i < contacts_.size() || j < current_.size()) {
      if (j == current_.size() || (i < contacts_.size() && contacts_[i] < current_[j])) {
        if (kind == NoticeKind::Exit) notices_.push_back({kind, contacts_[i].ca, contacts_[i].cb});
        ++i;
      } else if (i == contacts_.size() || current_[j] < contacts_[i]) {
        if (kind == NoticeKind::Enter) notices_.push_back({kind, current_[j].ca, current_[j].cb});
        ++j;
      } else {
        if (kind == NoticeKind::Stay) notices_.push_back({kind, current_[j].ca, current_[j].cb});
        ++i;
        ++j;
      }
    }
  }
  // Swapped before delivery, so a callback that asks IsTouching gets the new state. The old list
  // stays in current_ until FindContacts clears it, which keeps its capacity.
  contacts_.swap(current_);

  // Callbacks may change anything; the notices are this world's own copy.
  for (size_t n = 0; n < notices_.size(); ++n) Deliver(notices_[n]);
  checking_ = false;
}

namespace {

const char* KindName(int kind) { return kind == 0 ? "enter" : (kind == 1 ? "stay" : "exit"); }

}  // namespace

void PhysicsWorld::Notify(Collider& self, Collider& other, NoticeKind kind) {
  // Handlers may destroy anything, these colliders and objects included: everything is
  // re-checked through references after each call.
  const Ref<Collider> selfRef = &self;
  const Ref<Collider> otherRef = &other;
  auto reach = [&](const Ref<SceneObject>& objectRef) {
    for (size_t i = 0;; ++i) {
      const SceneObject* o = objectRef.Get();
      // Tested anew before each component, with the count read afresh, because the previous
      // handler may have destroyed the object or removed components.
      if (!o || !selfRef || !otherRef || i >= o->ComponentCount()) return;
      Component* c = o->ComponentAt(i);
      if (!c->IsActiveAndEnabled()) continue;
      auto* handler = dynamic_cast<TriggerHandler*>(c);
      if (!handler) continue;
      // A throwing handler is logged and the loop goes on, so the remaining handlers and notices
      // still get their turn.
      try {
        switch (kind) {
          case NoticeKind::Enter: handler->OnTriggerEnter(*otherRef); break;
          case NoticeKind::Stay: handler->OnTriggerStay(*otherRef); break;
          case NoticeKind::Exit: handler->OnTriggerExit(*otherRef); break;
        }
      } catch (const std::exception& e) {
        Log::Error("uncaught error in a trigger ", KindName(static_cast<int>(kind)), " callback on \"",
                   objectRef ? objectRef->Name() : std::string("?"), "\": ", e.what());
      } catch (...) {
        Log::Error("uncaught error in a trigger ", KindName(static_cast<int>(kind)), " callback");
      }
    }
  };
  const Ref<SceneObject> owner = &self.GetTransform().Owner();
  // The body and its object are looked up before the first handler runs; afterwards self may no
  // longer exist to ask.
  RigidBody* body = self.AttachedRigidBody();
  const Ref<SceneObject> bodyOwner = body ? &body->GetTransform().Owner() : nullptr;
  reach(owner);
  // A body on the collider's own object is skipped, so its handlers are not called twice for one
  // notice.
  if (bodyOwner && !(bodyOwner == owner)) reach(bodyOwner);
}

void PhysicsWorld::Deliver(const Notice& n) {
  const NoticeKind kind = n.kind;
  Collider* a = n.first.Get();
  Collider* b = n.second.Get();
  if (!a || !b) return;  // one of them was destroyed: there is no collider to pass
  // An exit reaches the side still listening; an enter or a stay needs both sides present when
  // its delivery begins (the second side hears of it even if the first switched itself off).
  if (n.kind != NoticeKind::Exit && (!a->IsActiveAndEnabled() || !b->IsActiveAndEnabled())) return;
  if (a->IsActiveAndEnabled()) Notify(*a, *b, kind);
  // Fetched again, since the handlers just called may have destroyed either collider and left the
  // old pointers dangling.
  a = n.first.Get();
  b = n.second.Get();
  if (!a || !b) return;
  if (b->IsActiveAndEnabled()) Notify(*b, *a, kind);
}

// --- Queries -----------------------------------------------------------------------------------

bool PhysicsWorld::Queried(const Entry& e, uint32_t layerMask, TriggerQuery triggers) const {
  // Reads the live trigger flag and layer instead of the values stored by the last check. Entries
  // blanked by Remove but not yet compacted are passed over.
  const Collider* c = e.collider;
  if (!c || !c->IsActiveAndEnabled()) return false;
  if (triggers == TriggerQuery::Ignore && c->isTrigger) return false;
  return (layerMask & LayerBit(c->GetTransform().Owner().Layer())) != 0;
}

template <typename Fn>
void PhysicsWorld::ForEachRayHit(const Ray& ray, float maxDistance, uint32_t layerMask,
                                 TriggerQuery triggers, Fn&& fn) const {
  const float len = glm::length(ray.direction);
  // The negated comparisons also turn away NaN. An infinite maxDistance is allowed, a zero
  // direction is not.
  if (!(len > 0.f) || !std::isfinite(len) || !(maxDistance >= 0.f)) return;
  // Unit length makes distances world units: direction (0, 0, 2) with maxDistance 5 reaches 5
  // units, not 10.
  const Vec3 dir = ray.direction / len;
  for (const Entry& e : entries_) {
    if (!Queried(e, layerMask, triggers)) continue;
    physics::RayHit h;
    if (physics::RayCast(e.collider->WorldShape(), ray.origin, dir, maxDistance, h))
      fn(RaycastHit{e.collider, ray.origin + dir * h.distance, h.normal, h.distance});
  }
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance,
                                                 uint32_t layerMask, TriggerQuery triggers) const {
  std::vector<RaycastHit> hits;
  ForEachRayHit(ray, maxDistance, layerMask, triggers, [&](const RaycastHit& h) { hits.push_back(h); });
  // Entries are in enabling order; the stable sort keeps it among equal distances.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
  return hits;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance,
                                                uint32_t layerMask, TriggerQuery triggers) const {
  std::optional<RaycastHit> best;
  ForEachRayHit(ray, maxDistance, layerMask, triggers, [&](const RaycastHit& h) {
    // Strictly less, so among equal distances the collider enabled first wins, the same one
    // RaycastAll lists first.
    if (!best || h.distance < best->distance) best = h;
  });
  return best;
}

std::vector<Collider*> PhysicsWorld::Overlapping(const physics::Shape& probe, uint32_t layerMask,
                                                 TriggerQuery triggers) const {
  std::vector<Collider*> out;
  for (const Entry& e : entries_) {
    if (!Queried(e, layerMask, triggers)) continue;
    if (physics::Overlap(probe, e.collider->WorldShape())) out.push_back(e.collider);
  }
  return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius,
                                                   uint32_t layerMask, TriggerQuery triggers) const {
  // Turns away a negative or NaN radius; 0 passes and probes a single point.
  if (!(radius >= 0.f)) return {};
  return Overlapping(physics::Shape::MakeSphere(center, radius), layerMask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                                const Quat& rotation, uint32_t layerMask,
                                                TriggerQuery triggers) const {
  const Vec3 axes[3] = {rotation * Vec3(1.f, 0.f, 0.f), rotation * Vec3(0.f, 1.f, 0.f),
                        rotation * Vec3(0.f, 0.f, 1.f)};
  // Negative half extents are taken by their absolute value, unlike a negative sphere radius,
  // which finds nothing.
  return Overlapping(physics::Shape::MakeBox(center, axes, glm::abs(halfExtents)), layerMask, triggers);
}

}  // namespace engine
