/*
 * Builds the pets' components from the JSON of an object layout. RegisterPetsLayoutComponents ties
 * each type name to a maker, which first refuses unknown members, then adds the component and
 * fills its fields from paths and addresses. References to particle systems are put off to an
 * AfterMakers step. Bad input ends in a FormatError that names the member.
 */
#include "gameplay/pets/pets_layout.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/assets/catalog.h"
#include "engine/assets/object_layout.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/io/json.h"
#include "engine/render/particle_system.h"
#include "gameplay/pets/pet.h"
#include "gameplay/pets/pet_behaviours.h"

namespace Korvane {

namespace {

using engine::FormatError;
using engine::Json;
using engine::SceneObject;

// Refuses members outside `allowed`, naming the component.
void OnlyMembers(const Json& fields, std::initializer_list<std::string_view> allowed, std::string_view what) {
  // A misspelled optional member would otherwise pass as absent, so "spelFx" is refused by name.
  // The lists include "type" because it sits among the same fields.
  for (const auto& item : fields.items()) {
    bool listed = false;
    for (std::string_view name : allowed) listed = listed || item.key() == name;
    if (!listed) throw FormatError(std::string(what) + " has no member \"" + item.key() + "\"");
  }
}

// The text of an optional member (empty when absent).
std::string TextOf(const Json& fields, std::string_view key) {
  auto it = fields.find(key);
  if (it == fields.end()) return {};
  // An empty string is refused here, so an empty result can only mean that the member is absent.
  // The callers rely on that to tell "not given" from "given".
  if (!it->is_string() || it->get<std::string>().empty())
    throw FormatError("\"" + std::string(key) + "\" must be a path or an address");
  return it->get<std::string>();
}

SceneObject* Below(SceneObject& o, const std::string& path, std::string_view key) {
  engine::Transform* t = o.GetTransform().Find(path);
  if (!t) throw FormatError("\"" + std::string(key) + "\": no object \"" + path + "\" below " + o.Name());
  return &t->Owner();
}

engine::ParticleSystem* ParticlesBelow(SceneObject& o, const std::string& path, std::string_view key) {
  // No path means no effect, and the field stays null; a path that leads nowhere or to an object
  // without particles throws.
  if (path.empty()) return nullptr;
  SceneObject* node = Below(o, path, key);
  auto* fx = node->Get<engine::ParticleSystem>();
  if (!fx) throw FormatError("\"" + std::string(key) + "\": " + node->Name() + " has no ParticleSystem");
  return fx;
}

SceneObject* TemplateNamed(const Json& fields, std::string_view key, const engine::LayoutContext& context) {
  const std::string address = TextOf(fields, key);
  if (address.empty()) return nullptr;
  // Addresses are resolved through the load in progress, so a layout built without one may not
  // name a template.
  if (!context.load) throw FormatError("\"" + std::string(key) + "\" is loaded with a catalogue template");
  return context.load->Dependency<SceneObject>(address);
}

void MakePet(SceneObject& o, const Json& f, const engine::LayoutContext& context) {
  OnlyMembers(f, {"type", "shootPoint", "spellFx", "bullet", "shield"}, "a Pet");
  Pet* pet = o.Add<Pet>();
  pet->Bullet = TemplateNamed(f, "bullet", context);
  pet->Shield = TemplateNamed(f, "shield", context);
  if (const std::string point = TextOf(f, "shootPoint"); !point.empty()) pet->ShootPoint = Below(o, point, "shootPoint");
  // The deferred step runs after this call has returned, so it holds Refs and copies of the
  // strings, not the parameters themselves.
  engine::Ref<Pet> ref(pet);
  engine::Ref<SceneObject> self(&o);
  const std::string spell = TextOf(f, "spellFx");
  engine::ObjectLayout::AfterMakers([ref, self, spell] {
    // The particle system may be made later than the pet, hence the wait. LoadComponent comes last
    // so that it runs with the shoot point, templates and spell effect already set.
    ref->SpellFx = ParticlesBelow(*self, spell, "spellFx");
    ref->LoadComponent();
  });
}

void MakeShield(SceneObject& o, const Json& f, const engine::LayoutContext&) {
  OnlyMembers(f, {"type", "shieldFx", "shieldBrokenFx"}, "a ShieldPoolObject");
  engine::Ref<ShieldPoolObject> ref(o.Add<ShieldPoolObject>());
  engine::Ref<SceneObject> self(&o);
  const std::string standing = TextOf(f, "shieldFx");
  const std::string burst = TextOf(f, "shieldBrokenFx");
  // Both effects are optional and are looked up separately, so a shield may have one without the
  // other.
  engine::ObjectLayout::AfterMakers([ref, self, standing, burst] {
    ref->ShieldFx = ParticlesBelow(*self, standing, "shieldFx");
    ref->ShieldBrokenFx = ParticlesBelow(*self, burst, "shieldBrokenFx");
  });
}

}  // namespace

void RegisterPetsLayoutComponents() {
  engine::ObjectLayout::RegisterComponent("Pet", MakePet);
  engine::ObjectLayout::RegisterComponent("PetBlackboard", [](SceneObject& o, const Json& f, const engine::LayoutContext&) {
    OnlyMembers(f, {"type"}, "a PetBlackboard");
    o.Add<PetBlackboard>();
  });
  engine::ObjectLayout::RegisterComponent("ShieldPoolObject", MakeShield);
}

}  // namespace Korvane
