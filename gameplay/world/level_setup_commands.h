#pragma once
// The level build steps around the road and the player: the level's core resources, the
// per-level managers and the world, the style assets of the scene style and the sky box.

#include <string>

#include "gameplay/world/load_command.h"

namespace Korvane {

class LevelCoreSources;

// Loads the level's core resources and makes them the process-wide LevelCoreSources.
class LoadLevelCoreSourcesCommand final : public WorldCacheCommand {
 public:
  using WorldCacheCommand::WorldCacheCommand;

  void OnLevelCoreSourcesLoaded(std::shared_ptr<LevelCoreSources> sources);

 protected:
  void OnExecute(WorldCache& cache) override;
};

// The high state, the effect manager, the UI model stage, the warning and break-apart
// managers, the score blackboard and the world with its systems.
class InitLevelManagersCommand final : public WorldCacheCommand {
 public:
  using WorldCacheCommand::WorldCacheCommand;

 protected:
  void OnExecute(WorldCache& cache) override;
};

// The style database of the scene style (of style row 1 on a tutorial level).
class LoadLevelStyleCommand final : public WorldCacheCommand {
 public:
  using WorldCacheCommand::WorldCacheCommand;

  // The scene style table row whose database a level loads.
  static int32_t StyleRowOf(const WorldCache& cache, bool tutorialLevel);

 protected:
  void OnExecute(WorldCache& cache) override;
};

// The sky box effect of the style's sky materials (none when the style has neither).
class BuildSkyBoxCommand final : public WorldCacheCommand {
 public:
  using WorldCacheCommand::WorldCacheCommand;

 protected:
  void OnExecute(WorldCache& cache) override;
};

}  // namespace Korvane
