// Meshes along splines: the path ribbon, extruded and placed channels, ranges and rebuilds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/spline/spline_component.h"
#include "engine/spline/spline_mesh.h"
#include "tests/engine/spline_test_support.h"

namespace {

using engine::Engine;
using engine::GeneratePathMesh;
using engine::MakeGridMesh;
using engine::PathMeshOptions;
using engine::SceneObject;
using engine::Spline;
using engine::SplineComponent;
using engine::SplineMesh;
using engine::SplineMeshChannelType;
using engine::SplineMeshData;
using engine::SplineMeshDefinition;
using engine::SplineSampleMode;
using engine::SplineSpace;
using engine::SplineType;
using engine::Vec3;
using spline_test::ExpectNear;

// Every triangle indexes real vertices and faces the way its vertices' normals do
// (clockwise seen from the front, as the engine draws).
void ExpectWellFormed(const SplineMeshData& m) {
  // A failed ASSERT returns from this helper only, so the calling test carries on. The size checks
  // come first because the loop reads three indices at a time and looks up a normal for each
  // triangle's first vertex.
  ASSERT_EQ(m.triangles.size() % 3, 0u);
  ASSERT_EQ(m.normals.size(), m.vertices.size());
  ASSERT_EQ(m.uvs.size(), m.vertices.size());
  ASSERT_EQ(m.colors.size(), m.vertices.size());
  for (size_t i = 0; i < m.triangles.size(); i += 3) {
    const uint32_t a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
    ASSERT_LT(std::max({a, b, c}), m.vertices.size());
    // The cross product of two edges points to the triangle's front; a zero-area triangle gives a
    // zero vector and fails the strict comparison too.
    const Vec3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    EXPECT_GT(glm::dot(face, m.normals[a]), 0.f) << "triangle " << i / 3;
  }
}

// Uniform mode makes a percent a share of the length, so clip values convert straight to x: 0.2 of
// a 10-unit line is x = 2.
Spline Line(float length) {
  Spline s(SplineType::Linear, spline_test::LinePoints(length, 3));
  s.SetSampleMode(SplineSampleMode::Uniform);
  return s;
}

TEST(SplineMeshTest, PathRibbonAlongAStraightRoad) {
  const Spline road = Line(10.f);
  PathMeshOptions o;
  o.width = 2.f;
  o.spacing = 1.f;
  const SplineMeshData m = GeneratePathMesh(road, o);
  ASSERT_EQ(m.VertexCount(), 22u);  // 11 cross-sections of two
  EXPECT_EQ(m.TriangleCount(), 20u);
  ExpectWellFormed(m);
  // Heading +X, the road's right is −Z: the left edge lies at +Z.
  ExpectNear(m.vertices[0], Vec3(0.f, 0.f, 1.f), 1e-5f);
  // Vertices come in left and right pairs: section i holds 2i and 2i + 1, so index 21 below is the
  // right edge of section 10.
  ExpectNear(m.vertices[1], Vec3(0.f, 0.f, -1.f), 1e-5f);
  ExpectNear(m.vertices[21], Vec3(10.f, 0.f, -1.f), 1e-5f);
  ExpectNear(m.normals[5], Vec3(0.f, 1.f, 0.f), 1e-5f);
  // The second texture coordinate carries the distance along the road, not a 0 to 1 fraction.
  EXPECT_FLOAT_EQ(m.uvs[20].y, 10.f);

  // Width and spacing carry over from above; only the range, side and offset change. The range now
  // covers x = 2 to 5.
  o.clipFrom = 0.2;
  o.clipTo = 0.5;
  // Flipping must reverse the winding along with the normals, or ExpectWellFormed fails.
  o.flip = true;
  o.offset = engine::Vec2(0.f, 0.5f);
  const SplineMeshData part = GeneratePathMesh(road, o);
  ExpectWellFormed(part);
  ExpectNear(part.vertices.front(), Vec3(2.f, 0.5f, 1.f), 1e-5f);
  ExpectNear(part.vertices.back(), Vec3(5.f, 0.5f, -1.f), 1e-5f);
  ExpectNear(part.normals[0], Vec3(0.f, -1.f, 0.f), 1e-5f);
}

TEST(SplineMeshTest, PathAcrossTheSeamOfALoop) {
  Spline loop(SplineType::BSpline, spline_test::CirclePoints(50.f, 24), true);
  loop.SetSampleMode(SplineSampleMode::Uniform);
  PathMeshOptions o;
  // On a closed spline a start beyond the end means a range that wraps, not an empty one.
  o.clipFrom = 0.9;
  o.clipTo = 0.1;
  o.spacing = 0.5f;
  const SplineMeshData m = GeneratePathMesh(loop, o);
  ExpectWellFormed(m);
  // The ribbon runs from 0.9 over the seam to 0.1: a fifth of the loop.
  const float along = static_cast<float>(0.2 * loop.Length());
  // The coordinate counts from the start of the range and keeps growing over the seam instead of
  // restarting there.
  EXPECT_NEAR(m.uvs.back().y, along, 1e-3f);
  // With an odd number of sections these two are the middle pair; with an even number they are the
  // right and left edges of neighbouring sections. Either way their average lies near the centre
  // line.
  const Vec3 mid = 0.5f * (m.vertices[m.VertexCount() / 2 - 1] + m.vertices[m.VertexCount() / 2]);
  ExpectNear(mid, loop.EvaluatePosition(0.0), 0.3f);
}

class SplineMeshComponentTest : public ::testing::Test {
 protected:
  // Nothing is built here, so each test can adjust the channel or the transform before its first
  // Rebuild.
  SplineMeshComponentTest() {
    road = eng.CreateObject("Road")->Add<SplineComponent>();
    road->SetType(SplineType::Linear);
    road->SetSpace(SplineSpace::World);
    road->SetSampleMode(SplineSampleMode::Uniform);
    road->SetPoints(spline_test::LinePoints(20.f, 3), SplineSpace::World);
    SceneObject* segment = eng.CreateObject("Segment");
    gen = segment->Add<SplineMesh>();
    gen->SetSpline(road);
    auto& ch = gen->AddChannel("surface");
    // A road section 2 wide and 5 long in 1 × 5 quads.
    ch.meshes.emplace_back(MakeGridMesh(2.f, 5.f, 1, 5));
  }
  Engine eng;
  // Both pointers refer to components on objects created through the engine; the fixture doesn't
  // free them.
  SplineComponent* road;
  SplineMesh* gen;
};

TEST_F(SplineMeshComponentTest, ExtrudesCopiesThatFitTheRange) {
  gen->Rebuild();
  const SplineMeshData& m = gen->Mesh();
  ExpectWellFormed(m);
  // A 1 × 5 grid has 2 × 6 = 12 vertices. Neighbouring copies don't share the row where they meet,
  // or the total would be 42 instead of 48.
  ASSERT_EQ(m.VertexCount(), 4u * 12u);  // 20 / 5 = four sections of 12 vertices
  float minX = 1e9f, maxX = -1e9f;
  for (const Vec3& v : m.vertices) {
    minX = std::min(minX, v.x);
    maxX = std::max(maxX, v.x);
    EXPECT_NEAR(std::fabs(v.z), 1.f, 1e-5f);  // the grid's width lies across the road
    EXPECT_NEAR(v.y, 0.f, 1e-5f);
  }
  EXPECT_NEAR(minX, 0.f, 1e-5f);
  EXPECT_NEAR(maxX, 20.f, 1e-5f);

  // A fixed count stretches the copies; a range clips them.
  auto& ch = gen->Channels()[0];
  ch.autoCount = false;
  ch.count = 2;
  // Clipping leaves x = 10 to 20, which the two copies split into 5 units each.
  ch.clipFrom = 0.5;
  gen->Rebuild();
  EXPECT_EQ(gen->Mesh().VertexCount(), 2u * 12u);
  for (const Vec3& v : gen->Mesh().vertices) EXPECT_GE(v.x, 10.f - 1e-4f);
  // A count of zero must clear the previous result, not leave the old mesh standing.
  ch.count = 0;
  gen->Rebuild();
  EXPECT_TRUE(gen->Mesh().Empty());
}

TEST_F(SplineMeshComponentTest, PlacesPosedCopiesAndKeepsTheObjectsSpace) {
  auto& ch = gen->Channels()[0];
  ch.type = SplineMeshChannelType::Place;
  ch.autoCount = false;
  ch.count = 2;
  ch.meshes[0].source = MakeGridMesh(1.f, 1.f, 1, 1);
  ch.meshes[0].offset = Vec3(0.f, 3.f, 0.f);  // lifted above the road
  // The road stays put in world space while the generator moves, so a vertex at world z = 0.5
  // becomes 0.5 - 100 = -99.5 in the mesh.
  gen->GetTransform().SetPosition(Vec3(0.f, 0.f, 100.f));
  gen->Rebuild();
  const SplineMeshData& m = gen->Mesh();
  ASSERT_EQ(m.VertexCount(), 8u);
  ExpectWellFormed(m);
  // Copies centred at distances 5 and 15, in the generator's space (100 units along −Z).
  ExpectNear(m.vertices[0], Vec3(5.f, 3.f, -99.5f), 1e-4f);
  // Each copy has four vertices, so index 4 starts the second. Two copies divide 20 units into
  // slots of 10, whose middles are 5 and 15.
  ExpectNear(m.vertices[4], Vec3(15.f, 3.f, -99.5f), 1e-4f);
}

TEST_F(SplineMeshComponentTest, RebuildsWhenAskedOrWhenTheSplineChanged) {
  gen->Rebuild();
  const uint64_t v = gen->MeshVersion();
  road->SetPoints(spline_test::LinePoints(40.f, 3), SplineSpace::World);
  eng.Step(0.01);
  EXPECT_EQ(gen->MeshVersion(), v) << "no automatic update unless asked";
  EXPECT_EQ(gen->Mesh().VertexCount(), 4u * 12u);

  // The edit made while updates were off is still noticed: the next step rebuilds for 40 / 5 = 8
  // sections.
  gen->autoUpdate = true;
  eng.Step(0.01);
  EXPECT_GT(gen->MeshVersion(), v);
  EXPECT_EQ(gen->Mesh().VertexCount(), 8u * 12u);
  const uint64_t w = gen->MeshVersion();
  eng.Step(0.01);
  EXPECT_EQ(gen->MeshVersion(), w) << "nothing changed";

  // This leaves the fixture's road pointer dangling, so it must not be used afterwards. The
  // generator still has automatic updates on and empties its mesh in the next step.
  eng.DestroyImmediate(&road->Owner());
  eng.Step(0.01);
  EXPECT_TRUE(gen->Mesh().Empty());
}

TEST(SplineMeshTest, BrokenSourceTrianglesAreLeftOut) {
  Engine eng;
  auto* road = eng.CreateObject("Road")->Add<SplineComponent>();
  road->SetType(SplineType::Linear);
  road->SetPoints(spline_test::LinePoints(10.f, 2), SplineSpace::World);
  auto* gen = eng.CreateObject("Gen")->Add<SplineMesh>();
  gen->SetSpline(road);
  SplineMeshData bad = MakeGridMesh(1.f, 1.f, 1, 1);
  // The grid has four vertices, so 99 is out of range although 0 and 1 are valid; one bad index
  // rules out the whole triangle.
  bad.triangles.insert(bad.triangles.end(), {0u, 1u, 99u});
  gen->AddChannel("bad").meshes.emplace_back(bad);
  gen->Rebuild();
  // Ten copies of length 1 fit the road, each keeping its two good triangles.
  EXPECT_EQ(gen->Mesh().TriangleCount(), 10u * 2u);
  ExpectWellFormed(gen->Mesh());
}

}  // namespace
