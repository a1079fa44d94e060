#pragma once
// The pets' fixed texts: node names of the templates, pool names and error texts.

#include <string_view>

namespace Korvane::PetTexts {

// The descendant of a pet template that shots and spell effects start from.
inline constexpr std::string_view ShootPointNode = "ShootPoint";
// Followed by the behaviour id the tables name.
inline constexpr std::string_view UnboundBehaviourPrefix = "no pet behaviour is bound to the id ";
// Followed by the class name asked for.
inline constexpr std::string_view MissingBehaviourPrefix = "the pet has no behaviour ";
inline constexpr std::string_view BulletPoolName = "PetBulletPool";
inline constexpr std::string_view ChargeBulletPoolName = "PetChargeBulletPool";
inline constexpr std::string_view SpellFxPoolName = "PetSpellFxPool";

}  // namespace Korvane::PetTexts
