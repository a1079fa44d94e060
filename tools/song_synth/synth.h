#pragma once
// Renders a score to mono audio: simple oscillators with envelopes and a low-pass filter,
// drums made from noise and swept sines, an echo per instrument, and a soft-limited master.
// The same score always gives the same samples (our own noise generator, no clock, no
// threads).

#include <string>
#include <vector>

#include "tools/song_synth/score.h"

namespace song_synth {

// How loud one instrument came out before the master, for balancing a score.
struct TrackLevel {
  std::string instrument;
  double peak = 0.0;
  double rms = 0.0;  // over the whole clip
};

// ClipSeconds() of audio at score.rate, one channel, nominally −1…1. With `levels`, also
// the level of every instrument, and last of the mix before the limiter ("mix").
std::vector<float> Render(const Score& score, std::vector<TrackLevel>* levels = nullptr);

}  // namespace song_synth
