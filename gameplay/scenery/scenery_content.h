#pragma once
// The scenery as catalogue content. Three builders:
//
//   "building"      a scenery building: "color" and "scale" of its renderer, "segments" (up to
//                   16) children carrying the gap appearance of a ribbon, "musicBars" true for
//                   the R5 music view (a child with the music-bar controller);
//   "scene_script"  a style's scene script: "style" "R5" or "R6"; for R6 also "normalColor",
//                   "highGradient" ([{"time": t, "color": [r, g, b]}], up to 8 keys) and
//                   "duration" (seconds of one sweep);
//   "loop_map"      a closed road to ride lap after lap: "points" ([x, y, z], 4 to 4096) of its
//                   B-spline, "lightTriggers" and "platformTriggers" (fractions of the loop, in
//                   start/end pairs), "obstacleGroups" (lists of [x, y, z]: obstacles switched
//                   on as the player progresses, inactive in the template) and "sceneObstacles"
//                   ([x, y, z], always there). Obstacles carry kSceneObstacleTag.
//
// Buildings are labelled "<style>/Buildings" so a style's database can take them all.

namespace engine {
class AssetCatalog;
}

namespace Korvane::SceneryContent {

inline constexpr const char* kBuildingBuilder = "building";
inline constexpr const char* kSceneScriptBuilder = "scene_script";
inline constexpr const char* kLoopMapBuilder = "loop_map";
inline constexpr const char* kLightTriggerGroup = "LightTriggers";
inline constexpr const char* kPlatformTriggerGroup = "PlatformTriggers";
inline constexpr const char* kSceneObstacleTag = "SceneObstacle";
inline constexpr const char* kObstacleGroupName = "ObstacleGroup";

void RegisterBuilders(engine::AssetCatalog& catalog);

}  // namespace Korvane::SceneryContent
