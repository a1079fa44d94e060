/*
 * Holds mesh data as plain arrays, keeps them consistent through checked setters, and builds
 * meshes from a grid description or from JSON. The vertex count is the reference for everything
 * else, so vertices must be set before attributes and triangles. Each array change raises the
 * version, while bounds are refreshed only on request. Loading picks one of three document forms
 * and reports an EngineError from building the mesh as a FormatError with the source in front.
 */
#include "engine/render/mesh.h"

#include <algorithm>

#include "engine/core/errors.h"
#include "engine/render/mesh_shapes.h"

namespace engine {

// Treats the point as a box of no size. A default Bounds is a point at the origin, not an empty
// box, so growing one from it takes in the origin too.
void Bounds::Encapsulate(const Vec3& point) {
  Encapsulate(Bounds{point, Vec3(0.f)});
}

// Works on corners and converts back: on one axis, 0..2 joined with 5..6 gives 0..6, stored as
// centre 3 and extent 3.
void Bounds::Encapsulate(const Bounds& other) {
  *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

// The faces count as inside.
bool Bounds::Contains(const Vec3& p) const {
  const Vec3 lo = Min(), hi = Max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// The boxes must overlap on all three axes; touching is enough, so 0..1 and 1..2 intersect.
bool Bounds::Intersects(const Bounds& o) const {
  const Vec3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

MeshRef Mesh::Create(std::string name) { return std::make_shared<Mesh>(std::move(name)); }

// Leaves the other arrays and the bounds alone. After a change of vertex count, set the attributes
// and triangles again and recalculate the bounds; Validate() reports arrays that no longer fit.
void Mesh::SetVertices(std::span<const Vec3> vertices) {
  vertices_.assign(vertices.begin(), vertices.end());
  ++version_;
}

// A count of 0 passes because it means the mesh lacks that attribute. The setters call this before
// they assign, so a refused array leaves the old data and version in place.
void Mesh::CheckAttribute(size_t count, const char* what) const {
  if (count != 0 && count != vertices_.size())
    throw EngineError("mesh \"" + name_ + "\": " + std::to_string(count) + " " + what + " for " +
                      std::to_string(vertices_.size()) + " vertices");
}

void Mesh::SetNormals(std::span<const Vec3> normals) {
  CheckAttribute(normals.size(), "normals");
  normals_.assign(normals.begin(), normals.end());
  ++version_;
}

void Mesh::SetUvs(std::span<const Vec2> uvs) {
  CheckAttribute(uvs.size(), "uvs");
  uvs_.assign(uvs.begin(), uvs.end());
  ++version_;
}

void Mesh::SetColors(std::span<const Color> colors) {
  CheckAttribute(colors.size(), "colours");
  colors_.assign(colors.begin(), colors.end());
  ++version_;
}

void Mesh::SetTriangles(std::span<const uint32_t> triangles) {
  if (triangles.size() % 3 != 0)
    throw EngineError("mesh \"" + name_ + "\": " + std::to_string(triangles.size()) +
                      " triangle indices are not a multiple of 3");
  // Every index is checked before anything is stored, so a throw keeps the old triangles. With no
  // vertices set, any index is out of range.
  for (uint32_t i : triangles)
    if (i >= vertices_.size())
      throw EngineError("mesh \"" + name_ + "\": triangle index " + std::to_string(i) +
                        " is out of range for " + std::to_string(vertices_.size()) + " vertices");
  triangles_.assign(triangles.begin(), triangles.end());
  ++version_;
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uvs_.clear();
  colors_.clear();
  triangles_.clear();
  bounds_ = {};
  // The version goes up rather than back to 0, so someone comparing versions sees the clearing as
  // a change. The name is kept.
  ++version_;
}

// Leaves the version as it is, since the arrays do not change.
void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a vertex rather than from zero keeps the origin out of the box when the mesh
  // lies away from it.
  Vec3 lo = vertices_.front(), hi = vertices_.front();
  for (const Vec3& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

std::string Mesh::Validate() const {
  const size_t n = vertices_.size();
  auto bad = [n](size_t count) { return count != 0 && count != n; };
  if (bad(normals_.size())) return "normals do not match the vertices";
  if (bad(uvs_.size())) return "uvs do not match the vertices";
  if (bad(colors_.size())) return "colours do not match the vertices";
  if (triangles_.size() % 3 != 0) return "triangle indices are not a multiple of 3";
  for (uint32_t i : triangles_)
    if (i >= n) return "a triangle index is out of range";
  return {};
}

MeshRef Mesh::MakeGrid(std::string name, int columns, int rows, float width, float length) {
  // Two per side is the least that makes a cell, and it keeps the divisions by rows - 1 and
  // columns - 1 off zero. The product is taken in size_t, as it could overflow an int.
  if (columns < 2 || rows < 2 || static_cast<size_t>(columns) * static_cast<size_t>(rows) > kMaxVertices)
    throw EngineError("grid mesh \"" + name + "\" needs 2 or more columns and rows");
  auto mesh = Create(std::move(name));
  std::vector<Vec3> v;
  std::vector<Vec3> n;
  std::vector<Vec2> uv;
  for (int r = 0; r < rows; ++r) {
    const float tz = static_cast<float>(r) / static_cast<float>(rows - 1);
    for (int c = 0; c < columns; ++c) {
      const float tx = static_cast<float>(c) / static_cast<float>(columns - 1);
      // With 3 columns and width 4, x runs -2, 0, 2. Row 0 lies at z = length / 2 and has v = 1.
      v.push_back({(tx - 0.5f) * width, 0.f, (0.5f - tz) * length});
      n.push_back({0.f, 1.f, 0.f});
      uv.push_back({tx, 1.f - tz});
    }
  }
  std::vector<uint32_t> t;
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < columns; ++c) {
      // The cell's corners are a and b on this row, d and e on the next. With 3 columns, the cell
      // at r = 0, c = 1 has 1, 2, 4, 5 and gives triangles 1-2-4 and 2-5-4, both wound the same
      // way.
      const uint32_t a = static_cast<uint32_t>(r * columns + c);
      const uint32_t b = a + 1;
      const uint32_t d = a + static_cast<uint32_t>(columns);
      const uint32_t e = d + 1;
      t.insert(t.end(), {a, b, d, b, e, d});
    }
  // Vertices go first because the next three setters check against their count.
  mesh->SetVertices(v);
  mesh->SetNormals(n);
  mesh->SetUvs(uv);
  mesh->SetTriangles(t);
  mesh->RecalculateBounds();
  return mesh;
}

namespace {

[[noreturn]] void Bad(std::string_view source, const std::string& what) {
  throw FormatError(std::string(source) + ": " + what);
}

// Reads an array of N-number items. A missing key gives an empty result, which the mesh setters
// accept as "no such attribute".
template <int N>
std::vector<glm::vec<N, float>> ReadVectors(const Json& doc, const char* key, std::string_view source) {
  std::vector<glm::vec<N, float>> out;
  auto it = doc.find(key);
  if (it == doc.end()) return out;
  if (!it->is_array()) Bad(source, std::string("\"") + key + "\" must be an array");
  // The size is checked before reserve(), so an oversized array is refused before memory is set
  // aside for it.
  if (it->size() > Mesh::kMaxVertices) Bad(source, std::string("too many ") + key);
  out.reserve(it->size());
  for (const Json& item : *it) {
    if (!item.is_array() || item.size() != N ||
        !std::all_of(item.begin(), item.end(), [](const Json& x) { return x.is_number(); }))
      Bad(source, std::string("every item of \"") + key + "\" must be " + std::to_string(N) + " numbers");
    glm::vec<N, float> v;
    for (int i = 0; i < N; ++i) v[i] = item[static_cast<size_t>(i)].get<float>();
    out.push_back(v);
  }
  return out;
}

}  // namespace

MeshRef Mesh::FromJson(const Json& doc, std::string_view source) {
  if (!doc.is_object()) Bad(source, "a mesh must be a JSON object");
  const std::string name = json::ValueOr<std::string>(doc, "name", "");
  try {
    // The forms are tried in order: "grid" wins over "shapes", and either one makes the plain
    // arrays go unread.
    if (auto grid = doc.find("grid"); grid != doc.end()) {
      if (!grid->is_object()) Bad(source, "\"grid\" must be an object");
      // The default of 0 makes both counts required, since MakeGrid refuses anything below 2;
      // width and length fall back to 1.
      const int columns = json::ValueOr<int>(*grid, "columns", 0);
      const int rows = json::ValueOr<int>(*grid, "rows", 0);
      return MakeGrid(name, columns, rows, json::ValueOr<float>(*grid, "width", 1.f),
                      json::ValueOr<float>(*grid, "length", 1.f));
    }
    if (auto shapes = doc.find("shapes"); shapes != doc.end())
      return MakeShapesMesh(name, ReadShapes(*shapes, source));
    auto mesh = Create(name);
    mesh->SetVertices(ReadVectors<3>(doc, "vertices", source));
    mesh->SetNormals(ReadVectors<3>(doc, "normals", source));
    mesh->SetUvs(ReadVectors<2>(doc, "uvs", source));
    std::vector<Color> colors;
    for (const Vec4& c : ReadVectors<4>(doc, "colors", source)) colors.push_back({c.x, c.y, c.z, c.w});
    mesh->SetColors(colors);
    std::vector<uint32_t> triangles;
    if (auto t = doc.find("triangles"); t != doc.end()) {
      if (!t->is_array() || t->size() > 3 * kMaxVertices) Bad(source, "\"triangles\" must be an array of indices");
      for (const Json& i : *t) {
        // Refuses negative numbers and fractions before the conversion; the upper bound is left to
        // SetTriangles, which knows the vertex count.
        if (!i.is_number_unsigned()) Bad(source, "every triangle index must be a non-negative integer");
        triangles.push_back(i.get<uint32_t>());
      }
    }
    mesh->SetTriangles(triangles);
    mesh->RecalculateBounds();
    return mesh;
  } catch (const EngineError& e) {
    // Errors from the setters and MakeGrid know the mesh's name but not the document, so the
    // source is added here.
    Bad(source, e.what());
  }
}

}  // namespace engine
