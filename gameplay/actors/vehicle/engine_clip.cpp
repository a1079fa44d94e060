/*
 * Computes a motorbike engine sound from its settings and caches the clip per distinct settings.
 * EngineClip looks in the cache and calls Synthesise on a miss. Synthesise makes two passes, since
 * the gain depends on the peak of the whole signal.
 */
#include "gameplay/actors/vehicle/engine_clip.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <numbers>
#include <vector>

namespace Korvane {

namespace {

engine::ClipPtr Synthesise(const EngineClipSettings& s) {
  const size_t frames = static_cast<size_t>(std::lround(s.seconds * static_cast<float>(s.sampleRate)));
  std::vector<float> samples(frames);
  const double tau = 2.0 * std::numbers::pi;
  uint32_t noise = 0x9E3779B9u;
  double peak = 0.0;
  std::vector<double> raw(frames);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / s.sampleRate;
    const double phase = tau * s.firingHz * t;
    double v = 0.0;
    // Harmonics falling off as 1/k, odd ones a little stronger: a buzzy exhaust.
    for (int k = 1; k <= 8; ++k) v += std::sin(phase * k + 0.3 * k) / k * (k % 2 ? 1.0 : 0.6);
    // Two firings per turn, the second weaker: the lope.
    v *= 0.75 + 0.25 * std::sin(phase * 0.5);
    // The seed is fixed, so equal settings give equal samples. The upper 24 bits are mapped to
    // -0.5..0.5, then scaled to at most 0.075 either way.
    noise = noise * 1664525u + 1013904223u;
    v += (static_cast<double>(noise >> 8) / 16777215.0 - 0.5) * 0.15;
    raw[i] = v;
    peak = std::max(peak, std::fabs(v));
  }
  // Scales the loudest sample to 0.6; a silent or empty signal gets gain 0 instead of a division
  // by zero.
  const double gain = peak > 0.0 ? 0.6 / peak : 0.0;
  for (size_t i = 0; i < frames; ++i) samples[i] = static_cast<float>(raw[i] * gain);
  return engine::AudioClip::FromSamples("MotoEngine", std::move(samples), 1, s.sampleRate);
}

}  // namespace

engine::ClipPtr EngineClip(const EngineClipSettings& settings) {
  static std::mutex mutex;
  static std::map<EngineClipSettings, engine::ClipPtr> clips;
  std::lock_guard lock(mutex);
  // A reference into the map, so filling it stores the clip. The lock is held through synthesis,
  // so a second caller waits and gets the same clip.
  engine::ClipPtr& clip = clips[settings];
  if (!clip) clip = Synthesise(settings);
  return clip;
}

}  // namespace Korvane
