/*
 * Reads the high-state flag live from the owning tone, keeping no copy.
 */
#include "gameplay/tones/tone_ability.h"

#include "gameplay/tones/tone_pool_object.h"

namespace Korvane {

bool ToneAbility::IsHighState() const { return Tone && Tone->IsInHighState; }

}  // namespace Korvane
