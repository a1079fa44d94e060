/*
 * Turns a table of build steps into the command queue for one level. Create walks the table from
 * top to bottom, tests each row's condition against the cache and lets the passing rows make their
 * commands. The conditions are tested before the queue is returned, so the scene type and the
 * tutorial flag must be set before Create is called.
 */
#include "gameplay/world/level_build_queue.h"

#include <type_traits>

#include "gameplay/level/game_manager.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/world/element_commands.h"
#include "gameplay/world/level_setup_commands.h"
#include "gameplay/world/load_core_sources_command.h"
#include "gameplay/world/load_player_command.h"
#include "gameplay/world/road_commands.h"

namespace Korvane {

namespace {

bool NormalScene(const WorldCache& cache) { return cache.LoadSceneType == LoadSceneType::NormalScene; }
bool LoopScene(const WorldCache& cache) { return cache.LoadSceneType == LoadSceneType::LoopScene; }
bool TutorialLevel(const WorldCache&) {
  // Without a GameManager the level counts as no tutorial, and Instance is not called.
  return GameManager::HasInstance() && GameManager::Instance()->IsTutorialLevel;
}

template <typename T>
LevelBuildRow Row(int order, const char* name, std::function<bool(const WorldCache&)> when = {}) {
  return {order, name, std::move(when), [](WorldCache& cache) -> std::shared_ptr<ILoadCommand> {
            // The branch not taken is discarded at compile time, so a step built from the cache
            // needs no default constructor.
            if constexpr (std::is_constructible_v<T, WorldCache&>) return std::make_shared<T>(cache);
            else return std::make_shared<T>();
          }};
}

}  // namespace

const std::vector<LevelBuildRow>& LevelBuildQueue::Rows() {
  // The sequence here decides the build order, as Create does not read Order. A loop scene outside
  // the tutorial gets 10 of the 13 rows: both NormalScene rows and the TutorialLevel row drop out.
  static const std::vector<LevelBuildRow> rows{
      Row<LoadCoreSourcesCommand>(1, "LoadCoreSourcesCommand"),
      Row<LoadLevelCoreSourcesCommand>(2, "LoadLevelCoreSourcesCommand"),
      Row<InitLevelManagersCommand>(3, "InitLevelManagersCommand"),
      Row<BuildRoadSplineCommand>(4, "BuildRoadSplineCommand", NormalScene),
      Row<LoadLevelStyleCommand>(5, "LoadLevelStyleCommand"),
      Row<BuildSkyBoxCommand>(6, "BuildSkyBoxCommand"),
      Row<BuildMusicRoadCommand>(7, "BuildMusicRoadCommand", NormalScene),
      Row<LoadLoopSceneCommand>(7, "LoadLoopSceneCommand", LoopScene),
      Row<LoadPlayerCommand>(8, "LoadPlayerCommand"),
      Row<BuildElementsCommand>(9, "BuildElementsCommand"),
      Row<BuildTonePoolsCommand>(10, "BuildTonePoolsCommand"),
      Row<LoadBossCommand>(11, "LoadBossCommand"),
      Row<PrepareTutorialCommand>(12, "PrepareTutorialCommand", TutorialLevel),
  };
  return rows;
}

std::shared_ptr<LoadCommandQueue> LevelBuildQueue::Create(WorldCache& cache) {
  auto queue = std::make_shared<LoadCommandQueue>();
  for (const LevelBuildRow& row : Rows())
    if (!row.When || row.When(cache)) queue->Add(row.Make(cache));
  return queue;
}

}  // namespace Korvane
