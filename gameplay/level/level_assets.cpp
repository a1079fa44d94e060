/*
 * Turns catalogue entries into the data a level is built from, checking the documents as they are
 * read. RegisterLevelAssets hooks up readers for the level's data types, a builder for layout
 * templates and the game scene, so it must run before any of them is loaded. A reader first checks
 * that its document is an object, then pulls members through the small helpers, which resolve
 * addresses and labels through the LoadContext and report bad content as AssetError. MapData also
 * moves its render settings to and from the engine's current ones, and LevelCoreSources hands out
 * one shared instance.
 */
#include "gameplay/level/level_assets.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <utility>

#include "engine/assets/catalog.h"
#include "engine/assets/object_layout.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/render/render_settings.h"
#include "gameplay/level/level_texts.h"

namespace Korvane {

namespace {

namespace fs = std::filesystem;
using engine::AssetError;
using engine::Json;
using engine::LoadContext;
using engine::ObjectLayout;
using engine::SceneObject;

// A member naming one dependency (an address), or null/absent for none.
engine::Ref<SceneObject> TemplateMember(const LoadContext& c, std::string_view key, bool required) {
  // An explicit null counts as absent, so both give an empty reference unless the member is
  // required; any other value that is not a text is refused.
  const Json& data = c.Data();
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) {
    if (required) throw AssetError(c.Where() + ": missing \"" + std::string(key) + "\"");
    return nullptr;
  }
  if (!it->is_string()) throw AssetError(c.Where() + ": \"" + std::string(key) + "\" must be an address");
  return c.Dependency<SceneObject>(it->get<std::string>());
}

// Searches the object it is given, not the document root, so that nested blocks such as roadStyle
// and renderSettings can use it. Null counts as absent, as in TemplateMember.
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

// Keeps what follows the last slash: "a/b/c" gives "c", and an address without a slash comes back
// whole.
std::string LastPart(const std::string& address) {
  const size_t slash = address.find_last_of('/');
  return slash == std::string::npos ? address : address.substr(slash + 1);
}

// Every template matched by the member's label or address, by address or by its last part.
void FillTemplates(const LoadContext& c, std::string_view key, TemplateDatabase& out, bool byAddress) {
  // With byAddress false, addresses that differ only before the last slash reach Add under the
  // same key, so last parts should be unique within a label.
  const Json& data = c.Data();
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return;
  if (!it->is_string()) throw AssetError(c.Where() + ": \"" + std::string(key) + "\" must be a label");
  for (const auto& [address, object] : c.Dependencies<SceneObject>(it->get<std::string>()))
    out.Add(byAddress ? address : LastPart(address), engine::Ref<SceneObject>(object));
}

void CheckObject(const LoadContext& c);

// A member naming a label or an address; "" when absent.
std::string LabelMember(const LoadContext& c, std::string_view key) {
  // Absent, null and an empty text all come out the same, and the callers test only for emptiness.
  auto it = c.Data().find(key);
  if (it == c.Data().end() || it->is_null()) return {};
  if (!it->is_string()) throw AssetError(c.Where() + ": \"" + std::string(key) + "\" must be a label or an address");
  return it->get<std::string>();
}

// A plane grid: {"mesh": ADDRESS of a Mesh, "errorValue": E?, "lines": [[i...]...]?}; without
// lines they are read from the mesh. Refused unless the grid has 2 rows and 2 columns or more.
std::shared_ptr<RoadFollowPlaneAsset> ReadPlaneAsset(const LoadContext& c) {
  CheckObject(c);
  auto asset = std::make_shared<RoadFollowPlaneAsset>();
  asset->Name = c.Name();
  const std::string mesh = LabelMember(c, "mesh");
  if (mesh.empty()) throw AssetError(c.Where() + ": a road plane needs its \"mesh\"");
  asset->Mesh = c.SharedDependency<engine::Mesh>(mesh);
  // The negated comparison also refuses NaN. Without the member the asset keeps its own default.
  if (auto e = c.Data().find("errorValue"); e != c.Data().end()) {
    if (!e->is_number() || !(e->get<float>() > 0.f)) throw AssetError(c.Where() + ": \"errorValue\" must be above 0");
    asset->ErrorValue = e->get<float>();
  }
  try {
    if (auto lines = c.Data().find("lines"); lines != c.Data().end()) {
      if (!lines->is_array() || lines->size() > 4096) throw AssetError(c.Where() + ": \"lines\" must be a list of rows");
      for (const Json& row : *lines) {
        if (!row.is_array() || row.size() > 4096) throw AssetError(c.Where() + ": a row is a list of vertex indices");
        std::vector<int32_t> line;
        for (const Json& i : row) {
          if (!i.is_number_integer()) throw AssetError(c.Where() + ": vertex indices are integers");
          line.push_back(i.get<int32_t>());
        }
        asset->Lines.push_back(std::move(line));
      }
      // The column count comes from the first row, and the halves are whole-number divisions: 5
      // rows of 7 indices give HorCount 5, VerCount 7, CenterHorIndex 2 and CenterVerIndex 3. The
      // empty test keeps front() from being called on an empty list.
      asset->HorCount = static_cast<int32_t>(asset->Lines.size());
      asset->VerCount = asset->Lines.empty() ? 0 : static_cast<int32_t>(asset->Lines.front().size());
      asset->CenterVerIndex = static_cast<float>(asset->VerCount / 2);
      asset->CenterHorIndex = static_cast<float>(asset->HorCount / 2);
    } else {
      asset->CreateData();
    }
    // Both routes end here, so lines written in the document meet the same test as a grid derived
    // from the mesh.
    asset->Validate(c.Where());
  } catch (const RoadPlaneError& e) {
    throw AssetError(e.what());
  }
  return asset;
}

// The size is checked against the limit before reserve, so an oversized list is refused before
// memory is set aside for it. An empty list is accepted and gives no points; whether that is
// allowed is up to the caller.
std::vector<engine::Vec3> ReadPoints(const LoadContext& c, const Json& list, std::string_view what, size_t limit) {
  if (!list.is_array() || list.size() > limit)
    throw AssetError(c.Where() + ": " + std::string(what) + " must be a list of at most " + std::to_string(limit) +
                     " [x, y, z]");
  std::vector<engine::Vec3> out;
  out.reserve(list.size());
  for (const Json& p : list) {
    if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
      throw AssetError(c.Where() + ": " + std::string(what) + " holds [x, y, z] points");
    out.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
  }
  return out;
}

// {"frameTime", "time", "positions": [[[x,y,z] per frame] per chunk], "angles": (the same),
//  "originalPosition": [[x,y,z] per chunk], "originalAngles": (the same)}
std::shared_ptr<BrokenMovingAsset> ReadBrokenMoving(const LoadContext& c) {
  CheckObject(c);
  const Json& d = c.Data();
  auto asset = std::make_shared<BrokenMovingAsset>();
  asset->Name = c.Name();
  // A missing frameTime falls back to 0 and is then refused by the same test as a zero, negative
  // or NaN one; the isfinite call is there for infinity.
  const float frameTime = d.value("frameTime", 0.f);
  if (!(frameTime > 0.f) || !std::isfinite(frameTime))
    throw AssetError(c.Where() + ": \"frameTime\" must be a number of seconds above 0");
  asset->FrameTime = frameTime;
  asset->Time = d.value("time", 0.f);
  // The explicit reference return type avoids copying a whole list; with a deduced type the lambda
  // would return by value.
  auto perChunk = [&](std::string_view key) -> const Json& {
    auto it = d.find(key);
    if (it == d.end() || !it->is_array() || it->size() > BrokenMovingAsset::kMaxChunks)
      throw AssetError(c.Where() + ": \"" + std::string(key) + "\" must be a list with one entry per chunk");
    return *it;
  };
  for (const Json& chunk : perChunk("positions"))
    asset->Positions.push_back(ReadPoints(c, chunk, "a chunk's positions", BrokenMovingAsset::kMaxFrames));
  for (const Json& chunk : perChunk("angles"))
    asset->Angles.push_back(ReadPoints(c, chunk, "a chunk's angles", BrokenMovingAsset::kMaxFrames));
  asset->OriginalPosition = ReadPoints(c, perChunk("originalPosition"), "\"originalPosition\"", BrokenMovingAsset::kMaxChunks);
  asset->OriginalAngles = ReadPoints(c, perChunk("originalAngles"), "\"originalAngles\"", BrokenMovingAsset::kMaxChunks);
  // Positions sets the chunk count and the other three lists must match it: 3 position lists with
  // 3 angle lists but only 2 original positions are refused. This has to precede the loop below,
  // which indexes Angles with the same i.
  const size_t n = asset->Positions.size();
  if (asset->Angles.size() != n || asset->OriginalPosition.size() != n || asset->OriginalAngles.size() != n)
    throw AssetError(c.Where() + ": the recording lists " + std::to_string(n) + " chunks of positions, " +
                     std::to_string(asset->Angles.size()) + " of angles, " +
                     std::to_string(asset->OriginalPosition.size()) + " original positions and " +
                     std::to_string(asset->OriginalAngles.size()) + " original angles");
  for (size_t i = 0; i < n; ++i)
    if (asset->Angles[i].size() != asset->Positions[i].size())
      throw AssetError(c.Where() + ": chunk " + std::to_string(i) + " has " + std::to_string(asset->Positions[i].size()) +
                       " positions but " + std::to_string(asset->Angles[i].size()) + " angles");
  // n is tested first because Positions[0] does not exist in an empty recording.
  if (n == 0 || asset->Positions[0].empty()) throw AssetError(c.Where() + ": the recording has no frames");
  return asset;
}

void CheckObject(const LoadContext& c) {
  if (!c.Data().is_object()) throw AssetError(c.Where() + ": the document must be an object");
}

engine::Curve ReadCurveKeys(const LoadContext& c, const Json& keys, std::string_view name) {
  if (!keys.is_array() || keys.empty() || keys.size() > 256)
    throw AssetError(c.Where() + ": \"" + std::string(name) + "\" must hold 1 to 256 curve keys");
  std::vector<engine::CurveKey> out;
  for (const Json& k : keys) {
    if (!k.is_array() || k.size() != 4)
      throw AssetError(c.Where() + ": a curve key is [time, value, in tangent, out tangent]");
    for (const Json& v : k)
      if (!v.is_number()) throw AssetError(c.Where() + ": a curve key holds numbers only");
    out.push_back({k[0].get<float>(), k[1].get<float>(), k[2].get<float>(), k[3].get<float>()});
  }
  return engine::Curve(std::move(out));
}

// The motorbike's curves: "JumpHighCurve" is required; an angle curve left out keeps the
// bundled one.
MotoCurveData ReadMotoCurve(const LoadContext& c) {
  const Json& data = c.Data();
  auto it = data.find("motoCurve");
  // Only a missing member gives the bundled set. A null is present but is not an object, so it is
  // refused, unlike the null TemplateMember accepts.
  if (it == data.end()) return MotoCurveData::Default();
  if (!it->is_object() || !it->contains("JumpHighCurve"))
    throw AssetError(c.Where() + ": \"motoCurve\" must hold a \"JumpHighCurve\" of keys");
  MotoCurveData curve = MotoCurveData::Default();
  // An unknown name is refused rather than skipped, so a misspelled angle curve cannot quietly
  // leave the bundled one in place.
  for (const auto& [key, value] : it->items()) {
    if (key == "JumpHighCurve")
      curve.JumpHighCurve = ReadCurveKeys(c, value, key);
    else if (key == "AngleCurveLowPlatform")
      curve.AngleCurveLowPlatform = ReadCurveKeys(c, value, key);
    else if (key == "AngleCurveHighPlatform")
      curve.AngleCurveHighPlatform = ReadCurveKeys(c, value, key);
    else
      throw AssetError(c.Where() + ": \"motoCurve\" has no curve \"" + key + "\"");
  }
  return curve;
}

// An absent colour gives nullopt, which lets the caller keep its default or tell whether the
// colour was given at all. A null is refused.
std::optional<engine::Color> ColorMember(const LoadContext& c, const Json& object, std::string_view key) {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (!it->is_array() || (it->size() != 3 && it->size() != 4))
    throw AssetError(c.Where() + ": \"" + std::string(key) + "\" must be [r, g, b] or [r, g, b, a]");
  // Alpha starts at 1 and only a fourth number replaces it: [0.2, 0.4, 0.6] becomes (0.2, 0.4,
  // 0.6, 1).
  float v[4] = {0.f, 0.f, 0.f, 1.f};
  for (size_t i = 0; i < it->size(); ++i) {
    if (!(*it)[i].is_number()) throw AssetError(c.Where() + ": colours hold numbers only");
    v[i] = (*it)[i].get<float>();
  }
  return engine::Color(v[0], v[1], v[2], v[3]);
}

// Picks the content folder in a fixed order: the configured contentRoot, then the folder of the
// manifest, then the packaged folder when neither is set. A manifest at data/catalog.json gives
// data.
fs::path ContentRoot(const engine::AssetCatalog& catalog) {
  const engine::CatalogOptions& o = catalog.Options();
  if (!o.contentRoot.empty()) return o.contentRoot;
  return o.manifest.empty() ? engine::Paths::PackagedFolder() : o.manifest.parent_path();
}

// The layout of a template entry: inline ("layout") or from a file of the content ("source").
Json LayoutOf(const LoadContext& c, const fs::path& root) {
  // An inline layout wins when both are given. It is returned as a copy, so the builder can change
  // it without touching the entry's params.
  const Json& params = c.Params();
  if (params.is_object() && params.contains("layout")) return params["layout"];
  if (!params.is_object() || !params.contains("source") || !params["source"].is_string())
    throw AssetError(c.Where() + ": a layout template needs \"params\": {\"source\": FILE} or {\"layout\": {...}}");
  const std::string source = params["source"].get<std::string>();
  // Has to come before the join below: joining an absolute path with the / operator would discard
  // root, and ".." parts could climb out of it.
  if (!engine::IsContainedRelativePath(source))
    throw AssetError(c.Where() + ": the layout file " + engine::Quote(source) +
                     " must be a relative path inside the content");
  return ObjectLayout::ReadFile((root / source).string(), source);
}

}  // namespace

// The reference points into the shared instance, so code that keeps it across SetInstance may be
// left with a destroyed object unless something else owns it. Ask HasInstance first where running
// without the resources is acceptable.
LevelCoreSources& LevelCoreSources::Instance() {
  if (!instance_) throw LevelAssetError("the level core resources are not loaded");
  return *instance_;
}

void MapData::WriteRenderSettings() const {
  engine::RenderSettings& settings = engine::RenderSettings::Current();
  settings.skybox = skybox;
  settings.subtractiveShadowColor = subtractiveShadowColor;
  settings.ambientIntensity = ambientIntensity;
  settings.ambientSkyColor = ambientSkyColor;
  settings.ambientLight = ambientLight;
  settings.ambientMode = ambientMode;
  settings.ambientProbe = ambientProbe;
  settings.ambientEquatorColor = ambientEquatorColor;
  settings.ambientGroundColor = ambientGroundColor;
  settings.fog = fog;
  settings.fogMode = fogMode;
  settings.fogColor = fogColor;
  settings.fogDensity = fogDensity;
  settings.fogEndDistance = fogEndDistance;
  settings.fogStartDistance = fogStartDistance;
  // Comes last so that the environment is recomputed from the values just written.
  settings.UpdateEnvironment();
}

// Overwrites the render fields alone; the names, prefab, start percent and camera pose stay as
// they are. It also takes reflectionIntensity, which WriteRenderSettings does not write back, so
// reading from one scene and writing into another leaves the second scene's own value in place.
void MapData::ReadRenderSettings() {
  const engine::RenderSettings& settings = engine::RenderSettings::Current();
  skybox = settings.skybox;
  subtractiveShadowColor = settings.subtractiveShadowColor;
  ambientIntensity = settings.ambientIntensity;
  reflectionIntensity = settings.reflectionIntensity;
  ambientSkyColor = settings.ambientSkyColor;
  ambientLight = settings.ambientLight;
  ambientMode = settings.ambientMode;
  ambientProbe = settings.ambientProbe;
  ambientEquatorColor = settings.ambientEquatorColor;
  ambientGroundColor = settings.ambientGroundColor;
  fog = settings.fog;
  fogColor = settings.fogColor;
  fogMode = settings.fogMode;
  fogDensity = settings.fogDensity;
  fogStartDistance = settings.fogStartDistance;
  fogEndDistance = settings.fogEndDistance;
}

namespace {

float FloatMember(const LoadContext& c, const Json& object, std::string_view key, float fallback) {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_number() || !std::isfinite(it->get<double>()))
    throw AssetError(c.Where() + ": \"" + std::string(key) + "\" must be a finite number");
  return it->get<float>();
}

// Matches the text exactly, case included, against a table whose length N is deduced from the
// array. A value that is not a text ends in the same error as an unknown name: "linear" for
// fogMode reports that it must be one of Linear, Exponential, ExponentialSquared.
template <typename E, size_t N>
E NameMember(const LoadContext& c, const Json& object, std::string_view key,
             const std::pair<const char*, E> (&names)[N], E fallback) {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (it->is_string())
    for (const auto& [name, value] : names)
      if (it->get<std::string>() == name) return value;
  std::string known;
  for (const auto& [name, value] : names) known += (known.empty() ? "" : ", ") + std::string(name);
  throw AssetError(c.Where() + ": \"" + std::string(key) + "\" must be one of " + known);
}

// Applies the given settings over the defaults already in map, which is why the number and name
// reads pass the current field as their fallback. Order matters where one setting implies another,
// as with ambientLight and ambientMode.
void ReadMapRenderSettings(const LoadContext& c, const Json& render, MapData& map) {
  static constexpr std::pair<const char*, engine::AmbientMode> kAmbient[] = {
      {"Skybox", engine::AmbientMode::Skybox}, {"Gradient", engine::AmbientMode::Gradient},
      {"Flat", engine::AmbientMode::Flat}, {"Custom", engine::AmbientMode::Custom}};
  static constexpr std::pair<const char*, engine::FogMode> kFog[] = {
      {"Linear", engine::FogMode::Linear}, {"Exponential", engine::FogMode::Exponential},
      {"ExponentialSquared", engine::FogMode::ExponentialSquared}};
  // A new setting needs its key here as well as its read below, or documents that use it are
  // refused.
  static const std::initializer_list<std::string_view> kKeys = {
      "skybox", "subtractiveShadowColor", "ambientIntensity", "reflectionIntensity", "ambientSkyColor",
      "ambientLight", "ambientMode", "ambientProbe", "ambientEquatorColor", "ambientGroundColor",
      "fog", "fogColor", "fogMode", "fogDensity", "fogStartDistance", "fogEndDistance"};
  // Catches misspelled keys, which the reads below would take as absent and cover with a default.
  for (const auto& [key, value] : render.items())
    if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end())
      throw AssetError(c.Where() + ": unknown render setting \"" + key + "\"");
  map.skybox = MaterialMember(c, render, "skybox", false);
  auto color = [&](const char* key, engine::Color& into) {
    if (auto v = ColorMember(c, render, key)) into = *v;
  };
  color("subtractiveShadowColor", map.subtractiveShadowColor);
  color("ambientSkyColor", map.ambientSkyColor);
  color("ambientEquatorColor", map.ambientEquatorColor);
  color("ambientGroundColor", map.ambientGroundColor);
  color("fogColor", map.fogColor);
  map.ambientIntensity = FloatMember(c, render, "ambientIntensity", map.ambientIntensity);
  map.reflectionIntensity = FloatMember(c, render, "reflectionIntensity", map.reflectionIntensity);
  // A flat colour given alone means the flat ambient source.
  if (auto v = ColorMember(c, render, "ambientLight")) {
    map.ambientLight = *v;
    map.ambientMode = engine::AmbientMode::Flat;
  }
  // Read after ambientLight so that an explicit mode wins: ambientLight alone ends as Flat, while
  // ambientLight with "Gradient" ends as Gradient. The colour is stored either way.
  map.ambientMode = NameMember(c, render, "ambientMode", kAmbient, map.ambientMode);
  if (auto it = render.find("ambientProbe"); it != render.end()) {
    // The count must match exactly: a shorter list is refused instead of leaving the remaining
    // numbers at 0.
    if (!it->is_array() || it->size() != map.ambientProbe.size())
      throw AssetError(c.Where() + ": \"ambientProbe\" must hold 27 numbers");
    for (size_t i = 0; i < map.ambientProbe.size(); ++i) {
      if (!(*it)[i].is_number()) throw AssetError(c.Where() + ": \"ambientProbe\" must hold 27 numbers");
      map.ambientProbe[i] = (*it)[i].get<float>();
    }
  }
  // An explicit value wins over the colour: "fog" false with a fogColor stays off and just stores
  // the colour.
  if (auto it = render.find("fog"); it != render.end()) {
    if (!it->is_boolean()) throw AssetError(c.Where() + ": \"fog\" must be true or false");
    map.fog = it->get<bool>();
  } else if (render.contains("fogColor")) {
    map.fog = true;  // a fog colour given alone turns the fog on
  }
  map.fogMode = NameMember(c, render, "fogMode", kFog, map.fogMode);
  map.fogDensity = FloatMember(c, render, "fogDensity", map.fogDensity);
  map.fogStartDistance = FloatMember(c, render, "fogStartDistance", map.fogStartDistance);
  map.fogEndDistance = FloatMember(c, render, "fogEndDistance", map.fogEndDistance);
}

}  // namespace

void RegisterLevelAssets(engine::AssetCatalog& catalog) {
  // Of the members read here only musicRoadClip and playerTrigger are required. Loading does not
  // install the result: Instance() finds it only once it has been passed to SetInstance.
  catalog.RegisterDataType<LevelCoreSources>("LevelCoreSources", [](const LoadContext& c) {
    CheckObject(c);
    auto sources = std::make_shared<LevelCoreSources>();
    sources->Name = c.Name();
    // Effects are keyed by full address and tones by last part, so "fx/a/spark" stays whole while
    // "tones/spark" becomes "spark".
    FillTemplates(c, "fx", sources->FxDatabase, true);
    FillTemplates(c, "tones", sources->ToneDatabase, false);
    sources->FxDatabase.Name = c.Name() + ".fx";
    sources->ToneDatabase.Name = c.Name() + ".tones";
    sources->ToneMaterialDatabase.Name = c.Name() + ".toneMaterials";
    // The label serves to list addresses; each material is then requested again by its address to
    // get the shared handle the database keeps.
    if (const std::string label = LabelMember(c, "toneMaterials"); !label.empty())
      for (const auto& [address, material] : c.Dependencies<engine::Material>(label))
        sources->ToneMaterialDatabase.Add(LastPart(address), c.SharedDependency<engine::Material>(address));
    sources->RoadFollowPlaneTextureDatabase.Name = c.Name() + ".roadFollowPlaneTextures";
    if (const std::string label = LabelMember(c, "roadFollowPlaneTextures"); !label.empty())
      for (const auto& [address, texture] : c.Dependencies<engine::Texture>(label))
        sources->RoadFollowPlaneTextureDatabase.Add(LastPart(address),
                                                    c.SharedDependency<engine::Texture>(address));
    sources->RoadFollowPlane = TemplateMember(c, "roadFollowPlane", false);
    if (const std::string asset = LabelMember(c, "roadFollowPlaneAsset"); !asset.empty())
      sources->RoadFollowPlaneAsset = c.SharedDependency<RoadFollowPlaneAsset>(asset);
    sources->RoadWarn = TemplateMember(c, "roadWarn", false);
    sources->BrokenObstacle = TemplateMember(c, "brokenObstacle", false);
    sources->MusicRoadClipPrefab = TemplateMember(c, "musicRoadClip", true);
    sources->PlayerTrigger = TemplateMember(c, "playerTrigger", true);
    sources->TutorialPickTips = TemplateMember(c, "tutorialPickTips", false);
    sources->MotoCurve = ReadMotoCurve(c);
    return sources;
  });
  catalog.RegisterDataType<RoadFollowPlaneAsset>("RoadFollowPlaneAsset", ReadPlaneAsset);
  catalog.RegisterDataType<BrokenMovingAsset>("BrokenMovingAsset", ReadBrokenMoving);
  catalog.RegisterDataType<LevelStyleDatabase>("LevelStyleDatabase", [](const LoadContext& c) {
    CheckObject(c);
    auto db = std::make_shared<LevelStyleDatabase>();
    db->Name = c.Name();
    db->SkyBoxA = MaterialMember(c, c.Data(), "skyBoxA", false);
    db->SkyBoxB = MaterialMember(c, c.Data(), "skyBoxB", false);
    // A missing roadStyle becomes an empty object, so the failure is then reported by the required
    // "blue" member below.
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
    const Json render = c.Data().value("renderSettings", Json::object());
    if (!render.is_object()) throw AssetError(c.Where() + ": \"renderSettings\" must be an object");
    // Set first so that the entry's name serves when mapName is not given; a null mapName is
    // refused.
    map->mapName = map->Name;
    if (auto it = c.Data().find("mapName"); it != c.Data().end()) {
      if (!it->is_string()) throw AssetError(c.Where() + ": \"mapName\" must be a text");
      map->mapName = it->get<std::string>();
    }
    ReadMapRenderSettings(c, render, *map);
    return map;
  });
  // The builder keeps this plain pointer, so it must not run once the catalogue is gone.
  engine::AssetCatalog* owner = &catalog;
  catalog.RegisterBuilder(std::string(LevelTexts::LayoutBuilder), [owner](const LoadContext& c) {
    Json layout = LayoutOf(c, ContentRoot(*owner));
    if (layout.is_object()) layout.erase("name");  // the entry names the template
    SceneObject* t = c.GetEngine().CreateTemplate(c.Name());
    try {
      ObjectLayout::Fill(*t, layout, {c.Where(), &c});
    } catch (...) {
      // A failed fill would otherwise leave a half-built template in the engine; the error itself
      // still goes on to the caller.
      c.GetEngine().DestroyImmediate(t);
      throw;
    }
    return t;
  });
  // The game scene: its marker objects, from the content.
  const fs::path sceneFile = ContentRoot(catalog) / std::string(LevelTexts::GameSceneFile);
  // An engine must be current when RegisterLevelAssets is called. The scene file's path is fixed
  // at this point, but the file is read only when the callback runs, so a missing or broken file
  // shows up then and not at registration.
  engine::Engine& eng = engine::Engine::Current();
  eng.RegisterScene(std::string(LevelTexts::GameScene), [sceneFile](engine::Scene&) {
    ObjectLayout::Build(ObjectLayout::ReadFile(sceneFile.string(), LevelTexts::GameSceneFile),
                        {std::string(LevelTexts::GameSceneFile), nullptr});
  });
}

}  // namespace Korvane
