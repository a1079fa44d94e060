/*
 * Turns catalog entries into the data a level runs on and teaches the layout reader the game's own
 * components. RegisterLevelAssets is the way in: it registers the components, then a reader for
 * each data type, the builder for layout templates and the game scene. The registered lambdas do
 * their work later, when they are handed a LoadContext or a scene. Readers share the small member
 * helpers, which throw AssetError with the place in the content, while component builders throw
 * FormatError about the object at hand. Bad content therefore leaves a reader by exception, not as
 * a half-filled result.
 */
#include "startup/level_assets.h"

#include <filesystem>

#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/render/render_settings.h"
#include "engine/spline/spline_mesh.h"
#include "gameplay/cameras/camera_rush.h"
#include "gameplay/cameras/follow_camera.h"
#include "gameplay/effects/fx_manager.h"
#include "gameplay/cameras/drive_start_cg.h"
#include "gameplay/cameras/end_cg.h"
#include "gameplay/cameras/entry_cg.h"
#include "gameplay/scenery/scenery_layout.h"
#include "gameplay/world/music_road.h"
#include "startup/maps/map.h"
#include "startup/object_layout.h"
#include "gameplay/world/world_texts.h"
#include "startup/startup_texts.h"

namespace Korvane {

namespace {

namespace fs = std::filesystem;
using engine::AssetError;
using engine::Json;
using engine::LoadContext;
using engine::SceneObject;

// A member naming one dependency (an address), or null/absent for none.
engine::Ref<SceneObject> TemplateMember(const LoadContext& c, std::string_view key, bool required) {
  const Json& data = c.Data();
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) {
    if (required) throw AssetError(c.Where() + ": missing \"" + std::string(key) + "\"");
    return nullptr;
  }
  if (!it->is_string()) throw AssetError(c.Where() + ": \"" + std::string(key) + "\" must be an address");
  return c.Dependency<SceneObject>(it->get<std::string>());
}

// Takes the object to search apart from the context, so members of a nested object such as
// "roadStyle" can be read while errors and dependencies still go through the entry being loaded.
engine::MaterialRef MaterialMember(const LoadContext& c, const Json& object, std::string_view key,
                                   bool required) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    if (required) throw AssetError(c.Where() + ": missing \"" + std::string(key) + "\"");
    return nullptr;
  }
  if (!it->is_string()) throw AssetError(c.Where() + ": \"" + std::string(key) + "\" must be an address");
  return c.SharedDependency<engine::Material>(it->get<std::string>());
}

// "fx/road/Spark" gives "Spark"; an address without a slash comes back whole.
std::string LastPart(const std::string& address) {
  const size_t slash = address.find_last_of('/');
  return slash == std::string::npos ? address : address.substr(slash + 1);
}

// Every template matched by the member's label or address, by address or by its last part.
void FillTemplates(const LoadContext& c, std::string_view key, TemplateDatabase& out, bool byAddress) {
  const Json& data = c.Data();
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return;
  if (!it->is_string()) throw AssetError(c.Where() + ": \"" + std::string(key) + "\" must be a label");
  // With byAddress false the folders are dropped, so "a/Box" and "b/Box" both reach Add as "Box";
  // last parts under one label need to differ.
  for (const auto& [address, object] : c.Dependencies<SceneObject>(it->get<std::string>()))
    out.Add(byAddress ? address : LastPart(address), engine::Ref<SceneObject>(object));
}

// Each reader calls this first, so the member lookups that follow work on an object and a wrong
// document gets an error that names its place.
void CheckObject(const LoadContext& c) {
  if (!c.Data().is_object()) throw AssetError(c.Where() + ": the document must be an object");
}

MotoCurveData ReadMotoCurve(const LoadContext& c) {
  const Json& data = c.Data();
  auto it = data.find("motoCurve");
  // Only an absent member selects the default curve. A "motoCurve" that is present but null, or
  // has an empty key list, is an error.
  if (it == data.end()) return MotoCurveData::Default();
  auto keys = it->find("JumpHighCurve");
  if (!it->is_object() || keys == it->end() || !keys->is_array() || keys->empty())
    throw AssetError(c.Where() + ": \"motoCurve\" must hold a \"JumpHighCurve\" of keys");
  std::vector<engine::CurveKey> out;
  for (const Json& k : *keys) {
    // Size and element types are checked before any value is converted. For example [0, 1, 0, 0]
    // is a key at time 0 with value 1 and flat tangents, while [0, 1] throws.
    if (!k.is_array() || k.size() != 4)
      throw AssetError(c.Where() + ": a curve key is [time, value, in tangent, out tangent]");
    for (const Json& v : k)
      if (!v.is_number()) throw AssetError(c.Where() + ": a curve key holds numbers only");
    out.push_back({k[0].get<float>(), k[1].get<float>(), k[2].get<float>(), k[3].get<float>()});
  }
  MotoCurveData curve;
  curve.JumpHighCurve = engine::Curve(std::move(out));
  return curve;
}

std::optional<engine::Color> ColorMember(const LoadContext& c, const Json& object, std::string_view key) {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (!it->is_array() || (it->size() != 3 && it->size() != 4))
    throw AssetError(c.Where() + ": \"" + std::string(key) + "\" must be [r, g, b] or [r, g, b, a]");
  // Alpha starts at 1, so [1, 0.5, 0] becomes (1, 0.5, 0, 1). Numbers are taken as written,
  // without clamping to a range.
  float v[4] = {0.f, 0.f, 0.f, 1.f};
  for (size_t i = 0; i < it->size(); ++i) {
    if (!(*it)[i].is_number()) throw AssetError(c.Where() + ": colours hold numbers only");
    v[i] = (*it)[i].get<float>();
  }
  return engine::Color(v[0], v[1], v[2], v[3]);
}

// An explicit content root wins, then the folder of the manifest, then the packaged folder. With
// no root set, a manifest at "data/catalog.json" gives "data".
fs::path ContentRoot(const engine::AssetCatalog& catalog) {
  const engine::CatalogOptions& o = catalog.Options();
  if (!o.contentRoot.empty()) return o.contentRoot;
  return o.manifest.empty() ? engine::Paths::PackagedFolder() : o.manifest.parent_path();
}

// The layout of a template entry: inline ("layout") or from a file of the content ("source").
Json LayoutOf(const LoadContext& c, const fs::path& root) {
  const Json& params = c.Params();
  // An inline layout wins when both members are given, and "source" is then not looked at.
  if (params.is_object() && params.contains("layout")) return params["layout"];
  if (!params.is_object() || !params.contains("source") || !params["source"].is_string())
    throw AssetError(c.Where() + ": a layout template needs \"params\": {\"source\": FILE} or {\"layout\": {...}}");
  const std::string source = params["source"].get<std::string>();
  // Checked before the join below, because `root / source` discards the root when the source is
  // absolute, and ".." parts could lead out of the content folder.
  if (!engine::IsContainedRelativePath(source))
    throw AssetError(c.Where() + ": the layout file " + engine::Quote(source) +
                     " must be a relative path inside the content");
  return ObjectLayout::ReadFile((root / source).string(), source);
}

// The child of `o` at the path in member `key`.
SceneObject& ChildAt(SceneObject& o, const Json& fields, std::string_view key) {
  const Json& path = ObjectLayout::RequireMember(fields, key);
  // A path that is not a string and a path that finds nothing both end as a null transform, so one
  // error covers the two; dump() can print either kind.
  engine::Transform* t = path.is_string() ? o.GetTransform().Find(path.get<std::string>()) : nullptr;
  if (!t) throw engine::FormatError("no child " + path.dump() + " for \"" + std::string(key) + "\"");
  return t->Owner();
}

void RegisterGameComponents() {
  // The component table is shared by all catalogs, so a second RegisterLevelAssets call must not
  // register the same names again.
  static bool done = false;
  if (done) return;
  done = true;
  ObjectLayout::RegisterEngineComponents();
  RegisterSceneryLayoutComponents();
  ObjectLayout::RegisterComponent("MusicRoadClip", [](SceneObject& o, const Json& f, const LayoutContext&) {
    const float width = engine::json::ValueOr<float>(f, "width", MusicRoadClip::kDefaultWidth);
    const float length = engine::json::ValueOr<float>(f, "length", MusicRoadClip::kDefaultLength);
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(width > 0.f) || !(length > 0.f)) throw engine::FormatError("width and length must be above 0");
    auto* mesh = o.Add<engine::SplineMesh>();
    auto& channel = mesh->AddChannel(std::string(WorldTexts::RoadClipChannel));
    // A section of its own ("mesh": a mesh document, z along the road from 0), else a flat one.
    if (auto it = f.find("mesh"); it != f.end()) {
      // A custom section brings its own shape: width and length are still checked above but only
      // size the flat section in the other branch.
      const engine::MeshRef section = engine::Mesh::FromJson(*it, "the road section");
      engine::SplineMeshData data;
      data.vertices = section->Vertices();
      data.normals = section->Normals();
      data.uvs = section->Uvs();
      data.colors = section->Colors();
      data.triangles = section->Triangles();
      channel.meshes.emplace_back(std::move(data));
    } else {
      channel.meshes.emplace_back(engine::MakeGridMesh(width, length, 1, 1));
    }
    // The channel is complete and refreshed before the renderer and MusicRoadClip are added, so
    // both join an object whose mesh is ready.
    channel.Refresh();
    o.Add<engine::MeshRenderer>();
    o.Add<MusicRoadClip>();
  });
  ObjectLayout::RegisterComponent("FxPoolObject", [](SceneObject& o, const Json&, const LayoutContext&) {
    o.Add<FxPoolObject>();
  });
  ObjectLayout::RegisterComponent("Map", [](SceneObject& o, const Json& f, const LayoutContext&) {
    auto* map = o.Add<Map>();
    const Json groups = f.value("obstacleGroups", Json::array());
    if (!groups.is_array()) throw engine::FormatError("\"obstacleGroups\" must be an array of paths");
    for (const Json& path : groups) {
      engine::Transform* t = path.is_string() ? o.GetTransform().Find(path.get<std::string>()) : nullptr;
      if (!t) throw engine::FormatError("no obstacle group " + path.dump() + " below the map");
      map->ObstacleGroup.emplace_back(&t->Owner());
    }
  });
  ObjectLayout::RegisterComponent("FollowCamera", [](SceneObject& o, const Json&, const LayoutContext&) {
    o.Add<FollowCamera>();
  });
  ObjectLayout::RegisterComponent("ShakeableTransform", [](SceneObject& o, const Json&, const LayoutContext&) {
    o.Add<ShakeableTransform>();
  });
  // The rush push drives the shake of the rig it stands in (the nearest one above it).
  ObjectLayout::RegisterComponent("CameraRush", [](SceneObject& o, const Json&, const LayoutContext&) {
    auto* rush = o.Add<CameraRush>();
    // Starts at the parent, so a ShakeableTransform on this same object is not considered. The
    // search runs once, here, so the rig above must already have its component; with none found,
    // Shakeable stays null.
    for (engine::Transform* t = o.GetTransform().Parent(); t && !rush->Shakeable; t = t->Parent())
      rush->Shakeable = t->Owner().Get<ShakeableTransform>();
  });
  // The entry cut-scene: "roadPiece" (a child kept inactive as the road piece's pattern),
  // "roadLength", "views" (a child whose children are the viewpoints; it carries the camera
  // director), "curtain" (a child used as the fade layer), "changeTime" [min, max] seconds.
  ObjectLayout::RegisterComponent("EntryCg", [](SceneObject& o, const Json& f, const LayoutContext&) {
    auto* entry = o.Add<EntryCg>();
    entry->RoadLength = engine::json::ValueOr<float>(f, "roadLength", entry->RoadLength);
    if (!(entry->RoadLength > 0.f)) throw engine::FormatError("\"roadLength\" must be above 0");
    if (f.contains("roadPiece")) entry->RoadPrefab = &ChildAt(o, f, "roadPiece");
    // Without "views" the cut-scene has no camera director: "changeTime" and "curtain" are not
    // read, and CameraViewRoot and CameraViews stay as they were.
    if (!f.contains("views")) return;
    SceneObject& root = ChildAt(o, f, "views");
    auto* views = root.Add<CameraViews>();
    for (engine::Transform* view : root.GetTransform().Children()) views->ViewPoints.emplace_back(&view->Owner());
    if (views->ViewPoints.empty()) throw engine::FormatError("\"views\" needs at least one viewpoint child");
    if (auto it = f.find("changeTime"); it != f.end()) {
      if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        throw engine::FormatError("\"changeTime\" must be [min, max] seconds");
      views->ChangeTimeRange = {(*it)[0].get<float>(), (*it)[1].get<float>()};
      // [2, 5] is accepted and so is [3, 3], a fixed time; [0, 4] and [5, 2] throw.
      if (!(views->ChangeTimeRange.x > 0.f) || views->ChangeTimeRange.y < views->ChangeTimeRange.x)
        throw engine::FormatError("\"changeTime\" must be 0 < min <= max");
    }
    if (f.contains("curtain")) {
      views->Curtain = ChildAt(o, f, "curtain").Add<CurtainLayer>();
      views->CurtainIsOn = true;
    }
    entry->CameraViewRoot = &root;
    entry->CameraViews = views;
  });
  ObjectLayout::RegisterComponent("DriveStartCG", [](SceneObject& o, const Json& f, const LayoutContext&) {
    auto* drive = o.Add<DriveStartCG>();
    drive->AccelerationTime = engine::json::ValueOr<float>(f, "accelerationTime", drive->AccelerationTime);
    if (!(drive->AccelerationTime >= 0.f)) throw engine::FormatError("\"accelerationTime\" must not be negative");
  });
  // The end cut-scene: "start" and "end" are the slide's marks (children), "duration" its seconds.
  ObjectLayout::RegisterComponent("EndCG", [](SceneObject& o, const Json& f, const LayoutContext&) {
    auto* end = o.Add<EndCG>();
    // Both marks are looked up without a contains() test, so they are mandatory, unlike the
    // optional children of EntryCg.
    end->StartPoint = &ChildAt(o, f, "start");
    end->EndPoint = &ChildAt(o, f, "end");
    end->Duration = engine::json::ValueOr<float>(f, "duration", end->Duration);
    end->MotoSpeed = engine::json::ValueOr<float>(f, "motoSpeed", end->MotoSpeed);
    if (!(end->Duration >= 0.f)) throw engine::FormatError("\"duration\" must not be negative");
  });
}

}  // namespace

LevelCoreSources& LevelCoreSources::Instance() {
  if (!instance_) throw LevelAssetError("the level core resources are not loaded");
  return *instance_;
}

// Writes only what the map defines. An absent skybox, ambient light or fog colour leaves the
// current setting alone, so a map without a fog colour does not switch fog off. UpdateEnvironment
// comes last so that it works from the new values.
void MapData::WriteRenderSettings() const {
  engine::RenderSettings& settings = engine::RenderSettings::Current();
  if (Skybox) settings.skybox = Skybox;
  if (AmbientLight) {
    settings.ambientMode = engine::AmbientMode::Flat;
    settings.ambientLight = *AmbientLight;
  }
  if (FogColor) {
    settings.fog = true;
    settings.fogColor = *FogColor;
  }
  settings.UpdateEnvironment();
}

// Needs a current Engine, since the game scene is registered with it. The layout builder keeps a
// plain pointer to the catalog, so the catalog must outlive any use of that builder.
void RegisterLevelAssets(engine::AssetCatalog& catalog) {
  RegisterGameComponents();
  catalog.RegisterDataType<LevelCoreSources>("LevelCoreSources", [](const LoadContext& c) {
    CheckObject(c);
    auto sources = std::make_shared<LevelCoreSources>();
    sources->Name = c.Name();
    // Effects are stored under their full address but tones under the last part only, so lookups
    // in the two databases need different keys.
    FillTemplates(c, "fx", sources->FxDatabase, true);
    FillTemplates(c, "tones", sources->ToneDatabase, false);
    sources->MusicRoadClipPrefab = TemplateMember(c, "musicRoadClip", true);
    sources->PlayerTrigger = TemplateMember(c, "playerTrigger", true);
    sources->TutorialPickTips = TemplateMember(c, "tutorialPickTips", false);
    sources->MotoCurve = ReadMotoCurve(c);
    return sources;
  });
  catalog.RegisterDataType<LevelStyleDatabase>("LevelStyleDatabase", [](const LoadContext& c) {
    CheckObject(c);
    auto db = std::make_shared<LevelStyleDatabase>();
    db->Name = c.Name();
    db->SkyBoxA = MaterialMember(c, c.Data(), "skyBoxA", false);
    db->SkyBoxB = MaterialMember(c, c.Data(), "skyBoxB", false);
    // An absent "roadStyle" becomes an empty object, which then fails on the required "blue"
    // material; in effect the member is mandatory.
    const Json road = c.Data().value("roadStyle", Json::object());
    if (!road.is_object()) throw AssetError(c.Where() + ": \"roadStyle\" must be an object");
    db->RoadStyle.RoadMatBlue = MaterialMember(c, road, "blue", true);
    db->RoadStyle.RoadMatRed = MaterialMember(c, road, "red", true);
    FillTemplates(c, "buildings", db->Buildings, false);
    db->SceneScript = TemplateMember(c, "sceneScript", false);
    return db;
  });
  catalog.RegisterDataType<RoleDatabase>("RoleDatabase", [](const LoadContext& c) {
    CheckObject(c);
    auto db = std::make_shared<RoleDatabase>();
    db->Name = c.Name();
    db->Prefab = TemplateMember(c, "prefab", true);
    const Json& data = c.Data();
    if (auto it = data.find("materials"); it != data.end() && !it->is_null()) {
      if (!it->is_string()) throw AssetError(c.Where() + ": \"materials\" must be a label");
      // The label supplies the addresses, and the reference that is stored comes from
      // SharedDependency, the same route MaterialMember takes.
      for (const auto& [address, material] : c.Dependencies<engine::Material>(it->get<std::string>()))
        db->MaterialDatabase.Add(LastPart(address), c.SharedDependency<engine::Material>(address));
    }
    return db;
  });
  catalog.RegisterDataType<MapData>("MapData", [](const LoadContext& c) {
    CheckObject(c);
    auto map = std::make_shared<MapData>();
    map->Name = c.Name();
    map->mapPrefab = TemplateMember(c, "mapPrefab", true);
    // An absent "renderSettings" leaves all three values unset, and WriteRenderSettings then
    // changes none of them.
    const Json render = c.Data().value("renderSettings", Json::object());
    if (!render.is_object()) throw AssetError(c.Where() + ": \"renderSettings\" must be an object");
    map->Skybox = MaterialMember(c, render, "skybox", false);
    map->AmbientLight = ColorMember(c, render, "ambientLight");
    map->FogColor = ColorMember(c, render, "fogColor");
    return map;
  });
  engine::AssetCatalog* owner = &catalog;
  catalog.RegisterBuilder(std::string(StartupTexts::LayoutBuilder), [owner](const LoadContext& c) {
    Json layout = LayoutOf(c, ContentRoot(*owner));
    if (layout.is_object()) layout.erase("name");  // the entry names the template
    SceneObject* t = c.GetEngine().CreateTemplate(c.Name());
    try {
      ObjectLayout::Fill(*t, layout, {c.Where(), &c});
    } catch (...) {
      // A layout that fails halfway would leave a partly filled template in the engine, so it is
      // destroyed before the original exception is passed on.
      c.GetEngine().DestroyImmediate(t);
      throw;
    }
    return t;
  });
  // The game scene: its marker objects, from the content.
  const fs::path sceneFile = ContentRoot(catalog) / std::string(StartupTexts::GameSceneFile);
  engine::Engine& eng = engine::Engine::Current();
  eng.RegisterScene(std::string(StartupTexts::GameScene), [sceneFile](engine::Scene&) {
    // The file is read on each run of this callback. The null context reflects that a scene has no
    // catalog entry behind it, whereas templates pass theirs.
    ObjectLayout::Build(ObjectLayout::ReadFile(sceneFile.string(), StartupTexts::GameSceneFile),
                        {std::string(StartupTexts::GameSceneFile), nullptr});
  });
}

}  // namespace Korvane
