#pragma once
// Fixed names of the effects, in one place for the code, its content and its tests.

#include <string_view>

namespace Korvane::EffectTexts {

// The float property of the effect materials that fades them (planes, debris, buildings).
inline constexpr std::string_view ALPHA_PROPERTY = "_Alpha";
// The emission colour and emission texture of the effect materials, and the sky's exposure.
inline constexpr std::string_view EMISSION_COLOR_PROPERTY = "_EmissionColor";
inline constexpr std::string_view EMISSION_TEXTURE_PROPERTY = "_EmissionMap";
inline constexpr std::string_view EXPOSURE_PROPERTY = "_Exposure";
// The building shader's floats: its placed height (two behaviours, one each) and the band of
// depths a gap-appearing building shows in.
inline constexpr std::string_view APPEAR_Y_PROPERTY = "_AppearY";
inline constexpr std::string_view BOTTOM_ROAD_Y_PROPERTY = "_BottomRoadY";
inline constexpr std::string_view BAND_START_PROPERTY = "_ShowStartZ";
inline constexpr std::string_view BAND_END_PROPERTY = "_ShowEndZ";
// Name of the pools of pooled effects and scenery objects.
inline constexpr std::string_view POOL_NAME = "FxPool";

}  // namespace Korvane::EffectTexts
