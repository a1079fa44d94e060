#pragma once
// Value types of the spline facility: the kinds of curve, control points and the sample that
// every evaluation produces.
//
// Percent: a position along a spline as a number in [0, 1] (double precision, so that a road
// thousands of units long keeps sub-millimetre resolution). What a percent means depends on
// the spline's sample mode (see SplineSampleMode). Distance: world units along the curve from
// its start.
//
// The numeric values of the enumerations are stable: authored content stores them.

#include <cstdint>

#include "engine/math/color.h"
#include "engine/math/types.h"

namespace engine {

// How the curve runs through its control points.
enum class SplineType : int32_t {
  // Cubic Catmull-Rom: passes through every control point.
  CatmullRom = 0,
  // Uniform cubic B-spline: smooth (curvature-continuous), runs near but not through the inner
  // points. An open B-spline starts exactly at its first point and ends exactly at its last.
  BSpline = 1,
  // Cubic Bezier: each segment uses the points' tangent handles (see SplinePoint).
  Bezier = 2,
  // Straight segments between the points.
  Linear = 3,
};

// What a percent stands for.
enum class SplineSampleMode : int32_t {
  // Percent is the curve parameter: every segment (control point to control point) gets an
  // equal share of [0, 1], whatever its length.
  Default = 0,
  // Percent is the fraction of the length: percent p lies at distance p × Length(). Evenly
  // spaced percents give evenly spaced points along the curve.
  Uniform = 1,
};

// The coordinates the control points are kept in.
enum class SplineSpace : int32_t {
  // Points are world coordinates; the owner's placement does not move the curve.
  World = 0,
  // Points are relative to the owner's placement: moving the owner moves the curve (once the
  // spline is rebuilt, see SplineUpdateMode).
  Local = 1,
};

// When a spline component rebuilds itself after its owner moved (local space) or its points
// changed. None: only an explicit Rebuild() or a query after a point edit rebuilds it.
enum class SplineUpdateMode : int32_t {
  Update = 0,
  FixedUpdate = 1,
  LateUpdate = 2,
  None = 3,
};

// In which phase of the frame loop a follower or a mesh generator does its work.
enum class SplineUpdateMethod : int32_t {
  Update = 0,
  FixedUpdate = 1,
  LateUpdate = 2,
};

enum class SplineDirection : int32_t {
  Backward = -1,
  Forward = 1,
};

// One control point. Positions, tangents and normals are in the spline's space.
struct SplinePoint {
  Vec3 position{0.f};
  // Bezier handles, relative to `position`: `tangent` is the handle before the point (toward
  // the previous point), `tangent2` the handle after it. Other spline types ignore both. A zero
  // handle makes the segment leave or reach the point without bending.
  Vec3 tangent{0.f};
  Vec3 tangent2{0.f};
  // Up direction of the curve at this point; samples blend it along the curve and keep it
  // perpendicular to the curve's direction.
  Vec3 normal{0.f, 1.f, 0.f};
  // Width or scale factor carried along the curve (mesh generators scale by it).
  float size = 1.f;
  Color color = Color::White();

  SplinePoint() = default;
  SplinePoint(const Vec3& position_, const Vec3& normal_ = Vec3(0.f, 1.f, 0.f),
              float size_ = 1.f, const Color& color_ = Color::White())
      : position(position_), normal(normal_), size(size_), color(color_) {}

  friend bool operator==(const SplinePoint&, const SplinePoint&) = default;
};

// The state of a spline at one percent: where it is, which way it runs, which way is up, and
// the blended size and colour of its points. Directions are unit vectors in world space and
// form a left-handed frame like the engine's (right = up × forward). `rotation` turns the
// engine's forward (+Z), up (+Y) and right (+X) onto `forward`, `up` and `right`.
struct SplineSample {
  Vec3 position{0.f};
  Vec3 forward{0.f, 0.f, 1.f};
  Vec3 up{0.f, 1.f, 0.f};
  Vec3 right{1.f, 0.f, 0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
  float size = 1.f;
  Color color = Color::White();
  // Where the sample was taken, in the spline's percent (already clamped or wrapped).
  double percent = 0.0;

  // The size as a uniform scale.
  Vec3 Scale() const { return Vec3(size); }
};

}  // namespace engine
