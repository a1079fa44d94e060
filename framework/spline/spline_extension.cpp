/*
 * Answers distance and percent queries on a spline. Queries by distance go through CursorFor and
 * leave their sample in the function-local static that Shared() hands out, which Result() then
 * exposes. Travel and Evaluate ask the spline directly and leave that scratch alone. Percents pass
 * through UnclipPercent on the way in, and Travel brings its answer back through ClipPercent.
 */
#include "framework/spline/spline_extension.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Halden {
namespace {

struct Scratch {
  std::optional<engine::SplineCursor> cursor;
  engine::SplineSample result;
};

Scratch& Shared() {
  static Scratch scratch;
  return scratch;
}

// The shared cursor, aimed at `spline`. A cursor gives exactly the results of a fresh search
// whatever it looked at before, so re-aiming only costs the first query a binary search.
engine::SplineCursor& CursorFor(const engine::Spline& spline) {
  Scratch& s = Shared();
  // Splines are told apart by address, so callers that alternate between two of them rebuild the
  // cursor on every call. The empty test comes first because there is no cursor before the first
  // query.
  if (!s.cursor || &s.cursor->GetSpline() != &spline) s.cursor.emplace(spline);
  return *s.cursor;
}

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

engine::SplineSample SplineExtension::EvaluateByDistance(const engine::Spline& spline,
                                                         float distance) {
  Scratch& s = Shared();
  CursorFor(spline).Evaluate(static_cast<double>(distance), s.result);
  // Clamped in the shared sample itself, so Result() shows the same percent as the returned copy.
  s.result.percent = Clamp01(s.result.percent);
  return s.result;
}

engine::Vec3 SplineExtension::EvaluatePositionByDistance(const engine::Spline& spline,
                                                         float distance) {
  Scratch& s = Shared();
  CursorFor(spline).Evaluate(static_cast<double>(distance), s.result);
  s.result.percent = Clamp01(s.result.percent);
  return s.result.position;
}

double SplineExtension::Travel(const engine::Spline& spline, double start, float distance,
                               engine::SplineDirection direction, float& moved) {
  moved = 0.f;
  // Already at the end it is heading for: the spline is not asked and `moved` stays 0. Starting at
  // 1.0 and going forward gives 1.0, while going backward from there is a normal walk.
  if (start >= 1.0 && direction == engine::SplineDirection::Forward) return 1.0;
  if (start <= 0.0 && direction == engine::SplineDirection::Backward) return 0.0;
  if (distance == 0.f) return Clamp01(start);
  double covered = 0.0;
  const double reached =
      spline.Travel(UnclipPercent(start), static_cast<double>(distance), direction, &covered);
  moved = static_cast<float>(covered);
  return ClipPercent(spline, reached);
}

double SplineExtension::Travel(const engine::Spline& spline, double start, float distance,
                               engine::SplineDirection direction) {
  float moved = 0.f;
  return Travel(spline, start, distance, direction, moved);
}

void SplineExtension::Evaluate(const engine::Spline& spline, double percent,
                               engine::SplineSample& result) {
  spline.Evaluate(UnclipPercent(percent), result);
  // The spline wrote its own percent into the sample; the caller gets back the clipped percent it
  // asked with, so 1.2 is reported as 1.
  result.percent = Clamp01(percent);
}

double SplineExtension::ClipPercent(const engine::Spline& spline, double percent) {
  // Without points there is no range to convert, so the answer is 0 whatever came in.
  if (spline.PointCount() == 0) return 0.0;
  // Inverse interpolation between the range's ends, clamped like every percent.
  return Clamp01((percent - ClipFrom) / (ClipTo - ClipFrom));
}

void SplineExtension::ClipPercent(const engine::Spline& spline, double* percent) {
  *percent = ClipPercent(spline, *percent);
}

double SplineExtension::UnclipPercent(double percent) {
  // Both ends are returned untouched, which keeps them exact whatever rounding the interpolation
  // below would bring.
  if (percent == 0.0 || percent == 1.0) return percent;
  // Clamping would let a NaN through, since comparisons with it are false, so it is turned into
  // the start here.
  if (std::isnan(percent)) return 0.0;
  return Clamp01(ClipFrom + (ClipTo - ClipFrom) * percent);
}

void SplineExtension::UnclipPercent(double* percent) { *percent = UnclipPercent(*percent); }

const engine::SplineSample& SplineExtension::Result() { return Shared().result; }

}  // namespace Halden
