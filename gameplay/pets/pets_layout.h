#pragma once
// The pets' components as object layouts name them (engine/assets/object_layout.h). Paths are
// below the component's own object; addresses name catalogue templates that the pet's entry
// lists as dependencies. Particle systems are looked up once the whole template is made.
//
//   {"type": "Pet", "shootPoint": PATH?, "spellFx": PATH?, "bullet": ADDRESS?, "shield": ADDRESS?}
//                         the animator and blackboard are the first below the pet; the shoot
//                         point defaults to the descendant "ShootPoint"
//   {"type": "PetBlackboard"}
//   {"type": "ShieldPoolObject", "shieldFx": PATH?, "shieldBrokenFx": PATH?}
//
// Registered once, with the level's other layout components.

namespace Korvane {

void RegisterPetsLayoutComponents();

}  // namespace Korvane
