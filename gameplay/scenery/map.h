#pragma once
// A loop-scene map as the level build uses it: the component on the map's template that
// rebuilds its splines from their stored form, and its obstacle groups (scene objects,
// inactive until the player's progress calls for them).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace Korvane {

class Map final : public engine::Component {
 public:
  Map() = default;
  Map(const Map& other);

  std::vector<engine::Ref<engine::SceneObject>> ObstacleGroup;

  // Rebuilds the map's splines from their stored settings. The bundled maps keep their
  // splines as plain control points, so there is nothing to expand: the splines are rebuilt.
  void Decompress();
  bool IsDecompressed() const { return decompressed_; }

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  bool decompressed_ = false;
};

}  // namespace Korvane
