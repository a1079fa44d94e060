#pragma once
// Small rules the item views share: the song row's name cut, the buff percent that the shop,
// Room tab and reward items show, and which pet ids name a pet.

#include <cstdint>
#include <string>
#include <string_view>

namespace Korvane {

// Names longer than this many UTF-16 units are cut and get kNameCutSuffix.
inline constexpr size_t kNameCutUnits = 30;
inline constexpr std::string_view kNameCutSuffix = "...";

// A UTF-8 name of at most 30 UTF-16 units whole; a longer one its first 30 units and the
// suffix, cut at 29 when unit 30 would split a surrogate pair.
std::string ShortenName(std::string_view name);

// The buff as a whole percent: `buff` × 100 after rounding to 4 decimals, truncated
// (0.12 → 12, 0.29 → 29, where the plain double product would give 11 and 28).
int32_t BuffPercent(double buff);

// Pet ids start at 1; 0 and below mean "no pet".
inline bool HasPet(int32_t petId) { return petId >= 1; }

}  // namespace Korvane
