#include "gameplay/scenery/map.h"

#include "engine/spline/spline_component.h"

namespace Korvane {

Map::Map(const Map& other) : engine::Component(other), ObstacleGroup(other.ObstacleGroup) {}

void Map::Decompress() {
  for (auto* spline : Owner().GetAllInChildren<engine::SplineComponent>(true)) spline->Rebuild();
  decompressed_ = true;
}

void Map::OnRemapAfterClone(const engine::CloneMap& map) {
  for (auto& group : ObstacleGroup) group = map.Map(group);
}

}  // namespace Korvane
