/*
 * Registers the functions that build effect components from object layout JSON, keyed by type
 * name. A typical builder checks the member names, adds the component, then overwrites its fields,
 * passing each field's current value as the fallback so that the component's own defaults hold for
 * members left out. The readers before the registration check types and ranges and throw
 * FormatError. Material and texture lists are loaded through the layout context, which ties them
 * to catalogue templates.
 */
#include "gameplay/effects/effects_layout.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/catalog.h"
#include "engine/assets/object_layout.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/io/json.h"
#include "engine/math/curve.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"
#include "gameplay/effects/fx_pool_object.h"
#include "gameplay/effects/scene_animators.h"

namespace Korvane {

namespace {

using engine::FormatError;
using engine::Json;
using engine::LayoutContext;
using engine::ObjectLayout;

// Limits both address lists and swing lists. The error texts spell out 16, so they have to change
// together with this value.
constexpr size_t kMaxList = 16;

// Without this check a misspelt optional member would be ignored and its default used in silence:
// "speedx" instead of "speedX" ends in an error that names it.
void CheckMembers(const Json& fields, std::initializer_list<std::string_view> allowed, const char* what) {
  for (const auto& [key, value] : fields.items()) {
    // "type" belongs to the layout entry itself, so builders need not list it among their own
    // members.
    bool known = key == "type";
    for (std::string_view a : allowed) known = known || key == a;
    if (!known) throw FormatError(std::string(what) + ": unknown member \"" + key + "\"");
  }
}

float ReadFloat(const Json& fields, std::string_view key, float fallback) {
  auto it = fields.find(key);
  // Just a missing member gives the fallback. A member written as null is found, fails the number
  // test and throws, unlike in ContentParams, where null counts as absent.
  if (it == fields.end()) return fallback;
  if (!it->is_number() || !std::isfinite(it->get<double>()))
    throw FormatError("\"" + std::string(key) + "\" must be a number");
  return it->get<float>();
}

bool ReadBool(const Json& fields, std::string_view key, bool fallback) {
  auto it = fields.find(key);
  if (it == fields.end()) return fallback;
  if (!it->is_boolean()) throw FormatError("\"" + std::string(key) + "\" must be true or false");
  return it->get<bool>();
}

engine::Color ReadColor(const Json& fields, std::string_view key, const engine::Color& fallback) {
  auto it = fields.find(key);
  if (it == fields.end()) return fallback;
  const std::string what = "\"" + std::string(key) + "\"";
  if (!it->is_array() || (it->size() != 3 && it->size() != 4))
    throw FormatError(what + " must be [r, g, b] or [r, g, b, a]");
  // Alpha starts at 1 and is overwritten by a fourth element if there is one. The size check above
  // keeps the loop inside these four slots.
  float v[4] = {0.f, 0.f, 0.f, 1.f};
  for (size_t i = 0; i < it->size(); ++i) {
    if (!(*it)[i].is_number() || !std::isfinite((*it)[i].get<double>()))
      throw FormatError(what + " holds finite numbers only");
    v[i] = (*it)[i].get<float>();
  }
  return {v[0], v[1], v[2], v[3]};
}

// A pair of bounds, the first not above the second.
void ReadRange(const Json& fields, const char* lo, const char* hi, float& min, float& max) {
  // min and max come in holding the component's defaults, and the test below judges the resulting
  // pair. With defaults 1 and 3, a layout that sets the low bound alone to 4 yields 4 and 3 and is
  // refused.
  min = ReadFloat(fields, lo, min);
  max = ReadFloat(fields, hi, max);
  if (min < 0.f || max < min)
    throw FormatError("\"" + std::string(lo) + "\" and \"" + hi + "\" must be 0 or more, the first not above the second");
}

// A list of catalogue addresses of one type.
template <typename T>
std::vector<std::shared_ptr<T>> ReadAddresses(const Json& fields, std::string_view key, const LayoutContext& context) {
  std::vector<std::shared_ptr<T>> out;
  auto it = fields.find(key);
  if (it == fields.end()) return out;
  if (!it->is_array() || it->size() > kMaxList)
    throw FormatError("\"" + std::string(key) + "\" must be a list of up to 16 addresses");
  // An empty list needs no loader and passes in a layout outside the catalogue too. Past this
  // test, load is set whenever the loop has something to read.
  if (!it->empty() && !context.load)
    throw FormatError("\"" + std::string(key) + "\" can only be set in a catalogue template");
  for (const Json& address : *it) {
    if (!address.is_string()) throw FormatError("\"" + std::string(key) + "\" must be a list of addresses");
    // Entries keep the order of the list, and an address written twice fills two places.
    out.push_back(context.load->SharedDependency<T>(address.get<std::string>()));
  }
  return out;
}

std::vector<engine::TextureRef> ReadTextures(const Json& fields, std::string_view key, const LayoutContext& context) {
  std::vector<engine::TextureRef> out;
  for (auto& t : ReadAddresses<engine::Texture>(fields, key, context)) out.push_back(std::move(t));
  return out;
}

// {"shape": "linear" | "easeInOut", "length": S}: a curve from 0 to 1 over S seconds.
engine::Curve ReadSwing(const Json& c) {
  // Has to come first, because the readers below look members up by key and expect an object.
  if (!c.is_object()) throw FormatError("a swing is {\"shape\", \"length\"}");
  CheckMembers(c, {"shape", "length"}, "a swing");
  const float length = ReadFloat(c, "length", 1.f);
  // The length becomes the time of the curve's last key, so zero would put both ends of the swing
  // at the same moment.
  if (!(length > 0.f) || length > 600.f) throw FormatError("a swing's \"length\" must be above 0 and at most 600");
  const std::string shape = c.value("shape", std::string("easeInOut"));
  if (shape == "linear") return engine::Curve::Linear(0.f, 0.f, length, 1.f);
  if (shape == "easeInOut") return engine::Curve::EaseInOut(0.f, 0.f, length, 1.f);
  throw FormatError("a swing's \"shape\" must be \"linear\" or \"easeInOut\"");
}

}  // namespace

void RegisterEffectsLayoutComponents() {
  // Takes no settings from the layout. FxManager calls Setup with the table row on the copies it
  // makes, and swaps this component for another kind when the row asks for one.
  ObjectLayout::RegisterComponent("FxPoolObject", [](engine::SceneObject& o, const Json&, const LayoutContext&) {
    o.Add<FxPoolObject>();
  });
  ObjectLayout::RegisterComponent("EmissionEffect", [](engine::SceneObject& o, const Json& f, const LayoutContext&) {
    CheckMembers(f, {"left", "right", "intensity", "durationMin", "durationMax", "on"}, "an EmissionEffect");
    // Added after the name check, so an unknown member throws before the object gains the
    // component.
    auto* e = o.Add<EmissionEffect>();
    e->Left = ReadColor(f, "left", e->Left);
    e->Right = ReadColor(f, "right", e->Right);
    e->Intensity = ReadFloat(f, "intensity", e->Intensity);
    if (e->Intensity < 0.f) throw FormatError("\"intensity\" must not be negative");
    // The two fields serve as defaults and as destination at once; negative durations are refused.
    ReadRange(f, "durationMin", "durationMax", e->DurationMin, e->DurationMax);
    e->IsOn = ReadBool(f, "on", e->IsOn);
  });
  ObjectLayout::RegisterComponent("MatEffect", [](engine::SceneObject& o, const Json& f, const LayoutContext& context) {
    CheckMembers(f, {"mats", "timeMin", "timeMax", "on"}, "a MatEffect");
    auto* e = o.Add<MatEffect>();
    e->Mats = ReadAddresses<engine::Material>(f, "mats", context);
    ReadRange(f, "timeMin", "timeMax", e->TimeMin, e->TimeMax);
    e->IsOn = ReadBool(f, "on", e->IsOn);
  });
  ObjectLayout::RegisterComponent("TextureEffect", [](engine::SceneObject& o, const Json& f, const LayoutContext& context) {
    CheckMembers(f, {"textures", "emissions", "timeMin", "timeMax", "on"}, "a TextureEffect");
    auto* e = o.Add<TextureEffect>();
    e->Textures = ReadTextures(f, "textures", context);
    // The two lists are read independently, and no check here ties the number of emissions to the
    // number of textures.
    e->Emissions = ReadTextures(f, "emissions", context);
    ReadRange(f, "timeMin", "timeMax", e->TimeMin, e->TimeMax);
    e->IsOn = ReadBool(f, "on", e->IsOn);
  });
  ObjectLayout::RegisterComponent("TextureExchange", [](engine::SceneObject& o, const Json& f, const LayoutContext& context) {
    CheckMembers(f, {"textures", "emissions"}, "a TextureExchange");
    auto* e = o.Add<TextureExchange>();
    e->Textures = ReadTextures(f, "textures", context);
    e->Emissions = ReadTextures(f, "emissions", context);
  });
  ObjectLayout::RegisterComponent("EnvSpotLight", [](engine::SceneObject& o, const Json& f, const LayoutContext&) {
    CheckMembers(f, {"swings", "angleMin", "angleMax"}, "an EnvSpotLight");
    auto* e = o.Add<EnvSpotLight>();
    // The default swing replaces a missing member only. An empty list is accepted and adds no
    // curve.
    if (auto it = f.find("swings"); it != f.end()) {
      if (!it->is_array() || it->size() > kMaxList) throw FormatError("\"swings\" must be a list of up to 16 swings");
      for (const Json& c : *it) e->Curves.push_back(ReadSwing(c));
    } else {
      e->Curves.push_back(engine::Curve::EaseInOut(0.f, 0.f, 2.f, 1.f));
    }
    // Read singly and not through ReadRange, which would refuse negative angles.
    e->AngleMin = ReadFloat(f, "angleMin", e->AngleMin);
    e->AngleMax = ReadFloat(f, "angleMax", e->AngleMax);
  });
  ObjectLayout::RegisterComponent("RawImageUVScroll", [](engine::SceneObject& o, const Json& f, const LayoutContext&) {
    CheckMembers(f, {"speedX", "on"}, "a RawImageUVScroll");
    auto* raw = o.Get<engine::RawImage>();
    // Tested before the scroll is added, since the scroll needs the image to refer to. Components
    // are added in layout order, so an image listed later does not exist yet.
    if (!raw) throw FormatError("a RawImageUVScroll needs a RawImage on its object, listed before it");
    auto* e = o.Add<RawImageUVScroll>();
    e->Raw = engine::Ref<engine::RawImage>(raw);  // copies find their own at their first frame
    e->SpeedX = ReadFloat(f, "speedX", e->SpeedX);
    e->IsOn = ReadBool(f, "on", e->IsOn);
  });
}

}  // namespace Korvane
