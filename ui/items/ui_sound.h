#pragma once
// The sounds the screens and items play: each request is announced (walks and tests read
// them), then played by the game's sound player when there is one.

#include "engine/core/event.h"
#include "gameplay/effects/sound_names.h"

namespace Korvane {

class UISound {
 public:
  static void Play(SoundNames name);
  // Raised with every sound asked for, before it plays.
  static engine::Event<SoundNames>& Requested();
};

}  // namespace Korvane
