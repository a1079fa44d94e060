#pragma once
// The engine noise the bundled motorbikes play, made when their template is built: a firing
// tone with its harmonics, a two-cylinder lope and a little grit, the same on every run.

#include "engine/audio/audio_clip.h"

namespace Korvane {

struct EngineClipSettings {
  float seconds = 2.f;    // the clip's length
  float firingHz = 42.f;  // the firing frequency at pitch 1
  int sampleRate = 22050;
  bool operator<(const EngineClipSettings& o) const {
    return seconds != o.seconds ? seconds < o.seconds
           : firingHz != o.firingHz ? firingHz < o.firingHz
                                    : sampleRate < o.sampleRate;
  }
};

// One clip per setting, shared by every template that asks for it.
engine::ClipPtr EngineClip(const EngineClipSettings& settings);

}  // namespace Korvane
