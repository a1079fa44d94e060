// Scene render settings and pipeline settings per engine; render data loaded through the
// catalogue.
#include <gtest/gtest.h>

#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_settings.h"

namespace {

using engine::Engine;
using engine::Material;
using engine::RenderPipelineSettings;
using engine::RenderSettings;

// Checks which render settings belong to an engine, which to a scene, and how render data comes
// out of the asset catalogue. Scene settings return to their defaults when a scene loads, while
// pipeline settings stay with the engine. The catalogue test registers the loaders first, then
// requests several assets and steps the engine once before reading the results. One of the
// requested assets is faulty on purpose, to show that its failure is reported and leaves the
// others alone.
TEST(RenderSettingsTest, EachEngineHasItsOwnAndASceneLoadStartsFromTheDefaults) {
  Engine eng;
  eng.RegisterScene("Level", [](engine::Scene&) {
    RenderSettings::Current().fog = true;  // the scene's own settings, set as it is built
  });
  // The reference is kept across the scene load below, so the settings must be reset in place and
  // not replaced by a new object.
  RenderSettings& s = RenderSettings::Of(eng);
  EXPECT_EQ(&RenderSettings::Current(), &s);
  s.skybox = Material::Create("Sky");
  s.fogDensity = 0.5f;
  s.UpdateEnvironment();
  EXPECT_EQ(s.EnvironmentUpdates(), 1u);
  RenderPipelineSettings::Of(eng).SetRenderScale(0.8f);
  {
    // The second engine lives in its own block and is gone before the level loads. The scene
    // builder writes through Current, which must then lead to the first engine's settings.
    Engine other;
    EXPECT_EQ(RenderSettings::Of(other).skybox, nullptr);
    EXPECT_FLOAT_EQ(RenderPipelineSettings::Of(other).RenderScale(), 1.f);
  }
  eng.LoadSceneNow("Level");
  EXPECT_EQ(s.skybox, nullptr);
  EXPECT_FLOAT_EQ(s.fogDensity, 0.01f);
  // The reset has to come before the builder runs. In the other order it would wipe the fog that
  // the scene has just set.
  EXPECT_TRUE(s.fog) << "settings made while the new scene is built stay";
  EXPECT_EQ(s.EnvironmentUpdates(), 0u);
  EXPECT_FLOAT_EQ(RenderPipelineSettings::Of(eng).RenderScale(), 0.8f) << "the pipeline outlives scenes";
}

TEST(RenderSettingsTest, TheRenderScaleIsClampedAndOnlyForScalablePipelines) {
  Engine eng;
  auto& p = RenderPipelineSettings::Of(eng);
  EXPECT_TRUE(p.SetRenderScale(5.f));
  // Values out of range are accepted and clamped to between 0.1 and 2, so 5 becomes 2 and 0
  // becomes 0.1. NaN cannot be clamped and is refused.
  EXPECT_FLOAT_EQ(p.RenderScale(), 2.f);
  EXPECT_TRUE(p.SetRenderScale(0.f));
  EXPECT_FLOAT_EQ(p.RenderScale(), 0.1f);
  EXPECT_FALSE(p.SetRenderScale(std::nanf("")));
  p.scalable = false;
  // 0.8 is within range, so the refusal comes from the pipeline not being scalable, and the
  // earlier 0.1 stays.
  EXPECT_FALSE(p.SetRenderScale(0.8f));
  EXPECT_FLOAT_EQ(p.RenderScale(), 0.1f);
  p.Apply();
  EXPECT_EQ(p.ApplyCount(), 1u);
}

struct SkyPair {
  std::shared_ptr<Material> a;
};

TEST(RenderSettingsTest, MaterialsMeshesAndTexturesLoadAsCatalogueData) {
  Engine eng;
  engine::CatalogOptions o;
  o.manifest = std::string(TONERUN_TEST_FIXTURES) + "/assets/render/catalog.json";
  engine::AssetCatalog catalog(eng, o);
  engine::RegisterRenderAssets(catalog);
  catalog.RegisterDataType<SkyPair>("SkyPair", [](const engine::LoadContext& c) {
    auto pair = std::make_shared<SkyPair>();
    // The entry's data names the sky by its address, and the loader takes that asset as a shared
    // dependency. The pair therefore points to the same material as a direct load.
    pair->a = c.SharedDependency<Material>(c.Data().at("skyA").get<std::string>());
    return pair;
  });
  auto sky = catalog.LoadAssetAsync<Material>("Sky/A");
  auto grid = catalog.LoadAssetAsync<engine::Mesh>("Plane/Grid");
  auto clouds = catalog.LoadAssetAsync<engine::Texture>("Tex/Clouds");
  auto style = catalog.LoadAssetAsync<SkyPair>("Style/R5");
  // Capture starts before the faulty request, so what the log receives from here on goes to the
  // capture.
  engine::ScopedLogCapture log;
  auto broken = catalog.LoadAssetAsync<Material>("Broken/Material");
  // The requests are finished by this step; the handles are read only after it.
  eng.Step(0.02);
  ASSERT_TRUE(sky.Succeeded()) << sky.Error();
  EXPECT_EQ(sky.Result()->Name(), "sky_a") << "named after its file when the JSON names none";
  EXPECT_FLOAT_EQ(sky.Result()->GetFloat("Exposure"), 1.1f);
  EXPECT_EQ(sky.Shared().get(), sky.Result());
  ASSERT_TRUE(grid.Succeeded()) << grid.Error();
  EXPECT_EQ(grid.Result()->VertexCount(), 50u);
  EXPECT_EQ(clouds.Result()->width, 512);
  ASSERT_TRUE(style.Succeeded()) << style.Error();
  EXPECT_EQ(style.Result()->a.get(), sky.Result()) << "the style shares the loaded material";
  EXPECT_EQ(broken.Status(), engine::AsyncStatus::Failed);
  // The message joins the catalogue's part, the entry's index and address, with the material
  // reader's own complaint.
  EXPECT_NE(broken.Error().find("entry 4 \"Broken/Material\": float \"Exposure\" must be a number"),
            std::string::npos)
      << broken.Error();
}

}  // namespace
