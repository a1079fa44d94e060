#pragma once
// The fixed names of the level's content, in one place.

#include <string_view>

namespace Korvane::LevelTexts {

// The template builder of object layouts, and the game scene with its layout file.
inline constexpr std::string_view LayoutBuilder = "layout";
inline constexpr std::string_view GameScene = "Game";
inline constexpr std::string_view GameSceneAddress = "Scenes/Game";
inline constexpr std::string_view GameSceneFile = "scenes/game.json";

}  // namespace Korvane::LevelTexts
