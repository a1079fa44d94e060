/*
 * Turns a clip name into its member by an exact, case-sensitive scan of the table.
 */
#include "gameplay/effects/sound_names.h"

namespace Korvane {

std::optional<SoundNames> ParseSoundName(std::string_view text) {
  for (size_t i = 0; i < kSoundNameCount; ++i)
    if (kSoundNameTexts[i] == text) return static_cast<SoundNames>(static_cast<int32_t>(i));
  return std::nullopt;
}

}  // namespace Korvane
