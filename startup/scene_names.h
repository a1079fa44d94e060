#pragma once
// The names of the game's scenes, and the loop-scene texts and distances the level build
// shares.

#include <string_view>

namespace Korvane {

struct SceneNames {
  static constexpr std::string_view FirstIn = "FirstIn";
  static constexpr std::string_view Loading = "Loading";
  static constexpr std::string_view Game = "Game";
  static constexpr std::string_view Main = "Main";
  // The scene assets of the catalogue.
  static constexpr std::string_view AddressableMainScene = "Scenes/Main";
  static constexpr std::string_view AddressableLoad = "Scenes/Load";
  static constexpr std::string_view AddressableGameScene = "Scenes/Game";
};

struct LoadSceneConstant {
  static constexpr std::string_view NORMALSCENE = "origin";
  static constexpr std::string_view LOOPSCENE = "all_new";
  static constexpr std::string_view RANDOMSCENE = "add_new";
  static constexpr std::string_view OBSTACLEfLAG = "obstacle_flag";
  static constexpr std::string_view JUMPFLAG = "jump_flag";
  static constexpr float RemoveObstacleDiance = 25.f;
  static constexpr float RemoveMusicNodeDiance = 20.f;
};

}  // namespace Korvane
