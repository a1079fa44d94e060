#pragma once
// Evaluation of a spline by distance from its start, as the road code uses it: the road sample
// table asks for thousands of samples in increasing distance, so the walk goes through one
// shared cursor over the spline's arc-length table (constant time per nearby query) and never
// copies the table.
//
// Percents here are "clipped" percents of a range ClipFrom..ClipTo of the spline; the range is
// the whole spline, so clipping only clamps to [0, 1].
//
// Shared scratch: the cursor and the result sample are shared by every call (main thread only).
// A call overwrites what an earlier call left there; EvaluatePositionByDistance leaves its
// sample in Result(). Results never depend on what an earlier call did: the cursor only remembers
// where to start looking, and is re-aimed whenever another spline is asked.

#include "engine/math/types.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_component.h"

namespace Halden {

class SplineExtension {
 public:
  static constexpr double ClipFrom = 0.0;
  static constexpr double ClipTo = 1.0;

  // The sample at `distance` from the spline's start: an open spline stops at its ends (a
  // distance of 0 or less gives the first point, one beyond the length the last, percent 1); a
  // closed spline goes round.
  static engine::SplineSample EvaluateByDistance(const engine::Spline& spline, float distance);
  static engine::SplineSample EvaluateByDistance(const engine::SplineComponent& spline,
                                                 float distance) {
    return EvaluateByDistance(spline.Curve(), distance);
  }
  // The same sample's world position (the sample stays in Result()).
  static engine::Vec3 EvaluatePositionByDistance(const engine::Spline& spline, float distance);
  static engine::Vec3 EvaluatePositionByDistance(const engine::SplineComponent& spline,
                                                 float distance) {
    return EvaluatePositionByDistance(spline.Curve(), distance);
  }

  // The percent reached by moving `distance` from percent `start` in `direction`; `moved`
  // receives the distance actually covered (an open spline stops at its ends).
  static double Travel(const engine::Spline& spline, double start, float distance,
                       engine::SplineDirection direction, float& moved);
  static double Travel(const engine::Spline& spline, double start, float distance,
                       engine::SplineDirection direction = engine::SplineDirection::Forward);

  // The sample at a clipped percent; its percent is set to `percent` clamped to [0, 1].
  static void Evaluate(const engine::Spline& spline, double percent, engine::SplineSample& result);

  // A spline percent as a clipped percent (0 for a spline without points), and back; the
  // pointer forms convert in place.
  static double ClipPercent(const engine::Spline& spline, double percent);
  static void ClipPercent(const engine::Spline& spline, double* percent);
  static double UnclipPercent(double percent);
  static void UnclipPercent(double* percent);

  // The sample of the last evaluation by distance.
  static const engine::SplineSample& Result();
};

}  // namespace Halden
