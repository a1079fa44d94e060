#pragma once
// World-space collision shapes and the exact tests between them: overlap of two shapes and
// the first hit of a ray. Plain geometry, no scene objects: the physics world builds these
// from its colliders each check.

#include <cstdint>

#include "engine/math/types.h"

namespace engine::physics {

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

struct Shape {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center{0.f};
  Vec3 axes[3] = {Vec3(1.f, 0.f, 0.f), Vec3(0.f, 1.f, 0.f), Vec3(0.f, 0.f, 1.f)};  // box, unit
  Vec3 half{0.f};        // box half extents along its axes
  float radius = 0.f;    // sphere and capsule
  Vec3 p0{0.f}, p1{0.f};  // the capsule's core segment (equal for a capsule that is a sphere)
  Vec3 min{0.f}, max{0.f};  // axis-aligned bounding box, filled by the Make functions

  static Shape MakeBox(const Vec3& center, const Vec3 (&axes)[3], const Vec3& half);
  static Shape MakeSphere(const Vec3& center, float radius);
  static Shape MakeCapsule(const Vec3& p0, const Vec3& p1, float radius);
};

// Whether the shapes share at least one point (touching counts).
bool Overlap(const Shape& a, const Shape& b);

// The first point where a ray enters the shape within maxDistance. A ray that starts inside
// the shape does not hit it (nothing is entered). `direction` is unit length.
struct RayHit {
  float distance = 0.f;
  Vec3 normal{0.f};  // outward, unit
};
bool RayCast(const Shape& s, const Vec3& origin, const Vec3& direction, float maxDistance,
             RayHit& hit);

// The point of segment [p, q] nearest to x.
Vec3 ClosestOnSegment(const Vec3& p, const Vec3& q, const Vec3& x);
// Squared distance between segments [p1, q1] and [p2, q2].
float SegmentSegmentDistance2(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2);

}  // namespace engine::physics
