#pragma once
// Shapes and checks shared by the spline tests.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/random.h"
#include "engine/spline/spline.h"

namespace spline_test {

using engine::Spline;
using engine::SplinePoint;
using engine::Vec3;

inline constexpr double kTwoPi = 6.283185307179586;

// Points along +X from 0 to `length`, `count` of them, evenly spaced.
inline std::vector<SplinePoint> LinePoints(float length, int count) {
  std::vector<SplinePoint> pts;
  for (int i = 0; i < count; ++i)
    pts.emplace_back(Vec3(length * static_cast<float>(i) / static_cast<float>(count - 1), 0.f, 0.f));
  return pts;
}

// A regular polygon of `count` points of radius `radius` in the x–z plane, counter-clockwise
// seen from above, starting on +X.
inline std::vector<SplinePoint> CirclePoints(float radius, int count) {
  std::vector<SplinePoint> pts;
  for (int i = 0; i < count; ++i) {
    const double a = kTwoPi * i / count;
    pts.emplace_back(Vec3(static_cast<float>(radius * std::cos(a)), 0.f,
                          static_cast<float>(radius * std::sin(a))));
  }
  return pts;
}

// A winding, climbing road like the game's: a random walk forward along +Z.
inline std::vector<SplinePoint> RoadPoints(int count, float gap, int32_t seed) {
  engine::Random rng(seed);
  std::vector<SplinePoint> pts;
  Vec3 p(0.f);
  pts.emplace_back(p);
  for (int i = 1; i < count; ++i) {
    const float dx = rng.Range(10.f, 20.f) * (rng.Value() > 0.5f ? 1.f : -1.f);
    const float dy = rng.Range(2.f, 6.f) * (rng.Value() > 0.5f ? 1.f : -1.f);
    p += Vec3(dx, dy, gap);
    pts.emplace_back(p);
  }
  return pts;
}

inline void ExpectNear(const Vec3& a, const Vec3& b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// A sample's frame is orthonormal, left-handed like the engine's, and its rotation agrees.
inline void ExpectFrame(const engine::SplineSample& s) {
  constexpr float tol = 1e-4f;
  EXPECT_NEAR(glm::length(s.forward), 1.f, tol);
  EXPECT_NEAR(glm::length(s.up), 1.f, tol);
  EXPECT_NEAR(glm::dot(s.forward, s.up), 0.f, tol);
  ExpectNear(s.right, glm::cross(s.up, s.forward), tol);
  ExpectNear(s.rotation * Vec3(0.f, 0.f, 1.f), s.forward, tol);
  ExpectNear(s.rotation * Vec3(0.f, 1.f, 0.f), s.up, tol);
  ExpectNear(s.rotation * Vec3(1.f, 0.f, 0.f), s.right, tol);
}

}  // namespace spline_test
