/*
 * Announces each requested sound first, so subscribers hear of it even when no sound player exists
 * to play it.
 */
#include "ui/items/ui_sound.h"

#include "gameplay/effects/sounds.h"

namespace Korvane {

engine::Event<SoundNames>& UISound::Requested() {
  static engine::Event<SoundNames> requested;
  return requested;
}

void UISound::Play(SoundNames name) {
  Requested().Raise(name);
  if (Sounds::HasInstance()) Sounds::Instance()->Play(name, 0.f);
}

}  // namespace Korvane
