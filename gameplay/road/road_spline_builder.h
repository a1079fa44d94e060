#pragma once
// The control polygon of a normal scene's road: a short straight run-in, a random walk that
// climbs or falls and swerves left or right every PointGap units forward, and a short straight
// run-out. The walk draws from the shared random generator in whatever state it is (the road
// differs from play to play; the chart's seed seeds the generator only afterwards, for the
// element layout).
//
// Axes in the spline's local space: forward +Z, up +Y, right +X. The first control point is the
// local origin.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/spline/spline_component.h"

namespace Korvane {

class RoadSplineBuilder : public engine::Component {
 public:
  static constexpr float XMin = 40.f;      // sideways step, world units
  static constexpr float XMax = 60.f;
  static constexpr float YMin = 20.f;      // vertical step
  static constexpr float YMax = 30.f;
  static constexpr float PointGap = 400.f; // forward distance between random points
  static constexpr float EdgeGap = 100.f;  // forward length of each run-in and run-out step
  // Longer roads are refused (a road for several hours of song).
  static constexpr float MaxLength = 4'000'000.f;

  // The spline that receives the points; empty until SetLength.
  engine::Ref<engine::SplineComponent> Spline;
  // Forward length the random walk must cover, world units.
  float Length = 2000.f;

  // Adds a spline (B-spline, uniform sampling, local space) when there is none yet; a spline
  // already present keeps its settings. Then sets Length.
  void SetLength(float length);
  // Fills Spline with the road's control points and rebuilds it at once. engine::EngineError
  // before SetLength or for a Length that is not a number within MaxLength.
  void Build();

  // The number of random points of a road of this length.
  static int RandomPointCount(float length);

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override { Spline = map.Map(Spline); }
};

}  // namespace Korvane
