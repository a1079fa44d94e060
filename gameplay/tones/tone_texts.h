#pragma once
// The fixed texts and numbers of the tones: names, effect ids, sound names, messages.

#include <cstdint>

#include "gameplay/effects/sound_names.h"

namespace Korvane::ToneTexts {

inline constexpr const char* TONE_POOL_NAME = "TonePool";
inline constexpr SoundNames EXPLODE_SOUND = SoundNames::explode;

// Effect table ids the tones ask for.
namespace FxIds {
inline constexpr int32_t LightHit = 9;
inline constexpr int32_t LightHitHigh = 11;
inline constexpr int32_t CarrierHit = 12;
inline constexpr int32_t CarrierHitHigh = 15;
inline constexpr int32_t HeavyHit = 13;
inline constexpr int32_t HeavyHitHigh = 14;
inline constexpr int32_t TrailHigh = 17;
inline constexpr int32_t Trail = 18;
inline constexpr int32_t TrailLowDevice = 28;
inline constexpr int32_t RushHit = 25;
inline constexpr int32_t HighHit = 26;
inline constexpr int32_t HighHitHigh = 27;
}  // namespace FxIds

// Road-following effects of the hits.
inline constexpr float PLANE_LENGTH = 120.f;
inline constexpr float TRAIL_DURATION = 3.f;
inline constexpr float TRAIL_TIME_SCALE = 2.5f;
inline constexpr float POINT_AHEAD = 2.f;          // hit effects play this far ahead of a tone
inline constexpr float BROKEN_KEEP_TIME = 0.5f;    // seconds the debris of an obstacle stays

inline constexpr const char* UNKNOWN_KIND = "a tone cannot show an element of kind ";
inline constexpr const char* NODE_WITHOUT_DATA = "a tone cannot show a node without data of its kind ";
inline constexpr const char* UNKNOWN_ROW = "the tone table has no tone kind for row ";
inline constexpr const char* UNKNOWN_STYLE = "unknown tone style ";
inline constexpr const char* MISSING_TEMPLATE = "no tone template ";

}  // namespace Korvane::ToneTexts
