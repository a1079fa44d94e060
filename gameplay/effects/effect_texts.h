#pragma once
// Fixed names of the effects, in one place for the code, its content and its tests.

#include <string_view>

namespace Korvane::EffectTexts {

// The float property of the effect materials that fades them (planes, debris, buildings).
inline constexpr std::string_view ALPHA_PROPERTY = "_Alpha";
// Name of the pools of pooled effects and scenery objects.
inline constexpr std::string_view POOL_NAME = "FxPool";

}  // namespace Korvane::EffectTexts
