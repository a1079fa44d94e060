#include "gameplay/chart/level_inputs.h"

namespace Korvane {

MotoCurveData MotoCurveData::Default() {
  MotoCurveData data;
  // Flat at both ends, steepest in between: the bike leaves and meets the road smoothly.
  data.JumpHighCurve = engine::Curve({{0.f, 0.f, 0.f, 0.f}, {0.5f, 1.f, 0.f, 0.f},
                                      {1.f, 0.f, 0.f, 0.f}});
  return data;
}

}  // namespace Korvane
