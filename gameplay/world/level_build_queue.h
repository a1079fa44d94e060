#pragma once
// The level build queue: its steps in their fixed order, each with the condition under which
// a level gets it.
//
//   1 LoadCoreSourcesCommand       always (completes at once once the core is loaded)
//   2 LoadLevelCoreSourcesCommand  always
//   3 InitLevelManagersCommand     always: managers, score blackboard, the world
//   4 BuildRoadSplineCommand       normal scene
//   5 LoadLevelStyleCommand        always
//   6 BuildSkyBoxCommand           always
//   7 BuildMusicRoadCommand        normal scene
//   7 LoadLoopSceneCommand         loop scene (instead)
//   8 LoadPlayerCommand            always
//   9 BuildElementsCommand         always
//  10 BuildTonePoolsCommand        always
//  11 LoadBossCommand              always (completes at once on a level without boss)
//  12 PrepareTutorialCommand       tutorial level

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/world/load_command.h"

namespace Korvane {

class WorldCache;

struct LevelBuildRow {
  int Order = 0;
  std::string Name;
  // Whether a level gets the step (null: always). Read when the queue is made.
  std::function<bool(const WorldCache&)> When;
  // The step, building into the level's cache.
  std::function<std::shared_ptr<ILoadCommand>(WorldCache& cache)> Make;
};

class LevelBuildQueue {
 public:
  // The rows in build order.
  static const std::vector<LevelBuildRow>& Rows();
  // A queue of the rows the level gets, for the cache as it is filled now; every step builds
  // into that cache.
  static std::shared_ptr<LoadCommandQueue> Create(WorldCache& cache);
};

}  // namespace Korvane
