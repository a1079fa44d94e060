/*
 * Turns percent ranges of a curve into triangle lists: the percents become distances, a cursor
 * samples the curve along them, and vertices are laid out from each sample's position and axes.
 * GeneratePathMesh builds its ribbon straight from the samples. SplineMesh instead bends or copies
 * source meshes, which must be posed and measured by Refresh before BuildChannel reads them. Its
 * channels all append to one mesh, so indices are shifted past the vertices already there. Rebuild
 * notes the curve and build version it used, and AutoUpdate compares them to decide whether to run
 * it again.
 */
#include "engine/spline/spline_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/rotation.h"
#include "engine/spline/spline_component.h"

namespace engine {

namespace {

// The stretch of a curve that a percent range covers, as distances; `to` may pass Length()
// on a closed curve (the range runs across the seam).
void RangeOf(const Spline& curve, double clipFrom, double clipTo, double& from, double& to) {
  from = curve.DistanceAtPercent(clipFrom);
  to = curve.DistanceAtPercent(clipTo);
  // If the percents lie at 80 and 20 on a closed curve of length 100, the range becomes 80 to 120,
  // a span of 40 across the seam. On an open curve the two are swapped to 20 to 80, so the span is
  // not negative.
  if (curve.IsClosed() && curve.NormalizePercent(clipFrom) > curve.NormalizePercent(clipTo))
    to += curve.Length();
  else if (from > to)
    std::swap(from, to);
}

Vec3 Transformed(const Mat4* m, const Vec3& p) { return m ? rotation::MultiplyPoint(*m, p) : p; }
// The matrix may scale, so the result is brought back to unit length. A zero vector is returned as
// it is, which avoids dividing by zero.
Vec3 Turned(const Mat4* m, const Vec3& v) {
  if (!m) return v;
  const Vec3 r = rotation::MultiplyVector(*m, v);
  const float len = glm::length(r);
  return len > 0.f ? r / len : r;
}

}  // namespace

// Clearing a vector keeps its capacity, so a rebuild of similar size can reuse the storage.
void SplineMeshData::Clear() {
  vertices.clear();
  normals.clear();
  uvs.clear();
  colors.clear();
  triangles.clear();
}

void SplineMeshData::Append(const SplineMeshData& other) {
  // Must be read before the vertices are inserted: with 4 vertices already here, index 2 of the
  // other mesh becomes 6. An optional list that only one of two non-empty meshes carries ends up
  // shorter than the vertices.
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  normals.insert(normals.end(), other.normals.begin(), other.normals.end());
  uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
  colors.insert(colors.end(), other.colors.begin(), other.colors.end());
  for (uint32_t i : other.triangles) triangles.push_back(base + i);
}

SplineMeshData MakeGridMesh(float width, float length, int columns, int rows) {
  // At least one quad each way, since both counts are divisors below.
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  SplineMeshData m;
  const size_t across = static_cast<size_t>(columns) + 1;
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= columns; ++c) {
      const float u = static_cast<float>(c) / static_cast<float>(columns);
      const float v = static_cast<float>(r) / static_cast<float>(rows);
      m.vertices.emplace_back(-0.5f * width + width * u, 0.f, length * v);
      m.normals.emplace_back(0.f, 1.f, 0.f);
      m.uvs.emplace_back(u, v);
    }
  }
  for (size_t r = 0; r < static_cast<size_t>(rows); ++r) {
    for (size_t c = 0; c < static_cast<size_t>(columns); ++c) {
      // Vertices lie row by row, columns + 1 to a row. With 2 columns, the quad at row 1, column 0
      // has corners 3 and 4 and, one row on, 6 and 7.
      const uint32_t v00 = static_cast<uint32_t>(r * across + c);
      const uint32_t v10 = v00 + 1;
      const uint32_t v01 = static_cast<uint32_t>(v00 + across);
      const uint32_t v11 = v01 + 1;
      m.triangles.insert(m.triangles.end(), {v00, v01, v11, v00, v11, v10});
    }
  }
  return m;
}

SplineMeshData GeneratePathMesh(const Spline& curve, const PathMeshOptions& o,
                                const Mat4* toLocal) {
  SplineMeshData m;
  if (curve.PointCount() == 0) return m;
  double from, to;
  RangeOf(curve, o.clipFrom, o.clipTo, from, to);
  const double span = to - from;
  // The floor of a millionth of the span keeps a tiny or zero spacing from asking for an unbounded
  // number of sections.
  const double spacing = std::max(static_cast<double>(o.spacing), span * 1e-6);
  // Rounded up, so sections are never further apart than the spacing: a span of 10 at spacing 3
  // gives 5 sections, 2.5 apart. An empty span still gets the 2 sections that one quad needs.
  const size_t sections =
      spacing > 0.0 ? std::max<size_t>(2, static_cast<size_t>(std::ceil(span / spacing)) + 1) : 2;
  const float half = 0.5f * o.width;
  const float side = o.flip ? -1.f : 1.f;
  SplineCursor cursor(curve);
  SplineSample s;
  for (size_t i = 0; i < sections; ++i) {
    // Dividing by sections - 1 puts the first and last sections on the two ends of the range.
    const double along = span * static_cast<double>(i) / static_cast<double>(sections - 1);
    cursor.Evaluate(from + along, s);
    const Vec3 centre = s.position + s.right * o.offset.x + s.up * o.offset.y;
    const Vec3 across = s.right * (half * s.size);
    const float v = o.uvTile != 0.f ? static_cast<float>(along / o.uvTile) : 0.f;
    m.vertices.push_back(Transformed(toLocal, centre - across));
    m.vertices.push_back(Transformed(toLocal, centre + across));
    const Vec3 n = Turned(toLocal, s.up * side);
    m.normals.push_back(n);
    m.normals.push_back(n);
    m.uvs.emplace_back(0.f, v);
    m.uvs.emplace_back(1.f, v);
    m.colors.push_back(s.color);
    m.colors.push_back(s.color);
  }
  // Section i owns vertices 2i (left) and 2i + 1 (right), so i = 1 joins 2, 3 to 4, 5. Flipping
  // reverses the winding to agree with the turned normals.
  for (uint32_t i = 0; i + 1 < sections; ++i) {
    const uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
    if (o.flip)
      m.triangles.insert(m.triangles.end(), {l0, r1, l1, l0, r0, r1});
    else
      m.triangles.insert(m.triangles.end(), {l0, l1, r1, l0, r1, r0});
  }
  return m;
}

void SplineMeshDefinition::Refresh() {
  // Starts again from the source each time, so repeated calls do not pile up the pose. Each vertex
  // is scaled first, then rotated, then offset.
  posed_ = source;
  const Quat q = rotation::Euler(rotation);
  for (Vec3& v : posed_.vertices) v = q * (v * scale) + offset;
  for (Vec3& n : posed_.normals) {
    const Vec3 r = q * n;
    const float len = glm::length(r);
    n = len > 0.f ? r / len : r;
  }
  if (posed_.vertices.empty()) {
    boundsMin_ = boundsMax_ = Vec3(0.f);
    return;
  }
  // Growing from the first vertex rather than from zero keeps the origin out of the box when the
  // mesh does not reach it. BuildChannel depends on the z extent being exact.
  boundsMin_ = boundsMax_ = posed_.vertices.front();
  for (const Vec3& v : posed_.vertices) {
    boundsMin_ = glm::min(boundsMin_, v);
    boundsMax_ = glm::max(boundsMax_, v);
  }
}

void SplineMeshChannel::Refresh() {
  for (SplineMeshDefinition& d : meshes) d.Refresh();
}

// The built mesh is copied but the record of its curve is not, so with autoUpdate on and a spline
// set, the copy rebuilds at its first chosen phase.
SplineMesh::SplineMesh(const SplineMesh& other)
    : Component(other),
      autoUpdate(other.autoUpdate),
      updateMethod(other.updateMethod),
      spline_(other.spline_),
      channels_(other.channels_),
      mesh_(other.mesh_),
      meshVersion_(other.meshVersion_) {}

void SplineMesh::OnRemapAfterClone(const CloneMap& map) {
  spline_ = map.Map(spline_);
  builtCurve_ = nullptr;
}

// The mesh stays as it was until Rebuild() or, with autoUpdate on, the next chosen phase.
void SplineMesh::SetSpline(SplineComponent* spline) { spline_ = spline; }

// The reference lasts only until the channel list grows or is otherwise rearranged, so do not hold
// it across another AddChannel.
SplineMeshChannel& SplineMesh::AddChannel(std::string name) {
  channels_.emplace_back(std::move(name));
  return channels_.back();
}

SplineMeshChannel* SplineMesh::FindChannel(std::string_view name) {
  for (SplineMeshChannel& c : channels_)
    if (c.name == name) return &c;
  return nullptr;
}

void SplineMesh::Rebuild() {
  mesh_.Clear();
  builtCurve_ = nullptr;
  if (SplineComponent* spline = spline_.Get()) {
    const Spline& curve = spline->Curve();
    const Transform& t = GetTransform();
    const Mat4 toLocal = t.WorldToLocal();
    // Normals are turned by the rotation alone, so the object's scale does not change their
    // length.
    const Quat toLocalRotation = glm::inverse(t.Rotation());
    for (SplineMeshChannel& channel : channels_) {
      channel.Refresh();
      BuildChannel(curve, channel, toLocal, toLocalRotation);
    }
    builtCurve_ = &curve;
    builtSplineVersion_ = curve.BuildVersion();
  }
  // Raised even when no spline is set, so a reader that compares versions also notices the mesh
  // being emptied.
  ++meshVersion_;
}

void SplineMesh::BuildChannel(const Spline& curve, SplineMeshChannel& channel,
                              const Mat4& toLocal, const Quat& toLocalRotation) {
  if (channel.meshes.empty() || curve.PointCount() == 0) return;
  double from, to;
  RangeOf(curve, channel.clipFrom, channel.clipTo, from, to);
  const double span = to - from;

  size_t pieces = 0;
  if (channel.autoCount) {
    double total = 0.0;
    for (const SplineMeshDefinition& d : channel.meshes)
      total += static_cast<double>(d.BoundsMax().z - d.BoundsMin().z);
    // The mean length of the definitions sets the count. Lengths 1.5 and 2.5 average 2, so a span
    // of 11 gives 5.5, rounded to 6 pieces. Flat sources have no length to divide by and get one
    // piece.
    const double each = total / static_cast<double>(channel.meshes.size());
    pieces = each > 0.0 ? static_cast<size_t>(std::max(1.0, std::round(span / each))) : 1;
  } else {
    pieces = channel.count > 0 ? static_cast<size_t>(channel.count) : 0;
  }
  if (pieces == 0) return;
  // The pieces share the span equally, whatever the length of their own source, so extruded pieces
  // are stretched or squeezed to fill the range without gaps.
  const double piece = span / static_cast<double>(pieces);

  SplineCursor cursor(curve);
  SplineSample s;
  for (size_t j = 0; j < pieces; ++j) {
    // Definitions take turns: two of them over 5 pieces go 0, 1, 0, 1, 0.
    const SplineMeshDefinition& def = channel.meshes[j % channel.meshes.size()];
    const SplineMeshData& src = def.Posed();
    const double start = from + piece * static_cast<double>(j);
    const uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
    // A list whose length does not match the vertices is ignored as a whole and a default is used,
    // which keeps the output lists equally long.
    const bool hasNormals = src.normals.size() == src.vertices.size();
    const bool hasColors = src.colors.size() == src.vertices.size();
    const bool hasUvs = src.uvs.size() == src.vertices.size();

    if (channel.type == SplineMeshChannelType::Place) {
      // A copy sits at the middle of its piece: from 0 with pieces of 2, at distances 1, 3, 5.
      cursor.Evaluate(start + 0.5 * piece, s);
      for (size_t i = 0; i < src.vertices.size(); ++i) {
        const Vec3 world = s.position + s.rotation * (src.vertices[i] * s.size);
        mesh_.vertices.push_back(rotation::MultiplyPoint(toLocal, world));
        const Vec3 n = hasNormals ? src.normals[i] : Vec3(0.f, 1.f, 0.f);
        mesh_.normals.push_back(toLocalRotation * (s.rotation * n));
        mesh_.colors.push_back(hasColors ? src.colors[i] * s.color : s.color);
        mesh_.uvs.push_back(hasUvs ? src.uvs[i] : Vec2(0.f));
      }
    } else {
      const float zMin = def.BoundsMin().z;
      const float extent = def.BoundsMax().z - zMin;
      for (size_t i = 0; i < src.vertices.size(); ++i) {
        const Vec3& v = src.vertices[i];
        // The vertex's share of the source's depth becomes its share of the piece. With z running
        // from -1 to 3, a vertex at z 1 has f 0.5 and, for a piece of 2 starting at 4, is sampled
        // at distance 5. A flat source lands wholly on the start.
        const double f = extent > 0.f ? static_cast<double>((v.z - zMin) / extent) : 0.0;
        cursor.Evaluate(start + f * piece, s);
        const Vec3 world = s.position + s.right * (v.x * s.size) + s.up * (v.y * s.size);
        mesh_.vertices.push_back(rotation::MultiplyPoint(toLocal, world));
        const Vec3 n = hasNormals ? src.normals[i] : Vec3(0.f, 1.f, 0.f);
        mesh_.normals.push_back(toLocalRotation * (s.right * n.x + s.up * n.y + s.forward * n.z));
        mesh_.colors.push_back(hasColors ? src.colors[i] * s.color : s.color);
        mesh_.uvs.push_back(hasUvs ? src.uvs[i] : Vec2(0.f));
      }
    }
    // A triangle that names a vertex the source lacks is left out.
    const size_t count = src.vertices.size();
    for (size_t i = 0; i + 2 < src.triangles.size(); i += 3) {
      const uint32_t a = src.triangles[i], b = src.triangles[i + 1], c = src.triangles[i + 2];
      // Once shifted by base, such an index could land in another piece's vertices or past the end
      // of the list.
      if (a >= count || b >= count || c >= count) continue;
      mesh_.triangles.insert(mesh_.triangles.end(), {base + a, base + b, base + c});
    }
  }
}

void SplineMesh::AutoUpdate(SplineUpdateMethod phase) {
  if (!autoUpdate || phase != updateMethod) return;
  SplineComponent* spline = spline_.Get();
  if (!spline) {
    // Empties the mesh once after the spline is gone. Rebuild then leaves both conditions false,
    // so it does not repeat every frame.
    if (builtCurve_ || !mesh_.Empty()) Rebuild();
    return;
  }
  const Spline& curve = spline->Curve();
  // The old curve's address is only compared, not followed. Changes to the channels are not
  // noticed here and need a Rebuild() call.
  if (&curve != builtCurve_ || curve.BuildVersion() != builtSplineVersion_) Rebuild();
}

}  // namespace engine
