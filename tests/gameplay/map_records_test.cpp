// A loop map's records: Decompress restores each spline and mesh generator it has a record
// for (every spline before any mesh), keeps the authored settings of one without, restores
// clip ranges only with useSplit, and leaves nothing updating by itself; MainSpline of a map
// without splines fails clearly; a map's render settings are written but its reflection
// intensity is not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/render/render_settings.h"
#include "engine/spline/spline_component.h"
#include "engine/spline/spline_mesh.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/scenery/map.h"

namespace {

using namespace Korvane;
using engine::SplineMeshChannelType;
using engine::SplineSampleMode;
using engine::SplineType;

// Checks how a map's stored records are applied to its splines and mesh generators, and how its
// render settings travel to and from the scene. The fixture builds one spline and one mesh
// generator whose authored settings differ from their records, so each test can tell a restored
// value from an untouched one. Tests change the records or flags first and then call Decompress,
// which does the restoring and builds the meshes. The render settings test stands apart and uses
// its own engine.
class MapRecordsTest : public ::testing::Test {
 protected:
  // A map whose mesh generator comes before its spline in the hierarchy, so a mesh built
  // before the spline is restored shows.
  void SetUp() override {
    root = eng.CreateObject("Map");
    map = root->Add<Map>();
    engine::SceneObject* deco = eng.CreateObject("Deco", &root->GetTransform());
    engine::SceneObject* road = eng.CreateObject("Road", &root->GetTransform());
    spline = road->Add<engine::SplineComponent>();
    std::vector<engine::SplinePoint> points(5);
    // Five points in a zigzag: x runs 0, 30, 0, 30, 0 while z runs from 0 to 160. The bends
    // matter, because on a straight line the two spline types would give much the same shape and a
    // mesh built on the wrong one could go unnoticed.
    for (size_t i = 0; i < points.size(); ++i)
      points[i].position = engine::Vec3(static_cast<float>(i % 2) * 30.f, 0.f, static_cast<float>(i) * 40.f);
    spline->SetPoints(points, engine::SplineSpace::World);
    spline->SetType(SplineType::CatmullRom);
    spline->SetSampleRate(3);
    // The update mode and the mesh's autoUpdate below start switched on, so finding them off later
    // proves that Decompress did it.
    spline->SetUpdateMode(engine::SplineUpdateMode::Update);
    mesh = deco->Add<engine::SplineMesh>();
    mesh->SetSpline(spline);
    mesh->autoUpdate = true;
    // Both channels start with the same authored values, but only "rail" gets a channel record.
    // "posts" shows what happens to a channel its mesh record does not mention.
    for (const char* name : {"rail", "posts"}) {
      engine::SplineMeshChannel& channel = mesh->AddChannel(name);
      channel.meshes.emplace_back(engine::MakeGridMesh(2.f, 4.f, 1, 1));
      channel.autoCount = true;
      channel.clipFrom = 0.0;
      channel.clipTo = 1.0;
    }

    MapData_SplineComputer record;
    record.splineComputer = engine::Ref<engine::SplineComponent>(spline);
    record.type = SplineType::BSpline;
    record.sampleMode = SplineSampleMode::Uniform;
    record.sampleRate = 24;
    map->_computerDatas.push_back(record);
    MapData_Mesh meshRecord;
    meshRecord.splineMesh = engine::Ref<engine::SplineMesh>(mesh);
    // In order: channel name, type, autoCount, count, clipFrom and clipTo. Each value differs from
    // the authored one.
    meshRecord.channels.push_back({"rail", SplineMeshChannelType::Place, false, 6, 0.25, 0.5});
    map->_meshDatas.push_back(meshRecord);
  }

  engine::Engine eng;
  engine::SceneObject* root = nullptr;
  Map* map = nullptr;
  engine::SplineComponent* spline = nullptr;
  engine::SplineMesh* mesh = nullptr;
};

TEST_F(MapRecordsTest, DecompressRestoresTheSplinesBeforeTheMeshesAreBuilt) {
  map->Decompress();
  EXPECT_EQ(spline->Type(), SplineType::BSpline);
  EXPECT_EQ(spline->SampleMode(), SplineSampleMode::Uniform);
  EXPECT_EQ(spline->SampleRate(), 24);
  EXPECT_EQ(spline->UpdateMode(), engine::SplineUpdateMode::None);

  const engine::SplineMeshChannel& rail = *mesh->FindChannel("rail");
  EXPECT_EQ(rail.type, SplineMeshChannelType::Place);
  EXPECT_FALSE(rail.autoCount);
  EXPECT_EQ(rail.count, 6);
  // The mesh has a record but this channel is not in it, so its authored autoCount of true is lost
  // and its count becomes 0. A mesh with no record at all is treated differently and keeps its
  // settings.
  const engine::SplineMeshChannel& posts = *mesh->FindChannel("posts");
  EXPECT_EQ(posts.type, SplineMeshChannelType::Extrude) << "a channel without a record takes the empty one";
  EXPECT_FALSE(posts.autoCount);
  EXPECT_EQ(posts.count, 0);
  EXPECT_FALSE(mesh->autoUpdate);

  // A copy, not a reference, because the rebuild below replaces the mesh's vertices. If Decompress
  // had built the mesh before restoring the spline, these would follow the old curve and differ
  // from the rebuilt ones.
  const std::vector<engine::Vec3> built = mesh->Mesh().vertices;
  ASSERT_FALSE(built.empty());
  mesh->Rebuild();  // on the restored spline, for certain
  // Fatal on a mismatch, so the loop below cannot index past the end.
  ASSERT_EQ(mesh->Mesh().vertices.size(), built.size());
  for (size_t i = 0; i < built.size(); ++i) EXPECT_EQ(mesh->Mesh().vertices[i], built[i]) << i;
}

TEST_F(MapRecordsTest, ClipRangesComeFromTheRecordsOnlyWithUseSplit) {
  struct Case {
    bool useSplit;
    double from, to;
  };
  // The same map is decompressed twice, so the authored range 0 to 1 is put back before each case.
  // Without useSplit the record's 0.25 to 0.5 is ignored; with it, that range replaces the
  // authored one.
  for (const Case c : {Case{false, 0.0, 1.0}, Case{true, 0.25, 0.5}}) {
    mesh->FindChannel("rail")->clipFrom = 0.0;
    mesh->FindChannel("rail")->clipTo = 1.0;
    map->useSplit = c.useSplit;
    map->Decompress();
    EXPECT_DOUBLE_EQ(mesh->FindChannel("rail")->clipFrom, c.from) << c.useSplit;
    EXPECT_DOUBLE_EQ(mesh->FindChannel("rail")->clipTo, c.to) << c.useSplit;
  }
}

TEST_F(MapRecordsTest, ASplineWithoutARecordKeepsItsAuthoredSettings) {
  // With both lists empty nothing is restored, yet Decompress still builds the mesh, as the last
  // check shows.
  map->_computerDatas.clear();
  map->_meshDatas.clear();
  map->Decompress();
  EXPECT_EQ(spline->Type(), SplineType::CatmullRom);
  EXPECT_EQ(spline->SampleRate(), 3);
  EXPECT_TRUE(mesh->FindChannel("rail")->autoCount);
  EXPECT_FALSE(mesh->Mesh().Empty());
}

TEST_F(MapRecordsTest, AfterDecompressEditingTheSplineRebuildsNothing) {
  map->Decompress();
  // Taken after Decompress, whose own build must not count.
  const uint64_t meshBuilds = mesh->MeshVersion();
  engine::SplinePoint moved = spline->GetPoint(2, engine::SplineSpace::World);
  moved.position.x += 50.f;
  spline->SetPoint(2, moved, engine::SplineSpace::World);
  // Several frames, so that a rebuild deferred to a later update would also show in the version.
  for (int i = 0; i < 5; ++i) eng.Step(1.0 / 60.0);
  EXPECT_EQ(mesh->MeshVersion(), meshBuilds);
}

TEST_F(MapRecordsTest, MainSplineIsOneOfTheMapsSplinesAndFailsClearlyWithoutAny) {
  // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the exception and
  // also fails if nothing was thrown.
  EXPECT_THROW(
      {
        try {
          map->MainSpline();
        } catch (const engine::EngineError& e) {
          EXPECT_NE(std::string(e.what()).find(Map::NoSplineMessage), std::string::npos);
          throw;
        }
      },
      engine::EngineError);
  // The path names the spline's object below the map root. It is set before Decompress, after
  // which MainSpline returns that spline.
  map->splinePaths = {"Road"};
  map->Decompress();
  EXPECT_EQ(map->MainSpline(), spline);
}

TEST(MapRenderSettings, WritingAppliesEverySettingButTheReflectionIntensity) {
  engine::Engine eng;
  engine::RenderSettings& scene = engine::RenderSettings::Current();
  // The scene starts at 0.7 and the map holds 0.2, so the value found after writing shows which
  // side won.
  scene.reflectionIntensity = 0.7f;
  MapData map;
  map.subtractiveShadowColor = engine::Color(0.1f, 0.2f, 0.3f, 1.f);
  map.ambientIntensity = 1.8f;
  map.reflectionIntensity = 0.2f;
  map.ambientSkyColor = engine::Color(0.9f, 0.1f, 0.1f, 1.f);
  map.ambientLight = engine::Color(0.3f, 0.3f, 0.9f, 1.f);
  map.ambientMode = engine::AmbientMode::Gradient;
  map.ambientProbe[26] = 4.f;
  map.ambientEquatorColor = engine::Color(0.4f, 0.5f, 0.6f, 1.f);
  map.ambientGroundColor = engine::Color(0.6f, 0.5f, 0.4f, 1.f);
  map.fog = true;
  map.fogColor = engine::Color(0.2f, 0.9f, 0.2f, 1.f);
  map.fogMode = engine::FogMode::Linear;
  map.fogDensity = 0.3f;
  map.fogStartDistance = 12.f;
  map.fogEndDistance = 480.f;
  // Read just before the write: the whole set of changes must cost exactly one environment update,
  // not one per setting.
  const uint64_t updates = scene.EnvironmentUpdates();
  map.WriteRenderSettings();
  EXPECT_FLOAT_EQ(scene.reflectionIntensity, 0.7f);
  EXPECT_EQ(scene.EnvironmentUpdates(), updates + 1);

  // A fresh object filled from the scene, so a match means the value really passed through the
  // scene. Reading does include the reflection intensity, which is why the last check expects the
  // scene's 0.7 and not the map's 0.2.
  MapData back;
  back.ReadRenderSettings();
  EXPECT_EQ(back.subtractiveShadowColor, map.subtractiveShadowColor);
  EXPECT_FLOAT_EQ(back.ambientIntensity, map.ambientIntensity);
  EXPECT_EQ(back.ambientSkyColor, map.ambientSkyColor);
  EXPECT_EQ(back.ambientLight, map.ambientLight);
  EXPECT_EQ(back.ambientMode, map.ambientMode);
  EXPECT_EQ(back.ambientProbe, map.ambientProbe);
  EXPECT_EQ(back.ambientEquatorColor, map.ambientEquatorColor);
  EXPECT_EQ(back.ambientGroundColor, map.ambientGroundColor);
  EXPECT_EQ(back.fog, map.fog);
  EXPECT_EQ(back.fogColor, map.fogColor);
  EXPECT_EQ(back.fogMode, map.fogMode);
  EXPECT_FLOAT_EQ(back.fogDensity, map.fogDensity);
  EXPECT_FLOAT_EQ(back.fogStartDistance, map.fogStartDistance);
  EXPECT_FLOAT_EQ(back.fogEndDistance, map.fogEndDistance);
  EXPECT_FLOAT_EQ(back.reflectionIntensity, 0.7f);
}

}  // namespace
