#pragma once
// Flat shapes on the x-y plane of an object: a polygon collider and the point test behind it.
// Nothing is simulated; the shapes answer whether a point lies inside them (the hit area of a
// button, a region on a map).

#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/types.h"

namespace engine {

namespace physics {
// Whether p lies inside the polygon through `points` (closed from the last point back to the
// first) by the even-odd rule, so concave and self-crossing outlines work too; fewer than
// three points enclose nothing.
bool PointInPolygon(std::span<const Vec2> points, const Vec2& p);
}  // namespace physics

class PolygonCollider2D : public Component {
 public:
  // The outline in the object's space, around `offset`.
  std::vector<Vec2> points;
  Vec2 offset{0.f};

  // Whether the world point, taken onto the object's x-y plane along the object's z axis, lies
  // inside the outline.
  [[nodiscard]] bool OverlapPoint(const Vec3& world) const;
  // The same for a point already in the object's space.
  [[nodiscard]] bool OverlapLocalPoint(const Vec2& local) const;
};

}  // namespace engine
