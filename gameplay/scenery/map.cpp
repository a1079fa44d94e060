/*
 * Restores a map's splines and spline meshes from compact records and picks a spline to ride.
 * Decompress first binds path-named records to live components, then walks the active splines and
 * after them the active meshes, looking up each one's record, copying its settings and rebuilding
 * it. Components are matched to records by pointer, so binding has to come before the lookups.
 * MainSpline reads splineComputers, which may be filled from splinePaths only during that binding,
 * so a map described by paths needs Decompress first.
 */
#include "gameplay/scenery/map.h"

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/transform.h"
#include "engine/io/log.h"
#include "engine/math/random.h"

namespace Korvane {

MapData_Channel MapData_Mesh::GetChannelData(std::string_view channelName) const {
  for (const MapData_Channel& c : channels)
    if (c.channelName == channelName) return c;
  MapData_Channel none;
  none.channelName = std::string(channelName);
  return none;
}

// The decompressed flag is not copied, so a clone starts as not decompressed. The copied
// references still point at the source's components until OnRemapAfterClone redirects them.
Map::Map(const Map& other)
    : engine::Component(other),
      useSplit(other.useSplit),
      splineComputers(other.splineComputers),
      startPercent(other.startPercent),
      _computerDatas(other._computerDatas),
      _meshDatas(other._meshDatas),
      ObstacleGroup(other.ObstacleGroup),
      splinePaths(other.splinePaths) {}

void Map::OnRemapAfterClone(const engine::CloneMap& map) {
  for (auto& group : ObstacleGroup) group = map.Map(group);
  for (auto& spline : splineComputers) spline = map.Map(spline);
  for (auto& record : _computerDatas) record.splineComputer = map.Map(record.splineComputer);
  for (auto& record : _meshDatas) record.splineMesh = map.Map(record.splineMesh);
}

// Fills only what is still unbound, so a repeated call adds no duplicates. A path that leads
// nowhere leaves its record unbound, and a later call tries it again.
void Map::BindRecords() {
  engine::Transform& root = Owner().GetTransform();
  auto find = [&root](const std::string& path) -> engine::SceneObject* {
    // An empty path means the map's own object, which only splinePaths can use: the record loops
    // skip empty paths before calling this.
    if (path.empty() || path == ".") return &root.Owner();
    engine::Transform* t = root.Find(path);
    return t ? &t->Owner() : nullptr;
  };
  for (auto& record : _computerDatas)
    if (!record.splineComputer && !record.path.empty())
      if (engine::SceneObject* o = find(record.path)) record.splineComputer = engine::Ref<engine::SplineComponent>(o->Get<engine::SplineComponent>());
  for (auto& record : _meshDatas)
    if (!record.splineMesh && !record.path.empty())
      if (engine::SceneObject* o = find(record.path)) record.splineMesh = engine::Ref<engine::SplineMesh>(o->Get<engine::SplineMesh>());
  if (splineComputers.empty())
    for (const std::string& path : splinePaths)
      if (engine::SceneObject* o = find(path))
        if (auto* spline = o->Get<engine::SplineComponent>()) splineComputers.emplace_back(spline);
}

// An unbound record holds a null reference and so matches no live spline. If two records name the
// same spline, the first wins.
const MapData_SplineComputer* Map::FindComputerData(const engine::SplineComponent* spline) const {
  for (const auto& record : _computerDatas)
    if (record.splineComputer.Get() == spline) return &record;
  return nullptr;
}

const MapData_Mesh* Map::FindMeshData(const engine::SplineMesh* mesh) const {
  for (const auto& record : _meshDatas)
    if (record.splineMesh.Get() == mesh) return &record;
  return nullptr;
}

void Map::Decompress() {
  BindRecords();
  int restored = 0, kept = 0;
  // Every spline first, so the meshes are built on the restored curves.
  for (auto* spline : Owner().GetAllInChildren<engine::SplineComponent>(false)) {
    if (const MapData_SplineComputer* record = FindComputerData(spline)) {
      spline->SetType(record->type);
      spline->SetSampleMode(record->sampleMode);
      spline->SetSampleRate(record->sampleRate);
      ++restored;
    } else {
      engine::Log::Warning("map ", Owner().Name(), ": spline ", spline->Owner().Name(),
                           " has no record; it keeps its own settings");
      ++kept;
    }
    // Set for splines without a record too: from here on the curve is rebuilt by explicit calls,
    // starting with the next line.
    spline->SetUpdateMode(engine::SplineUpdateMode::None);
    spline->Rebuild();
  }
  for (auto* mesh : Owner().GetAllInChildren<engine::SplineMesh>(false)) {
    mesh->autoUpdate = false;
    mesh->updateMethod = engine::SplineUpdateMethod::Update;
    if (const MapData_Mesh* record = FindMeshData(mesh)) {
      for (engine::SplineMeshChannel& channel : mesh->Channels()) {
        // A channel without a record receives the defaults, so it becomes Extrude with a count of
        // 0 and does not keep its authored values.
        const MapData_Channel c = record->GetChannelData(channel.name);
        channel.type = c.type;
        channel.autoCount = c.autoCount;
        channel.count = c.count;
        // Without useSplit the channel keeps the clip range it already has, and the recorded one
        // is ignored.
        if (useSplit) {
          channel.clipFrom = c.clipFrom;
          channel.clipTo = c.clipTo;
        }
        channel.Refresh();
      }
      ++restored;
    } else {
      engine::Log::Warning("map ", Owner().Name(), ": mesh ", mesh->Owner().Name(),
                           " has no record; it keeps its own settings");
      ++kept;
    }
    mesh->Rebuild();
  }
  engine::Log::Info("map ", Owner().Name(), ": decompressed (", restored, " restored, ", kept, " kept)");
  decompressed_ = true;
}

// Destroyed splines are dropped before the draw, so with five references and three alive the index
// runs from 0 to 2. Each call draws anew; a caller that needs the same spline twice must keep the
// result.
engine::SplineComponent* Map::MainSpline() const {
  std::vector<engine::SplineComponent*> live;
  for (const auto& spline : splineComputers)
    if (auto* s = spline.Get()) live.push_back(s);
  if (live.empty()) throw engine::EngineError(std::string("map ") + Owner().Name() + ": " + NoSplineMessage);
  return live[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(live.size())))];
}

}  // namespace Korvane
