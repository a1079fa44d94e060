#pragma once
// How long a particle effect runs, from its settings.
//
// The engine's particle state is not built yet; ParticleEffectSettings holds the settings the
// measure reads, so an effect component can hand them over when it exists.

#include <cstdint>
#include <span>
#include <vector>

namespace Halden {

// One of an effect's range settings (lifetime, emission rate, start delay).
struct MinMaxCurveValue {
  enum class Mode : int32_t { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };
  Mode mode = Mode::Constant;
  float constant = 0.f;
  float constantMin = 0.f;
  float constantMax = 0.f;
  float curveMultiplier = 1.f;
};

struct ParticleEffectSettings {
  bool emissionEnabled = true;
  bool loop = false;
  float duration = 5.f;  // the main duration, seconds
  MinMaxCurveValue startLifetime;
  MinMaxCurveValue rateOverTime;
  MinMaxCurveValue startDelay;
};

class ParticleSystemExtension {
 public:
  // Constant: the constant; curve modes: the multiplier; two constants: the larger; else -1.
  static float GetMaxValue(const MinMaxCurveValue& value);
  // 0 without emission; -1 for a looping effect unless allowLoop; else
  // lifetime + delay + max(duration, lifetime) when it emits, delay + duration when not.
  static float GetDuration(const ParticleEffectSettings& effect, bool allowLoop);
  // The longest non-looping duration; -1 when any effect loops or there is none.
  static float GetDuration(std::span<const ParticleEffectSettings> effects);
};

}  // namespace Halden
