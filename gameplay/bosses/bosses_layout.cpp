/*
 * Builds the bosses' components from JSON layouts. RegisterBossesLayoutComponents ties each type
 * name to a maker, which checks the member names, adds the component and fills it through the
 * small readers above the makers; content they refuse ends in a FormatError. Building has two
 * passes: a maker may resolve paths and catalogue addresses at once, but lookups of components on
 * child objects wait for ObjectLayout::AfterMakers, because their makers may not have run yet.
 * Absent optional numbers keep the defaults the component was constructed with.
 */
#include "gameplay/bosses/bosses_layout.h"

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
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/bosses/boss_ai.h"
#include "gameplay/bosses/boss_be_hit.h"
#include "gameplay/bosses/bullets.h"
#include "gameplay/bosses/land_mine_attack.h"
#include "gameplay/bosses/missiles_attack.h"
#include "gameplay/bosses/road_warn.h"
#include "gameplay/effects/road_follow_plane.h"

namespace Korvane {

namespace {

using engine::FormatError;
using engine::Json;
using engine::LayoutContext;
using engine::ObjectLayout;
using engine::SceneObject;

// Refuses any member outside the list, so a misspelt optional name is an error instead of a silent
// fallback to the default. Callers list "type" as well, since it is among the fields checked. A
// new member must be added to its maker's list before it can be read.
void CheckMembers(const Json& fields, std::initializer_list<std::string_view> allowed, std::string_view what) {
  for (const auto& [key, value] : fields.items()) {
    bool known = false;
    for (std::string_view a : allowed) known = known || key == a;
    if (!known) throw FormatError(std::string(what) + ": unknown member \"" + key + "\"");
  }
}

// An absent member gives the fallback, which is not compared with `least`; a member that is
// present must be a number and is never replaced by the fallback. The bound is inclusive: with a
// least of 0, 0 passes and -0.1 throws.
float ReadFloat(const Json& fields, std::string_view key, float fallback, float least = -1e9f) {
  auto it = fields.find(key);
  if (it == fields.end()) return fallback;
  if (!it->is_number() || !std::isfinite(it->get<double>()))
    throw FormatError("\"" + std::string(key) + "\" must be a number");
  const float value = it->get<float>();
  if (value < least) throw FormatError("\"" + std::string(key) + "\" must be at least " + std::to_string(least));
  return value;
}

bool ReadBool(const Json& fields, std::string_view key, bool fallback) {
  auto it = fields.find(key);
  if (it == fields.end()) return fallback;
  // No conversion from numbers: 0 and 1 are refused like any other value that is not a boolean.
  if (!it->is_boolean()) throw FormatError("\"" + std::string(key) + "\" must be true or false");
  return it->get<bool>();
}

engine::Color ReadColor(const Json& fields, std::string_view key, engine::Color fallback) {
  auto it = fields.find(key);
  if (it == fields.end()) return fallback;
  // Alpha is not optional: [1, 0, 0] throws, [1, 0, 0, 1] is read. The components are not limited
  // to 0..1 here.
  if (!it->is_array() || it->size() != 4) throw FormatError("\"" + std::string(key) + "\" must be [r, g, b, a]");
  float v[4];
  for (size_t i = 0; i < 4; ++i) {
    if (!(*it)[i].is_number()) throw FormatError("\"" + std::string(key) + "\" holds numbers only");
    v[i] = (*it)[i].get<float>();
  }
  return {v[0], v[1], v[2], v[3]};
}

// The object at a path below `o` ("." is `o` itself), or null when the member is absent and
// not required.
SceneObject* NodeAt(SceneObject& o, const Json& fields, std::string_view key, bool required) {
  auto it = fields.find(key);
  // Being optional covers only a missing member. One that is present must still be a string and
  // lead to an object, or it throws even when `required` is false.
  if (it == fields.end()) {
    if (required) throw FormatError("missing \"" + std::string(key) + "\"");
    return nullptr;
  }
  if (!it->is_string()) throw FormatError("\"" + std::string(key) + "\" must be a path");
  const std::string path = it->get<std::string>();
  if (path == ".") return &o;
  engine::Transform* t = o.GetTransform().Find(path);
  if (!t) throw FormatError("no object \"" + path + "\" for \"" + std::string(key) + "\"");
  return &t->Owner();
}

// Unlike NodeAt, this has no optional form and gives "." no special meaning. The result keeps the
// order of the list, duplicates included, which callers rely on when they pick points by index. An
// empty list passes, so a maker that needs entries has to check for them itself.
std::vector<engine::Ref<SceneObject>> NodesAt(SceneObject& o, const Json& fields, std::string_view key) {
  std::vector<engine::Ref<SceneObject>> nodes;
  auto it = fields.find(key);
  if (it == fields.end()) throw FormatError("missing \"" + std::string(key) + "\"");
  // 64 paths are still accepted, 65 are not.
  if (!it->is_array() || it->size() > 64) throw FormatError("\"" + std::string(key) + "\" must be a list of paths");
  for (const Json& path : *it) {
    engine::Transform* t = path.is_string() ? o.GetTransform().Find(path.get<std::string>()) : nullptr;
    if (!t) throw FormatError("no object " + path.dump() + " for \"" + std::string(key) + "\"");
    nodes.emplace_back(&t->Owner());
  }
  return nodes;
}

// A particle system at a path below `o`.
engine::Ref<engine::ParticleSystem> FxAt(SceneObject& o, const Json& fields, std::string_view key) {
  // A missing member gives an empty reference, so each effect is optional unless the caller checks
  // the result. A path to an object without a particle system is an error. Call this only after
  // the makers have run, or a system still to be added would be reported as missing.
  SceneObject* node = NodeAt(o, fields, key, false);
  if (!node) return nullptr;
  auto* fx = node->Get<engine::ParticleSystem>();
  if (!fx) throw FormatError("\"" + std::string(key) + "\": " + node->Name() + " has no ParticleSystem");
  return fx;
}

// A template named by its catalogue address (a dependency of the template being built).
SceneObject* TemplateAt(const Json& fields, std::string_view key, const LayoutContext& context) {
  auto it = fields.find(key);
  // The address is required here; a caller for whom it is optional, such as MakeBoss, tests for
  // the member before calling.
  if (it == fields.end() || !it->is_string()) throw FormatError("missing the \"" + std::string(key) + "\" address");
  // Without a loader there is nothing to resolve the address with, so a layout built outside the
  // catalogue cannot hold components that name templates.
  if (!context.load) throw FormatError("\"" + std::string(key) + "\" is loaded with a catalogue template");
  return context.load->Dependency<SceneObject>(it->get<std::string>());
}

std::vector<engine::Ref<engine::Renderer>> RenderersBelow(SceneObject& o) {
  std::vector<engine::Ref<engine::Renderer>> out;
  // The `true` takes in inactive objects too, so parts that are hidden while the template is built
  // are still listed.
  for (engine::Renderer* r : o.GetAllInChildren<engine::Renderer>(true)) out.emplace_back(r);
  return out;
}

// Runs `fill` once every maker of the document has run: components on children (particle
// systems, renderers) exist only then.
template <typename T, typename Fill>
void Deferred(SceneObject& o, const Json& f, Fill fill) {
  // The component is added now and only its filling waits, so other deferred steps can already
  // find it, whatever the order. The closure outlives this call: it therefore holds references to
  // the object and the component and its own copy of the fields, not the caller's `f`.
  engine::Ref<SceneObject> self(&o);
  T* component = o.Add<T>();
  engine::Ref<T> ref(component);
  ObjectLayout::AfterMakers([self, ref, fields = f, fill] { fill(*self, *ref, fields); });
}

// Registers a component that has no settings: any member besides "type" is refused. The closure
// keeps the `type` pointer and not a copy of the text, so pass a string literal or something else
// that lives as long as the registration.
template <typename T>
void Plain(const char* type) {
  ObjectLayout::RegisterComponent(type, [type](SceneObject& o, const Json& f, const LayoutContext&) {
    CheckMembers(f, {"type"}, type);
    o.Add<T>();
  });
}

// The renderers a look ability drives: every one below the boss's root, known once the whole
// template exists.
template <typename T>
void LookAbility(const char* type) {
  ObjectLayout::RegisterComponent(type, [type](SceneObject& o, const Json& f, const LayoutContext&) {
    // The choice is made at compile time because the members set in this branch belong to
    // BossAppear; with an ordinary `if` the code would have to compile for every T.
    if constexpr (std::is_same_v<T, BossAppear>) {
      CheckMembers(f, {"type", "startSize", "endSize", "duration", "isPlaying", "isDisappear"}, type);
      auto* appear = o.Add<BossAppear>();
      appear->StartSize = ReadFloat(f, "startSize", appear->StartSize);
      appear->EndSize = ReadFloat(f, "endSize", appear->EndSize);
      appear->Duration = ReadFloat(f, "duration", appear->Duration, 0.f);
      appear->IsPlaying = ReadBool(f, "isPlaying", false);
      appear->IsDisappear = ReadBool(f, "isDisappear", false);
    } else {
      CheckMembers(f, {"type"}, type);
      o.Add<T>();
    }
    engine::Ref<SceneObject> self(&o);
    ObjectLayout::AfterMakers([self] {
      // The search starts at the top of the hierarchy and not at `o`, so an ability placed on a
      // child still drives the whole boss. The component is fetched again by its type, since only
      // the object is captured.
      SceneObject& root = self->GetTransform().Root().Owner();
      self->Get<T>()->Renderers = RenderersBelow(root);
    });
  });
}

// Adds the boss and leaves gathering its abilities to the second pass. The optional "broken"
// template is looked up only when the member is there, because TemplateAt throws on a missing
// address.
void MakeBoss(SceneObject& o, const Json& f, const LayoutContext& context) {
  CheckMembers(f, {"type", "bodyCenter", "broken"}, "a Boss");
  auto* boss = o.Add<Boss>();
  // Can be resolved at once: it needs the child object itself, not a component on it.
  boss->BodyCenter = NodeAt(o, f, "bodyCenter", false);
  if (f.contains("broken")) boss->Broken = TemplateAt(f, "broken", context);
  engine::Ref<Boss> ref(boss);
  // Collecting here would miss the abilities that come after the Boss in the document.
  ObjectLayout::AfterMakers([ref] { ref->CollectAbilities(); });
}

void MakeMissiles(SceneObject& o, const Json& f, const LayoutContext& context) {
  CheckMembers(f, {"type", "shootPoint", "missile"}, "a MissilesAttack");
  auto* attack = o.Add<MissilesAttack>();
  // Required: without a shoot point the template is refused while it is built, not when the boss
  // first fires.
  attack->ShootPoint = NodeAt(o, f, "shootPoint", true);
  attack->MissilePrefab = TemplateAt(f, "missile", context);
}

void MakeVolley(SceneObject& o, const Json& f, const LayoutContext& context) {
  CheckMembers(f, {"type", "shootPoints", "missile"}, "a MultiplyMissilesAttack");
  auto* attack = o.Add<MultiplyMissilesAttack>();
  attack->ShootPoints = NodesAt(o, f, "shootPoints");
  // NodesAt lets an empty list through, and front() on an empty vector is undefined, so this check
  // must stay ahead of the next line.
  if (attack->ShootPoints.empty()) throw FormatError("a MultiplyMissilesAttack needs a shoot point");
  // The single ShootPoint is filled as well, with the first of the list, so the order of
  // "shootPoints" in the content decides which one it is.
  attack->ShootPoint = attack->ShootPoints.front();
  attack->MissilePrefab = TemplateAt(f, "missile", context);
}

void MakeLandMines(SceneObject& o, const Json& f, const LayoutContext& context) {
  CheckMembers(f, {"type", "mine", "spellFx"}, "a LandMineAttack");
  // Resolved now because the deferred step receives only the object, the component and the fields,
  // not the load context. The effect can wait, as it needs no catalogue, and has to, as it looks
  // for a particle system.
  SceneObject* mine = TemplateAt(f, "mine", context);
  Deferred<LandMineAttack>(o, f, [mine](SceneObject& self, LandMineAttack& attack, const Json& fields) {
    attack.Bullet = mine;
    attack.SpellFx = FxAt(self, fields, "spellFx");
  });
}

// Misspelt members are reported at once, but wrong paths, missing effects and a wrong number of
// control points only when the deferred step runs. Both effects are optional; the body and the
// control points are not.
void MakeMissile(SceneObject& o, const Json& f, const LayoutContext&) {
  CheckMembers(f, {"type", "bullet", "trailFx", "hitFx", "controlPoints", "recycleTime"}, "a MissilePoolObject");
  Deferred<MissilePoolObject>(o, f, [](SceneObject& self, MissilePoolObject& missile, const Json& fields) {
    SceneObject* body = NodeAt(self, fields, "bullet", true);
    missile.Bullet = body;
    // Only the renderers found from the body are listed, so an effect placed beside it in the
    // hierarchy is left out.
    missile.BulletRenderers = RenderersBelow(*body);
    missile.TrailFx = FxAt(self, fields, "trailFx");
    missile.HitFx = FxAt(self, fields, "hitFx");
    const auto points = NodesAt(self, fields, "controlPoints");
    // Checked before the indexing below, which has no bounds check of its own; a shorter list
    // would be read past its end. Extra points are refused too, not ignored.
    if (points.size() != 3) throw FormatError("a missile's \"controlPoints\" are its start, middle and end");
    missile.ControlPoint1 = points[0];
    missile.ControlPoint2 = points[1];
    missile.ControlPoint3 = points[2];
    missile.RecycleTime = ReadFloat(fields, "recycleTime", missile.RecycleTime, 0.f);
  });
}

void MakeMine(SceneObject& o, const Json& f, const LayoutContext&) {
  CheckMembers(f, {"type", "body", "landMineFx", "deployFx", "exploFx", "deadTime"}, "a LandMinePoolObject");
  Deferred<LandMinePoolObject>(o, f, [](SceneObject& self, LandMinePoolObject& mine, const Json& fields) {
    SceneObject* body = NodeAt(self, fields, "body", false);
    // "body" narrows the list to one part of the mine; without it the search starts at the mine's
    // own object.
    mine.Renderers = RenderersBelow(body ? *body : self);
    mine.LandMineFx = FxAt(self, fields, "landMineFx");
    mine.DeployFx = FxAt(self, fields, "deployFx");
    mine.ExploFx = FxAt(self, fields, "exploFx");
    mine.DeadTime = ReadFloat(fields, "deadTime", mine.DeadTime);
  });
}

// Everything except the member names is checked in the deferred step. "from", "to", "controlPoint"
// and "bulletFx" are required, while the other two effects may be left out. The ranges, the
// recycle time and the offsets must not be negative.
void MakeStandardBullet(SceneObject& o, const Json& f, const LayoutContext&) {
  CheckMembers(f,
               {"type", "bulletFx", "hitFx", "muzzleFx", "from", "to", "controlPoint", "triggerRange", "damageRange",
                "recycleTime", "offsetFactor", "maxOffset", "dirType"},
               "a StandardBulletPoolObject");
  Deferred<StandardBulletPoolObject>(o, f, [](SceneObject& self, StandardBulletPoolObject& b, const Json& fields) {
    StandardBulletPoolObject* bullet = &b;
    bullet->BulletFx = FxAt(self, fields, "bulletFx");
    // FxAt returns an empty reference for an absent member, so the one effect that is required
    // needs this extra test.
    if (!bullet->BulletFx) throw FormatError("a StandardBulletPoolObject needs its \"bulletFx\"");
    bullet->HitFx = FxAt(self, fields, "hitFx");
    bullet->MuzzleFx = FxAt(self, fields, "muzzleFx");
    bullet->From = NodeAt(self, fields, "from", true);
    bullet->To = NodeAt(self, fields, "to", true);
    bullet->ControlPoint = NodeAt(self, fields, "controlPoint", true);
    bullet->TriggerRange = ReadFloat(fields, "triggerRange", bullet->TriggerRange, 0.f);
    bullet->DamageRange = ReadFloat(fields, "damageRange", bullet->DamageRange, 0.f);
    bullet->RecycleTime = ReadFloat(fields, "recycleTime", bullet->RecycleTime, 0.f);
    bullet->ControlPointOffsetFactor = ReadFloat(fields, "offsetFactor", bullet->ControlPointOffsetFactor, 0.f);
    bullet->MaxControlPointOffset = ReadFloat(fields, "maxOffset", bullet->MaxControlPointOffset, 0.f);
    // An absent "dirType" keeps the component's default. The match is exact, case included, and a
    // value that is not a string equals neither name and ends in the error.
    if (auto it = fields.find("dirType"); it != fields.end()) {
      if (*it == "R360") bullet->DirType = StandardBulletPoolObject::ControlPointDirType::R360;
      else if (*it == "UpR90") bullet->DirType = StandardBulletPoolObject::ControlPointDirType::UpR90;
      else throw FormatError("\"dirType\" is \"R360\" or \"UpR90\"");
    }
  });
}

// Works in the first pass, so the MeshFilter and MeshRenderer must already be on this object,
// which means they come before the SquareWarn in the document. The grid is checked against the
// controls and the mesh here, so a mismatch stops the build of the template.
void MakeSquareWarn(SceneObject& o, const Json& f, const LayoutContext& context) {
  CheckMembers(f, {"type", "planeAsset", "controls", "width", "length", "lift"}, "a SquareWarn");
  auto* strip = o.Add<SquareWarn>();
  strip->MeshHolder = o.Get<engine::MeshFilter>();
  strip->Renderer = o.Get<engine::MeshRenderer>();
  if (!strip->MeshHolder || !strip->Renderer) throw FormatError("a SquareWarn needs a MeshFilter and a MeshRenderer first");
  auto asset = f.find("planeAsset");
  if (asset == f.end() || !asset->is_string()) throw FormatError("a SquareWarn needs its \"planeAsset\" address");
  if (!context.load) throw FormatError("a SquareWarn's grid is loaded with a catalogue template");
  strip->PlaneAsset = context.load->SharedDependency<RoadFollowPlaneAsset>(asset->get<std::string>());
  strip->Controls = NodesAt(o, f, "controls");
  strip->Width = ReadFloat(f, "width", strip->Width, 0.f);
  strip->Length = ReadFloat(f, "length", strip->Length, 0.f);
  strip->Lift = ReadFloat(f, "lift", strip->Lift);
  // A grid with other than one row per control would never bend: refused here.
  if (static_cast<size_t>(strip->PlaneAsset->HorCount) != strip->Controls.size())
    throw FormatError("the grid " + engine::Quote(strip->PlaneAsset->Name) + " has " +
                      std::to_string(strip->PlaneAsset->HorCount) + " rows for " +
                      std::to_string(strip->Controls.size()) + " controls");
  strip->PlaneAsset->Validate("a SquareWarn");
  // Compares vertex counts only, and only when both the grid and the filter have a mesh; two
  // different meshes of equal size pass this test.
  if (strip->PlaneAsset->Mesh && strip->MeshHolder->SharedMesh() &&
      strip->PlaneAsset->Mesh->VertexCount() != strip->MeshHolder->SharedMesh()->VertexCount())
    throw FormatError("a SquareWarn's mesh is not the mesh of its grid");
}

// The numbers and colours are read at once and the two strips are joined in the second pass. Both
// paths are resolved now, so a wrong one fails here, while a missing SquareWarn is found only
// later.
void MakeRoadWarn(SceneObject& o, const Json& f, const LayoutContext&) {
  CheckMembers(f,
               {"type", "bottom", "top", "appearFactor", "warnDuration", "disappearDuration", "topColor",
                "bottomColor", "width", "timeFactor", "timeOffsetFactor"},
               "a RoadWarn");
  auto* warn = o.Add<RoadWarn>();
  warn->AppearFactor = ReadFloat(f, "appearFactor", warn->AppearFactor, 0.f);
  warn->WarnDuration = ReadFloat(f, "warnDuration", warn->WarnDuration, 0.f);
  warn->DisappearDuration = ReadFloat(f, "disappearDuration", warn->DisappearDuration, 0.f);
  warn->TopColor = ReadColor(f, "topColor", warn->TopColor);
  warn->BottomColor = ReadColor(f, "bottomColor", warn->BottomColor);
  warn->Width = ReadFloat(f, "width", warn->Width, 0.f);
  warn->TimeFactor = ReadFloat(f, "timeFactor", warn->TimeFactor, 0.f);
  // Takes no lower bound of 0, unlike the numbers above, so a negative offset factor is accepted.
  warn->TimeOffsetFactor = ReadFloat(f, "timeOffsetFactor", warn->TimeOffsetFactor);
  SceneObject* bottom = NodeAt(o, f, "bottom", true);
  SceneObject* top = NodeAt(o, f, "top", true);
  engine::Ref<RoadWarn> ref(warn);
  engine::Ref<SceneObject> bottomRef(bottom), topRef(top);
  // The strips are made by their own makers, which may come later in the document.
  ObjectLayout::AfterMakers([ref, bottomRef, topRef] {
    auto* b = bottomRef->Get<SquareWarn>();
    auto* t = topRef->Get<SquareWarn>();
    if (!b || !t) throw FormatError("a RoadWarn's \"bottom\" and \"top\" carry a SquareWarn");
    if (b->Controls.size() < 2) throw FormatError("a RoadWarn's bottom strip needs at least two controls");
    // The top strip may have more controls than the bottom one but not fewer: with 5 at the
    // bottom, 5 or 6 at the top pass and 4 throws.
    if (t->Controls.size() < b->Controls.size())
      throw FormatError("a RoadWarn's top strip needs as many controls as its bottom strip");
    ref->Bottom = b;
    ref->Top = t;
  });
}

void MakeWarnCircle(SceneObject& o, const Json& f, const LayoutContext&) {
  CheckMembers(f, {"type", "layer01", "layer02", "appearDuration", "disappearDuration"}, "a WarnCircle");
  engine::Ref<WarnCircle> ref(o.Add<WarnCircle>());
  engine::Ref<SceneObject> self(&o);
  ObjectLayout::AfterMakers([self, ref, fields = f] {
    // Each key is paired with the address of the field it fills, so both layers go through the
    // same checks. The addresses point into the component and are taken when the step runs, not
    // when it is queued.
    for (auto [key, slot] : {std::pair{"layer01", &ref->Layer01}, std::pair{"layer02", &ref->Layer02}}) {
      SceneObject* node = NodeAt(*self, fields, key, true);
      auto* r = node->Get<engine::Renderer>();
      if (!r) throw FormatError(std::string("\"") + key + "\": " + node->Name() + " has no renderer");
      *slot = r;
    }
  });
  // The durations and curves need no other object, so they are set without waiting for the layers.
  WarnCircle* circle = ref.Get();
  circle->AppearDuration = ReadFloat(f, "appearDuration", circle->AppearDuration, 0.f);
  circle->DisappearDuration = ReadFloat(f, "disappearDuration", circle->DisappearDuration, 0.f);
  // The bundled look: grows out of nothing, overshoots a little and settles, fully shown.
  circle->AlphaCurve = engine::Curve::Linear(0.f, 0.f, 1.f, 1.f);
  // The curves are fixed here and are not members of the layout, so content that names one is
  // refused by CheckMembers. Both scales start at 0; the first ends at 1 and the second at 0.8,
  // four fifths of it.
  circle->Scale1Curve = engine::Curve::EaseInOut(0.f, 0.f, 1.f, 1.f);
  circle->Scale2Curve = engine::Curve::EaseInOut(0.f, 0.f, 1.f, 0.8f);
}

}  // namespace

// Call this before building any layout that uses these types. The strings are the "type" values
// written in the content, so renaming one here breaks the templates that use it. Components whose
// settings come from the layout have makers of their own; Plain and LookAbility also use the name
// as the prefix of their errors.
void RegisterBossesLayoutComponents() {
  Plain<BossBlackboard>("BossBlackboard");
  ObjectLayout::RegisterComponent("Boss", MakeBoss);
  Plain<BossAI>("BossAI");
  LookAbility<BossAppear>("BossAppear");
  Plain<BossMoving>("BossMoving");
  LookAbility<BossBeHit>("BossBeHit");
  ObjectLayout::RegisterComponent("MissilesAttack", MakeMissiles);
  ObjectLayout::RegisterComponent("MultiplyMissilesAttack", MakeVolley);
  ObjectLayout::RegisterComponent("LandMineAttack", MakeLandMines);
  ObjectLayout::RegisterComponent("MissilePoolObject", MakeMissile);
  ObjectLayout::RegisterComponent("LandMinePoolObject", MakeMine);
  ObjectLayout::RegisterComponent("StandardBulletPoolObject", MakeStandardBullet);
  ObjectLayout::RegisterComponent("SquareWarn", MakeSquareWarn);
  ObjectLayout::RegisterComponent("RoadWarn", MakeRoadWarn);
  ObjectLayout::RegisterComponent("WarnCircle", MakeWarnCircle);
}

}  // namespace Korvane
