#pragma once
// A set of curves a template carries for its code to read (the flying coin's sideways swing).
// The object layouts' "AnimationCurveData": {"curves": [[[t, v], ...], ...]}, each curve its
// keys with flat tangents, at most 8 curves of 64 keys.

#include <vector>

#include "engine/core/component.h"
#include "engine/math/curve.h"

namespace Halden::UI::GenerateCode {

class AnimationCurveData : public engine::Component {
 public:
  std::vector<engine::Curve> Curves;
};

void RegisterAnimationCurveData();

}  // namespace Halden::UI::GenerateCode
