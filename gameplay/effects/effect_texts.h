#pragma once
// Fixed names of the effects, in one place for the code, its content and its tests.

#include <string_view>

#include "engine/render/shader_properties.h"

namespace Korvane::EffectTexts {

// The material properties of the effects, as the renderer draws them: the float that fades
// them (planes, debris, buildings), the emission colour and texture, the sky's exposure, the
// building shader's floats of its placed height (two behaviours, one each) and the band of
// depths a gap-appearing building shows in.
inline constexpr std::string_view ALPHA_PROPERTY = engine::ShaderProperties::kAlpha;
inline constexpr std::string_view EMISSION_COLOR_PROPERTY = engine::ShaderProperties::kEmissionColor;
inline constexpr std::string_view EMISSION_TEXTURE_PROPERTY = engine::ShaderProperties::kEmissionMap;
inline constexpr std::string_view EXPOSURE_PROPERTY = engine::ShaderProperties::kExposure;
inline constexpr std::string_view APPEAR_Y_PROPERTY = engine::ShaderProperties::kAppearY;
inline constexpr std::string_view BOTTOM_ROAD_Y_PROPERTY = engine::ShaderProperties::kBottomRoadY;
inline constexpr std::string_view BAND_START_PROPERTY = engine::ShaderProperties::kShowStartZ;
inline constexpr std::string_view BAND_END_PROPERTY = engine::ShaderProperties::kShowEndZ;
// Name of the pools of pooled effects and scenery objects.
inline constexpr std::string_view POOL_NAME = "FxPool";

}  // namespace Korvane::EffectTexts
