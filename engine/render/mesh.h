#pragma once
// Meshes as data: vertices, normals, uvs, colours and triangles, rebuilt at run time, with
// bounds. Nothing is uploaded anywhere; Version() counts the changes a renderer would upload.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/json.h"
#include "engine/math/color.h"
#include "engine/math/types.h"

namespace engine {

// An axis-aligned box.
struct Bounds {
  Vec3 center{0.f};
  Vec3 extents{0.f};  // half the size

  static Bounds FromMinMax(const Vec3& min, const Vec3& max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
  Vec3 Min() const { return center - extents; }
  Vec3 Max() const { return center + extents; }
  Vec3 Size() const { return extents * 2.f; }
  void Encapsulate(const Vec3& point);
  void Encapsulate(const Bounds& other);
  bool Contains(const Vec3& point) const;
  bool Intersects(const Bounds& other) const;
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

class Mesh;
using MeshRef = std::shared_ptr<Mesh>;

class Mesh {
 public:
  // Upper bound on what a mesh read from content may hold.
  static constexpr size_t kMaxVertices = 1u << 20;

  explicit Mesh(std::string name = {}) : name_(std::move(name)) {}
  static MeshRef Create(std::string name);
  MeshRef Copy() const { return std::make_shared<Mesh>(*this); }
  // A flat grid in the x-z plane, centred on the origin: `columns` vertices across x over
  // `width`, `rows` along z over `length`; row 0 at the largest z. Normals up, uvs 0..1.
  static MeshRef MakeGrid(std::string name, int columns, int rows, float width, float length);
  // Reads {"name", "vertices": [[x,y,z]...], "normals", "uvs": [[u,v]...], "colors",
  // "triangles": [i...]}, {"name", "grid": {"columns", "rows", "width", "length"}} or
  // {"name", "shapes": [...]} (solids joined into one mesh: mesh_shapes.h).
  // FormatError names `source` and what is wrong.
  static MeshRef FromJson(const Json& doc, std::string_view source);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  const std::vector<Vec3>& Vertices() const { return vertices_; }
  const std::vector<Vec3>& Normals() const { return normals_; }
  const std::vector<Vec2>& Uvs() const { return uvs_; }
  const std::vector<Color>& Colors() const { return colors_; }
  const std::vector<uint32_t>& Triangles() const { return triangles_; }
  size_t VertexCount() const { return vertices_.size(); }

  // Copies into the mesh's own storage (no allocation when the size is unchanged).
  void SetVertices(std::span<const Vec3> vertices);
  // Attributes are empty or one per vertex; EngineError otherwise.
  void SetNormals(std::span<const Vec3> normals);
  void SetUvs(std::span<const Vec2> uvs);
  void SetColors(std::span<const Color> colors);
  // Indices in threes, each below the vertex count; EngineError otherwise.
  void SetTriangles(std::span<const uint32_t> triangles);
  void Clear();

  const Bounds& GetBounds() const { return bounds_; }
  void SetBounds(const Bounds& b) { bounds_ = b; }
  void RecalculateBounds();
  // The first inconsistency between the vertex count and the other arrays, or "".
  std::string Validate() const;

  uint64_t Version() const { return version_; }

 private:
  void CheckAttribute(size_t count, const char* what) const;
  std::string name_;
  std::vector<Vec3> vertices_;
  std::vector<Vec3> normals_;
  std::vector<Vec2> uvs_;
  std::vector<Color> colors_;
  std::vector<uint32_t> triangles_;
  Bounds bounds_;
  uint64_t version_ = 0;
};

}  // namespace engine
