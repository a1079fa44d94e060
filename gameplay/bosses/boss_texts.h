#pragma once
// Fixed names of the bosses' code, in one place for the code, its content and its tests.

#include <string_view>

namespace Korvane::BossTexts {

// Boss::GetAbility's error for a boss without an ability of the type asked: this, then the
// type's full name.
inline constexpr std::string_view MissingAbilityPrefix = "the boss has no ability of type ";

// The pools of the attacks and of the road warnings.
inline constexpr std::string_view MissilePoolName = "BossMissilePool";
inline constexpr std::string_view LandMinePoolName = "BossLandMinePool";
inline constexpr std::string_view RoadWarnPoolName = "RoadWarnPool";

// The boss shaders' hit look: a flag (1 on), the rim size and the colour (the shaders' tint,
// which white leaves as the body's own colours).
inline constexpr std::string_view HitFlagProperty = "_BeHit";
inline constexpr std::string_view RimSizeProperty = "_RimSize";
inline constexpr std::string_view HitColorProperty = "Color";
// The colour of a warning strip's own material (the shaders' tint).
inline constexpr std::string_view WarnColorProperty = "Color";

}  // namespace Korvane::BossTexts
