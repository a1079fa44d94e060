// The road-following planes: the band's grid laid onto the road's pose table (row spacing,
// row times, the band's width), rows beyond the road's ends, the fade and the end of a play.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "framework/pools/mono_pool.h"
#include "gameplay/effects/effect_texts.h"
#include "gameplay/effects/road_follow_plane.h"
#include "gameplay/road/road_sample_data.h"
#include "tests/gameplay/gameplay_test_support.h"

namespace {

using Korvane::RoadFollowPlane;
using Korvane::RoadFollowPlaneAsset;

// Lays a flat grid of 10 columns and 5 rows onto a straight road and checks where its vertices end
// up in the world. The road is sampled into a table, the grid asset is prepared once and shared,
// and a pool hands out the planes that bend their own copy of the grid. Start takes a plane and
// plays it at a road time in seconds; World turns one of its vertices into a world position.
// Because the road is straight and its speed is 70, an expected z is simply time × 70 plus the
// row's offset.
class RoadPlaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 7000 units over 100 s: the road speed is 70.
    spline_ = gameplay_test::StraightRoad(7000.f);
    road_ = std::make_unique<Korvane::RoadSampleData>(spline_, 100.f, 0.01f);
    auto asset = std::make_shared<RoadFollowPlaneAsset>();
    asset->Name = "Band";
    asset->Mesh = engine::Mesh::MakeGrid("Band", 10, 5, 9.f, 120.f);
    // Validate judges the row and column data that CreateData derives from the mesh, so the order
    // of these two matters.
    asset->CreateData();
    asset->Validate("test");
    // Kept as a pointer to const: the planes share this asset and must not write to it.
    asset_ = asset;
    engine::SceneObject* prefab = eng_.CreateTemplate("Plane");
    prefab->Add<engine::MeshFilter>()->SetSharedMesh(asset_->Mesh);
    prefab->Add<engine::MeshRenderer>()->SetSharedMaterial(std::make_shared<engine::Material>("Band"));
    pool_ = Halden::MonoPool::BuildPool<RoadFollowPlane>(prefab, false, "Planes");
  }
  // With the default time scale of 0 the band stays at its starting point, so positions can be
  // compared without allowing for movement.
  RoadFollowPlane* Start(float at, float duration = 1.f, float timeScale = 0.f) {
    auto* plane = pool_->GetObjectFromPool<RoadFollowPlane>();
    plane->Play(engine::MakeTexture("Road_Rush"), at, duration, 120.f, 4.5f, timeScale, *road_, asset_, 7);
    return plane;
  }
  // Vertex G of row C in world space.
  static engine::Vec3 World(const RoadFollowPlane& plane, int row, int column) {
    const auto& t = plane.GetTransform();
    // Lines maps row and column to the vertex's index in the mesh, so the test does not depend on
    // the order in which the mesh stores them.
    const int index = plane.PlaneAsset->Lines[static_cast<size_t>(row)][static_cast<size_t>(column)];
    return t.Position() + t.Rotation() * plane.Vertices[static_cast<size_t>(index)];
  }

  engine::Engine eng_;
  engine::Spline spline_;
  std::unique_ptr<Korvane::RoadSampleData> road_;
  std::shared_ptr<const RoadFollowPlaneAsset> asset_;
  Halden::MonoPool* pool_ = nullptr;
};

TEST_F(RoadPlaneTest, TheGridOfFiveRowsOfTenLiesAcrossAndAlongTheRoad) {
  ASSERT_EQ(asset_->HorCount, 5);
  ASSERT_EQ(asset_->VerCount, 10);
  // The middle of rows 0 to 4: (5 - 1) / 2 = 2. This row lies at the play's own road time.
  EXPECT_EQ(asset_->CenterHorIndex, 2.f);
  RoadFollowPlane* plane = Start(50.f);
  const float centre = 50.f * 70.f;
  // s = 120 / 4 = 30 units between rows (τ = 30 / 70 ≈ 0.4286 s); row 0 two rows ahead.
  for (int row = 0; row < 5; ++row) {
    // Around the centre at 3500, row 0 lies at 3560, row 2 at 3500 and row 4 at 3440.
    const float z = centre + 30.f * static_cast<float>(2 - row);
    EXPECT_NEAR(World(*plane, row, 0).z, z, 0.25f) << "row " << row;
    EXPECT_NEAR(World(*plane, row, 0).x, -4.5f, 1e-4f) << "the outer vertices at ±Width";
    EXPECT_NEAR(World(*plane, row, 9).x, 4.5f, 1e-4f);
    // Columns are 1 unit apart, so column 4 lies at -4.5 + 4 = -0.5.
    EXPECT_NEAR(World(*plane, row, 4).x, -0.5f, 1e-4f) << "9 / 9 × 4.5 × 2 per column";
    EXPECT_NEAR(World(*plane, row, 0).y, 0.1f, 1e-4f) << "lifted above the road";
  }
  EXPECT_EQ(plane->PlaneAsset->Lines[0].size(), 10u);
  EXPECT_FLOAT_EQ(plane->Renderer->GetMaterial()->GetFloat(Korvane::EffectTexts::ALPHA_PROPERTY), 1.f);
  EXPECT_EQ(plane->Renderer->GetMaterial()->MainTexture()->name, "Road_Rush");
}

TEST_F(RoadPlaneTest, RowsBeyondTheRoadsEndsGoOnStraightAndKeepTheirOrder) {
  struct Case {
    const char* name;
    float at;
    std::vector<float> z;  // rows 0..4
  };
  const float end = 7000.f;
  // At time 0 the last two rows fall before the road and go on to -30 and -60. At 101 s the centre
  // is 7000 + 70 = 7070, so even the last row, at 7010, is past the end.
  for (const Case& c : {Case{"at the start", 0.f, {60.f, 30.f, 0.f, -30.f, -60.f}},
                        Case{"at the end", 100.f, {end + 60.f, end + 30.f, end, end - 30.f, end - 60.f}},
                        Case{"past the end", 101.f, {end + 130.f, end + 100.f, end + 70.f, end + 40.f, end + 10.f}}}) {
    SCOPED_TRACE(c.name);
    RoadFollowPlane* plane = Start(c.at);
    for (int row = 0; row < 5; ++row) {
      EXPECT_NEAR(World(*plane, row, 5).z, c.z[static_cast<size_t>(row)], 0.25f) << "row " << row;
      if (row > 0) {
        // Rows clamped to the road's end would share one z and flatten the band; the strict
        // comparison rules that out.
        EXPECT_LT(World(*plane, row, 5).z, World(*plane, row - 1, 5).z);
      }
    }
    plane->Stop();
  }
}

TEST_F(RoadPlaneTest, ABandSlidesFadesAndEndsWithoutNewVertexStorage) {
  RoadFollowPlane* plane = Start(10.f, 1.f, 1.f);
  engine::MeshRef mesh = plane->MeshFilter->GetMesh();
  ASSERT_NE(mesh, asset_->Mesh) << "each plane rewrites its own mesh";
  // The address is compared again after 50 frames: a reallocated vertex buffer would most likely
  // show as another pointer.
  const engine::Vec3* storage = mesh->Vertices().data();
  const float z0 = World(*plane, 2, 0).z;
  eng_.RunFor(0.5, 0.01);
  // Half a second at speed 70 moves the band 35 units.
  EXPECT_NEAR(World(*plane, 2, 0).z, z0 + 35.f, 0.5f) << "time scale 1 keeps pace with the road";
  EXPECT_EQ(mesh->Vertices().data(), storage);
  EXPECT_NEAR(mesh->Vertices()[static_cast<size_t>(asset_->Lines[2][0])].x, -4.5f, 1e-4f);
  // Halfway through a 1 s play the alpha has gone from 1 to 0.5; 0.02 allows for two frames.
  EXPECT_NEAR(plane->Renderer->GetMaterial()->GetFloat(Korvane::EffectTexts::ALPHA_PROPERTY), 0.5f, 0.02f);
  // The clock reaches 1.02 s, just past the duration, so the plane ends and parks by itself.
  eng_.RunFor(0.52, 0.01);
  EXPECT_FALSE(plane->IsUsing());
  EXPECT_EQ(plane->GetTransform().Position(), RoadFollowPlane::ParkPosition);
  plane->Stop();  // finished already: nothing
  EXPECT_FALSE(plane->IsUsing());

  // Time scale 0: the band stays where it started while it fades.
  RoadFollowPlane* still = Start(10.f, 1.f, 0.f);
  const float z1 = World(*still, 2, 0).z;
  eng_.RunFor(0.5, 0.01);
  EXPECT_NEAR(World(*still, 2, 0).z, z1, 1e-3f);
  still->Stop();
  EXPECT_FALSE(still->IsUsing());
  // Stopping halfway through the fade takes alpha straight to 0 instead of leaving it near 0.5.
  EXPECT_FLOAT_EQ(still->Renderer->GetMaterial()->GetFloat(Korvane::EffectTexts::ALPHA_PROPERTY), 0.f);
}

TEST(RoadPlaneAssetTest, GridsThatCannotBendAreRefused) {
  struct Case {
    const char* name;
    int columns, rows;
  };
  for (const Case& c : {Case{"one row", 10, 1}, Case{"one column", 1, 5}}) {
    SCOPED_TRACE(c.name);
    RoadFollowPlaneAsset asset;
    asset.Name = c.name;
    asset.Mesh = engine::Mesh::Create(c.name);
    std::vector<engine::Vec3> points;
    for (int r = 0; r < c.rows; ++r)
      for (int k = 0; k < c.columns; ++k) points.emplace_back(static_cast<float>(k), 0.f, static_cast<float>(r) * 10.f);
    asset.Mesh->SetVertices(points);
    // CreateData accepts these grids and counts them correctly; the refusal comes from Validate.
    asset.CreateData();
    EXPECT_EQ(asset.HorCount, c.rows);
    EXPECT_EQ(asset.VerCount, c.columns);
    EXPECT_THROW(asset.Validate("test"), Korvane::RoadPlaneError);
  }
  RoadFollowPlaneAsset asset;
  asset.Mesh = engine::Mesh::MakeGrid("g", 3, 2, 9.f, 10.f);
  // A point that matches no vertex throws, so a caller never gets an index for the wrong place.
  EXPECT_THROW((void)asset.FindVertexIndex(*asset.Mesh, {100.f, 0.f, 0.f}), Korvane::RoadPlaneError);
}

}  // namespace
