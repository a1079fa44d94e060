/*
 * Turns the actors' JSON layout entries into components on a scene object. Each maker first
 * refuses members it does not know, then adds its component and applies the values given. A
 * missing member keeps its default, while a wrong type or a value out of range ends in a
 * FormatError.
 */
#include "gameplay/actors/actors_layout.h"

#include <string>

#include "engine/assets/object_layout.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/io/json.h"
#include "gameplay/actors/rider/role_anim_controller.h"
#include "gameplay/actors/vehicle/engine_clip.h"
#include "gameplay/actors/vehicle/moto_parts.h"

namespace Korvane {

namespace {

using engine::FormatError;
using engine::Json;
using engine::LayoutContext;
using engine::SceneObject;

// Lets "type" through, since every entry carries it to choose its maker. A misspelt member such as
// "cilp" therefore fails loudly and is not ignored.
void Only(const Json& f, std::initializer_list<std::string_view> allowed, std::string_view what) {
  for (const auto& [key, value] : f.items()) {
    if (key == "type") continue;
    bool known = false;
    for (std::string_view a : allowed) known = known || key == a;
    if (!known) throw FormatError("unknown member \"" + key + "\" of " + std::string(what));
  }
}

float Number(const Json& f, const char* key, float fallback, float min, float max) {
  auto it = f.find(key);
  if (it == f.end()) return fallback;
  if (!it->is_number()) throw FormatError(std::string("\"") + key + "\" must be a number");
  const double v = it->get<double>();
  // Written as a negated range so that a NaN, for which both comparisons are false, is refused
  // too.
  if (!(v >= min && v <= max))
    throw FormatError(std::string("\"") + key + "\" must lie in " + std::to_string(min) + " .. " + std::to_string(max));
  return static_cast<float>(v);
}

void MakeMotoEngine(SceneObject& o, const Json& f, const LayoutContext&) {
  Only(f, {"clip"}, "a MotoEngine");
  // A template's components get no hooks: the source is added here, not by the engine sound.
  engine::AudioSource* source = o.GetOrAdd<engine::AudioSource>();
  source->SetPlayOnEnable(false);
  source->SetLoop(true);
  o.Add<MotoEngine>();
  // Without "clip" the source is still set to loop and stay quiet on enable, and keeps the clip it
  // had, if any.
  if (!f.contains("clip")) return;
  const Json& c = f["clip"];
  if (!c.is_object()) throw FormatError("\"clip\" must be an object");
  Only(c, {"seconds", "firingHz"}, "an engine clip");
  // Starts from the defaults, so {"firingHz": 42} changes the rate and keeps the default length.
  EngineClipSettings settings;
  settings.seconds = Number(c, "seconds", settings.seconds, 0.2f, 10.f);
  settings.firingHz = Number(c, "firingHz", settings.firingHz, 10.f, 400.f);
  source->SetClip(EngineClip(settings));
}

void MakeBikeAnimation(SceneObject& o, const Json& f, const LayoutContext&) {
  Only(f, {"ikActive"}, "a BikeAnimation");
  auto* ik = o.Add<BikeAnimation>();
  if (auto it = f.find("ikActive"); it != f.end()) {
    if (!it->is_boolean()) throw FormatError("\"ikActive\" must be true or false");
    ik->ikActive = it->get<bool>();
  }
}

}  // namespace

void RegisterActorLayoutComponents() {
  engine::ObjectLayout::RegisterAnimationComponents();
  engine::ObjectLayout::RegisterComponent("MotoEngine", MakeMotoEngine);
  engine::ObjectLayout::RegisterComponent("BikeAnimation", MakeBikeAnimation);
}

}  // namespace Korvane
