#pragma once
// The level build steps after the player: the elements (rows 9), the tone pools (10), the boss
// of a boss level (11) and the tutorial's pick tips (12).

#include <cstdint>

#include "gameplay/tones/elements_build.h"
#include "gameplay/world/load_command.h"

namespace Korvane {

// Lays the level's tones out from its NoteJson, then fits them to the scene: dynamic obstacles
// when switched on, the loop map's windows, special platforms and scene obstacles on a loop
// scene, and the plane width of the scene. Stores the resolver and the nodes in the cache.
class BuildElementsCommand final : public WorldCacheCommand, public ElementsBuildSteps {
 public:
  using WorldCacheCommand::WorldCacheCommand;

 protected:
  void OnExecute(WorldCache& cache) override;
};

// One pool of tones per tone row, from the level's tone templates of the scene style's tone
// style (no tutorial substitution here).
class BuildTonePoolsCommand final : public WorldCacheCommand {
 public:
  using WorldCacheCommand::WorldCacheCommand;

 protected:
  void OnExecute(WorldCache& cache) override;
};

// On a boss level: the boss of its row, ahead of and above the carrier, with its hit points;
// nothing (at once) on any other level.
class LoadBossCommand final : public WorldCacheCommand {
 public:
  using WorldCacheCommand::WorldCacheCommand;

  // The boss's hit points at a boss level number: BossHp + BossHpUpFactor × n, truncated in
  // single precision and kept within BossHp..BossMaxHp.
  static int32_t BossHpOf(int32_t bossLevelNumber);

 protected:
  void OnExecute(WorldCache& cache) override;
};

// Tutorial levels only: the pool of pick tips for the light tones.
class PrepareTutorialCommand final : public WorldCacheCommand {
 public:
  using WorldCacheCommand::WorldCacheCommand;

 protected:
  void OnExecute(WorldCache& cache) override;
};

}  // namespace Korvane
