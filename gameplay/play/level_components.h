#pragma once
// Every component that the level's object layouts name: the engine's own and each gameplay
// folder's (cameras, effects, scenery and the boss, the world). Registered once per process,
// before the level's catalogue builds a template; calling it again changes nothing.

namespace Korvane {

void RegisterLevelComponents();

}  // namespace Korvane
