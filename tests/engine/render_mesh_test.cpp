// Meshes as data, mesh filters, renderer bounds and trails.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace {

using engine::Bounds;
using engine::Engine;
using engine::Mesh;
using engine::Vec3;

// Exercises mesh data from its arrays up to the components that use it. The first tests set
// vertices, triangles and normals directly and check validation, bounds and the version number.
// Grids and JSON meshes follow, with their layout and error cases. The later tests attach meshes
// and trails to engine objects, where the transform shapes the world bounds and stepping the
// engine adds and ages trail points. Vertices have to be set before triangles and normals, because
// those are checked against the vertex count.
TEST(RenderMesh, ArraysAreCheckedAgainstTheVertexCount) {
  auto mesh = Mesh::Create("quad");
  const std::vector<Vec3> v = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
  mesh->SetVertices(v);
  mesh->SetTriangles(std::vector<uint32_t>{0, 1, 2, 1, 3, 2});
  // Two indices do not make a whole triangle. In the next call index 4 is one past the end, as
  // four vertices allow 0 to 3.
  EXPECT_THROW(mesh->SetTriangles(std::vector<uint32_t>{0, 1}), engine::EngineError);
  EXPECT_THROW(mesh->SetTriangles(std::vector<uint32_t>{0, 1, 4}), engine::EngineError);
  EXPECT_THROW(mesh->SetNormals(std::vector<Vec3>(3)), engine::EngineError);
  mesh->SetNormals(std::vector<Vec3>(4, {0, 1, 0}));
  mesh->SetNormals({});  // empty is allowed
  EXPECT_EQ(mesh->Validate(), "");
  // Shrinking the vertex array is accepted even though the triangles still refer to index 3, so
  // the mismatch shows in Validate. The normals were emptied before, which leaves the triangles as
  // the one thing out of step.
  mesh->SetVertices(std::vector<Vec3>(2));
  EXPECT_EQ(mesh->Validate(), "a triangle index is out of range");
}

TEST(RenderMesh, BoundsAndVersionsFollowTheData) {
  auto mesh = Mesh::Create("m");
  const uint64_t before = mesh->Version();
  mesh->SetVertices(std::vector<Vec3>{{-1, 0, 2}, {3, 4, -2}});
  mesh->RecalculateBounds();
  // The corners are found per axis, so one corner can mix vertices: x = -1 comes from the first
  // vertex and z = -2 from the second.
  EXPECT_EQ(mesh->GetBounds().Min(), Vec3(-1, 0, -2));
  EXPECT_EQ(mesh->GetBounds().Max(), Vec3(3, 4, 2));
  EXPECT_GT(mesh->Version(), before) << "a rebuild shows as a new version";
  Bounds b = Bounds::FromMinMax({0, 0, 0}, {1, 1, 1});
  // The point widens x to 2 and lowers y to -1. Its z of 0.5 is already inside, so that axis stays
  // as it was.
  b.Encapsulate(Vec3(2, -1, 0.5f));
  EXPECT_EQ(b.Min(), Vec3(0, -1, 0));
  EXPECT_EQ(b.Max(), Vec3(2, 1, 1));
  EXPECT_TRUE(b.Contains({1, 0, 0.5f}));
  EXPECT_FALSE(b.Intersects(Bounds::FromMinMax({3, 3, 3}, {4, 4, 4})));
}

TEST(RenderMesh, AGridLaysRowsFromFarToNearAndColumnsLeftToRight) {
  auto grid = Mesh::MakeGrid("plane", 10, 5, 4.5f, 120.f);
  ASSERT_EQ(grid->VertexCount(), 50u);
  // A vertex sits at index row * 10 + column, centred on the origin. Index 9 ends the far row at x
  // = 4.5 / 2, and index 49 ends the near row at z = -120 / 2.
  EXPECT_EQ(grid->Vertices()[0], Vec3(-2.25f, 0.f, 60.f));
  EXPECT_EQ(grid->Vertices()[9], Vec3(2.25f, 0.f, 60.f));
  EXPECT_EQ(grid->Vertices()[49], Vec3(2.25f, 0.f, -60.f));
  // Ten columns and five rows of vertices enclose 9 by 4 cells, with two triangles or six indices
  // in each.
  EXPECT_EQ(grid->Triangles().size(), 9u * 4u * 6u);
  EXPECT_EQ(grid->Validate(), "");
  // A single column encloses no cell, so the grid is refused.
  EXPECT_THROW(Mesh::MakeGrid("bad", 1, 5, 1.f, 1.f), engine::EngineError);
  auto fromJson = Mesh::FromJson(engine::Json::parse(R"({"name":"g","grid":{"columns":3,"rows":2,"width":2,"length":1}})"), "g.json");
  EXPECT_EQ(fromJson->VertexCount(), 6u);
  auto listed = Mesh::FromJson(engine::Json::parse(R"({"vertices":[[0,0,0],[1,0,0],[0,1,0]],"triangles":[0,1,2]})"), "t.json");
  // The document lists no bounds, so the reader has to work them out from the vertices.
  EXPECT_EQ(listed->GetBounds().Max(), Vec3(1, 1, 0));
  EXPECT_THROW(Mesh::FromJson(engine::Json::parse(R"({"vertices":[[0,0]]})"), "t.json"), engine::FormatError);
  EXPECT_THROW(Mesh::FromJson(engine::Json::parse(R"({"vertices":[[0,0,0]],"triangles":[0,0,1]})"), "t.json"), engine::FormatError);
}

TEST(RenderMesh, AFiltersOwnMeshLeavesTheSharedOneAlone) {
  Engine eng;
  auto shared = Mesh::MakeGrid("plane", 2, 2, 1.f, 1.f);
  auto* obj = eng.CreateObject("plane");
  auto* filter = obj->Add<engine::MeshFilter>();
  filter->SetSharedMesh(shared);
  auto own = filter->GetMesh();
  EXPECT_NE(own, shared);
  EXPECT_EQ(filter->GetMesh(), own);
  // The vertices are copied out, changed and set again on the filter's own mesh. The shared mesh
  // must keep its flat first corner.
  std::vector<Vec3> moved(own->Vertices());
  moved[0].y = 5.f;
  own->SetVertices(moved);
  EXPECT_EQ(shared->Vertices()[0].y, 0.f);
}

TEST(RenderMesh, WorldBoundsCarryTheMeshThroughTheTransform) {
  Engine eng;
  auto* root = eng.CreateObject("bike");
  root->GetTransform().SetPosition({0, 0, 100});
  auto* body = eng.CreateObject("body", &root->GetTransform());
  body->GetTransform().SetLocalPosition({0, 0, 0.5f});
  body->GetTransform().SetLocalScale({2, 2, 2});
  auto* filter = body->Add<engine::MeshFilter>();
  auto mesh = Mesh::Create("box");
  mesh->SetVertices(std::vector<Vec3>{{-0.5f, 0, -1}, {0.5f, 1, 1}});
  mesh->RecalculateBounds();
  filter->SetSharedMesh(mesh);
  auto* r = body->Add<engine::MeshRenderer>();
  const Bounds b = r->WorldBounds();
  // Scale comes first, then both offsets: z from -1 to 1 becomes -2 to 2, and adding 0.5 and 100
  // gives 98.5 to 102.5.
  EXPECT_EQ(b.Min(), Vec3(-1, 0, 98.5f));
  EXPECT_EQ(b.Max(), Vec3(1, 2, 102.5f));
  EXPECT_FLOAT_EQ(b.center.z - root->GetTransform().Position().z, 0.5f);
}

TEST(RenderMesh, ATrailKeepsThePointsOfItsTimeWhileEmitting) {
  Engine eng;
  auto* obj = eng.CreateObject("bike");
  auto* trail = obj->Add<engine::TrailRenderer>();
  trail->time = 0.5f;
  for (int i = 0; i < 60; ++i) {
    // The object moves in each frame because a trail that stands still adds no point.
    obj->GetTransform().SetPosition({0, 0, static_cast<float>(i)});
    eng.Step(0.05);
  }
  // Points of the last 0.5 s: ten frames of 0.05 s, plus the current one.
  EXPECT_EQ(trail->PositionCount(), 11u);
  // Points are kept oldest first, so the last index holds the newest position.
  EXPECT_EQ(trail->Position(trail->PositionCount() - 1).z, 59.f);
  trail->emitting = false;
  // Twelve frames cover 0.6 s, a little more than the 0.5 s a point lives, so even the newest
  // point has expired.
  eng.RunFrames(12, 0.05);
  EXPECT_EQ(trail->PositionCount(), 0u) << "without emission the points run out";
  trail->emitting = true;
  eng.Step(0.05);
  EXPECT_EQ(trail->PositionCount(), 1u);
  eng.Step(0.05);
  EXPECT_EQ(trail->PositionCount(), 1u) << "a trail that stands still adds no point";
  // Disabling drops the points at once, with no step in between, unlike turning off emission.
  trail->SetEnabled(false);
  EXPECT_EQ(trail->PositionCount(), 0u);
}

}  // namespace
