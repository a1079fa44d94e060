// The level's bundled content and its readers: every entry of the bundled catalogue loads,
// and a broken layout or level database is refused with a message naming the place.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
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
#include "data/tables/table_helper.h"
#include "engine/render/shader_properties.h"
#include "gameplay/effects/effect_messages.h"
#include "gameplay/effects/scene_animators.h"
#include "gameplay/scenery/building_abilities.h"
#include "gameplay/scenery/building_object.h"
#include "gameplay/effects/sound_database.h"
#include "gameplay/level/core_sources.h"
#include "gameplay/actors/actors_layout.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/play/level_components.h"
#include "gameplay/scenery/broken_object.h"
#include "gameplay/scenery/map.h"
#include "tests/gameplay/gameplay_test_support.h"
#include "gameplay/world/music_road.h"

namespace {

namespace fs = std::filesystem;
using namespace Korvane;
using engine::ObjectLayout;

// The tests bring content in by two routes. Some load entries through an AssetCatalog, over either
// the bundled manifest or a small one written to a temporary folder; others pass JSON text
// straight to ObjectLayout::Build. Catalogue loads are asynchronous, so a test requests an asset,
// steps the engine and only then reads the handle. Refusals are checked by a piece of their
// message, taken from the failed handle or from the FormatError thrown. Loaders and component
// types have to be registered before the content that uses them is read.
class LevelContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart. An old folder of the
    // same name is removed first, since ids are reused.
    folder_ = fs::temp_directory_path() / ("tonerun-level-content-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The catalogue goes before the files it reads, and before the engine it was made with.
    catalog_.reset();
    fs::remove_all(folder_);
  }
  // Makes a new catalogue over the manifest and registers its loaders. It replaces the one before,
  // so a reference or handle from an earlier call must not be used after the next one.
  engine::AssetCatalog& Catalog(const fs::path& manifest) {
    engine::CatalogOptions options;
    options.manifest = manifest;
    catalog_ = std::make_unique<engine::AssetCatalog>(eng, options);
    engine::RegisterRenderAssets(*catalog_);
    engine::RegisterAudioAssets(*catalog_);
    RegisterLevelComponents();
    RegisterLevelAssets(*catalog_);
    // The folder of the sounds is passed separately because they lie in the generated directory,
    // not beside the bundled manifest.
    RegisterCoreSourceAssets(*catalog_, {fs::path(TONERUN_GENERATED_DIR) / "sounds"});
    return *catalog_;
  }
  void Write(const std::string& name, const std::string& text) {
    // The name may contain subfolders; they are made first, so the write finds its parent.
    fs::create_directories((folder_ / name).parent_path());
    engine::WriteFileAtomic(folder_ / name, text);
  }
  // The error of loading one entry of a manifest written from the entries.
  template <typename T>
  std::string LoadError(const std::string& entries, const std::string& address) {
    // The entries are the inside of a JSON array, separated by commas. The manifest is written
    // afresh and a new catalogue made on each call, so a file rewritten between two calls is read
    // again. The data files the entries name must be written before the call.
    Write("catalog.json", "{\"catalog\": 1, \"entries\": [" + entries + "]}");
    auto handle = Catalog(folder_ / "catalog.json").LoadAssetAsync<T>(address);
    // One step is enough for the load to reach its end, so the status and error can be read
    // straight after it.
    eng.Step(0.02);
    EXPECT_EQ(handle.Status(), engine::AsyncStatus::Failed) << address;
    return handle.Error();
  }

  // Declared before catalog_ so that it is destroyed after it: the catalogue is built on this
  // engine.
  engine::Engine eng;
  std::unique_ptr<engine::AssetCatalog> catalog_;
  fs::path folder_;
};

TEST_F(LevelContentTest, EveryBundledEntryLoads) {
  auto& catalog = Catalog(fs::path(TONERUN_CONTENT_DIR) / "catalog.json");
  // Loaded explicitly because the loop reads the list of entries before any asset has been
  // requested.
  catalog.LoadManifest();
  size_t templates = 0;
  for (const engine::ManifestEntry& e : catalog.GetManifest().Entries()) {
    SCOPED_TRACE(e.address);
    if (e.kind == "scene") continue;
    // The UI's entries are the UI tests' (tests/ui): they need the UI's components.
    if (e.address.rfind("UI/", 0) == 0) continue;
    // So are the picture databases of the covers and motor icons (they hold UI sprites).
    if (e.type == "SpriteDatabase") continue;
    // One untyped handle takes the result of every branch, so the success check and the release
    // below are written once for all asset types.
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
    } else if (e.type == "Mesh") {
      handle = catalog.LoadAssetAsync<engine::Mesh>(e.address);
    } else if (e.type == "Texture") {
      handle = catalog.LoadAssetAsync<engine::Texture>(e.address);
    } else if (e.type == "RoadFollowPlaneAsset") {
      handle = catalog.LoadAssetAsync<RoadFollowPlaneAsset>(e.address);
    } else if (e.type == "BrokenMovingAsset") {
      handle = catalog.LoadAssetAsync<BrokenMovingAsset>(e.address);
    } else if (e.type == "SoundDatabase") {
      handle = catalog.LoadAssetAsync<SoundDatabase>(e.address);
    } else if (e.type == "AppCoreSources") {
      handle = catalog.LoadAssetAsync<AppCoreSources>(e.address);
    } else if (e.type == "FirstLevelCoreSources") {
      handle = catalog.LoadAssetAsync<FirstLevelCoreSources>(e.address);
    } else if (e.kind == "text") {
      // Text is recognised by its kind, the branches above by their type. What is left is
      // requested as a Material, so a new data type needs its own branch before this point.
      handle = catalog.LoadAssetAsync<engine::TextAsset>(e.address);
    } else {
      handle = catalog.LoadAssetAsync<engine::Material>(e.address);
    }
    // Each entry is loaded, checked and released before the next, so a failure is reported under
    // the address in the trace.
    eng.Step(0.02);
    EXPECT_TRUE(handle.Succeeded()) << handle.Error();
    handle.Release();
  }
  // A lower bound, so that a manifest that came out empty or nearly so cannot pass by giving the
  // loop nothing to do.
  EXPECT_GT(templates, 40u);

  auto core = catalog.LoadAssetAsync<LevelCoreSources>("LevelCoreSources");
  eng.Step(0.02);
  // An ASSERT, because the lines below read the result, which a failed load does not have.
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
    // A value above 0.5 on the way shows that the curve really rises; one that is 0 throughout
    // would pass the check of its end.
    EXPECT_GT(c->Evaluate(0.3f), 0.5f);
  }
  // The planes: the template, its 5 × 10 grid and a texture for every plane texture name.
  ASSERT_TRUE(core.Result()->RoadFollowPlane);
  ASSERT_TRUE(core.Result()->RoadFollowPlaneAsset);
  EXPECT_EQ(core.Result()->RoadFollowPlaneAsset->HorCount, 5);
  EXPECT_EQ(core.Result()->RoadFollowPlaneAsset->VerCount, 10);
  // Counts through the enum's numbers from 0 to Road_Rush7. A texture added after Road_Rush7 is
  // checked only if this bound is moved with it.
  for (int t = 0; t <= static_cast<int>(RoadFollowPlaneTexture::Road_Rush7); ++t) {
    const char* name = RoadFollowPlaneTextureName(static_cast<RoadFollowPlaneTexture>(t));
    EXPECT_TRUE(core.Result()->RoadFollowPlaneTextureDatabase.Has(name)) << name;
  }
  // The debris: one chunk per recorded chunk, 45 frames at 1/30 s.
  ASSERT_TRUE(core.Result()->BrokenObstacle);
  const auto* debris = core.Result()->BrokenObstacle->Get<BrokenObject>();
  ASSERT_NE(debris, nullptr);
  ASSERT_TRUE(debris->MovingAsset);
  // Chunks and recorded tracks are paired, so their counts must agree. The 45 frames checked next,
  // at 1/30 s each, make 1.5 s of recording.
  EXPECT_EQ(debris->Chunks.size(), debris->MovingAsset->ChunkCount());
  EXPECT_EQ(debris->MovingAsset->Positions[0].size(), 45u);
  EXPECT_FLOAT_EQ(debris->MovingAsset->FrameTime, 1.f / 30.f);
  // Every effect row has a template.
  gameplay_test::LoadTables();
  for (const auto& row : Halden::Excel2Json::Export::TableHelper::AllTables().vfx.Data)
    EXPECT_TRUE(core.Result()->FxDatabase.Has(row.LoadPath)) << "effect row " << row.Id;

  // The application's set: its song lists, charts and a clip for every sound.
  auto app = catalog.LoadAssetAsync<AppCoreSources>("AppCoreSources");
  eng.Step(0.02);
  ASSERT_TRUE(app.Succeeded()) << app.Error();
  EXPECT_FALSE(app.Result()->GetSongListJson(AppChannel::Google).empty());
  EXPECT_TRUE(app.Result()->MusicJsonDatabase->Has("tr_thunder_road"));
  EXPECT_TRUE(app.Result()->LoadingView);
  const SoundDatabase& sounds = *app.Result()->SoundDatabase;
  // Goes through the members by number, so a sound added to the enum without a clip in the bundled
  // database fails here under its own name.
  for (size_t i = 0; i < kSoundNameCount; ++i) {
    const auto name = static_cast<SoundNames>(static_cast<int32_t>(i));
    const engine::ClipPtr* clip = sounds.FindClip(name);
    // Stops the test on a missing clip, as the next lines dereference the pointer.
    ASSERT_NE(clip, nullptr) << SoundNameText(name);
    EXPECT_EQ((*clip)->Name(), SoundNameText(name));
    EXPECT_GT((*clip)->Length(), 0.0);
  }
}

TEST_F(LevelContentTest, ALayoutBuildsItsObjectsAndComponents) {
  ObjectLayout::RegisterEngineComponents();
  RegisterLevelAssets(Catalog(fs::path(TONERUN_CONTENT_DIR) / "catalog.json"));
  // The Map component names its obstacle group by a path below its own object, and that child is
  // described only later in the text. The group is inactive and the rock sits two levels below the
  // map's Groups object, which tests that paths and states hold through the nesting.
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
  // The null in the context means that no catalogue stands behind this layout, so it uses nothing
  // that has to be loaded by address.
  ObjectLayout::Build(doc, {"layout", nullptr});
  engine::SceneObject* map = eng.Find("Map");
  ASSERT_NE(map, nullptr);
  auto* component = map->Get<Map>();
  // One entry shows that the path \"Groups/A\" was turned into an object; the next line reads that
  // object's own state.
  ASSERT_EQ(component->ObstacleGroup.size(), 1u);
  EXPECT_FALSE(component->ObstacleGroup[0]->ActiveSelf());
  // The path is relative to the map and has to lead through the inactive group to the rock.
  engine::Transform* rock = map->GetTransform().Find("Groups/A/Rock");
  ASSERT_NE(rock, nullptr);
  EXPECT_EQ(rock->Owner().Tag(), "SceneObstacle");
  EXPECT_EQ(rock->Owner().Layer(), 3);
  EXPECT_EQ(rock->LocalPosition(), engine::Vec3(1.f, 2.f, 3.f));
  EXPECT_FALSE(rock->Owner().ActiveInHierarchy()) << "made under an inactive group";
  EXPECT_EQ(rock->Owner().Get<engine::BoxCollider>()->size, engine::Vec3(2.f));
  // The spline sits on the child Road, not on the map itself, so it is searched for among the
  // children.
  auto* spline = map->GetInChildren<engine::SplineComponent>();
  ASSERT_NE(spline, nullptr);
  EXPECT_TRUE(spline->IsClosed());
  EXPECT_EQ(spline->TriggerGroups()[0].triggers.size(), 2u);
}

TEST_F(LevelContentTest, BrokenLayoutsAreRefusedWithTheirPlace) {
  ObjectLayout::RegisterEngineComponents();
  // The MotoEngine case must fail on its firingHz value. Without this registration it would fail
  // earlier, on an unknown component type, as Teapot does.
  Korvane::RegisterActorLayoutComponents();
  // Each layout holds one mistake, and the message is matched as a part of the error. Where the
  // case gives a path such as A/B, the error has to name the nested object and not just the
  // layout.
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
      // Reached only when Build throws nothing, so a layout that is wrongly accepted is recorded
      // and the remaining cases still run.
      ADD_FAILURE() << c.layout << " was accepted";
    } catch (const engine::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Too deep: every level is an object inside the one before.
  std::string deep = R"({"name": "end"})";
  // Each pass wraps the text in one more object, so kMaxDepth + 1 passes around \"end\" give
  // kMaxDepth + 2 nested objects. With a limit of 3 that would be 5.
  for (int i = 0; i < ObjectLayout::kMaxDepth + 1; ++i) deep = R"({"name": "n", "children": [)" + deep + "]}";
  EXPECT_THROW(ObjectLayout::Build(engine::json::Parse(deep, "deep"), {"deep", nullptr}),
               engine::FormatError);
}

TEST_F(LevelContentTest, BrokenLevelDatabasesFailTheirLoad) {
  Write("m.json", R"({"shader": "road"})");
  // The road style has blue but lacks red, so the load gets past the material and stops at the
  // missing member.
  Write("style.json", R"({"roadStyle": {"blue": "M"}})");
  // M exists but is a Material, not a music road clip. The load has to fail on what the address
  // holds, not on an address that cannot be found.
  Write("core.json", R"({"musicRoadClip": "M"})");
  // Shared by both manifests below: the address M resolves in each, which leaves the database
  // itself as the only thing wrong.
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
  // The message has to be about the path, which shows that the source was refused for leading out
  // of the content and not merely reported as a file that was not found.
  EXPECT_NE(error.find("must be a relative path inside the content"), std::string::npos) << error;
}

TEST_F(LevelContentTest, DebrisAndPlaneAssetsThatWouldReadOutOfRangeAreRefused) {
  // A recording of two chunks; the debris template has three.
  Write("rec.json", R"({"frameTime": 0.1, "positions": [[[0,0,0]], [[0,0,0]]], "angles": [[[0,0,0]], [[0,0,0]]],
                        "originalPosition": [[0,0,0], [0,0,0]], "originalAngles": [[0,0,0], [0,0,0]]})");
  // Three children are three chunks for a recording of two; played back unchecked, the third would
  // read past the end of the recorded tracks.
  Write("debris.json", R"({"components": [{"type": "BrokenObject", "movingAsset": "R"}],
                           "children": [{"name": "a"}, {"name": "b"}, {"name": "c"}]})");
  const std::string recording = R"({"address": "R", "kind": "data", "type": "BrokenMovingAsset", "file": "rec.json"})";
  std::string error = LoadError<engine::SceneObject>(
      recording + R"(, {"address": "D", "kind": "template", "builder": "layout", "params": {"source": "debris.json"}, "dependencies": ["R"]})",
      "D");
  // The layout itself carries no name, so the address in the message is what leads a reader to the
  // broken template.
  EXPECT_NE(error.find("\"D\""), std::string::npos) << "names the template: " << error;
  EXPECT_NE(error.find("holds 2 chunks, the debris has 3"), std::string::npos) << error;

  struct Case {
    const char* name;
    const char* recording;
    const char* expected;
  };
  // Each recording breaks one rule: as many angle tracks as position tracks, as many angles as
  // positions within a chunk, and a frame time. The last case has only empty lists, which agree
  // with each other, so the missing frame time is all there is to report.
  for (const Case& c : {
           Case{"short angles", R"({"frameTime": 0.1, "positions": [[[0,0,0]], [[0,0,0]]], "angles": [[[0,0,0]]],
                                    "originalPosition": [[0,0,0], [0,0,0]], "originalAngles": [[0,0,0], [0,0,0]]})",
                "2 chunks of positions, 1 of angles"},
           Case{"frames apart", R"({"frameTime": 0.1, "positions": [[[0,0,0], [1,0,0]]], "angles": [[[0,0,0]]],
                                    "originalPosition": [[0,0,0]], "originalAngles": [[0,0,0]]})",
                "chunk 0 has 2 positions but 1 angles"},
           Case{"no frame time", R"({"positions": [], "angles": [], "originalPosition": [], "originalAngles": []})",
                "\"frameTime\""},
       }) {
    SCOPED_TRACE(c.name);
    // The same file and manifest entry serve every case; LoadError makes a new catalogue each
    // time, so the new text is what gets loaded.
    Write("rec.json", c.recording);
    error = LoadError<BrokenMovingAsset>(recording, "R");
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }

  // Three points on the x axis form a single row, while the plane asset needs at least two. The
  // mesh is valid as a mesh, so the refusal comes from the plane that refers to it.
  Write("mesh.json", R"({"name": "line", "vertices": [[0,0,0], [1,0,0], [2,0,0]]})");
  Write("plane.json", R"({"mesh": "Mesh"})");
  error = LoadError<RoadFollowPlaneAsset>(
      R"({"address": "Mesh", "kind": "data", "type": "Mesh", "file": "mesh.json"},
         {"address": "P", "kind": "data", "type": "RoadFollowPlaneAsset", "file": "plane.json", "dependencies": ["Mesh"]})",
      "P");
  EXPECT_NE(error.find("at least 2 rows"), std::string::npos) << error;
}

// The R5 tower stands on the scene animators: its spot light swings between its angles, its
// beacon's emission pulses, and the spot light shows in the high state only.
TEST_F(LevelContentTest, TheR5TowerSwingsItsSpotLightAndPulsesItsBeacon) {
  auto& catalog = Catalog(fs::path(TONERUN_CONTENT_DIR) / "catalog.json");
  catalog.LoadManifest();
  auto handle = catalog.InstantiateAsync("LevelStyles/R5/Buildings/R5_Tower_A");
  eng.Step(0.02);
  ASSERT_TRUE(handle.Succeeded()) << handle.Error();
  engine::SceneObject* tower = handle.Result();
  engine::Transform* spot = tower->GetTransform().Find("SpotLight");
  engine::Transform* beacon = tower->GetTransform().Find("Beacon");
  // Both children are dereferenced below, so a renamed child ends the test here.
  ASSERT_TRUE(spot && beacon);
  auto* swing = spot->Owner().Get<EnvSpotLight>();
  ASSERT_NE(swing, nullptr);
  auto* close = spot->Owner().Get<BuildingCloseRenderer>();
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->Mode, BuildingCloseRenderer::ShowMode::ShowInHigh);
  EXPECT_EQ(close->Renderers.size(), 1u) << "the beam";
  ASSERT_NE(beacon->Owner().Get<EmissionEffect>(), nullptr);
  // Both start far outside any angle, so the first frame sets them and they then hold the range
  // that was seen.
  float lo = 1e9f, hi = -1e9f;
  std::set<int> glows;
  // 300 frames of 1/60 s are 5 s, time enough for the swing to pass 10 degrees on both sides and
  // for the glow to take at least ten different levels.
  for (int i = 0; i < 300; ++i) {
    eng.Step(1.0 / 60.0);
    float angle = spot->LocalEulerAngles().z;
    // Brings an angle read as 0 to 360 into the range around zero: 340 becomes -20. Without this a
    // swing to the negative side would look like a jump to large positive angles.
    if (angle > 180.f) angle -= 360.f;
    lo = std::min(lo, angle);
    hi = std::max(hi, angle);
    // Renderer and material are fetched again in each frame, so the glow is read from the material
    // the renderer has at that moment.
    const engine::Renderer* r = beacon->Owner().Get<engine::Renderer>();
    const engine::Color glow = r->SharedMaterial()->GetColor(engine::ShaderProperties::kEmissionColor);
    // Sorts the red part into steps of 0.02, so tiny differences do not count as a change: 0.50
    // and 0.51 both give 25, while 0.53 gives 26. A steady glow leaves one entry in the set.
    glows.insert(static_cast<int>(glow.r * 50.f));
  }
  EXPECT_LT(lo, -10.f);
  EXPECT_GT(hi, 10.f) << "the spot light does not swing";
  // The bounds leave half a degree around a swing of 25 degrees to each side, so the light has to
  // move clearly but may not overshoot.
  EXPECT_GE(lo, -25.5f);
  EXPECT_LE(hi, 25.5f);
  EXPECT_GE(glows.size(), 10u) << "the beacon's emission does not pulse";
}

TEST_F(LevelContentTest, SceneAnimatorsInALayoutRefuseBadValues) {
  RegisterLevelComponents();
  struct Case {
    const char* components;
    const char* message;
  };
  // The cases cover wrong ranges, wrong shapes of values, an unknown member, a material without a
  // catalogue, and a component whose partner is absent. RawImageUVScroll depends on the order of
  // the list: its RawImage has to come before it.
  const Case cases[] = {
      {R"([{"type": "EmissionEffect", "durationMin": 3, "durationMax": 1}])",
       "\"durationMin\" and \"durationMax\" must be 0 or more, the first not above the second"},
      {R"([{"type": "EmissionEffect", "left": [1, 0]}])", "\"left\" must be [r, g, b] or [r, g, b, a]"},
      {R"([{"type": "EnvSpotLight", "swings": [{"shape": "bounce", "length": 1}]}])",
       "a swing's \"shape\" must be \"linear\" or \"easeInOut\""},
      {R"([{"type": "EnvSpotLight", "swings": [{"length": 0}]}])", "a swing's \"length\" must be above 0 and at most 600"},
      {R"([{"type": "MatEffect", "mats": ["Materials/Debris"]}])", "\"mats\" can only be set in a catalogue template"},
      {R"([{"type": "RawImageUVScroll"}])", "a RawImageUVScroll needs a RawImage on its object, listed before it"},
      {R"([{"type": "TextureExchange", "speed": 1}])", "a TextureExchange: unknown member \"speed\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.components);
    // If Build accepts the layout, this text stays, the search for the message fails, and the test
    // prints \"no error\" as what it got.
    std::string error = "no error";
    try {
      ObjectLayout::Build(engine::Json::parse(std::string(R"({"name": "Fx", "components": )") + c.components + "}"),
                          engine::LayoutContext{"fx.json", nullptr});
    } catch (const engine::FormatError& e) {
      error = e.what();
    }
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// A building behaviour listed before its object's renderer, over children with renderers of
// their own, finds them all: they are gathered once the whole layout is made.
TEST_F(LevelContentTest, ABuildingBehaviourFindsTheRenderersMadeAfterIt) {
  ObjectLayout::RegisterEngineComponents();
  RegisterLevelAssets(Catalog(fs::path(TONERUN_CONTENT_DIR) / "catalog.json"));
  // Gives the number of renderers the named behaviour has found: the size of its list, or 1 or 0
  // for a behaviour that holds a single one. An unknown kind gives 0, which no case expects, so a
  // new case needs a line here too.
  const auto renderers = [](engine::SceneObject& o, const std::string& kind) -> size_t {
    if (kind == "BuildingChangeColor") return o.Get<BuildingChangeColor>()->Renderers.size();
    if (kind == "BuildingAppearY") return o.Get<BuildingAppearY>()->Renderers.size();
    if (kind == "BuildingAlphaBottomRoad") return o.Get<BuildingAlphaBottomRoad>()->Renderers.size();
    if (kind == "ColorBuildingGapAppearZ") return o.Get<ColorBuildingGapAppearZ>()->Renderers.size();
    if (kind == "BuildingCloseRenderer") return o.Get<BuildingCloseRenderer>()->Renderers.size();
    if (kind == "BuildingBeat") return o.Get<BuildingBeat>()->Renderer ? 1 : 0;
    if (kind == "BuildingAppearZByCharacter") return o.Get<BuildingAppearZByCharacter>()->Renderer ? 1 : 0;
    return 0;
  };
  struct Case {
    const char* kind;
    size_t expected;  // the object's renderer and its child's, or the first of them
  };
  // The behaviours with a list must find 2, the object's own renderer and that of Part. The two
  // that keep a single renderer can give 1 at most.
  for (const Case& c : {Case{"BuildingChangeColor", 2}, Case{"BuildingAppearY", 2}, Case{"BuildingAlphaBottomRoad", 2},
                        Case{"ColorBuildingGapAppearZ", 2}, Case{"BuildingCloseRenderer", 2}, Case{"BuildingBeat", 1},
                        Case{"BuildingAppearZByCharacter", 1}}) {
    SCOPED_TRACE(c.kind);
    // The objects of earlier cases stay in the engine, so each gets a name of its own; with a
    // shared name Find could return a building from a case before.
    const std::string name = std::string("Building") + c.kind;
    // A fragment of two components without the surrounding brackets, so it can follow the
    // behaviour in the object's list and also fill the child's list alone.
    const std::string box = R"({"type": "MeshFilter", "mesh": {"name": "b", "shapes": [{"shape": "box", "size": [1, 1, 1]}]}},
                               {"type": "MeshRenderer"})";
    // The behaviour is put first on purpose: when it is made, neither its object's renderer nor
    // the child exists yet. Gathering renderers at that moment would find 0.
    const std::string layout = R"({"name": ")" + name + R"(", "components": [{"type": ")" + c.kind + R"("}, )" + box +
                               R"(], "children": [{"name": "Part", "components": [)" + box + "]}]}";
    ObjectLayout::Build(engine::json::Parse(layout, "building"), {"building.json", nullptr});
    engine::SceneObject* made = eng.Find(name);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(renderers(*made, c.kind), c.expected);
  }
}

}  // namespace
