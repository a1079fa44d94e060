/*
 * Turns a forward length into the control points of a road and hands them to a spline. SetLength
 * has to come first, because it creates the spline without which Build throws. Build then walks
 * one running position through two straight steps, as many random steps as the length needs and
 * two more straight steps, so the points always reach beyond Length.
 */
#include "gameplay/road/road_spline_builder.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/scene_object.h"
#include "engine/math/random.h"

namespace Korvane {

void RoadSplineBuilder::SetLength(float length) {
  if (!Spline) {
    engine::SplineComponent* spline = Owner().Add<engine::SplineComponent>();
    spline->SetType(engine::SplineType::BSpline);
    spline->SetSampleMode(engine::SplineSampleMode::Uniform);
    spline->SetSpace(engine::SplineSpace::Local);
    Spline = spline;
  }
  Length = length;
}

// Matches the number of turns of Build's loop, which reserves by it: a length of 2000 gives (2000
// − 200) / 400 = 4.5, so 5 points, while covered goes 200, 600 and on to 2200. The negated
// comparison also sends NaN to 0 before the cast to int.
int RoadSplineBuilder::RandomPointCount(float length) {
  if (!(length > 2.f * EdgeGap)) return 0;
  return static_cast<int>(std::ceil((length - 2.f * EdgeGap) / PointGap));
}

void RoadSplineBuilder::Build() {
  if (!Spline) throw engine::EngineError("RoadSplineBuilder: Build before SetLength");
  // NaN compares false with MaxLength and so needs its own test. Infinity fails the limit; a
  // length of 200 or less, even a negative one, passes and gives just the five straight points.
  if (std::isnan(Length) || Length > MaxLength)
    throw engine::EngineError("RoadSplineBuilder: road length " + std::to_string(Length) +
                              " is not a length up to " + std::to_string(MaxLength));
  engine::Random& random = engine::Random::Shared();
  std::vector<engine::Vec3> positions;
  positions.reserve(static_cast<size_t>(RandomPointCount(Length)) + 5);

  engine::Vec3 p(0.f);
  positions.push_back(p);
  for (int i = 0; i < 2; ++i) {
    p += engine::Vec3(0.f, 0.f, EdgeGap);
    positions.push_back(p);
  }
  // The offsets accumulate: height and sideways position wander without bound.
  float covered = 2.f * EdgeGap;
  while (covered < Length) {
    covered += PointGap;
    // Four draws per point, in this order: vertical size and sign, sideways size and sign.
    const float dy = random.Range(YMin, YMax);
    const float sy = random.Value() > 0.5f ? 1.f : -1.f;
    const float dx = random.Range(XMin, XMax);
    const float sx = random.Value() > 0.5f ? 1.f : -1.f;
    p += engine::Vec3(dx * sx, dy * sy, PointGap);
    positions.push_back(p);
  }
  for (int i = 0; i < 2; ++i) {
    p += engine::Vec3(0.f, 0.f, EdgeGap);
    positions.push_back(p);
  }

  std::vector<engine::SplinePoint> points;
  points.reserve(positions.size());
  for (const engine::Vec3& position : positions) {
    engine::SplinePoint point(position, engine::Vec3(0.f, 1.f, 0.f), 1.f,
                              engine::Color::White());
    // A B-spline ignores the handles; they are kept as the road's authoring tool leaves them.
    point.tangent = engine::Vec3(0.f, 1.f, 0.f);
    point.tangent2 = engine::Vec3(0.f);
    points.push_back(point);
  }
  Spline->SetPoints(std::move(points), engine::SplineSpace::Local);
  Spline->Rebuild();
}

}  // namespace Korvane
