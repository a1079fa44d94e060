#pragma once
// A band of light laid on the road: a flat grid mesh whose rows are refitted onto the road's
// pose table every fixed step, so the band bends over curves and slopes while it slides along
// and fades out.
//
// RoadFollowPlaneAsset describes the grid: Lines holds one row of vertex indices per entry,
// rows from the largest z to the smallest, a row's vertices from the smallest x to the largest.
//
// The fit, for the band's centre at song time g (RoadTime) on a table T:
//   row step s = Length / (rows − 1) world units, row time step τ = s / T.MoveSpeed
//   row C sits at song time g + τ × (CenterHorIndex − C): rows before the centre row lie
//   ahead, rows after it behind. A row time before 0 or past the clip's end continues straight
//   on from the start or end pose by its time beyond it × MoveSpeed.
//   vertex G of a row lies (G − (VerCount − 1)/2) × 2 Width / (VerCount − 1) to the right of the
//   road's centre line (the outer ones at ±Width) and 0.1 above it.
// Fits write into the plane's own vertex array and copy it into the mesh's storage: nothing is
// allocated per fit.
//
// Life: parked in its pool → Play (fitted every fixed step, fading linearly over Duration) →
// back in the pool at the end of Duration or at Stop (stopping twice is harmless).

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "framework/pools/mono_pool.h"

namespace Korvane {

class RoadSampleData;

// A plane asset that cannot be used, or a position that matches no vertex.
class RoadPlaneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RoadFollowPlaneAsset {
 public:
  std::string Name;
  engine::MeshRef Mesh;
  int32_t HorCount = 0;  // rows
  int32_t VerCount = 0;  // vertices per row
  float CenterVerIndex = 0.f;
  float CenterHorIndex = 0.f;
  std::vector<std::vector<int32_t>> Lines;
  float ErrorValue = 0.001f;

  // The first vertex of the mesh closer than ErrorValue to the position; RoadPlaneError if none.
  int32_t FindVertexIndex(const engine::Mesh& mesh, const engine::Vec3& position) const;
  // Fills Lines, the counts and the centre indices from Mesh (what the editor's tool does).
  void CreateData();
  // RoadPlaneError naming `where` unless the grid has at least 2 rows of VerCount (at least 2)
  // vertices each, every index a vertex of Mesh.
  void Validate(std::string_view where) const;
};

class RoadFollowPlane : public Halden::MonoPoolObject {
 public:
  static constexpr engine::Vec3 ParkPosition{-10000.f, -10000.f, -10000.f};

  engine::Ref<engine::MeshFilter> MeshFilter;
  engine::Ref<engine::MeshRenderer> Renderer;
  std::shared_ptr<const RoadFollowPlaneAsset> PlaneAsset;
  int32_t PlayId = 0;
  float Length = 0.f;
  float Width = 0.f;
  bool IsPlaying = false;
  const RoadSampleData* SampleData = nullptr;  // lives with the level, as the plane's pool does
  float TimeScale = 1.f;
  float PlayingTime = 0.f;
  float Duration = 0.f;
  float RoadTime = 0.f;
  float ClipLength = 0.f;
  std::vector<engine::Vec3> Vertices;
  std::vector<engine::Vec3> Normals;

  // Starts a play at song time startTime on the road's table. RoadPlaneError for an asset
  // whose grid does not fit the plane's mesh.
  void Play(const engine::TextureRef& texture, float startTime, float duration, float length,
            float width, float timeScale, const RoadSampleData& road,
            std::shared_ptr<const RoadFollowPlaneAsset> asset, int32_t playId);
  // Ends a play in use: alpha 0, back to the pool. Nothing for a plane not in use.
  void Stop();
  void SetAlpha(float alpha);
  // Lays the grid onto the road at RoadTime (nothing without a table or an asset).
  void FitToRoad();

  void OnPoolObjectInit() override;   // finds its mesh, parks, copies vertices and normals
  void OnPoolObjectReset() override;  // active again, the asset's vertices back
  void OnPreload() override;          // parked, stays active
  void OnBeforeRecycle() override;    // parked, stays active

 protected:
  void OnFixedUpdate() override;
  void OnUpdate() override;

 private:
  engine::MaterialRef material_;  // the renderer's own material, made once
};

}  // namespace Korvane
