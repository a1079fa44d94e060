/*
 * Tests points against a flat outline: a world point is taken into object space, shifted by the
 * offset and judged by its edge crossings.
 */
#include "engine/physics/collider_2d.h"

#include "engine/core/transform.h"

namespace engine {

bool physics::PointInPolygon(std::span<const Vec2> points, const Vec2& p) {
  const size_t n = points.size();
  if (n < 3) return false;
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vec2& a = points[i];
    const Vec2& b = points[j];
    // The edge crosses the horizontal line through p to the right of p.
    if ((a.y > p.y) != (b.y > p.y)) {
      // The edge's ends lie on different sides of p.y, so the divisor is never zero; a horizontal
      // edge never gets here.
      const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (p.x < x) inside = !inside;
    }
  }
  return inside;
}

bool PolygonCollider2D::OverlapLocalPoint(const Vec2& local) const {
  return physics::PointInPolygon(points, local - offset);
}

bool PolygonCollider2D::OverlapPoint(const Vec3& world) const {
  const Vec3 local = GetTransform().InverseTransformPoint(world);
  return OverlapLocalPoint(Vec2(local.x, local.y));
}

}  // namespace engine
