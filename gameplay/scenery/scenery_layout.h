#pragma once
// The scenery's components as object layouts name them
// (engine/assets/object_layout.h):
//
//   {"type": "R5SceneScript"}
//   {"type": "R6SceneScript", "normalColor": [r, g, b], "duration": 3,
//    "highGradient": [{"time": 0, "color": [r, g, b]}, ...]}      up to 8 keys
//   {"type": "ColorBuildingGapAppearZ"}
//   {"type": "RoadMusicBarController", "barPrefab": PATH, ...}    see scenery_layout.cpp
//   {"type": "RoadMusicBar", "left": PATH, "right": PATH, ...}
//   {"type": "Map", "obstacleGroups": [PATH, ...]}             a loop-scene map's root
//
// Registered once, with the level's other layout components.

namespace Korvane {

void RegisterSceneryLayoutComponents();

}  // namespace Korvane
