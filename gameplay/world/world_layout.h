#pragma once
// The level world's components as object layouts name them (engine/assets/object_layout.h):
//
//   {"type": "MusicRoadClip", "width": W, "length": L}   one drawn segment of the music road,
//                                                         a grid bent along the road
//
// Registered once, with the level's other layout components.

namespace Korvane {

void RegisterWorldLayoutComponents();

}  // namespace Korvane
