#pragma once
// The effects' components as object layouts name them (engine/assets/object_layout.h):
//
//   {"type": "FxPoolObject"}   the pooled effect on an effect template's root
//   {"type": "EmissionEffect", "left": [r,g,b,a]?, "right"?, "intensity"?, "durationMin"?,
//    "durationMax"?, "on"?}        the emission of the object's own material, swinging between two colours
//   {"type": "MatEffect", "mats": [MATERIAL ADDRESS...], "timeMin"?, "timeMax"?, "on"?}
//   {"type": "TextureEffect", "textures": [TEXTURE ADDRESS...], "emissions": [...]?, "timeMin"?,
//    "timeMax"?, "on"?}
//   {"type": "TextureExchange", "textures": [...], "emissions": [...]?}
//   {"type": "EnvSpotLight", "swings": [{"shape": "linear" | "easeInOut", "length": S}]?,
//    "angleMin"?, "angleMax"?}      swings its object about its own z between the two angles
//   {"type": "RawImageUVScroll", "speedX"?, "on"?}   after a RawImage on the same object
//
// Addresses are read only in catalogue templates; ranges must not run backwards.
//
// Registered once, with the level's other layout components.

namespace Korvane {

void RegisterEffectsLayoutComponents();

}  // namespace Korvane
