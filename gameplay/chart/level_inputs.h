#pragma once
// Small inputs of the element layout that belong to other parts of the level build: the kind of
// scene being loaded, the motorbike's curve data and where the chosen obstacle share goes. Each
// is the least the layout needs; the level flow, the motorbike assets and the analytics helper
// replace them when they are built.

#include <cstdint>

#include "engine/math/curve.h"

namespace Korvane {

// How the level's road is made: generated (normal) or a closed map ridden lap after lap.
enum class LoadSceneType : int32_t { NormalScene = 0, LoopScene = 1 };

// The motorbike's curves, each over 0..1, the fraction of a platform passed, and each clamped
// to 0..1 where it is used. JumpHighCurve scales the jump's height (and a tone's height over
// the platform); the angle curves scale the jump's pitch from a low or a high platform. They
// end at 0, so the motorbike lands flat.
struct MotoCurveData {
  engine::Curve JumpHighCurve;
  engine::Curve AngleCurveLowPlatform;
  engine::Curve AngleCurveHighPlatform;

  // The bundled curves: an arc peaking at mid-platform; the nose up early and down before the
  // landing, held longer from a high platform.
  static MotoCurveData Default();
};

// The obstacle share the last layout chose, sent with the level's analytics events. Left as it
// was by the tutorial level.
class LayoutReport {
 public:
  static float ObstacleFactor() { return obstacleFactor_; }
  static void SetObstacleFactor(float factor) { obstacleFactor_ = factor; }
  static void Reset() { obstacleFactor_ = 0.f; }

 private:
  static inline float obstacleFactor_ = 0.f;
};

}  // namespace Korvane
