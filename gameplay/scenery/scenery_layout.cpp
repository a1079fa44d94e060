/*
 * Lets a JSON object layout create scenery components: each type name is registered with
 * ObjectLayout together with a maker that receives the object and its JSON fields. A maker first
 * refuses unknown members, then adds the component and overwrites its settings with the values
 * given. Paths to objects are looked up at once below the object being built, while the building
 * behaviours collect their renderers in an AfterMakers callback. Failed checks and unresolved
 * paths end in a FormatError. RegisterSceneryLayoutComponents is the entry point and has to run
 * before a layout that uses these types is read.
 */
#include "gameplay/scenery/scenery_layout.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/object_layout.h"
#include "engine/core/scene_object.h"
#include "engine/io/json.h"
#include "engine/assets/catalog.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "gameplay/scenery/begin.h"
#include "gameplay/scenery/broken_object.h"
#include "gameplay/scenery/building_abilities.h"
#include "gameplay/scenery/building_object.h"
#include "gameplay/scenery/map.h"
#include "gameplay/scenery/r5_scene_script.h"
#include "gameplay/scenery/r6_scene_script.h"
#include "gameplay/scenery/road_music_bar_controller.h"
#include "gameplay/tones/tone_behaviours.h"

namespace Korvane {

namespace {

using engine::FormatError;
using engine::Json;
using engine::LayoutContext;
using engine::ObjectLayout;

// The error text in MakeR6 spells this limit out as 8, so the two have to change together.
constexpr size_t kMaxGradientKeys = 8;

// Turns a misspelt optional member into an error; without this, "duratoin" would be ignored and
// the default used. The list passed in has to name every member the maker reads, and "type" as
// well, because the fields still contain it.
void CheckMembers(const Json& fields, std::initializer_list<std::string_view> allowed, const char* what) {
  for (const auto& [key, value] : fields.items()) {
    bool known = false;
    for (std::string_view a : allowed) known = known || key == a;
    if (!known) throw FormatError(std::string(what) + ": unknown member \"" + key + "\"");
  }
}

// A missing member gives the fallback, but one that is present with the wrong type throws, null
// included. The fallback is returned unchecked, so range tests belong in the caller, after this
// returns.
float ReadFloat(const Json& fields, std::string_view key, float fallback) {
  auto it = fields.find(key);
  if (it == fields.end()) return fallback;
  if (!it->is_number() || !std::isfinite(it->get<double>()))
    throw FormatError("\"" + std::string(key) + "\" must be a number");
  return it->get<float>();
}

engine::Color ReadColor(const Json& value, std::string_view what) {
  if (!value.is_array() || (value.size() != 3 && value.size() != 4))
    throw FormatError(std::string(what) + " must be [r, g, b] or [r, g, b, a]");
  // The alpha slot starts at 1, so [0.2, 0.4, 0.6] comes out as (0.2, 0.4, 0.6, 1). Components are
  // not clamped; values above 1 pass through.
  float v[4] = {0.f, 0.f, 0.f, 1.f};
  for (size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_number()) throw FormatError(std::string(what) + " holds numbers only");
    v[i] = value[i].get<float>();
  }
  return {v[0], v[1], v[2], v[3]};
}

void MakeR6(engine::SceneObject& object, const Json& f) {
  CheckMembers(f, {"type", "normalColor", "duration", "highGradient"}, "an R6SceneScript");
  auto* script = object.Add<R6SceneScript>();
  // contains is asked first because operator[] on a const object must not be given a missing key.
  if (f.contains("normalColor")) script->NormalColor = ReadColor(f["normalColor"], "\"normalColor\"");
  script->Duration = ReadFloat(f, "duration", script->Duration);
  if (!(script->Duration > 0.f)) throw FormatError("\"duration\" must be above 0");
  if (auto it = f.find("highGradient"); it != f.end()) {
    if (!it->is_array() || it->size() > kMaxGradientKeys)
      throw FormatError("\"highGradient\" must be a list of up to 8 keys");
    std::vector<engine::GradientColorKey> keys;
    for (const Json& key : *it) {
      if (!key.is_object() || !key.contains("color")) throw FormatError("a gradient key is {\"time\", \"color\"}");
      CheckMembers(key, {"time", "color"}, "a gradient key");
      keys.push_back({ReadColor(key["color"], "a gradient colour"), ReadFloat(key, "time", 0.f)});
    }
    // Replaces the component's gradient as a whole, without merging the keys into the default
    // ones. The two alpha keys hold the alpha at 1 from time 0 to time 1.
    script->HighGradient = engine::Gradient(std::move(keys), {{1.f, 0.f}, {1.f, 1.f}});
  }
}

// {"type": "BrokenObject", "movingAsset": ADDRESS, "chunks": [PATH...]?, "autoAlpha": B?,
//  "autoAlphaDuration": S?}: the chunks default to the object's children in order. A recording
// without one entry per chunk is refused here, not read out of range later.
void MakeBroken(engine::SceneObject& o, const Json& f, const LayoutContext& context) {
  CheckMembers(f, {"type", "movingAsset", "chunks", "autoAlpha", "autoAlphaDuration"}, "a BrokenObject");
  auto it = f.find("movingAsset");
  if (it == f.end() || !it->is_string()) throw FormatError("a BrokenObject needs its \"movingAsset\" address");
  // context.load can be null, when the layout is not read as part of a catalogue load, and then
  // there is nothing to fetch the recording with.
  if (!context.load) throw FormatError("a BrokenObject's recording is loaded with a catalogue template");
  auto asset = context.load->SharedDependency<BrokenMovingAsset>(it->get<std::string>());
  std::vector<engine::Ref<engine::SceneObject>> chunks;
  if (auto c = f.find("chunks"); c != f.end()) {
    if (!c->is_array()) throw FormatError("\"chunks\" must be a list of paths");
    for (const Json& path : *c) {
      engine::Transform* t = path.is_string() ? o.GetTransform().Find(path.get<std::string>()) : nullptr;
      if (!t) throw FormatError("no chunk " + path.dump() + " below the debris");
      chunks.emplace_back(&t->Owner());
    }
  } else {
    // Takes direct children only, not grandchildren. If the object has a child that is no piece of
    // the debris, the count test below fails and the chunks have to be listed by path.
    for (size_t i = 0; i < o.GetTransform().ChildCount(); ++i)
      chunks.emplace_back(&o.GetTransform().Child(i)->Owner());
  }
  // The counts are compared before the component is added, so a mismatch leaves no BrokenObject on
  // the object. A recording of 12 chunks with 11 children is refused, and the message gives both
  // numbers.
  if (chunks.size() != asset->ChunkCount())
    throw FormatError("the recording " + engine::Quote(asset->Name) + " holds " + std::to_string(asset->ChunkCount()) +
                      " chunks, the debris has " + std::to_string(chunks.size()));
  auto* debris = o.Add<BrokenObject>();
  debris->MovingAsset = std::move(asset);
  debris->Chunks = std::move(chunks);
  for (engine::Renderer* r : o.GetAllInChildren<engine::Renderer>(true)) debris->Renderers.emplace_back(r);
  if (auto a = f.find("autoAlpha"); a != f.end()) {
    if (!a->is_boolean()) throw FormatError("\"autoAlpha\" must be true or false");
    debris->AutoAlpha = a->get<bool>();
  }
  debris->AutoAlphaDuration = ReadFloat(f, "autoAlphaDuration", debris->AutoAlphaDuration);
  if (debris->AutoAlphaDuration < 0.f) throw FormatError("\"autoAlphaDuration\" must not be negative");
}

// Accepts true and false only; 0, 1 or "true" as text throw.
bool ReadBool(const Json& fields, std::string_view key, bool fallback) {
  auto it = fields.find(key);
  if (it == fields.end()) return fallback;
  if (!it->is_boolean()) throw FormatError("\"" + std::string(key) + "\" must be true or false");
  return it->get<bool>();
}

// Both bounds are inclusive. The value is compared as long long so that a number too large for int
// is refused instead of being cut down into the range: with bounds 0 and 1000, 4294967297 would
// become 1 as a 32-bit int. A value written 3.0 counts as a float and is refused.
int ReadInt(const Json& fields, std::string_view key, int fallback, int lo, int hi) {
  auto it = fields.find(key);
  if (it == fields.end()) return fallback;
  if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi)
    throw FormatError("\"" + std::string(key) + "\" must be a whole number from " + std::to_string(lo) + " to " +
                      std::to_string(hi));
  return it->get<int>();
}

// An object named by its path below `o` (none when the member is absent).
engine::Ref<engine::SceneObject> ReadPath(engine::SceneObject& o, const Json& fields, std::string_view key) {
  // The path is looked up right away, so the children have to exist by the time the maker runs. An
  // absent member gives an empty Ref, which the caller has to test where it cannot do without the
  // object.
  auto it = fields.find(key);
  if (it == fields.end()) return {};
  engine::Transform* t = it->is_string() ? o.GetTransform().Find(it->get<std::string>()) : nullptr;
  if (!t) throw FormatError("no object " + it->dump() + " below \"" + o.Name() + "\" for \"" + std::string(key) + "\"");
  return engine::Ref<engine::SceneObject>(&t->Owner());
}

// {"type": "RoadMusicBar", "left": PATH, "right": PATH, "leftMesh": PATH?, "rightMesh": PATH?,
//  "meshWidth": W?, "limitHeight": B?, "maxHeight": H?}
void MakeMusicBar(engine::SceneObject& o, const Json& f) {
  CheckMembers(f, {"type", "left", "right", "leftMesh", "rightMesh", "meshWidth", "limitHeight", "maxHeight"},
               "a RoadMusicBar");
  auto* bar = o.Add<RoadMusicBar>();
  bar->Left = ReadPath(o, f, "left");
  bar->Right = ReadPath(o, f, "right");
  bar->LeftMesh = ReadPath(o, f, "leftMesh");
  bar->RightMesh = ReadPath(o, f, "rightMesh");
  // Passing the component's current value as the fallback leaves the default in the class, with no
  // second copy here that could drift apart from it. Other makers do the same, apart from a few
  // with a literal fallback.
  bar->MeshWidth = ReadFloat(f, "meshWidth", bar->MeshWidth);
  bar->LimitHeight = ReadBool(f, "limitHeight", bar->LimitHeight);
  bar->MaxHeight = ReadFloat(f, "maxHeight", bar->MaxHeight);
}

// {"type": "RoadMusicBarController", "barPrefab": PATH (an inactive child holding a
//  RoadMusicBar), "barCount": N?, "gap": G?, "offset": O?, "closeRenderer": B?,
//  "mode": "ShowInNormal" | "ShowInHigh"?, "channel": 256 | 512 | 1024 | 2048?, "minHeight"?,
//  "limitHeight"?, "maxHeight"?, "level"?, "upSpeed"?, "downSpeed"?, "bassOffset"?, "bassScale"?,
//  "trebleOffset"?, "trebleScale"?}
void MakeMusicBarController(engine::SceneObject& o, const Json& f) {
  CheckMembers(f,
               {"type", "barPrefab", "barCount", "gap", "offset", "closeRenderer", "mode", "channel", "minHeight",
                "limitHeight", "maxHeight", "level", "upSpeed", "downSpeed", "bassOffset", "bassScale",
                "trebleOffset", "trebleScale"},
               "a RoadMusicBarController");
  auto* c = o.Add<RoadMusicBarController>();
  c->BarPrefab = ReadPath(o, f, "barPrefab");
  c->BarCount = ReadInt(f, "barCount", c->BarCount, 0, 1000);
  c->Gap = ReadFloat(f, "gap", c->Gap);
  c->Offset = ReadFloat(f, "offset", c->Offset);
  c->ActiveCloseRendererAbility = ReadBool(f, "closeRenderer", c->ActiveCloseRendererAbility);
  if (auto it = f.find("mode"); it != f.end()) {
    // Comparing the JSON value itself with the text is false for a non-string, so a number as
    // "mode" ends in the error branch without a separate type test.
    if (*it == "ShowInNormal")
      c->Mode = RoadMusicBarController::ShowMode::ShowInNormal;
    else if (*it == "ShowInHigh")
      c->Mode = RoadMusicBarController::ShowMode::ShowInHigh;
    else
      throw FormatError("\"mode\" must be \"ShowInNormal\" or \"ShowInHigh\"");
  }
  // ReadInt only narrows the value to 256..2048; the next line picks the four sizes out of that
  // range, so 300 passes the first check and fails the second. The casts rely on the SpectrumSize
  // enumerators having the sizes themselves as values.
  const int channel = ReadInt(f, "channel", static_cast<int>(c->Channel), 256, 2048);
  if (channel != 256 && channel != 512 && channel != 1024 && channel != 2048)
    throw FormatError("\"channel\" must be 256, 512, 1024 or 2048");
  c->Channel = static_cast<SpectrumSize>(channel);
  c->MinHeight = ReadFloat(f, "minHeight", c->MinHeight);
  c->IsLimitHeight = ReadBool(f, "limitHeight", c->IsLimitHeight);
  c->MaxHeight = ReadFloat(f, "maxHeight", c->MaxHeight);
  c->Level = ReadFloat(f, "level", c->Level);
  c->UpSpeed = ReadFloat(f, "upSpeed", c->UpSpeed);
  c->DownSpeed = ReadFloat(f, "downSpeed", c->DownSpeed);
  c->BassOffset = ReadInt(f, "bassOffset", c->BassOffset, 0, 4096);
  c->BassHorizontalScale = ReadInt(f, "bassScale", c->BassHorizontalScale, 0, 64);
  c->TrebleOffset = ReadInt(f, "trebleOffset", c->TrebleOffset, 0, 4096);
  c->TrebleHorizontalScale = ReadInt(f, "trebleScale", c->TrebleHorizontalScale, 0, 64);
}

// Collects the renderers present at the moment of the call; one added later is missing from the
// result. That is why the behaviours reach it through an AfterMakers callback.
std::vector<engine::Ref<engine::Renderer>> RenderersBelow(engine::SceneObject& o) {
  std::vector<engine::Ref<engine::Renderer>> out;
  for (engine::Renderer* r : o.GetAllInChildren<engine::Renderer>(true)) out.emplace_back(r);
  return out;
}

// The renderers of the children are made after this object's components (and a renderer on the
// object itself may be listed after the behaviour): gathered once the whole layout is made.
template <typename Behaviour>
void GatherRenderersAfterMakers(Behaviour* behaviour) {
  // The callback runs after this function has returned, so it holds a Ref instead of the bare
  // pointer: if the behaviour has been destroyed meanwhile, Get gives null and nothing is written.
  engine::Ref<Behaviour> ref(behaviour);
  ObjectLayout::AfterMakers([ref] {
    if (Behaviour* b = ref.Get()) b->Renderers = RenderersBelow(b->Owner());
  });
}
// The same delay for behaviours that drive a single renderer: GetInChildren supplies one instead
// of a list. The word template in the call is needed because the type of b depends on Behaviour.
template <typename Behaviour>
void GatherRendererAfterMakers(Behaviour* behaviour) {
  engine::Ref<Behaviour> ref(behaviour);
  ObjectLayout::AfterMakers([ref] {
    if (Behaviour* b = ref.Get()) b->Renderer = b->Owner().template GetInChildren<engine::Renderer>(true);
  });
}

// The order of the list is kept, and a path given twice appears twice. One unresolved path refuses
// the whole list, so a caller does not get a partly filled one. An absent member and an empty
// array both give an empty result; a caller that has to tell them apart tests contains itself, as
// the NodesFollowRoad maker does.
std::vector<engine::Ref<engine::SceneObject>> ReadPaths(engine::SceneObject& o, const Json& fields, std::string_view key) {
  std::vector<engine::Ref<engine::SceneObject>> out;
  auto it = fields.find(key);
  if (it == fields.end()) return out;
  if (!it->is_array() || it->size() > 64) throw FormatError("\"" + std::string(key) + "\" must be a list of paths");
  for (const Json& path : *it) {
    engine::Transform* t = path.is_string() ? o.GetTransform().Find(path.get<std::string>()) : nullptr;
    if (!t) throw FormatError("no object " + path.dump() + " below \"" + o.Name() + "\"");
    out.emplace_back(&t->Owner());
  }
  return out;
}

template <typename Mode>
Mode ReadMode(const Json& fields, Mode fallback, std::initializer_list<std::pair<const char*, Mode>> names) {
  auto it = fields.find("mode");
  if (it == fields.end()) return fallback;
  // Grows with each name that did not match, so when the loop runs out it holds the full list for
  // the message, such as "Relative" or "Nodes".
  std::string known;
  for (const auto& [name, mode] : names) {
    if (*it == name) return mode;
    known += known.empty() ? std::string("\"") + name + "\"" : std::string(" or \"") + name + "\"";
  }
  throw FormatError("\"mode\" must be " + known);
}

// The building behaviours. Renderers are every renderer on the object and below.

// The records of a map: which spline and mesh settings its Decompress restores.
template <typename E, size_t N>
E ReadName(const Json& fields, std::string_view key, const std::pair<const char*, E> (&names)[N], E fallback) {
  // Works like ReadMode but for any key, with the table's size deduced from the array. A
  // non-string skips the search and gets the same message, for example that "type" must be one of
  // CatmullRom, BSpline, Bezier, Linear.
  const auto it = fields.find(key);
  if (it == fields.end()) return fallback;
  if (it->is_string())
    for (const auto& [name, value] : names)
      if (it->get<std::string>() == name) return value;
  std::string known;
  for (const auto& [name, value] : names) known += (known.empty() ? "" : ", ") + std::string(name);
  throw FormatError("\"" + std::string(key) + "\" must be one of " + known);
}

// Shares its name with the overload that takes an object, but returns the text itself and does not
// look it up; the member is required and may not be empty. The first argument, JSON or object,
// selects the overload.
std::string ReadPath(const Json& fields, std::string_view key, const char* what) {
  const auto it = fields.find(key);
  if (it == fields.end() || !it->is_string() || it->get<std::string>().empty())
    throw FormatError(std::string(what) + " needs \"" + std::string(key) + "\", a path below the map");
  return it->get<std::string>();
}

// Fills the map's records as plain data: paths stay text and names become enum values, without
// touching a spline or mesh object. Records are appended in list order, and each is built
// completely before it is moved into the map, so a throw in the middle leaves no half-read record
// there.
void ReadMapRecords(Map& map, const Json& f) {
  using engine::SplineMeshChannelType;
  using engine::SplineSampleMode;
  using engine::SplineSpace;
  using engine::SplineType;
  using engine::SplineUpdateMode;
  static constexpr std::pair<const char*, SplineType> kTypes[] = {
      {"CatmullRom", SplineType::CatmullRom}, {"BSpline", SplineType::BSpline}, {"Bezier", SplineType::Bezier},
      {"Linear", SplineType::Linear}};
  static constexpr std::pair<const char*, SplineSampleMode> kModes[] = {{"Default", SplineSampleMode::Default},
                                                                         {"Uniform", SplineSampleMode::Uniform}};
  static constexpr std::pair<const char*, SplineSpace> kSpaces[] = {{"World", SplineSpace::World},
                                                                     {"Local", SplineSpace::Local}};
  static constexpr std::pair<const char*, SplineUpdateMode> kUpdates[] = {
      {"Update", SplineUpdateMode::Update}, {"FixedUpdate", SplineUpdateMode::FixedUpdate},
      {"LateUpdate", SplineUpdateMode::LateUpdate}, {"None", SplineUpdateMode::None}};
  static constexpr std::pair<const char*, SplineMeshChannelType> kChannels[] = {
      {"Extrude", SplineMeshChannelType::Extrude}, {"Place", SplineMeshChannelType::Place}};
  // Returns the array by value because f.value hands back a new Json; a reference to it would
  // dangle. In the loops below the returned object lives until the loop ends. An absent key gives
  // an empty array, so the loop does not run.
  auto array = [&f](const char* key) {
    const Json a = f.value(key, Json::array());
    if (!a.is_array()) throw FormatError("\"" + std::string(key) + "\" must be an array");
    return a;
  };
  map.useSplit = ReadBool(f, "useSplit", false);
  map.startPercent = ReadFloat(f, "startPercent", 0.f);
  for (const Json& path : array("splines")) {
    if (!path.is_string()) throw FormatError("\"splines\" must be an array of paths");
    map.splinePaths.push_back(path.get<std::string>());
  }
  for (const Json& r : array("computerDatas")) {
    if (!r.is_object()) throw FormatError("a spline record must be an object");
    CheckMembers(r, {"spline", "type", "space", "sampleMode", "updateMode", "sampleRate"}, "a spline record");
    MapData_SplineComputer record;
    record.path = ReadPath(r, "spline", "a spline record");
    record.type = ReadName(r, "type", kTypes, SplineType::CatmullRom);
    record.space = ReadName(r, "space", kSpaces, SplineSpace::World);
    record.sampleMode = ReadName(r, "sampleMode", kModes, SplineSampleMode::Default);
    record.updateMode = ReadName(r, "updateMode", kUpdates, SplineUpdateMode::None);
    // Read as a float, so wholeness is tested by casting and comparing: 12.5 becomes 12 and is
    // refused, while 12 stays 12. The range tests come first and keep the cast within what an int
    // can hold.
    const float rate = ReadFloat(r, "sampleRate", 10.f);
    if (rate < 1.f || rate > 1000.f || rate != static_cast<float>(static_cast<int>(rate)))
      throw FormatError("\"sampleRate\" must be a whole number from 1 to 1000");
    record.sampleRate = static_cast<int>(rate);
    map._computerDatas.push_back(std::move(record));
  }
  for (const Json& r : array("meshDatas")) {
    if (!r.is_object()) throw FormatError("a mesh record must be an object");
    CheckMembers(r, {"mesh", "channels"}, "a mesh record");
    MapData_Mesh record;
    record.path = ReadPath(r, "mesh", "a mesh record");
    const Json channels = r.value("channels", Json::array());
    if (!channels.is_array()) throw FormatError("\"channels\" must be an array");
    for (const Json& c : channels) {
      if (!c.is_object()) throw FormatError("a channel record must be an object");
      CheckMembers(c, {"name", "type", "autoCount", "count", "clipFrom", "clipTo"}, "a channel record");
      MapData_Channel channel;
      channel.channelName = c.value("name", std::string());
      channel.type = ReadName(c, "type", kChannels, SplineMeshChannelType::Extrude);
      channel.autoCount = ReadBool(c, "autoCount", false);
      // Unlike sampleRate, a fraction is accepted and cut off: 3.7 becomes 3. The range check
      // again comes before the cast.
      const float count = ReadFloat(c, "count", 0.f);
      if (count < 0.f || count > 100000.f) throw FormatError("\"count\" must be from 0 to 100000");
      channel.count = static_cast<int>(count);
      // Clip values outside the range are pulled to the nearest end instead of being refused: 1.4
      // becomes 1 and -0.2 becomes 0. Without these members the channel spans the whole 0..1.
      channel.clipFrom = std::clamp(ReadFloat(c, "clipFrom", 0.f), 0.f, 1.f);
      channel.clipTo = std::clamp(ReadFloat(c, "clipTo", 1.f), 0.f, 1.f);
      record.channels.push_back(std::move(channel));
    }
    map._meshDatas.push_back(std::move(record));
  }
}

void RegisterBuildingBehaviours() {
  ObjectLayout::RegisterComponent("BuildingChangeColor", [](engine::SceneObject& o, const Json& f, const LayoutContext&) {
    CheckMembers(f, {"type"}, "a BuildingChangeColor");
    GatherRenderersAfterMakers(o.Add<BuildingChangeColor>());
  });
  ObjectLayout::RegisterComponent("BuildingBeat", [](engine::SceneObject& o, const Json& f, const LayoutContext&) {
    CheckMembers(f, {"type", "normalAlpha", "finalAlpha", "beatTime", "recoveryTime"}, "a BuildingBeat");
    auto* beat = o.Add<BuildingBeat>();
    // This only schedules the lookup, so it can stand before the settings are read; the renderer
    // is filled in once the whole layout is made.
    GatherRendererAfterMakers(beat);
    beat->NormalAlpha = ReadFloat(f, "normalAlpha", beat->NormalAlpha);
    beat->FinalAlpha = ReadFloat(f, "finalAlpha", beat->FinalAlpha);
    beat->BeatTime = ReadFloat(f, "beatTime", beat->BeatTime);
    beat->RecoveryTime = ReadFloat(f, "recoveryTime", beat->RecoveryTime);
  });
  ObjectLayout::RegisterComponent("BuildingAppearZByCharacter", [](engine::SceneObject& o, const Json& f,
                                                                   const LayoutContext&) {
    CheckMembers(f, {"type", "nearZ", "farZ", "minAlpha", "maxAlpha"}, "a BuildingAppearZByCharacter");
    auto* fade = o.Add<BuildingAppearZByCharacter>();
    GatherRendererAfterMakers(fade);
    fade->NearZ = ReadFloat(f, "nearZ", fade->NearZ);
    fade->FarZ = ReadFloat(f, "farZ", fade->FarZ);
    fade->MinAlpha = ReadFloat(f, "minAlpha", fade->MinAlpha);
    fade->MaxAlpha = ReadFloat(f, "maxAlpha", fade->MaxAlpha);
  });
  ObjectLayout::RegisterComponent("BuildingRotaSelf", [](engine::SceneObject& o, const Json& f, const LayoutContext&) {
    CheckMembers(f, {"type", "speed"}, "a BuildingRotaSelf");
    // The fallback of 50 is written here and replaces whatever speed the component starts with.
    o.Add<BuildingRotaSelf>()->RotaSpeed = ReadFloat(f, "speed", 50.f);
  });
  ObjectLayout::RegisterComponent("BuildingAppearY", [](engine::SceneObject& o, const Json& f, const LayoutContext&) {
    CheckMembers(f, {"type"}, "a BuildingAppearY");
    GatherRenderersAfterMakers(o.Add<BuildingAppearY>());
  });
  ObjectLayout::RegisterComponent("BuildingAlphaBottomRoad", [](engine::SceneObject& o, const Json& f,
                                                                const LayoutContext&) {
    CheckMembers(f, {"type"}, "a BuildingAlphaBottomRoad");
    GatherRenderersAfterMakers(o.Add<BuildingAlphaBottomRoad>());
  });
  ObjectLayout::RegisterComponent("BuildingCloseRenderer", [](engine::SceneObject& o, const Json& f,
                                                              const LayoutContext&) {
    CheckMembers(f, {"type", "mode"}, "a BuildingCloseRenderer");
    using M = BuildingCloseRenderer::ShowMode;
    auto* close = o.Add<BuildingCloseRenderer>();
    close->Mode = ReadMode<M>(f, M::ShowInNormal, {{"ShowInNormal", M::ShowInNormal}, {"ShowInHigh", M::ShowInHigh}});
    GatherRenderersAfterMakers(close);
  });
  ObjectLayout::RegisterComponent("ColorBuildingGapAppearZ", [](engine::SceneObject& o, const Json& f,
                                                                const LayoutContext&) {
    CheckMembers(f, {"type"}, "a ColorBuildingGapAppearZ");
    GatherRenderersAfterMakers(o.Add<ColorBuildingGapAppearZ>());
  });
}

// The tone behaviours.
void RegisterToneBehaviours() {
  ObjectLayout::RegisterComponent("HideBuilding", [](engine::SceneObject& o, const Json& f, const LayoutContext&) {
    CheckMembers(f, {"type", "mode", "range", "from", "to", "recovery"}, "a HideBuilding");
    using M = HideBuilding::Mode;
    auto* hide = o.Add<HideBuilding>();
    hide->UseMode = ReadMode<M>(f, M::Relative, {{"Relative", M::Relative}, {"Nodes", M::Nodes}});
    if (auto it = f.find("range"); it != f.end()) {
      if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        throw FormatError("\"range\" must be [start offset, end offset]");
      hide->RelativeRange = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    }
    hide->From = ReadPath(o, f, "from");
    hide->To = ReadPath(o, f, "to");
    // Tested after both paths are read, because ReadPath gives an empty Ref for an absent member
    // instead of throwing. In Relative mode the two may be left out.
    if (hide->IsNodes() && (!hide->From || !hide->To)) throw FormatError("a HideBuilding between nodes needs \"from\" and \"to\"");
    if (auto it = f.find("recovery"); it != f.end()) {
      if (!it->is_array()) throw FormatError("\"recovery\" must be a list");
      // Both kinds may be listed together, in which case both are appended. Without "recovery" the
      // component keeps the list it started with.
      for (const Json& r : *it) {
        if (r == "RecoveryOnDisappear")
          hide->Recovery.push_back(HideBuilding::RecoveryType::RecoveryOnDisappear);
        else if (r == "RecoveryBeforeTrigger")
          hide->Recovery.push_back(HideBuilding::RecoveryType::RecoveryBeforeTrigger);
        else
          throw FormatError("a recovery is \"RecoveryOnDisappear\" or \"RecoveryBeforeTrigger\"");
      }
    }
  });
  ObjectLayout::RegisterComponent("ChooseFx", [](engine::SceneObject& o, const Json& f, const LayoutContext&) {
    CheckMembers(f, {"type", "mode", "blue", "red"}, "a ChooseFx");
    using M = ChooseFx::Mode;
    auto* fx = o.Add<ChooseFx>();
    fx->UseMode = ReadMode<M>(f, M::HighTone, {{"HighTone", M::HighTone}, {"HighState", M::HighState}});
    for (auto [key, list] : {std::pair{"blue", &fx->Blue}, std::pair{"red", &fx->Red}})
      for (const auto& object : ReadPaths(o, f, key)) {
        auto* system = object->Get<engine::ParticleSystem>();
        if (!system) throw FormatError("\"" + object->Name() + "\" has no particle system");
        list->emplace_back(system);
      }
  });
  ObjectLayout::RegisterComponent("ChangeMat", [](engine::SceneObject& o, const Json& f, const LayoutContext&) {
    CheckMembers(f, {"type", "blue", "red"}, "a ChangeMat");
    auto* change = o.Add<ChangeMat>();
    change->Blue = f.value("blue", std::string());
    change->Red = f.value("red", std::string());
    GatherRenderersAfterMakers(change);
  });
  ObjectLayout::RegisterComponent("NodesFollowRoad", [](engine::SceneObject& o, const Json& f, const LayoutContext&) {
    CheckMembers(f, {"type", "nodes", "frame"}, "a NodesFollowRoad");
    auto* follow = o.Add<NodesFollowRoad>();
    // Presence decides, not length: an empty "nodes" list is taken as given and assigned to Nodes,
    // while a missing one hands the job to Load.
    if (f.contains("nodes"))
      follow->Nodes = ReadPaths(o, f, "nodes");
    else
      follow->Load();
    follow->FramePrefab = ReadPath(o, f, "frame");
  });
}

// Registers a component type that has no settings in the layout. The lambda keeps the pointer, not
// a copy of the text, so the caller has to pass a string that lives as long as the registration,
// such as a literal.
template <typename T>
void Plain(const char* type) {
  ObjectLayout::RegisterComponent(type, [type](engine::SceneObject& o, const Json& f, const LayoutContext&) {
    CheckMembers(f, {"type"}, type);
    o.Add<T>();
  });
}

}  // namespace

void RegisterSceneryLayoutComponents() {
  Plain<R5SceneScript>("R5SceneScript");
  // MakeBroken is passed directly because it uses the layout context and has the full parameter
  // list; makers that do without the context are wrapped in lambdas that drop it.
  ObjectLayout::RegisterComponent("BrokenObject", MakeBroken);
  ObjectLayout::RegisterComponent("R6SceneScript", [](engine::SceneObject& o, const Json& f,
                                                      const LayoutContext&) { MakeR6(o, f); });
  RegisterBuildingBehaviours();
  RegisterToneBehaviours();
  ObjectLayout::RegisterComponent("RoadMusicBar", [](engine::SceneObject& o, const Json& f,
                                                     const LayoutContext&) { MakeMusicBar(o, f); });
  ObjectLayout::RegisterComponent("RoadMusicBarController", [](engine::SceneObject& o, const Json& f,
                                                               const LayoutContext&) { MakeMusicBarController(o, f); });
  ObjectLayout::RegisterComponent("Begin", [](engine::SceneObject& o, const Json& f, const LayoutContext&) {
    CheckMembers(f, {"type", "disappearDistance"}, "a Begin");
    o.Add<Begin>()->DisappearDistance = ReadFloat(f, "disappearDistance", 600.f);
  });
  ObjectLayout::RegisterComponent("Map", [](engine::SceneObject& o, const Json& f, const LayoutContext&) {
    CheckMembers(f, {"type", "obstacleGroups", "useSplit", "startPercent", "splines", "computerDatas", "meshDatas"},
                 "a Map");
    auto* map = o.Add<Map>();
    // The spline and mesh records keep their paths as text, whereas the obstacle groups below are
    // resolved now and have to exist already as objects below the map. Their order in the list
    // becomes the order in ObstacleGroup.
    ReadMapRecords(*map, f);
    const Json groups = f.value("obstacleGroups", Json::array());
    if (!groups.is_array()) throw FormatError("\"obstacleGroups\" must be an array of paths");
    for (const Json& path : groups) {
      engine::Transform* t = path.is_string() ? o.GetTransform().Find(path.get<std::string>()) : nullptr;
      if (!t) throw FormatError("no obstacle group " + path.dump() + " below the map");
      map->ObstacleGroup.emplace_back(&t->Owner());
    }
  });
}

}  // namespace Korvane
