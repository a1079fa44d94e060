// The level's bundled content and its readers: every entry of the bundled catalogue loads,
// and a broken layout or level database is refused with a message naming the place.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/assets/audio_assets.h"
#include "engine/assets/catalog.h"
#include "engine/assets/object_layout.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/physics/physics.h"
#include "engine/render/render_assets.h"
#include "engine/spline/spline_component.h"
#include "gameplay/actors/actors_layout.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/play/level_components.h"
#include "gameplay/scenery/map.h"
#include "gameplay/world/music_road.h"

namespace {

namespace fs = std::filesystem;
using namespace Korvane;
using engine::ObjectLayout;

class LevelContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("tonerun-level-content-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    catalog_.reset();
    fs::remove_all(folder_);
  }
  engine::AssetCatalog& Catalog(const fs::path& manifest) {
    engine::CatalogOptions options;
    options.manifest = manifest;
    catalog_ = std::make_unique<engine::AssetCatalog>(eng, options);
    engine::RegisterRenderAssets(*catalog_);
    engine::RegisterAudioAssets(*catalog_);
    RegisterLevelComponents();
    RegisterLevelAssets(*catalog_);
    return *catalog_;
  }
  void Write(const std::string& name, const std::string& text) {
    fs::create_directories((folder_ / name).parent_path());
    engine::WriteFileAtomic(folder_ / name, text);
  }
  // The error of loading one entry of a manifest written from the entries.
  template <typename T>
  std::string LoadError(const std::string& entries, const std::string& address) {
    Write("catalog.json", "{\"catalog\": 1, \"entries\": [" + entries + "]}");
    auto handle = Catalog(folder_ / "catalog.json").LoadAssetAsync<T>(address);
    eng.Step(0.02);
    EXPECT_EQ(handle.Status(), engine::AsyncStatus::Failed) << address;
    return handle.Error();
  }

  engine::Engine eng;
  std::unique_ptr<engine::AssetCatalog> catalog_;
  fs::path folder_;
};

TEST_F(LevelContentTest, EveryBundledEntryLoads) {
  auto& catalog = Catalog(fs::path(TONERUN_CONTENT_DIR) / "catalog.json");
  catalog.LoadManifest();
  size_t templates = 0;
  for (const engine::ManifestEntry& e : catalog.GetManifest().Entries()) {
    SCOPED_TRACE(e.address);
    if (e.kind == "scene") continue;
    engine::AsyncHandle handle;
    if (e.kind == "template") {
      handle = catalog.InstantiateAsync(e.address);
      ++templates;
    } else if (e.type == "LevelCoreSources") {
      handle = catalog.LoadAssetAsync<LevelCoreSources>(e.address);
    } else if (e.type == "LevelStyleDatabase") {
      handle = catalog.LoadAssetAsync<LevelStyleDatabase>(e.address);
    } else if (e.type == "RoleDatabase") {
      handle = catalog.LoadAssetAsync<RoleDatabase>(e.address);
    } else if (e.type == "MapData") {
      handle = catalog.LoadAssetAsync<MapData>(e.address);
    } else {
      handle = catalog.LoadAssetAsync<engine::Material>(e.address);
    }
    eng.Step(0.02);
    EXPECT_TRUE(handle.Succeeded()) << handle.Error();
    handle.Release();
  }
  EXPECT_GT(templates, 40u);

  auto core = catalog.LoadAssetAsync<LevelCoreSources>("LevelCoreSources");
  eng.Step(0.02);
  ASSERT_TRUE(core.Succeeded()) << core.Error();
  EXPECT_TRUE(core.Result()->FxDatabase.Has("Fx/Death/Fireworks3"));
  EXPECT_TRUE(core.Result()->ToneDatabase.Has("ToneLight_Style2"));
  EXPECT_TRUE(core.Result()->MusicRoadClipPrefab->Get<MusicRoadClip>());
  EXPECT_TRUE(core.Result()->PlayerTrigger->CompareTag("Player"));
  const Korvane::MotoCurveData& curves = core.Result()->MotoCurve;
  EXPECT_EQ(curves.JumpHighCurve.Evaluate(0.5f), 1.f);
  // Every curve ends at 0: the motorbike lands flat.
  for (const engine::Curve* c : {&curves.JumpHighCurve, &curves.AngleCurveLowPlatform, &curves.AngleCurveHighPlatform}) {
    EXPECT_EQ(c->Evaluate(1.f), 0.f);
    EXPECT_GT(c->Evaluate(0.3f), 0.5f);
  }
}

TEST_F(LevelContentTest, ALayoutBuildsItsObjectsAndComponents) {
  ObjectLayout::RegisterEngineComponents();
  RegisterLevelAssets(Catalog(fs::path(TONERUN_CONTENT_DIR) / "catalog.json"));
  const engine::Json doc = engine::json::Parse(R"({
    "name": "Map", "components": [{"type": "Map", "obstacleGroups": ["Groups/A"]}],
    "children": [
      {"name": "Groups", "children": [{"name": "A", "active": false,
        "children": [{"name": "Rock", "tag": "SceneObstacle", "layer": 3, "position": [1, 2, 3],
                      "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]}]}]},
      {"name": "Road", "components": [{"type": "Spline", "closed": true,
        "points": [[0, 0, 0], [10, 0, 10], [0, 0, 20], [-10, 0, 10]],
        "triggerGroups": [{"name": "LightTrigger", "triggers": [0.25, 0.5]}]}]}]})",
                                               "layout");
  ObjectLayout::Build(doc, {"layout", nullptr});
  engine::SceneObject* map = eng.Find("Map");
  ASSERT_NE(map, nullptr);
  auto* component = map->Get<Map>();
  ASSERT_EQ(component->ObstacleGroup.size(), 1u);
  EXPECT_FALSE(component->ObstacleGroup[0]->ActiveSelf());
  engine::Transform* rock = map->GetTransform().Find("Groups/A/Rock");
  ASSERT_NE(rock, nullptr);
  EXPECT_EQ(rock->Owner().Tag(), "SceneObstacle");
  EXPECT_EQ(rock->Owner().Layer(), 3);
  EXPECT_EQ(rock->LocalPosition(), engine::Vec3(1.f, 2.f, 3.f));
  EXPECT_FALSE(rock->Owner().ActiveInHierarchy()) << "made under an inactive group";
  EXPECT_EQ(rock->Owner().Get<engine::BoxCollider>()->size, engine::Vec3(2.f));
  auto* spline = map->GetInChildren<engine::SplineComponent>();
  ASSERT_NE(spline, nullptr);
  EXPECT_TRUE(spline->IsClosed());
  EXPECT_EQ(spline->TriggerGroups()[0].triggers.size(), 2u);
}

TEST_F(LevelContentTest, BrokenLayoutsAreRefusedWithTheirPlace) {
  ObjectLayout::RegisterEngineComponents();
  Korvane::RegisterActorLayoutComponents();
  struct Case {
    const char* layout;
    const char* message;
  } cases[] = {
      {R"({"name": "A", "colour": 1})", "layout: A: unknown member \"colour\" of an object"},
      {R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Teapot"}]}]})",
       "layout: A/B: no component type \"Teapot\""},
      {R"({"name": "A", "position": [1, 2]})", "\"position\" must be an array of three numbers"},
      {R"({"name": "A", "layer": 40})", "\"layer\" must be a whole number from 0 to 31"},
      {R"({"name": "A", "components": [{"type": "MeshRenderer", "material": "M"}]})",
       "A: MeshRenderer: a material (M) can only be set in a catalogue template"},
      {R"({"name": "A", "components": [{"type": "Spline", "splineType": "Wobbly"}]})",
       "unknown spline type \"Wobbly\""},
      {R"({"name": "A", "components": [{"type": "Animator", "controller": {"layers": [{"states": [{"name": "S", "clip": "Gone"}]}]}}]})",
       "state \"S\": no clip \"Gone\""},
      {R"({"name": "A", "components": [{"type": "Animator", "controller": {"clips": [{"name": "C", "length": 1}, {"name": "C", "length": 2}], "layers": [{"states": [{"name": "S"}]}]}}]})",
       "two clips are named \"C\""},
      {R"({"name": "A", "components": [{"type": "Animator", "controller": {"layers": [{"states": [{"name": "S"}], "transitions": [{"to": "S", "conditions": [["Go", "if"]]}]}]}}]})",
       "a condition names no parameter \"Go\""},
      {R"({"name": "A", "components": [{"type": "MotoEngine", "clip": {"firingHz": 0}}]})",
       "\"firingHz\" must lie in"},
  };
  for (const Case& c : cases) {
    try {
      ObjectLayout::Build(engine::json::Parse(c.layout, "layout"), {"layout", nullptr});
      ADD_FAILURE() << c.layout << " was accepted";
    } catch (const engine::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Too deep: every level is an object inside the one before.
  std::string deep = R"({"name": "end"})";
  for (int i = 0; i < ObjectLayout::kMaxDepth + 1; ++i) deep = R"({"name": "n", "children": [)" + deep + "]}";
  EXPECT_THROW(ObjectLayout::Build(engine::json::Parse(deep, "deep"), {"deep", nullptr}),
               engine::FormatError);
}

TEST_F(LevelContentTest, BrokenLevelDatabasesFailTheirLoad) {
  Write("m.json", R"({"shader": "road"})");
  Write("style.json", R"({"roadStyle": {"blue": "M"}})");
  Write("core.json", R"({"musicRoadClip": "M"})");
  const std::string material = R"({"address": "M", "kind": "data", "type": "Material", "file": "m.json"})";
  std::string error = LoadError<LevelStyleDatabase>(
      material + R"(, {"address": "S", "kind": "data", "type": "LevelStyleDatabase", "file": "style.json", "dependencies": ["M"]})",
      "S");
  EXPECT_NE(error.find("missing \"red\""), std::string::npos) << error;
  error = LoadError<LevelCoreSources>(
      material + R"(, {"address": "C", "kind": "data", "type": "LevelCoreSources", "file": "core.json", "dependencies": ["M"]})",
      "C");
  EXPECT_NE(error.find("holds a"), std::string::npos) << error;
  Write("escape.json", "{}");
  error = LoadError<engine::SceneObject>(
      R"({"address": "T", "kind": "template", "builder": "layout", "params": {"source": "../escape.json"}})",
      "T");
  EXPECT_NE(error.find("must be a relative path inside the content"), std::string::npos) << error;
}

}  // namespace
