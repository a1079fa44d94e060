#include "gameplay/scenery/scenery_layout.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/object_layout.h"
#include "engine/core/scene_object.h"
#include "engine/io/json.h"
#include "engine/assets/catalog.h"
#include "engine/render/renderer.h"
#include "gameplay/scenery/broken_object.h"
#include "gameplay/scenery/building_object.h"
#include "gameplay/scenery/map.h"
#include "gameplay/scenery/r5_scene_script.h"
#include "gameplay/scenery/r6_scene_script.h"
#include "gameplay/scenery/road_music_bar_controller.h"

namespace Korvane {

namespace {

using engine::FormatError;
using engine::Json;
using engine::LayoutContext;
using engine::ObjectLayout;

constexpr size_t kMaxGradientKeys = 8;

void CheckMembers(const Json& fields, std::initializer_list<std::string_view> allowed, const char* what) {
  for (const auto& [key, value] : fields.items()) {
    bool known = false;
    for (std::string_view a : allowed) known = known || key == a;
    if (!known) throw FormatError(std::string(what) + ": unknown member \"" + key + "\"");
  }
}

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
    for (size_t i = 0; i < o.GetTransform().ChildCount(); ++i)
      chunks.emplace_back(&o.GetTransform().Child(i)->Owner());
  }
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
  ObjectLayout::RegisterComponent("BrokenObject", MakeBroken);
  ObjectLayout::RegisterComponent("R6SceneScript", [](engine::SceneObject& o, const Json& f,
                                                      const LayoutContext&) { MakeR6(o, f); });
  Plain<ColorBuildingGapAppearZ>("ColorBuildingGapAppearZ");
  Plain<RoadMusicBarController>("RoadMusicBarController");
  ObjectLayout::RegisterComponent("Map", [](engine::SceneObject& o, const Json& f, const LayoutContext&) {
    auto* map = o.Add<Map>();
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
