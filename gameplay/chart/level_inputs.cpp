#include "gameplay/chart/level_inputs.h"

namespace Korvane {

MotoCurveData MotoCurveData::Default() {
  MotoCurveData data;
  // Flat at both ends, steepest in between: the bike leaves and meets the road smoothly.
  data.JumpHighCurve = engine::Curve({{0.f, 0.f, 0.f, 0.f}, {0.5f, 1.f, 0.f, 0.f},
                                      {1.f, 0.f, 0.f, 0.f}});
  data.AngleCurveLowPlatform = engine::Curve({{0.f, 0.f, 0.f, 0.f}, {0.25f, 1.f, 0.f, 0.f},
                                              {0.6f, 0.5f, -2.f, -2.f}, {1.f, 0.f, 0.f, 0.f}});
  data.AngleCurveHighPlatform = engine::Curve({{0.f, 0.f, 0.f, 0.f}, {0.2f, 1.f, 0.f, 0.f},
                                               {0.65f, 0.8f, -1.f, -1.f}, {1.f, 0.f, 0.f, 0.f}});
  return data;
}

}  // namespace Korvane
