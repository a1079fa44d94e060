#pragma once
// The level build steps that make the road the player rides and the level's NoteJson.
//   normal scene: BuildRoadSplineCommand grows a random road as long as the song rides and
//                 derives the NoteJson from it; BuildMusicRoadCommand builds the MusicRoad
//                 from that NoteJson;
//   loop scene:   LoadLoopSceneCommand loads a prepared map whose closed spline is ridden lap
//                 after lap, and derives the NoteJson from it.

#include <cstdint>
#include <map>
#include <vector>

#include "data/tables/table_rows.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_types.h"
#include "gameplay/world/load_command.h"

namespace Korvane {

class MapData;

// The scene style of the level: the seed's style, or the level request's override.
Halden::Excel2Json::Export::EnumSceneStyle ChooseSceneStyle(int32_t seed);

class BuildRoadSplineCommand final : public WorldCacheCommand {
 public:
  using WorldCacheCommand::WorldCacheCommand;

  // The raw road resampled every `gap` units from its start; the last point lies exactly at
  // its end. Points carry the sample's position and up vector, a zero tangent, size 1, white.
  static std::vector<engine::SplinePoint> Resample(const engine::Spline& raw, float gap);

 protected:
  void OnExecute(WorldCache& cache) override;
};

class BuildMusicRoadCommand final : public WorldCacheCommand {
 public:
  using WorldCacheCommand::WorldCacheCommand;

  static constexpr float DefaultSampleRate = 0.01f;
  static const std::map<Halden::Excel2Json::Export::EnumSceneStyle, float>& SampleRateByStyle();
  // Seconds between two road samples for a scene style.
  static float SampleRateOf(Halden::Excel2Json::Export::EnumSceneStyle style);

 protected:
  void OnExecute(WorldCache& cache) override;
};

class LoadLoopSceneCommand final : public WorldCacheCommand {
 public:
  using WorldCacheCommand::WorldCacheCommand;

  static constexpr float DefaultSampleRate = 0.01f;
  // The map address of a loop-scene index.
  static std::string MapAddress(int32_t index);
  // How many of a map's obstacle groups a player with this many finished levels meets:
  // truncate((finished + 1) / ObstacleLimit) in single precision, at most 3.
  static int ObstacleGroupCount(int32_t finishedLevels);
  void OnMapDataLoaded(std::shared_ptr<MapData> map, WorldCache& cache);

 protected:
  void OnExecute(WorldCache& cache) override;
};

}  // namespace Korvane
