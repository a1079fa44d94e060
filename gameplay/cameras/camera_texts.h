#pragma once
// Fixed names and keys of the cameras and cut-scenes, in one place for the code and its tests.

#include <cstdint>
#include <string_view>

#include "gameplay/effects/sound_names.h"

namespace Korvane::CameraTexts {

// Children of the camera rig: the shake child under the rig root, the camera under it.
inline constexpr std::string_view SHAKE_CHILD = "Shake";
inline constexpr std::string_view CAMERA_CHILD = "Camera";
// Objects the entry cut-scene creates.
inline constexpr std::string_view ENTRY_HOLDER = "EntryPlayer";
inline constexpr std::string_view ENTRY_ROAD_POOL = "EntryRoadPool";
inline constexpr std::string_view ENTRY_CUT_ROAD = "EntryCutRoad";
// The one-shot sound of the engine shutting down at the finish.
inline constexpr SoundNames CLOSE_ENGINE_SOUND = SoundNames::CloseEngine;
// Language key of the tutorial tip shown at the finish, and how long it shows.
inline constexpr int32_t TUTORIAL_FINISH_TIP_KEY = 1015003;
inline constexpr float TUTORIAL_FINISH_TIP_SECONDS = 3.f;

}  // namespace Korvane::CameraTexts
