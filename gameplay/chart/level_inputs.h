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

// The motorbike's curves. JumpHighCurve runs over 0..1, the fraction of a platform passed; its
// value, clamped to 0..1, scales a tone's height over the platform.
struct MotoCurveData {
  engine::Curve JumpHighCurve;

  // A jump arc rising from 0 to 1 at mid-platform and back: what the bundled motorbikes use
  // until their curve assets exist.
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
