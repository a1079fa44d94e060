#pragma once
// Fixed texts of the level's actors, in one place for the code, its tests and the content.

#include <string_view>

#include "gameplay/effects/sound_names.h"

namespace Korvane::ActorTexts {

// Tag of the player trigger object the player load step puts under the carrier in loop scenes.
inline constexpr std::string_view PLAYER_TRIGGER_TAG = "Player";
// One-shot sound of an obstacle contact.
inline constexpr SoundNames EXPLODE_SOUND = SoundNames::explode;

}  // namespace Korvane::ActorTexts
