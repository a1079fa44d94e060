// The bundled tone and scenery content: every tone row has a template in both tone styles and
// the workshop builds from them; the R5 and R6 scripts and buildings work together; the loop
// map carries its closed road, trigger pairs and obstacles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/catalog.h"
#include "engine/spline/spline_component.h"
#include "gameplay/scenery/r5_scene_script.h"
#include "gameplay/scenery/r6_scene_script.h"
#include "gameplay/scenery/scenery_content.h"
#include "gameplay/tones/tone_content.h"
#include "gameplay/tones/tone_element_workshop.h"
#include "gameplay/tones/tone_pool_object.h"
#include "tests/gameplay/tones_test_support.h"

namespace {

using engine::SceneObject;
namespace EE = Halden::Excel2Json::Export;

// Loads the bundled manifests through a real asset catalogue and checks that the content fits the
// code that uses it. A test first calls Catalog with a manifest, then Templates with a label, and
// hands the resulting objects to the workshop, to a scene script or to its own checks. The
// catalogue works on the engine of the base fixture, so the frames that Templates steps are what
// lets its loads finish.
class BundledContentTest : public tones_test::ToneLevelTest {
 protected:
  engine::AssetCatalog& Catalog(const std::string& manifest) {
    engine::CatalogOptions options;
    options.manifest = std::string(TONERUN_CONTENT_DIR) + "/" + manifest;
    catalog_ = std::make_unique<engine::AssetCatalog>(eng_, options);
    // Both sets of builders are registered before the manifest is loaded, so they are in place for
    // whatever entries it names.
    Korvane::ToneContent::RegisterBuilders(*catalog_);
    Korvane::SceneryContent::RegisterBuilders(*catalog_);
    catalog_->LoadManifest();
    return *catalog_;
  }
  // Needs Catalog to have run, since catalog_ is null until then. It steps at most ten frames, and
  // a load not done by then is reported as a failure. The check is an EXPECT because ASSERT cannot
  // be used in a function that returns a value.
  std::vector<SceneObject*> Templates(const std::string& label) {
    auto handle = catalog_->LoadAssetsAsync<SceneObject>(label);
    for (int i = 0; i < 10 && !handle.IsDone(); ++i) eng_.Step(0.01);
    EXPECT_TRUE(handle.Succeeded()) << label;
    return handle.Result();
  }
  void TearDown() override {
    // The catalogue was built on eng_, so it goes before the base fixture takes its level down.
    // Left to the destructor, it would outlive that step.
    catalog_.reset();
    ToneLevelTest::TearDown();
  }
  std::unique_ptr<engine::AssetCatalog> catalog_;
};

TEST_F(BundledContentTest, BothToneStylesHaveATemplateForEveryRow) {
  Catalog("tones/catalog.json");
  const Korvane::TemplateDatabase tones = Korvane::MakeTemplateDatabase(Templates("ToneDatabase"));
  for (const auto& row : Tables().tone.Data) {
    EXPECT_TRUE(tones.Has(row.Style1)) << row.Style1;
    EXPECT_TRUE(tones.Has(row.Style2)) << row.Style2;
  }
  auto& shop = *Korvane::ToneElementWorkShop::Instance();
  for (auto style : {EE::EnumToneStyle::Style1, EE::EnumToneStyle::Style2}) {
    shop.BuildPools(tones, style);
    // The cast gives null both for a missing object and for one of another type, so the assert
    // below covers the two cases before the fields are read.
    auto* obstacle = dynamic_cast<Korvane::ToneObstaclePoolObject*>(shop.Pools.GetPoolObjectFromPool(6));
    ASSERT_NE(obstacle, nullptr);
    EXPECT_EQ(obstacle->PartPositions.size(), 3u) << "it breaks into three pieces";
    EXPECT_EQ(obstacle->Renderers.size(), 4u);
  }
}

TEST_F(BundledContentTest, TheStyleScriptsFindAllTheirBuildings) {
  Catalog("scenery/catalog.json");
  const auto scripts = Korvane::MakeTemplateDatabase(Templates("SceneScripts"));
  for (const char* style : {"R5", "R6"}) {
    SCOPED_TRACE(style);
    const auto buildings = Korvane::MakeTemplateDatabase(Templates(std::string(style) + "/Buildings"));
    SceneObject* copy = eng_.Clone(*scripts.Get(std::string(style) + "SceneScript")->Get());
    auto* script = copy->Get<Korvane::SceneScript>();
    ASSERT_NE(script, nullptr);
    script->Level = {&buildings, road_.get(), nullptr, nullptr, nullptr};
    auto capture = std::make_shared<engine::CaptureSink>();
    // The sink is added after the clone and removed before the checks, so it counts just the
    // errors logged by the two initialising calls and the first z event. A name that is not found
    // shows up as such an error.
    engine::Log::AddSink(capture);
    script->Initialize();
    script->AfterInitialize();
    // std::any keeps the exact type, so the value must be written 0.f: a plain 0 would be stored
    // as an int and fail a cast to float.
    Halden::EventCenter::Instance()->Notice(Halden::EventID::ZValueChanged, std::any(0.f));
    engine::Log::RemoveSink(capture);
    EXPECT_EQ(capture->Count(engine::LogLevel::Error), 0u) << "every name the script uses exists";
    if (auto* r5 = dynamic_cast<Korvane::R5SceneScript*>(script)) {
      ASSERT_NE(r5->R5MusicBarController, nullptr);
      // Sixteen in four ribbons makes four to a ribbon. The search covers the engine's objects,
      // not just those under the script.
      EXPECT_EQ(eng_.FindAll<Korvane::ColorBuildingGapAppearZ>().size(), 16u) << "four ribbons";
      EXPECT_FALSE(r5->AppearBuilding.empty());
      EXPECT_FALSE(r5->AppearHighBuilding.empty());
    }
    if (auto* r6 = dynamic_cast<Korvane::R6SceneScript*>(script)) {
      EXPECT_FLOAT_EQ(r6->NormalColor.b, 1.f);
      EXPECT_FLOAT_EQ(r6->HighGradient.Evaluate(0.f).r, 1.f);
      EXPECT_FALSE(r6->AppearBuilding.empty());
    }
  }
}

TEST_F(BundledContentTest, TheLoopMapIsAClosedRoadWithTriggerPairsAndObstacles) {
  Catalog("scenery/catalog.json");
  auto maps = Templates("LoopMaps");
  ASSERT_EQ(maps.size(), 1u);
  SceneObject* map = eng_.Clone(*maps[0]);
  auto* spline = map->Get<engine::SplineComponent>();
  ASSERT_NE(spline, nullptr);
  EXPECT_TRUE(spline->IsClosed());
  EXPECT_NEAR(spline->Length(), 1000.f, 20.f) << "about a thousand units a lap";
  auto* light = spline->FindTriggerGroup(Korvane::SceneryContent::kLightTriggerGroup);
  auto* platform = spline->FindTriggerGroup(Korvane::SceneryContent::kPlatformTriggerGroup);
  ASSERT_NE(light, nullptr);
  ASSERT_NE(platform, nullptr);
  // An even count is what pairs need, but it would also hold for an empty group.
  EXPECT_EQ(light->triggers.size() % 2, 0u);
  EXPECT_EQ(platform->triggers.size(), 2u);
  int groups = 0, inactive = 0;
  for (engine::Transform* child : map->GetTransform().Children()) {
    // rfind with position 0 can match only at the start, so this is a prefix test: groups whose
    // names go on after the shared part are counted too.
    if (child->Owner().Name().rfind(Korvane::SceneryContent::kObstacleGroupName, 0) != 0) continue;
    ++groups;
    inactive += !child->Owner().ActiveSelf();
    for (engine::Transform* obstacle : child->Children())
      EXPECT_TRUE(obstacle->Owner().CompareTag(Korvane::SceneryContent::kSceneObstacleTag));
  }
  EXPECT_EQ(groups, 3);
  EXPECT_EQ(inactive, 3) << "switched on by progress, not by the template";
  engine::Transform* fixed = map->GetTransform().Find("SceneObstacles");
  ASSERT_NE(fixed, nullptr);
  ASSERT_EQ(fixed->ChildCount(), 1u);
  // A scene obstacle stands beside the road, within reach of its tones.
  const engine::Vec3 at = fixed->Child(0)->Position();
  // Project gives the place on the spline nearest to the obstacle, so the distance below is
  // measured from the road's line and must stay under 5 units.
  const double p = spline->Project(at);
  EXPECT_LT(glm::distance(spline->EvaluatePosition(p), at), 5.f);
}

}  // namespace
