#pragma once
// The placement of a UI node: a rectangle laid out inside its parent's rectangle.
//
// Anchors are fractions of the parent's rectangle (0,0 bottom left, 1,1 top right). The
// node's size is the anchors' span plus `sizeDelta`; its pivot (a fraction of its own
// rectangle) sits at the anchors' reference point plus `anchoredPosition`. Local rectangles
// have their origin at the pivot, x right and y up, in canvas units. The result drives the
// object's Transform: its local x and y are written from the anchors, its z, rotation and
// scale stay the object's own. A root rectangle (no parent rectangle, normally a canvas) is
// placed by whoever owns it.
//
// Size changes raise SizeChanged and mark the layout around the node for the frame's rebuild.
//
// The rectangle is kept once computed. A setter that changes it drops it (and, when the size
// changed, the kept rectangles of the nodes below, which are laid out in it); any change of
// the hierarchy (a re-parent, a sibling move, a rectangle added or destroyed) drops them all.
// So a node kept is always under a parent kept, and a read is a load.

#include <array>
#include <utility>
#include <vector>

#include "engine/anim/animated.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/types.h"

namespace engine {

class Camera;
class Canvas;
class CanvasGroup;
class Graphic;
class LayoutController;
class LayoutElement;
class LayoutSource;
class Mask;
class RectMask;
struct Ray;

// The UI components of a node's object, found once and kept until the object's components
// change: the per-frame walks and the layout rebuild read them instead of searching the
// object each time. The layout lists are in the object's order, each with its component.
struct UiParts {
  Graphic* graphic = nullptr;
  CanvasGroup* group = nullptr;
  Mask* mask = nullptr;
  RectMask* rectMask = nullptr;
  std::vector<std::pair<Component*, LayoutSource*>> sources;
  std::vector<std::pair<Component*, LayoutController*>> controllers;
  std::vector<LayoutElement*> elements;
  void Clear() {
    graphic = nullptr;
    group = nullptr;
    mask = nullptr;
    rectMask = nullptr;
    sources.clear();  // keeping their room
    controllers.clear();
    elements.clear();
  }
};

enum class Axis { Horizontal = 0, Vertical = 1 };

struct UiRect {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Size() const { return {width, height}; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(const Vec2& p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

class RectTransform : public Component, public AnimatedTarget {
 public:
  RectTransform() = default;
  // Copies the placement; not the subscribers of SizeChanged, nor anything found or kept.
  RectTransform(const RectTransform& other);

  Vec2 AnchorMin() const { return anchorMin_; }
  Vec2 AnchorMax() const { return anchorMax_; }
  Vec2 Pivot() const { return pivot_; }
  Vec2 AnchoredPosition() const { return anchoredPosition_; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  void SetSizeDelta(Vec2 v);
  // Offsets of the rectangle's corners from its anchor corners.
  Vec2 OffsetMin() const;
  Vec2 OffsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);

  // The rectangle in its own local space (origin at the pivot).
  UiRect Rect() const;
  Vec2 Size() const { return Rect().Size(); }
  // Sizes one axis to `size` keeping the anchors (the span is subtracted from sizeDelta).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // World corners: bottom left, top left, top right, bottom right.
  std::array<Vec3, 4> WorldCorners() const;
  Vec3 WorldCenter() const;
  // The pivot's world position (placement synced first), and the anchored position and local z
  // that put the pivot at `world` under the current anchors: what code that moves a node in
  // world space uses, since the anchors drive the node's local x and y.
  Vec3 WorldPosition() const;
  void SetWorldPosition(const Vec3& world);

  RectTransform* ParentRect() const;
  // The root canvas this node lies under, or nullptr.
  Canvas* RootCanvas() const;

  // Writes the local x and y of this node (and of its ancestors first) from the anchors.
  void SyncPlacement();
  // The same for this node alone, for walks that have placed its ancestors already.
  void PlaceInParent();
  // Called by the per-frame walk once the parent is synced, with the parent's rectangle (null
  // at a root): writes this node's local x and y, raises SizeChanged when the size differs
  // from the one last seen, and returns the node's rectangle.
  UiRect SyncFromParent(const UiRect* parentRect);
  // World corners from a known local-to-world matrix and rectangle (no sync).
  static std::array<Vec3, 4> CornersOf(const Mat4& localToWorld, const UiRect& rect);

  Event<> SizeChanged;

  bool ApplyAnimated(AnimatedProperty property, const Vec4& value) override;

  const UiParts& Parts() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Changed(bool sizeMayChange);
  void WriteLocalPosition(const UiRect& parent);
  UiRect ParentLocalRect() const;
  // Drops the kept rectangles of the nodes laid out in this one.
  void DropChildRects() const;

  // The computed rectangle and the hierarchy serial it was computed at (0: none). A copy
  // starts without one, and a rectangle coming or going changes the serial, since the
  // children of its object are laid out in it.
  struct KeptRect {
    UiRect rect;
    uint64_t serial = 0;
    KeptRect() { Transform::NoteHierarchyChange(); }
    KeptRect(const KeptRect&) { Transform::NoteHierarchyChange(); }
    KeptRect& operator=(const KeptRect&) = delete;
    ~KeptRect() { Transform::NoteHierarchyChange(); }
    bool Valid() const { return serial == Transform::HierarchySerial(); }
  };

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{0.f, 0.f};
  Vec2 sizeDelta_{100.f, 100.f};
  Vec2 lastSize_{-1.f, -1.f};
  // The parent's rectangle, looked up again when the parent changes.
  mutable const Transform* parentSeen_ = nullptr;
  mutable Ref<RectTransform> parentRect_;
  // The parts and the components version of the object they were found at. A copy finds
  // its own object's.
  struct KeptParts {
    UiParts parts;
    uint64_t version = ~uint64_t{0};
    KeptParts() = default;
    KeptParts(const KeptParts&) {}
    KeptParts& operator=(const KeptParts&) = delete;
  };
  mutable KeptParts keptParts_;
  mutable KeptRect kept_;
};

// The node's rectangle, fast when it is the object's first component (as layouts make it).
RectTransform* RectOf(const SceneObject& object);

// Conversions between screen pixels (from the bottom left) and UI space. `camera` is the
// canvas camera, or nullptr for an overlay canvas (where world space is screen pixels).
namespace ui {
Vec2 WorldToScreenPoint(const Camera* camera, const Vec3& world);
// The point where the screen ray meets the rectangle's plane, in its local space; false
// when the ray runs parallel to the plane or meets it behind the camera.
bool ScreenPointToLocalPoint(const RectTransform& rect, const Vec2& screen, const Camera* camera,
                             Vec2& local);
bool ScreenPointToWorldPoint(const RectTransform& rect, const Vec2& screen, const Camera* camera,
                             Vec3& world);
bool RectContainsScreenPoint(const RectTransform& rect, const Vec2& screen, const Camera* camera);
// The camera of the canvas a node lies under (nullptr for overlay canvases and loose nodes).
const Camera* EventCamera(const RectTransform& rect);

// The world pose of a node, worked out exactly as its Transform works it out, but a step at
// a time down a walk of the tree (each node from its parent's pose) instead of a climb to
// the root for every question.
struct WorldPose {
  Mat4 localToWorld{1.f};
  Vec3 position{0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
  static WorldPose Of(const Transform& t);  // by climbing
  // One step from the pose of the node's parent (the node has one).
  static WorldPose Of(const Transform& t, const WorldPose& parent);
};
// The ray a screen point casts: from the camera, or straight into the screen for overlays.
Ray ScreenRay(const Camera* camera, const Vec2& screen);
// Where the ray meets the plane of a node with this pose, in the node's local space; false as
// for ScreenPointToLocalPoint.
bool RayToLocalPoint(const WorldPose& pose, const Ray& ray, Vec2& local);
}  // namespace ui

}  // namespace engine
