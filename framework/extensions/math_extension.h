#pragma once
// Easing and Bezier maths for warnings, entrances, missiles and trails.

#include "engine/math/types.h"

namespace Halden {

class MathUntil {
 public:
  // No clamping: callers clamp t to [0, 1].
  static float EaseIn(float t) { return t * t; }
  static float EaseOut(float t) { return 1.f - (1.f - t) * (1.f - t); }
};

class BezierUtils {
 public:
  // The quadratic curve through start, control and end at t, and its derivative (not
  // normalised).
  static void MissileBezierCurve(const engine::Vec3& startPoint, const engine::Vec3& controlPoint1,
                                 const engine::Vec3& endPoint, float t, engine::Vec3& point,
                                 engine::Vec3& direction) {
    const float u = 1.f - t;
    point = u * u * startPoint + 2.f * u * t * controlPoint1 + t * t * endPoint;
    direction = 2.f * u * (controlPoint1 - startPoint) + 2.f * t * (endPoint - controlPoint1);
  }
};

}  // namespace Halden
