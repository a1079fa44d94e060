#pragma once
// A loop-scene map as the level build uses it: the component on the map's template that keeps
// compact records of its splines' and spline meshes' settings and restores them when the map
// is instantiated (Decompress rebuilds every spline, then every mesh on the restored splines),
// and its obstacle groups (scene objects, inactive until the player's progress calls for them).
//
// A record names its spline or generator by reference; the layout names it by its path below
// the map, bound to the component at the first Decompress (the layout makes the map's own
// component before those of its children).

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/spline/spline_component.h"
#include "engine/spline/spline_mesh.h"
#include "engine/spline/spline_types.h"

namespace Korvane {

struct MapData_SplineComputer {
  engine::Ref<engine::SplineComponent> splineComputer;
  engine::SplineType type = engine::SplineType::CatmullRom;
  engine::SplineSpace space = engine::SplineSpace::World;
  engine::SplineSampleMode sampleMode = engine::SplineSampleMode::Default;
  engine::SplineUpdateMode updateMode = engine::SplineUpdateMode::None;
  int sampleRate = 0;
  std::string path;  // below the map, when the layout named it
};

struct MapData_Channel {
  std::string channelName;
  engine::SplineMeshChannelType type = engine::SplineMeshChannelType::Extrude;
  bool autoCount = false;
  int count = 0;
  double clipFrom = 0.0;
  double clipTo = 0.0;
};

struct MapData_Mesh {
  engine::Ref<engine::SplineMesh> splineMesh;
  std::vector<MapData_Channel> channels;
  std::string path;

  // The first channel record of that name; an all-zero one (named as asked) when none is.
  MapData_Channel GetChannelData(std::string_view channelName) const;
};

class Map final : public engine::Component {
 public:
  static constexpr const char* NoSplineMessage = "the map has no spline to ride";

  Map() = default;
  Map(const Map& other);

  // When true, Decompress also restores each mesh channel's clip range.
  bool useSplit = false;
  std::vector<engine::Ref<engine::SplineComponent>> splineComputers;
  double startPercent = 0.0;
  std::vector<MapData_SplineComputer> _computerDatas;
  std::vector<MapData_Mesh> _meshDatas;
  std::vector<engine::Ref<engine::SceneObject>> ObstacleGroup;
  // Paths of splineComputers below the map, bound with the records.
  std::vector<std::string> splinePaths;

  // Restores every active spline below the map from its record (type, sample mode, sample
  // rate; it then never updates by itself) and rebuilds it; then every active mesh generator
  // (its channels' type, automatic count, count, and with useSplit the clip range) and
  // rebuilds it. A spline or generator without a record keeps its authored settings (logged).
  void Decompress();
  bool IsDecompressed() const { return decompressed_; }

  // The record of that spline or generator, or nullptr.
  const MapData_SplineComputer* FindComputerData(const engine::SplineComponent* spline) const;
  const MapData_Mesh* FindMeshData(const engine::SplineMesh* mesh) const;

  // A uniformly random one of splineComputers; engine::EngineError when there is none.
  engine::SplineComponent* MainSpline() const;

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  void BindRecords();

  bool decompressed_ = false;
};

}  // namespace Korvane
