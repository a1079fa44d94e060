/*
 * Estimates how many seconds an effect runs from its settings alone. The single-effect measure
 * reduces each range setting to one number, and the span measure keeps the longest result, with -1
 * standing for "no finite length".
 */
#include "framework/extensions/particle_extension.h"

#include <algorithm>

namespace Halden {

float ParticleSystemExtension::GetMaxValue(const MinMaxCurveValue& value) {
  switch (value.mode) {
    case MinMaxCurveValue::Mode::Constant: return value.constant;
    case MinMaxCurveValue::Mode::Curve:
    case MinMaxCurveValue::Mode::TwoCurves: return value.curveMultiplier;
    case MinMaxCurveValue::Mode::TwoConstants: return std::max(value.constantMin, value.constantMax);
  }
  return -1.f;
}

float ParticleSystemExtension::GetDuration(const ParticleEffectSettings& effect, bool allowLoop) {
  if (!effect.emissionEnabled) return 0.f;
  if (effect.loop && !allowLoop) return -1.f;
  const float lifetime = GetMaxValue(effect.startLifetime);
  const float rate = GetMaxValue(effect.rateOverTime);
  const float delay = GetMaxValue(effect.startDelay);
  // With lifetime 2, delay 1 and duration 5 this is 2 + 1 + 5 = 8; with duration 1 it is 2 + 1 + 2
  // = 5.
  if (rate > 0.f) return lifetime + delay + std::max(effect.duration, lifetime);
  return delay + effect.duration;
}

float ParticleSystemExtension::GetDuration(std::span<const ParticleEffectSettings> effects) {
  float longest = -1.f;
  for (const auto& effect : effects) {
    const float d = GetDuration(effect, false);
    if (d < 0.f) return -1.f;
    longest = std::max(longest, d);
  }
  return longest;
}

}  // namespace Halden
