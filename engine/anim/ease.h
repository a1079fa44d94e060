#pragma once
// Easing functions: map a normalised time t in [0, 1] to an eased progress.

#include "engine/math/curve.h"

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
  Flash,  // jumps to the end value at once
};

// The easing a tween gets when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress; 0 at t = 0 and 1 at t = 1 for every kind (Back and Elastic overshoot
// in between).
float EaseValue(Ease ease, float t);
const char* EaseName(Ease ease);

}  // namespace engine
