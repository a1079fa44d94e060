#pragma once
// The game scene's start-up as far as the level build needs it: sets the level's HP, fills the
// world cache from the level request and the scene's marker objects, and runs the level build
// queue. Handing the built level to the cut-scenes, the scene script and the element
// generator comes with the level bootstrap's own code.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/rules/rule_types.h"
#include "gameplay/chart/level_inputs.h"
#include "gameplay/world/load_command.h"

namespace Korvane {

class WorldCache;

struct StartInOptions {
  LevelDifficulty Difficulty = LevelDifficulty::Normal;
  Korvane::LoadSceneType LoadSceneType = Korvane::LoadSceneType::NormalScene;
  int32_t LevelHp = 3;
};

class StartIn {
 public:
  // The scene's marker objects by name.
  static constexpr const char* kModelStage = "ModelStage";
  static constexpr const char* kFollowCamera = "FollowCamera";
  static constexpr const char* kCameraRush = "CameraRush";
  static constexpr const char* kEntryCg = "EntryCg";
  static constexpr const char* kDriveStartCG = "DriveStartCG";

  // Whether a level is a loop scene: a map for the loop-scene index exists, the first
  // tutorial level is completed and the remote configuration selects the loop scene.
  static Korvane::LoadSceneType ChooseLoadSceneType(bool mapAvailable);

  // Fills the world cache (engine::EngineError when the level request has no song and chart)
  // and runs the build queue; `completed` or `failed` answers (a queue may answer inside this
  // call). The queue is returned for the caller to watch; it keeps itself alive while a step
  // waits only through the caller's reference.
  static std::shared_ptr<LoadCommandQueue> Start(const StartInOptions& options,
                                                 std::function<void()> completed,
                                                 ILoadCommand::FailAction failed);
  // The filling alone.
  static void FillWorldCache(WorldCache& cache, const StartInOptions& options);
};

}  // namespace Korvane
