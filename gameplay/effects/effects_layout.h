#pragma once
// The effects' components as object layouts name them (engine/assets/object_layout.h):
//
//   {"type": "FxPoolObject"}   the pooled effect on an effect template's root
//
// Registered once, with the level's other layout components.

namespace Korvane {

void RegisterEffectsLayoutComponents();

}  // namespace Korvane
