/*
 * Turns linear progress into eased progress with one closed-form formula per Ease kind, and gives
 * each kind a printable name. Both functions are stateless. Progress at or beyond either end is
 * settled before the switch, so the formulas shape only what lies between, and the bounce kinds
 * share one helper that the others mirror or halve.
 */
#include "engine/anim/ease.h"

#include <cmath>

#include "engine/math/types.h"

namespace engine {
namespace {

// Four parabolas of equal steepness, each moved to its own centre and raised. n1 is d1 squared, so
// the first arc reaches exactly 1 at t = 1 / d1. For t = 0.5 the second arc applies: t becomes
// about -0.04545 and the result is 0.015625 + 0.75 = 0.765625.
float OutBounce(float t) {
  const float n1 = 7.5625f, d1 = 2.75f;
  if (t < 1.f / d1) return n1 * t * t;
  if (t < 2.f / d1) {
    t -= 1.5f / d1;
    return n1 * t * t + 0.75f;
  }
  if (t < 2.5f / d1) {
    t -= 2.25f / d1;
    return n1 * t * t + 0.9375f;
  }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

}  // namespace

float EaseValue(Ease ease, float t) {
  // The ends are returned exactly because some formulas miss them: InExpo would give 2^-10 at 0,
  // not 0. Flash is already 1 here.
  if (t <= 0.f) return ease == Ease::Flash ? 1.f : 0.f;
  if (t >= 1.f) return 1.f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.f - std::cos(t * kPi / 2.f);
    case Ease::OutSine: return std::sin(t * kPi / 2.f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.f) / 2.f;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.f - (1.f - t) * (1.f - t);
    // The InOut kinds join two scaled halves at t = 0.5. At t = 0.75 this gives 1 - 0.5^2 / 2 =
    // 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) / 2.f;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.f - std::pow(1.f - t, 3.f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) / 2.f;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1.f - std::pow(1.f - t, 4.f);
    case Ease::InOutQuart:
      return t < 0.5f ? 8.f * t * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 4.f) / 2.f;
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return 1.f - std::pow(1.f - t, 5.f);
    case Ease::InOutQuint:
      return t < 0.5f ? 16.f * t * t * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 5.f) / 2.f;
    case Ease::InExpo: return std::pow(2.f, 10.f * t - 10.f);
    case Ease::OutExpo: return 1.f - std::pow(2.f, -10.f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) / 2.f
                      : (2.f - std::pow(2.f, -20.f * t + 10.f)) / 2.f;
    case Ease::InCirc: return 1.f - std::sqrt(1.f - t * t);
    case Ease::OutCirc: return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.f - std::sqrt(1.f - std::pow(2.f * t, 2.f))) / 2.f
                      : (std::sqrt(1.f - std::pow(-2.f * t + 2.f, 2.f)) + 1.f) / 2.f;
    // Dips below zero first: t = 0.5 gives about -0.088, so callers must accept values outside 0
    // to 1.
    case Ease::InBack: return (kBack + 1.f) * t * t * t - kBack * t * t;
    case Ease::OutBack:
      return 1.f + (kBack + 1.f) * std::pow(t - 1.f, 3.f) + kBack * std::pow(t - 1.f, 2.f);
    case Ease::InOutBack:
      return t < 0.5f
                 ? (std::pow(2.f * t, 2.f) * ((kBackInOut + 1.f) * 2.f * t - kBackInOut)) / 2.f
                 : (std::pow(2.f * t - 2.f, 2.f) * ((kBackInOut + 1.f) * (t * 2.f - 2.f) + kBackInOut) +
                    2.f) / 2.f;
    // A sine wave with a period of 0.3 in t, swelling exponentially toward the end.
    case Ease::InElastic: {
      const float c4 = (2.f * kPi) / 3.f;
      return -std::pow(2.f, 10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * c4);
    }
    case Ease::OutElastic: {
      const float c4 = (2.f * kPi) / 3.f;
      return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * c4) + 1.f;
    }
    case Ease::InOutElastic: {
      const float c5 = (2.f * kPi) / 4.5f;
      return t < 0.5f ? -(std::pow(2.f, 20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * c5)) / 2.f
                      : (std::pow(2.f, -20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * c5)) / 2.f +
                            1.f;
    }
    case Ease::InBounce: return 1.f - OutBounce(1.f - t);
    case Ease::OutBounce: return OutBounce(t);
    // Each half runs the helper over its full range: t = 0.25 gives (1 - 0.765625) / 2, about
    // 0.117.
    case Ease::InOutBounce:
      return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) / 2.f : (1.f + OutBounce(2.f * t - 1.f)) / 2.f;
    case Ease::Flash: return 1.f;
  }
  // Reached only by a value that is no enumerator; it eases linearly.
  return t;
}

// The table is indexed by the enumerator's value, so its order must follow Ease. Values past the
// end give "?".
const char* EaseName(Ease ease) {
  static const char* const kNames[] = {
      "Linear",    "InSine",    "OutSine",    "InOutSine",    "InQuad",    "OutQuad",
      "InOutQuad", "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",   "OutQuart",
      "InOutQuart", "InQuint",  "OutQuint",   "InOutQuint",   "InExpo",    "OutExpo",
      "InOutExpo", "InCirc",    "OutCirc",    "InOutCirc",    "InBack",    "OutBack",
      "InOutBack", "InElastic", "OutElastic", "InOutElastic", "InBounce",  "OutBounce",
      "InOutBounce", "Flash"};
  const auto i = static_cast<size_t>(ease);
  return i < sizeof kNames / sizeof kNames[0] ? kNames[i] : "?";
}

}  // namespace engine
