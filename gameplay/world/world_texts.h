#pragma once
// The fixed names and texts of the level world and its build steps, in one place so that
// tests, tools and content share them.

#include <string_view>

namespace Korvane::WorldTexts {

// Scene objects the level build makes.
inline constexpr std::string_view WorldObject = "ESWorld";
inline constexpr std::string_view RoadSplineObject = "RoadSpline";
inline constexpr std::string_view MusicRoadObject = "MusicRoad";
inline constexpr std::string_view RoadClipObject = "MusicRoadClip";
inline constexpr std::string_view RoadClipChannel = "Road";
inline constexpr std::string_view SkyBoxObject = "SkyBox";
inline constexpr std::string_view CharacterObject = "Character";
// The child of the begin marker where the player starts.
inline constexpr std::string_view StartPointChild = "StartPoint";

// Addresses of the level's assets.
inline constexpr std::string_view LevelCoreSourcesAddress = "LevelCoreSources";
// The loop-scene map of an index: the prefix followed by the index.
inline constexpr std::string_view LoopMapAddressPrefix = "Maps/LoopScene_";

// Trigger groups of a loop map's spline and the tag of its scene obstacles.
inline constexpr std::string_view LightTriggerGroup = "LightTrigger";
inline constexpr std::string_view PlatformTriggerGroup = "PlatformTrigger";
inline constexpr std::string_view SceneObstacleTag = "SceneObstacle";

// Analytics values the build sets, and the sky box value of a style without sky materials.
inline constexpr std::string_view AnalyticsSceneStyle = "scene_style";
inline constexpr std::string_view AnalyticsSkyBox = "sky_box";
inline constexpr std::string_view NoSkyBox = "none";

// Log lines.
inline constexpr std::string_view RoadClipsLog = "music road clips: ";

}  // namespace Korvane::WorldTexts
