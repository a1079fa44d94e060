#pragma once
// Generated sounds for the audio tests.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace audio_test {

// A clip of `seconds` at `rate`, each channel a sine of its own frequency and amplitude
// (a frequency of 0 gives silence).
inline engine::ClipPtr Tones(std::string name, double seconds, int rate,
                             std::vector<double> hz, std::vector<float> amplitude) {
  const int channels = static_cast<int>(hz.size());
  const auto frames = static_cast<size_t>(std::llround(seconds * rate));
  std::vector<float> samples(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples[i * channels + c] =
          hz[c] == 0.0 ? 0.f
                       : amplitude[c] * static_cast<float>(std::sin(
                                            2.0 * std::numbers::pi * hz[c] * i / rate));
  return engine::AudioClip::FromSamples(std::move(name), std::move(samples), channels, rate);
}

// A mono clip of silence.
inline engine::ClipPtr Silence(std::string name, double seconds, int rate) {
  return Tones(std::move(name), seconds, rate, {0.0}, {0.f});
}

}  // namespace audio_test
