/*
 * Turns a JSON list of shapes into specs, and specs into one mesh. ReadShapes checks a document
 * strictly and throws at the first problem. MakeShapesMesh sets the matrices and colour of one
 * shared Builder for a shape, then calls that shape's function to append to it. The shape
 * functions work in unit space, from -0.5 to 0.5; Builder::Vertex applies the matrices set at that
 * moment, so these must be in place first. Indices count from the start of the whole mesh, not of
 * the shape.
 */
#include "engine/render/mesh_shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/errors.h"
#include "engine/math/rotation.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// Bounds what a document can ask for: a sphere of 64 segments has 33 rows of 65 vertices, so 256
// of them make 549120, well within 32-bit indices.
constexpr size_t kMaxShapes = 256;

// The three vertex arrays grow in step, so one index addresses position, normal and colour; append
// through Vertex to keep it so.
struct Builder {
  std::vector<Vec3> vertices, normals;
  std::vector<Color> colors;
  std::vector<uint32_t> triangles;
  Mat4 place{1.f};
  Mat4 turn{1.f};
  Color color = Color::White();

  uint32_t Vertex(const Vec3& p, const Vec3& n) {
    vertices.push_back(Vec3(place * Vec4(p, 1.f)));
    // With w at 0 a translation cannot move the normal. A zero size can shrink it to nothing; it
    // then becomes straight up instead of being divided by zero.
    const Vec3 tn = Vec3(turn * Vec4(n, 0.f));
    const float len = glm::length(tn);
    normals.push_back(len > 1e-6f ? tn / len : Vec3(0.f, 1.f, 0.f));
    colors.push_back(color);
    return static_cast<uint32_t>(vertices.size() - 1);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    triangles.push_back(a);
    triangles.push_back(b);
    triangles.push_back(c);
  }
  // A flat face; its corners run so that (p1 - p0) × (p2 - p0) points outwards.
  void Face(std::initializer_list<Vec3> corners) {
    const Vec3* p = corners.begin();
    const size_t n = corners.size();
    const Vec3 normal = glm::normalize(glm::cross(p[1] - p[0], p[2] - p[0]));
    // Corners are not shared with neighbouring faces, which keeps edges hard: a box has 24
    // vertices, not 8.
    const uint32_t first = Vertex(p[0], normal);
    for (size_t i = 1; i < n; ++i) Vertex(p[i], normal);
    // A fan around the first corner, which needs a convex face: four corners give (0, 1, 2) and
    // (0, 2, 3).
    for (size_t i = 1; i + 1 < n; ++i)
      Triangle(first, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i + 1));
  }
};

void Box(Builder& b) {
  const float h = 0.5f;
  const Vec3 p[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                     {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
  b.Face({p[0], p[3], p[2], p[1]});  // front (-z)
  b.Face({p[5], p[6], p[7], p[4]});  // back (+z)
  b.Face({p[4], p[7], p[3], p[0]});  // left (-x)
  b.Face({p[1], p[2], p[6], p[5]});  // right (+x)
  b.Face({p[3], p[7], p[6], p[2]});  // top
  b.Face({p[4], p[0], p[1], p[5]});  // bottom
}

void Wedge(Builder& b) {
  const float h = 0.5f;
  const Vec3 fl{-h, -h, -h}, fr{h, -h, -h}, bl{-h, -h, h}, br{h, -h, h}, tl{-h, h, h}, tr{h, h, h};
  b.Face({fl, tl, tr, fr});  // the slope
  b.Face({br, tr, tl, bl});  // back
  b.Face({bl, fl, fr, br});  // bottom
  b.Face({bl, tl, fl});      // left
  b.Face({fr, tr, br});      // right
}

void Plane(Builder& b) {
  const float h = 0.5f;
  b.Face({{-h, 0.f, -h}, {-h, 0.f, h}, {h, 0.f, h}, {h, 0.f, -h}});
}

// Cylinder (top radius 0.5) or cone (top radius 0): axis y, from -0.5 to 0.5.
void Round(Builder& b, int segments, float topRadius) {
  const float r0 = 0.5f, r1 = topRadius, y0 = -0.5f, y1 = 0.5f;
  // How far the side normals lean upwards: 0 for a cylinder, 0.5 for a cone, whose normal at angle
  // 0 is (1, 0.5, 0) before normalizing.
  const float slope = (r0 - r1) / (y1 - y0);
  const auto base = static_cast<uint32_t>(b.vertices.size());
  // The last step repeats the first position, so the quads below need no wrap-around: 12 segments
  // make 13 bottom and top pairs.
  for (int i = 0; i <= segments; ++i) {
    const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    const Vec3 n = glm::normalize(Vec3(std::cos(a), slope, std::sin(a)));
    b.Vertex({r0 * std::cos(a), y0, r0 * std::sin(a)}, n);
    b.Vertex({r1 * std::cos(a), y1, r1 * std::sin(a)}, n);
  }
  for (int i = 0; i < segments; ++i) {
    const uint32_t a = base + static_cast<uint32_t>(2 * i);
    // a and a + 1 are bottom and top at this angle, a + 2 and a + 3 at the next. On a cone both
    // tops meet at the tip, so this triangle has no area.
    b.Triangle(a, a + 1, a + 3);
    b.Triangle(a, a + 3, a + 2);
  }
  // Caps: the bottom always, the top for a cylinder.
  for (int cap = 0; cap < (r1 > 0.f ? 2 : 1); ++cap) {
    const float y = cap == 0 ? y0 : y1;
    const float r = cap == 0 ? r0 : r1;
    const Vec3 n(0.f, cap == 0 ? -1.f : 1.f, 0.f);
    // The caps need vertices of their own, since the side's rim normals point outwards, not along
    // y.
    const uint32_t centre = b.Vertex({0.f, y, 0.f}, n);
    for (int i = 0; i <= segments; ++i) {
      const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(segments);
      b.Vertex({r * std::cos(a), y, r * std::sin(a)}, n);
    }
    for (int i = 0; i < segments; ++i) {
      const uint32_t a = centre + 1 + static_cast<uint32_t>(i);
      // The same angular order that faces down at the bottom would face inwards at the top, so two
      // corners swap.
      if (cap == 0) b.Triangle(centre, a, a + 1);
      else b.Triangle(centre, a + 1, a);
    }
  }
}

void Sphere(Builder& b, int segments) {
  // At least two rings, so that one row lies between the poles: 12 segments give 6 rings, 3 give 2
  // rather than 1.
  const int rings = std::max(2, segments / 2);
  const auto base = static_cast<uint32_t>(b.vertices.size());
  for (int j = 0; j <= rings; ++j) {
    const float v = kPi * static_cast<float>(j) / static_cast<float>(rings);
    for (int i = 0; i <= segments; ++i) {
      const float u = 2.f * kPi * static_cast<float>(i) / static_cast<float>(segments);
      const Vec3 n(std::sin(v) * std::cos(u), std::cos(v), std::sin(v) * std::sin(u));
      b.Vertex(n * 0.5f, n);
    }
  }
  const auto row = static_cast<uint32_t>(segments + 1);
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < segments; ++i) {
      const uint32_t a = base + static_cast<uint32_t>(j) * row + static_cast<uint32_t>(i);
      b.Triangle(a, a + 1, a + row + 1);
      b.Triangle(a, a + row + 1, a + row);
    }
}

// The index counts from 0, so the third shape is reported as "shape 2".
[[noreturn]] void Bad(std::string_view source, size_t index, const std::string& what) {
  throw FormatError(std::string(source) + ": shape " + std::to_string(index) + ": " + what);
}

Vec3 ReadVec3(const Json& doc, const char* key, const Vec3& fallback, std::string_view source, size_t index) {
  auto it = doc.find(key);
  if (it == doc.end()) return fallback;
  if (!it->is_array() || it->size() != 3) Bad(source, index, std::string("\"") + key + "\" must be [x, y, z]");
  Vec3 v;
  for (int i = 0; i < 3; ++i) {
    if (!(*it)[i].is_number()) Bad(source, index, std::string("\"") + key + "\" must hold numbers");
    v[i] = (*it)[i].get<float>();
    // Checked after narrowing, because a number such as 1e39 fits a double but not a float.
    if (!std::isfinite(v[i])) Bad(source, index, std::string("\"") + key + "\" must be finite");
  }
  return v;
}

}  // namespace

MeshRef MakeShapesMesh(std::string name, std::span<const ShapeSpec> shapes) {
  Builder b;
  for (const ShapeSpec& s : shapes) {
    b.turn = rotation::TRS(Vec3(0.f), rotation::Euler(s.rotation), Vec3(1.f));
    b.place = rotation::TRS(s.center, rotation::Euler(s.rotation), s.size);
    // Normals of a stretched solid bend with the inverse stretch.
    const Vec3 inv(s.size.x != 0.f ? 1.f / s.size.x : 0.f, s.size.y != 0.f ? 1.f / s.size.y : 0.f,
                   s.size.z != 0.f ? 1.f / s.size.z : 0.f);
    // Unstretch first, then rotate. With size (2, 1, 1) the normal (0.707, 0, 0.707) becomes
    // (0.354, 0, 0.707), and Vertex brings it back to unit length.
    b.turn = b.turn * glm::scale(Mat4(1.f), inv);
    b.color = s.color;
    // ReadShapes refuses values outside 3 to 64; a spec built directly is clamped instead, so 1
    // becomes 3.
    const int segments = std::clamp(s.segments, 3, 64);
    switch (s.kind) {
      case ShapeKind::Box: Box(b); break;
      case ShapeKind::Wedge: Wedge(b); break;
      case ShapeKind::Cylinder: Round(b, segments, 0.5f); break;
      case ShapeKind::Cone: Round(b, segments, 0.f); break;
      case ShapeKind::Sphere: Sphere(b, segments); break;
      case ShapeKind::Plane: Plane(b); break;
    }
  }
  auto mesh = Mesh::Create(std::move(name));
  mesh->SetVertices(b.vertices);
  mesh->SetNormals(b.normals);
  mesh->SetColors(b.colors);
  mesh->SetTriangles(b.triangles);
  mesh->RecalculateBounds();
  return mesh;
}

std::vector<ShapeSpec> ReadShapes(const Json& shapes, std::string_view source) {
  if (!shapes.is_array()) throw FormatError(std::string(source) + ": \"shapes\" must be an array");
  if (shapes.size() > kMaxShapes)
    throw FormatError(std::string(source) + ": more than " + std::to_string(kMaxShapes) + " shapes");
  std::vector<ShapeSpec> out;
  for (size_t i = 0; i < shapes.size(); ++i) {
    const Json& s = shapes[i];
    if (!s.is_object()) Bad(source, i, "a shape must be an object");
    // Refusing unknown members exposes a misspelling such as "colour", which would otherwise
    // silently leave the default.
    for (const auto& [key, value] : s.items())
      if (key != "shape" && key != "size" && key != "center" && key != "rotation" && key != "color" &&
          key != "segments")
        Bad(source, i, "unknown member \"" + key + "\"");
    ShapeSpec spec;
    const std::string kind = s.value("shape", std::string());
    if (kind == "box") spec.kind = ShapeKind::Box;
    else if (kind == "wedge") spec.kind = ShapeKind::Wedge;
    else if (kind == "cylinder") spec.kind = ShapeKind::Cylinder;
    else if (kind == "cone") spec.kind = ShapeKind::Cone;
    else if (kind == "sphere") spec.kind = ShapeKind::Sphere;
    else if (kind == "plane") spec.kind = ShapeKind::Plane;
    else Bad(source, i, "\"shape\" must be box, wedge, cylinder, cone, sphere or plane");
    spec.size = ReadVec3(s, "size", spec.size, source, i);
    spec.center = ReadVec3(s, "center", spec.center, source, i);
    spec.rotation = ReadVec3(s, "rotation", spec.rotation, source, i);
    if (auto c = s.find("color"); c != s.end()) {
      bool ok = false;
      if (c->is_string()) {
        ok = ParseHtmlColor(c->get<std::string>(), spec.color);
      } else if (c->is_array() && (c->size() == 3 || c->size() == 4)) {
        ok = true;
        float v[4] = {0.f, 0.f, 0.f, 1.f};
        for (size_t k = 0; k < c->size(); ++k) {
          // Once one entry is not a number, ok stays false and no later entry is read; alpha stays
          // 1 when only three are given.
          ok = ok && (*c)[k].is_number();
          if (ok) v[k] = (*c)[k].get<float>();
        }
        spec.color = Color(v[0], v[1], v[2], v[3]);
      }
      if (!ok) Bad(source, i, "\"color\" must be \"#RRGGBB[AA]\" or [r, g, b(, a)]");
    }
    if (auto n = s.find("segments"); n != s.end()) {
      // Compared as 64-bit, so that 4294967304 is refused rather than possibly narrowed to 8.
      if (!n->is_number_integer() || n->get<int64_t>() < 3 || n->get<int64_t>() > 64)
        Bad(source, i, "\"segments\" must be a whole number from 3 to 64");
      spec.segments = n->get<int>();
    }
    out.push_back(spec);
  }
  return out;
}

}  // namespace engine
