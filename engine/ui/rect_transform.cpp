/*
 * Computes UI rectangles from anchors, pivot and size delta, and maps screen points onto them. A
 * rectangle is derived from its parent's and kept until the hierarchy serial moves on or Changed
 * drops it; the setters go through Changed, which also writes the Transform's local position and
 * reports size changes to the layout. Transforms of nodes further down can lag behind, so the
 * world-space queries first place the chain of ancestors from the top. Each node also keeps a
 * sorted list of the UI components on its object, which the layout passes read, found through a
 * per-thread table of where each part lies in a class.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>

#include "engine/core/scene_object.h"
#include "engine/math/rotation.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace engine {

// Copies the placement settings and nothing else of this class. The kept rectangle, parent link,
// gathered parts and last size start at their defaults, as they describe the original's place in
// the tree.
RectTransform::RectTransform(const RectTransform& other)
    : Component(other),
      AnimatedTarget(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      anchoredPosition_(other.anchoredPosition_),
      sizeDelta_(other.sizeDelta_) {}

void RectTransform::SetAnchorMin(Vec2 v) {
  if (v == anchorMin_) return;
  anchorMin_ = v;
  Changed(true);
}
void RectTransform::SetAnchorMax(Vec2 v) {
  if (v == anchorMax_) return;
  anchorMax_ = v;
  Changed(true);
}
// Sets both anchors with one Changed call, so no half-way rectangle is measured or reported.
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  if (min == anchorMin_ && max == anchorMax_) return;
  anchorMin_ = min;
  anchorMax_ = max;
  Changed(true);
}
void RectTransform::SetPivot(Vec2 v) {
  if (v == pivot_) return;
  pivot_ = v;
  // The pivot moves the rectangle but does not enter its size, hence false; the same holds for the
  // anchored position.
  Changed(false);
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
  if (v == anchoredPosition_) return;
  anchoredPosition_ = v;
  Changed(false);
}
void RectTransform::SetSizeDelta(Vec2 v) {
  if (v == sizeDelta_) return;
  sizeDelta_ = v;
  Changed(true);
}

Vec2 RectTransform::OffsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
Vec2 RectTransform::OffsetMax() const {
  return anchoredPosition_ + sizeDelta_ * (Vec2(1.f) - pivot_);
}
void RectTransform::SetOffsetMin(Vec2 v) {
  const Vec2 offset = v - OffsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += offset * (Vec2(1.f) - pivot_);
  Changed(true);
}
// The mirror case: the lower-left corner stays, so the position follows by the pivot's share of
// the change.
void RectTransform::SetOffsetMax(Vec2 v) {
  const Vec2 offset = v - OffsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += offset * pivot_;
  Changed(true);
}

RectTransform* RectTransform::ParentRect() const {
  const Transform* parent = GetTransform().Parent();
  if (!parent) return nullptr;
  RectTransform* cached = parentRect_.Get();
  // The link is reused while the parent is the same and the link is alive. A parent without a
  // RectTransform is looked up afresh each time, so one added later is found.
  if (parent == parentSeen_ && cached) return cached;
  cached = parent->Owner().Get<RectTransform>();
  parentSeen_ = parent;
  parentRect_ = cached;
  return cached;
}

// Walks to the top without stopping at the first hit, so with nested canvases the outermost one is
// returned.
Canvas* RectTransform::RootCanvas() const {
  Canvas* found = nullptr;
  for (const Transform* t = &GetTransform(); t; t = t->Parent())
    if (Canvas* c = t->Owner().Get<Canvas>()) found = c;
  return found;
}

UiRect RectTransform::ParentLocalRect() const {
  const RectTransform* parent = ParentRect();
  // Without a parent rectangle the room is empty, and a node's size is then just its size delta.
  return parent ? parent->Rect() : UiRect{};
}

UiRect RectTransform::Rect() const {
  if (kept_.Valid()) return kept_.rect;
  const UiRect parent = ParentLocalRect();  // keeps the parent's first
  // The rectangle is relative to the pivot, which lies at the origin. A parent 400 wide, anchors
  // 0.25 to 0.75 and size delta 20 give a width of 220; pivot 0.5 puts the left edge at -110.
  const Vec2 size = parent.Size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  kept_.rect = UiRect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  kept_.serial = Transform::HierarchySerial();
  return kept_.rect;
}

void RectTransform::DropChildRects() const {
  for (const Transform* child : GetTransform().Children()) {
    const RectTransform* r = RectOf(child->Owner());
    // A node not kept has nothing kept below it.
    if (!r || !r->kept_.Valid()) continue;
    // Serial 0 marks a rectangle as not kept. The node on which the call starts keeps its own,
    // which Changed has just recomputed.
    r->kept_.serial = 0;
    r->DropChildRects();
  }
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int a = static_cast<int>(axis);
  const UiRect parent = ParentLocalRect();
  Vec2 delta = sizeDelta_;
  // Solves the size formula of Rect() for the delta: a width of 220 in a parent of 400 with
  // anchors 0.25 to 0.75 needs 220 - 200 = 20.
  delta[a] = size - parent.Size()[a] * (anchorMax_[a] - anchorMin_[a]);
  SetSizeDelta(delta);
}

// Finds the pivot's reference point between the anchors, in the parent's space, and adds the
// anchored position. For a parent from -200 to 200 and anchors 0.25 to 0.75, the anchors lie at
// -100 and 100, pivot 0.5 gives 0, and an anchored x of 30 ends at 30. The depth is kept, and an
// unchanged position is not written again.
void RectTransform::WriteLocalPosition(const UiRect& parent) {
  const Vec2 amin = parent.Min() + parent.Size() * anchorMin_;
  const Vec2 amax = parent.Min() + parent.Size() * anchorMax_;
  const Vec2 pos = amin + (amax - amin) * pivot_ + anchoredPosition_;
  Transform& t = GetTransform();
  const Vec3 local = t.LocalPosition();
  if (local.x != pos.x || local.y != pos.y) t.SetLocalPosition(Vec3(pos.x, pos.y, local.z));
}

// Recurses to the topmost linked rectangle first, then writes positions on the way back down. A
// node without a parent rectangle keeps the local position its Transform has.
void RectTransform::SyncPlacement() {
  if (RectTransform* parent = ParentRect()) {
    parent->SyncPlacement();
    WriteLocalPosition(parent->Rect());
  }
}

// Places this one node and leaves its ancestors' positions as they are.
void RectTransform::PlaceInParent() {
  if (RectTransform* parent = ParentRect()) WriteLocalPosition(parent->Rect());
}

// For a caller that already holds the parent's rectangle, so nothing is looked up above this node.
// Null means there is no parent rectangle: the local position is left alone and the size is the
// delta.
UiRect RectTransform::SyncFromParent(const UiRect* parentRect) {
  const UiRect parent = parentRect ? *parentRect : UiRect{};
  if (parentRect) WriteLocalPosition(parent);
  const Vec2 size = parent.Size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  if (size != lastSize_) {
    // A negative last size means the node was not measured before; the first measurement is
    // recorded without a mark or an event.
    const bool first = lastSize_.x < 0.f;
    lastSize_ = size;
    if (!first) {
      layout::MarkForRebuild(*this);
      SizeChanged.Raise();
    }
  }
  return UiRect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// Corners run lower left, upper left, upper right, lower right, the same order as WorldCorners.
// The w component is dropped without a divide, so the matrix must be affine.
std::array<Vec3, 4> RectTransform::CornersOf(const Mat4& m, const UiRect& r) {
  const auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0.f, 1.f)); };
  return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height),
          at(r.x + r.width, r.y)};
}

void RectTransform::Changed(bool sizeMayChange) {
  // Keep the new rectangle at once, so that a node kept stays under a parent kept. The
  // children are laid out in the size only; a node not kept had nothing kept below it.
  const bool wasKept = kept_.Valid();
  // Must be read before Rect() below overwrites the kept rectangle; it has a meaning only when
  // wasKept is true.
  const Vec2 oldSize = kept_.rect.Size();
  kept_.serial = 0;
  const Vec2 size = Rect().Size();
  if (wasKept && size != oldSize) DropChildRects();
  if (ParentRect()) WriteLocalPosition(ParentLocalRect());
  if (!sizeMayChange) return;
  // New anchors can leave the size as it was, and then neither the layout nor the listeners are
  // told.
  if (size == lastSize_) return;
  const bool first = lastSize_.x < 0.f;
  // Stored before the event is raised, so that a listener which sets a size again is compared with
  // the new value and not the old one.
  lastSize_ = size;
  if (first) return;
  layout::MarkForRebuild(*this);
  SizeChanged.Raise();
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
  // Changed writes the position of its own node alone, so after an ancestor's resize the
  // Transforms below it may be out of date; placing the chain first makes the world matrix match
  // the rectangles. The cast is needed because placing writes to Transforms.
  const_cast<RectTransform*>(this)->SyncPlacement();
  const UiRect r = Rect();
  const Transform& t = GetTransform();
  return {t.TransformPoint(Vec3(r.x, r.y, 0.f)), t.TransformPoint(Vec3(r.x, r.y + r.height, 0.f)),
          t.TransformPoint(Vec3(r.x + r.width, r.y + r.height, 0.f)),
          t.TransformPoint(Vec3(r.x + r.width, r.y, 0.f))};
}

Vec3 RectTransform::WorldCenter() const {
  const_cast<RectTransform*>(this)->SyncPlacement();
  const UiRect r = Rect();
  return GetTransform().TransformPoint(Vec3(r.Center(), 0.f));
}

Vec3 RectTransform::WorldPosition() const {
  const_cast<RectTransform*>(this)->SyncPlacement();
  return GetTransform().Position();
}

void RectTransform::SetWorldPosition(const Vec3& world) {
  Transform& t = GetTransform();
  const Transform* parent = t.Parent();
  const Vec3 local = parent ? parent->InverseTransformPoint(world) : world;
  RectTransform* parentRect = ParentRect();
  if (!parentRect) {
    t.SetLocalPosition(local);
    return;
  }
  parentRect->SyncPlacement();
  const UiRect p = parentRect->Rect();
  const Vec2 amin = p.Min() + p.Size() * anchorMin_;
  const Vec2 amax = p.Min() + p.Size() * anchorMax_;
  // The point where the node would sit with an anchored position of zero; subtracting it from the
  // wanted local position undoes WriteLocalPosition.
  const Vec2 reference = amin + (amax - amin) * pivot_;
  const Vec3 before = t.LocalPosition();
  // The anchored position has no depth, so z is written straight to the Transform, with x and y
  // left for SetAnchoredPosition.
  if (before.z != local.z) t.SetLocalPosition(Vec3(before.x, before.y, local.z));
  SetAnchoredPosition(Vec2(local.x, local.y) - reference);
}

// Position drives the anchored position and Size the size delta, with z and w unused. False tells
// the caller that the property is not handled here.
bool RectTransform::ApplyAnimated(AnimatedProperty property, const Vec4& v) {
  switch (property) {
    case AnimatedProperty::Position:
      SetAnchoredPosition(Vec2(v.x, v.y));
      return true;
    case AnimatedProperty::Size:
      SetSizeDelta(Vec2(v.x, v.y));
      return true;
    default:
      return false;
  }
}

void RectTransform::OnEnabled() {
  // Switching a node on or off changes which children the parent's group places, so the mark goes
  // to the parent.
  if (RectTransform* parent = ParentRect()) layout::MarkForRebuild(*parent);
}
void RectTransform::OnDisabled() {
  if (RectTransform* parent = ParentRect()) layout::MarkForRebuild(*parent);
}

namespace {

// Where each part lies in a component of one class (kNone: it is not one), worked out once per
// class: a cast that fails walks the whole class tree, and every new copy of a template
// gathers its parts from each of its components. No component class inherits virtually, so
// where a part lies is fixed by the class (as ComponentCast has it).
struct PartPlaces {
  // Zero cannot stand for "none", because a part may lie at the very start of the component.
  static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
  std::ptrdiff_t source, controller, element, graphic, group, mask, rectMask;

  template <typename T>
  T* In(Component* c, std::ptrdiff_t place) const {
    return place == kNone ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + place);
  }
};

PartPlaces FindPlaces(Component* c) {
  auto place = [c](const void* part) {
    return part ? reinterpret_cast<const char*>(part) - reinterpret_cast<const char*>(c) : PartPlaces::kNone;
  };
  // The values fill the fields of PartPlaces by position, so both orders must stay the same, or In
  // would read a part as the wrong type.
  return {place(ComponentCast<LayoutSource>(c)), place(ComponentCast<LayoutController>(c)),
          place(ComponentCast<LayoutElement>(c)), place(ComponentCast<Graphic>(c)),
          place(ComponentCast<CanvasGroup>(c)),   place(ComponentCast<Mask>(c)),
          place(ComponentCast<RectMask>(c))};
}

// Kept per thread in a table of fixed room, as the casts are: a look-up never allocates (a
// class that finds the table full is worked out each time). A plain flag tells when the
// table is gone, as components destroyed with the thread's last objects still gather parts.
thread_local bool t_placesGone = false;
struct KnownPlaces {
  static constexpr size_t kSlots = 1024;  // a power of two; filled to three quarters at most
  struct Slot {
    const std::type_info* type = nullptr;
    PartPlaces places;
  };
  std::unique_ptr<Slot[]> slots = std::make_unique<Slot[]>(kSlots);
  size_t used = 0;
  ~KnownPlaces() { t_placesGone = true; }
};

PartPlaces PlacesOf(Component* c) {
  // Tested before the table is touched, since using it after its destructor would read freed
  // slots. The flag is a plain bool and stays readable until the thread ends.
  if (t_placesGone) return FindPlaces(c);
  thread_local KnownPlaces known;
  const std::type_info* type = &typeid(*c);
  // Drops the low address bits, which alignment leaves mostly equal, and spreads the rest; the
  // mask works as a remainder because the slot count is a power of two.
  size_t i = static_cast<size_t>((reinterpret_cast<std::uintptr_t>(type) >> 4) * 0x9E3779B97F4A7C15ull >> 7) &
             (KnownPlaces::kSlots - 1);
  // Steps to the next slot on a collision and ends at an empty one. There is such a slot because
  // filling stops at 768 of 1024, and i is left pointing at it for the store below.
  for (; known.slots[i].type; i = (i + 1) & (KnownPlaces::kSlots - 1))
    if (known.slots[i].type == type) return known.slots[i].places;
  const PartPlaces places = FindPlaces(c);
  if (4 * (known.used + 1) <= 3 * KnownPlaces::kSlots) {
    known.slots[i] = {type, places};
    ++known.used;
  }
  return places;
}

}  // namespace

const UiParts& RectTransform::Parts() const {
  const SceneObject& o = Owner();
  // The lists are gathered again when the object's component version changes. They are refilled in
  // place, so a reference or index held across a component change may no longer fit.
  if (keptParts_.version == o.ComponentsVersion()) return keptParts_.parts;
  UiParts& parts = keptParts_.parts;
  parts.Clear();
  for (size_t i = 0; i < o.ComponentCount(); ++i) {
    Component* c = o.ComponentAt(i);
    if (c == this) continue;
    const PartPlaces at = PlacesOf(c);
    // Disabled components are listed as well; the layout code tests for enabled ones when it reads
    // the lists. One component can enter several, as a group is both source and controller.
    if (auto* s = at.In<LayoutSource>(c, at.source)) parts.sources.emplace_back(c, s);
    if (auto* lc = at.In<LayoutController>(c, at.controller)) parts.controllers.emplace_back(c, lc);
    if (auto* e = at.In<LayoutElement>(c, at.element)) parts.elements.push_back(e);
    // For the single-valued parts, the first component in order wins.
    if (!parts.graphic) parts.graphic = at.In<Graphic>(c, at.graphic);
    if (!parts.group) parts.group = at.In<CanvasGroup>(c, at.group);
    if (!parts.mask) parts.mask = at.In<Mask>(c, at.mask);
    if (!parts.rectMask) parts.rectMask = at.In<RectMask>(c, at.rectMask);
  }
  keptParts_.version = o.ComponentsVersion();
  return parts;
}

RectTransform* RectOf(const SceneObject& object) {
  if (object.ComponentCount() > 0) {
    Component* first = object.ComponentAt(0);
    // The exact type first: far cheaper than a cast through the class tree.
    if (typeid(*first) == typeid(RectTransform)) return static_cast<RectTransform*>(first);
    if (auto* r = ComponentCast<RectTransform>(first)) return r;
  }
  // Reached when the RectTransform is not the first component; null means the object has none.
  return object.Get<RectTransform>();
}

namespace ui {

Vec2 WorldToScreenPoint(const Camera* camera, const Vec3& world) {
  // Without a camera, world units are taken as screen units.
  if (!camera) return Vec2(world.x, world.y);
  const Vec3 s = camera->WorldToScreenPoint(world);
  return Vec2(s.x, s.y);
}

namespace {
// Intersects the ray with the plane through the origin that faces along the rotation's z axis.
// World is written on a hit alone.
bool RayMeetsPlane(const Vec3& origin, const Quat& rotation, const Ray& ray, Vec3& world) {
  const Vec3 normal = glm::normalize(rotation * Vec3(0.f, 0.f, 1.f));
  const float denom = glm::dot(normal, ray.direction);
  // A ray almost parallel to the plane would divide by nearly zero.
  if (std::fabs(denom) < 1e-6f) return false;
  const float distance = glm::dot(origin - ray.origin, normal) / denom;
  // The negated test rejects NaN as well as a plane behind the ray's start.
  if (!(distance >= 0.f) || !std::isfinite(distance)) return false;
  world = ray.GetPoint(distance);
  return true;
}

bool WorldToLocal(const Mat4& localToWorld, const Vec3& world, Vec2& local) {
  const Vec3 p = rotation::MultiplyPoint(glm::inverse(localToWorld), world);
  local = Vec2(p.x, p.y);
  // A matrix that cannot be inverted, as with a zero scale, can yield infinite or NaN coordinates,
  // which count as a miss.
  return std::isfinite(local.x) && std::isfinite(local.y);
}
}  // namespace

Ray ScreenRay(const Camera* camera, const Vec2& screen) {
  if (camera) return camera->ScreenPointToRay(screen);
  Ray ray;
  // Without a camera the ray runs straight along z through the screen point, starting far in
  // front: a plane at z = 0 is met at distance 1000000.
  ray.origin = Vec3(screen.x, screen.y, -1000000.f);
  ray.direction = Vec3(0.f, 0.f, 1.f);
  return ray;
}

bool ScreenPointToWorldPoint(const RectTransform& rect, const Vec2& screen, const Camera* camera,
                             Vec3& world) {
  const_cast<RectTransform&>(rect).SyncPlacement();
  const Transform& t = rect.GetTransform();
  return RayMeetsPlane(t.Position(), t.Rotation(), ScreenRay(camera, screen), world);
}

bool ScreenPointToLocalPoint(const RectTransform& rect, const Vec2& screen, const Camera* camera,
                             Vec2& local) {
  Vec3 world;
  // On false the local point must not be used; a missed plane leaves it untouched.
  if (!ScreenPointToWorldPoint(rect, screen, camera, world)) return false;
  return WorldToLocal(rect.GetTransform().LocalToWorld(), world, local);
}

WorldPose WorldPose::Of(const Transform& t) {
  return WorldPose{t.LocalToWorld(), t.Position(), t.Rotation()};
}

// Builds the pose from the parent's, so a walk down the tree need not climb to the root for every
// node. The given pose must be that of t's direct parent. Normalizing keeps rounding errors in the
// rotation from growing with depth.
WorldPose WorldPose::Of(const Transform& t, const WorldPose& parent) {
  return WorldPose{
      parent.localToWorld * rotation::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale()),
      rotation::MultiplyPoint(parent.localToWorld, t.LocalPosition()),
      rotation::Normalize(parent.rotation * t.LocalRotation())};
}

// Uses the pose as given and does not place the node first, unlike ScreenPointToLocalPoint, so the
// caller must have built it from current positions.
bool RayToLocalPoint(const WorldPose& pose, const Ray& ray, Vec2& local) {
  Vec3 world;
  return RayMeetsPlane(pose.position, pose.rotation, ray, world) &&
         WorldToLocal(pose.localToWorld, world, local);
}

bool RectContainsScreenPoint(const RectTransform& rect, const Vec2& screen, const Camera* camera) {
  Vec2 local;
  // The rectangle is tested only after a hit, since the local point has no value otherwise.
  return ScreenPointToLocalPoint(rect, screen, camera, local) && rect.Rect().Contains(local);
}

const Camera* EventCamera(const RectTransform& rect) {
  const Canvas* canvas = rect.RootCanvas();
  // A node under no canvas gets null, which the functions above treat as having no camera.
  return canvas ? canvas->EventCamera() : nullptr;
}

}  // namespace ui
}  // namespace engine
