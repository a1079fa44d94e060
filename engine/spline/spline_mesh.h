#pragma once
// Meshes made along a spline, as records: vertex, normal, uv, colour and triangle lists that a
// renderer can take over. Nothing here draws.
//
// Two makers:
//   - GeneratePathMesh: a flat ribbon (a road or path surface) of a given width, centred on
//     the curve, facing the curve's up direction, between two percents.
//   - SplineMesh, a component: channels of source meshes, each either extruded (bent along
//     the curve: the source's z runs along the spline, x along its right, y along its up, all
//     scaled by the points' size) or placed as copies (each copy rotated with the curve at its
//     spot), over a percent range of a spline, a counted or automatic number of times. The
//     result is kept in the generator object's own space, so the renderer draws it with the
//     object's placement.
//
// Ranges: `clipFrom`..`clipTo` are percents of the spline. On a closed spline a range with
// clipFrom > clipTo runs across the seam; on an open spline it is read in increasing order.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/types.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_types.h"

namespace engine {

class SplineComponent;

// A triangle mesh as plain lists. `normals`, `uvs` and `colors` are either empty or as long as
// `vertices`; `triangles` holds three vertex indices per triangle, clockwise seen from the
// side the normals face.
struct SplineMeshData {
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Color> colors;
  std::vector<uint32_t> triangles;

  size_t VertexCount() const { return vertices.size(); }
  size_t TriangleCount() const { return triangles.size() / 3; }
  bool Empty() const { return vertices.empty(); }
  void Clear();
  // Appends `other`, its triangle indices moved past this mesh's vertices.
  void Append(const SplineMeshData& other);
};

// A flat grid in the x–z plane, facing +y: `columns` × `rows` quads, `width` across x (centred
// on 0) and `length` along z (from 0), uvs over [0, 1]². The usual source of a road section.
SplineMeshData MakeGridMesh(float width, float length, int columns, int rows);

struct PathMeshOptions {
  double clipFrom = 0.0;
  double clipTo = 1.0;
  float width = 1.0f;      // across the curve, multiplied by the points' size
  float spacing = 1.0f;    // world units between cross-sections (at least one section per 1e6)
  float uvTile = 1.0f;     // world units along the curve per 1 of the v coordinate
  Vec2 offset{0.f};        // x along the curve's right, y along its up
  bool flip = false;       // face down instead of up
};

// A ribbon along `curve` (in the curve's world space, or through `toLocal` when given).
SplineMeshData GeneratePathMesh(const Spline& curve, const PathMeshOptions& options,
                                const Mat4* toLocal = nullptr);

enum class SplineMeshChannelType : int32_t {
  Extrude = 0,  // bend the source along the spline
  Place = 1,    // set copies of the source along the spline
};

// One source mesh of a channel, with the pose it is given before it goes on the spline.
struct SplineMeshDefinition {
  SplineMeshData source;
  Vec3 offset{0.f};
  Vec3 rotation{0.f};  // Euler angles, degrees
  Vec3 scale{1.f};

  SplineMeshDefinition() = default;
  explicit SplineMeshDefinition(SplineMeshData source_) : source(std::move(source_)) {}

  // Recomputes the posed source and its bounds; call after changing the source or its pose
  // (SplineMesh::Rebuild does it for every definition).
  void Refresh();
  // The source after offset, rotation and scale, and its bounds.
  const SplineMeshData& Posed() const { return posed_; }
  Vec3 BoundsMin() const { return boundsMin_; }
  Vec3 BoundsMax() const { return boundsMax_; }

 private:
  SplineMeshData posed_;
  Vec3 boundsMin_{0.f};
  Vec3 boundsMax_{0.f};
};

struct SplineMeshChannel {
  std::string name;
  SplineMeshChannelType type = SplineMeshChannelType::Extrude;
  // Copies of the definitions over the range: with autoCount as many as fit (the range's
  // length over the definitions' length along z, rounded, at least 1); otherwise `count`
  // (0 makes nothing).
  bool autoCount = true;
  int count = 1;
  double clipFrom = 0.0;
  double clipTo = 1.0;
  std::vector<SplineMeshDefinition> meshes;

  SplineMeshChannel() = default;
  explicit SplineMeshChannel(std::string name_) : name(std::move(name_)) {}
  void Refresh();
};

class SplineMesh : public Component {
 public:
  SplineMesh() = default;
  SplineMesh(const SplineMesh& other);

  void SetSpline(SplineComponent* spline);
  SplineComponent* GetSpline() const { return spline_.Get(); }

  std::vector<SplineMeshChannel>& Channels() { return channels_; }
  const std::vector<SplineMeshChannel>& Channels() const { return channels_; }
  SplineMeshChannel& AddChannel(std::string name);
  // The first channel with this name, or nullptr.
  SplineMeshChannel* FindChannel(std::string_view name);

  // Rebuilds by itself in `updateMethod` whenever the spline was rebuilt since (off by default:
  // the mesh stays as built until Rebuild()).
  bool autoUpdate = false;
  SplineUpdateMethod updateMethod = SplineUpdateMethod::Update;

  // Remakes the mesh now from the spline's current curve. Without a spline the mesh is empty.
  void Rebuild();
  const SplineMeshData& Mesh() const { return mesh_; }
  // Counts the rebuilds.
  uint64_t MeshVersion() const { return meshVersion_; }

 protected:
  void OnUpdate() override { AutoUpdate(SplineUpdateMethod::Update); }
  void OnFixedUpdate() override { AutoUpdate(SplineUpdateMethod::FixedUpdate); }
  void OnLateUpdate() override { AutoUpdate(SplineUpdateMethod::LateUpdate); }
  void OnRemapAfterClone(const CloneMap& map) override;

 private:
  void AutoUpdate(SplineUpdateMethod phase);
  void BuildChannel(const Spline& curve, SplineMeshChannel& channel, const Mat4& toLocal,
                    const Quat& toLocalRotation);

  Ref<SplineComponent> spline_;
  std::vector<SplineMeshChannel> channels_;
  SplineMeshData mesh_;
  uint64_t meshVersion_ = 0;
  uint64_t builtSplineVersion_ = 0;
  const Spline* builtCurve_ = nullptr;
};

}  // namespace engine
