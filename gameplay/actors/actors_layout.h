#pragma once
// The actors' components as object layouts name them (engine/assets/object_layout.h):
//
//   {"type": "MotoEngine", "clip": {"seconds": 2, "firingHz": 42}}
//       the engine sound on a motor template's root, with its audio source and the engine
//       noise made for it (engine_clip.h)
//   {"type": "BikeAnimation", "ikActive": true}
//       the rider's inverse kinematics toward the target points of the motorbike it sits on
//
// Registered once, with the level's other layout components (the animation's own included:
// the motorbike's clip player, the rider's animator).

namespace Korvane {

void RegisterActorLayoutComponents();

}  // namespace Korvane
