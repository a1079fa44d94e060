#pragma once
// The material properties our shaders draw, by name: what the game's effects write into
// materials and property blocks, and what the window's renderer reads back. A property not
// set on a renderer's block or material leaves the drawing as it is without it.

#include <string_view>

namespace engine::ShaderProperties {

// Float: multiplies the colour's alpha (0 invisible, 1 as authored).
inline constexpr std::string_view kAlpha = "_Alpha";
// Colour: added light (emission) over the lit colour. Texture: its map (recorded, not drawn).
inline constexpr std::string_view kEmissionColor = "_EmissionColor";
inline constexpr std::string_view kEmissionMap = "_EmissionMap";
// Float: the scale of the colour an emissive material adds of its own colour.
inline constexpr std::string_view kEmission = "Emission";
// Float on the sky's material: the brightness of the sky (1 as authored).
inline constexpr std::string_view kExposure = "_Exposure";
// Floats of world height: nothing below the first is drawn; below the second the piece fades
// out over kFadeBelowHeight units.
inline constexpr std::string_view kAppearY = "_AppearY";
inline constexpr std::string_view kBottomRoadY = "_BottomRoadY";
inline constexpr float kFadeBelowHeight = 6.f;
// Floats of world z: a piece that has a band is drawn in its colours between the two and dark
// elsewhere (kOutsideBandShade of its colour).
inline constexpr std::string_view kShowStartZ = "_ShowStartZ";
inline constexpr std::string_view kShowEndZ = "_ShowEndZ";
inline constexpr float kOutsideBandShade = 0.12f;

}  // namespace engine::ShaderProperties
