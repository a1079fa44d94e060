/*
 * Builds scene objects and their components from a JSON layout. Fill or Build first walks the
 * document with ApplyObject and MakeChildren, which create the objects, set their own properties
 * and queue components in a PendingBuild. RunMakers then calls the maker registered for each
 * queued type, and last the functions that makers handed to AfterMakers, so these can rely on the
 * whole hierarchy and its components. The queue points into the document and the path texts, so
 * both must stay in place until RunMakers returns. Errors gain the source, object path and
 * component type on their way out.
 */
#include "engine/assets/object_layout.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <utility>
#include <map>
#include <mutex>
#include <vector>

#include "engine/assets/catalog.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/spline/spline_component.h"

namespace engine {

namespace {

using engine::FormatError;
using engine::Json;

// A function-local static is made on first use, so registration works even from another file's
// static initialisers. std::less<> lets find take a string_view without making a string, and map
// nodes keep their address, so the maker pointers in a PendingBuild survive the registration of
// further types.
std::map<std::string, ObjectLayout::Maker, std::less<>>& Makers() {
  static std::map<std::string, ObjectLayout::Maker, std::less<>> makers;
  return makers;
}

// A component made after the hierarchy exists, with the maker of its type.
struct PendingComponent {
  engine::SceneObject* object;
  // Points into the caller's document, which must not change or go away before RunMakers is done.
  const Json* fields;
  const std::string* path;  // its object's, for messages
  const ObjectLayout::Maker* maker;
};

// A build's components and its objects' paths: one text per object, which never moves.
struct PendingBuild {
  std::vector<PendingComponent> components;
  // A deque, because emplace_back leaves references to its elements valid. In a vector, growth
  // would move the texts and leave PendingComponent::path dangling.
  std::deque<std::string> paths;
};

// Takes the value itself, so whether the member is there is up to the caller. `what` names it in
// messages and brings its own quotes when it is a member name.
engine::Vec3 ReadVec3(const Json& v, std::string_view what) {
  if (!v.is_array() || v.size() != 3)
    throw FormatError(std::string(what) + " must be an array of three numbers");
  engine::Vec3 out;
  for (int i = 0; i < 3; ++i) {
    if (!v[i].is_number() || !std::isfinite(v[i].get<double>()))
      throw FormatError(std::string(what) + " must be an array of three finite numbers");
    out[i] = v[i].get<float>();
  }
  return out;
}

// The fallback is for an absent member only. A member that is there with the wrong type, null
// included, is an error and does not fall back.
float ReadFloat(const Json& fields, std::string_view key, float fallback) {
  auto it = fields.find(key);
  if (it == fields.end()) return fallback;
  if (!it->is_number() || !std::isfinite(it->get<double>()))
    throw FormatError("\"" + std::string(key) + "\" must be a finite number");
  return it->get<float>();
}

bool ReadBool(const Json& fields, std::string_view key, bool fallback) {
  auto it = fields.find(key);
  if (it == fields.end()) return fallback;
  if (!it->is_boolean()) throw FormatError("\"" + std::string(key) + "\" must be true or false");
  return it->get<bool>();
}

// Null means the layout names no material, and MakeRenderer then leaves the renderer as it was
// made. An address is resolved through context.load, so without one naming a material is an error,
// not something to ignore.
engine::MaterialRef ReadMaterial(const Json& fields, const LayoutContext& context) {
  auto it = fields.find("material");
  if (it == fields.end()) return nullptr;
  if (!it->is_string()) throw FormatError("\"material\" must be an address");
  if (!context.load)
    throw FormatError("a material (" + it->get<std::string>() +
                      ") can only be set in a catalogue template");
  return context.load->SharedDependency<engine::Material>(it->get<std::string>());
}

// Each maker's list has to include "type", because the component's object is passed on whole, with
// the member that chose the maker.
void CheckMembers(const Json& object, std::initializer_list<std::string_view> allowed,
                  std::string_view what) {
  for (const auto& [key, value] : object.items()) {
    bool known = false;
    for (std::string_view a : allowed) known = known || key == a;
    if (!known) throw FormatError("unknown member \"" + key + "\" of " + std::string(what));
  }
}

engine::SplineType ParseSplineType(const std::string& s) {
  if (s == "BSpline") return engine::SplineType::BSpline;
  if (s == "CatmullRom") return engine::SplineType::CatmullRom;
  if (s == "Bezier") return engine::SplineType::Bezier;
  if (s == "Linear") return engine::SplineType::Linear;
  throw FormatError("unknown spline type \"" + s + "\" (BSpline, CatmullRom, Bezier, Linear)");
}

// The space is set before the points, because SetPoints is told which space they are in by asking
// the spline. Rebuild comes last, when points and trigger groups are in place.
void MakeSpline(engine::SceneObject& object, const Json& f, const LayoutContext&) {
  CheckMembers(f, {"type", "splineType", "space", "closed", "points", "triggerGroups"}, "a Spline");
  auto* spline = object.Add<engine::SplineComponent>();
  spline->SetType(ParseSplineType(engine::json::ValueOr<std::string>(f, "splineType", "BSpline")));
  spline->SetSampleMode(engine::SplineSampleMode::Uniform);
  const std::string space = engine::json::ValueOr<std::string>(f, "space", "Local");
  if (space != "Local" && space != "World") throw FormatError("\"space\" must be Local or World");
  spline->SetSpace(space == "World" ? engine::SplineSpace::World : engine::SplineSpace::Local);
  spline->SetClosed(ReadBool(f, "closed", false));
  std::vector<engine::SplinePoint> points;
  if (auto it = f.find("points"); it != f.end()) {
    if (!it->is_array()) throw FormatError("\"points\" must be an array");
    // Each point is checked as it is read, so one bad point stops the whole component.
    for (const Json& p : *it) points.emplace_back(ReadVec3(p, "a spline point"));
  }
  spline->SetPoints(std::move(points), spline->Space());
  if (auto it = f.find("triggerGroups"); it != f.end()) {
    if (!it->is_array()) throw FormatError("\"triggerGroups\" must be an array");
    for (const Json& g : *it) {
      CheckMembers(g, {"name", "triggers"}, "a trigger group");
      auto& group = spline->AddTriggerGroup(engine::json::Require<std::string>(g, "name", "a trigger group"));
      const Json& triggers = json::ListOr(g, "triggers");
      if (!triggers.is_array()) throw FormatError("\"triggers\" must be an array of percents");
      // Numbering starts again in each group: a group "fx" with the triggers [25, 50] gets "fx_0"
      // and "fx_1".
      int n = 0;
      for (const Json& t : triggers) {
        if (!t.is_number()) throw FormatError("\"triggers\" must be an array of percents");
        group.AddTrigger(group.name + "_" + std::to_string(n++), t.get<double>());
      }
    }
  }
  spline->Rebuild();
}

template <typename R>
void MakeRenderer(engine::SceneObject& object, const Json& f, const LayoutContext& context) {
  // One body for both renderer types; R is fixed where RegisterEngineComponents registers it.
  CheckMembers(f, {"type", "material"}, "a renderer");
  auto* renderer = object.Add<R>();
  if (auto material = ReadMaterial(f, context)) renderer->SetSharedMaterial(std::move(material));
}

// "mesh": a mesh document written in place (engine::Mesh::FromJson), or the catalogue address
// of one (a dependency of the template).
void MakeMeshFilter(engine::SceneObject& object, const Json& f, const LayoutContext& context) {
  CheckMembers(f, {"type", "mesh"}, "a MeshFilter");
  auto it = f.find("mesh");
  if (it == f.end()) throw FormatError("a MeshFilter needs a \"mesh\"");
  engine::MeshRef mesh;
  // A string is an address and needs a catalogue load to resolve it; anything else is read as a
  // mesh document, which also works without one.
  if (it->is_string()) {
    if (!context.load)
      throw FormatError("a mesh (" + it->get<std::string>() + ") can only be named in a catalogue template");
    mesh = context.load->SharedDependency<engine::Mesh>(it->get<std::string>());
  } else {
    mesh = engine::Mesh::FromJson(*it, context.source);
  }
  // The component is added after the mesh has been made, so a bad mesh leaves no empty MeshFilter
  // on the object.
  object.Add<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
}

void MakeBox(engine::SceneObject& object, const Json& f, const LayoutContext&) {
  CheckMembers(f, {"type", "size", "center", "isTrigger"}, "a BoxCollider");
  auto* box = object.Add<engine::BoxCollider>();
  // Tested with contains first because operator[] on a const JSON object must not be used with a
  // missing key. Without the member the collider keeps the size it was made with.
  if (f.contains("size")) box->size = ReadVec3(f["size"], "\"size\"");
  if (f.contains("center")) box->center = ReadVec3(f["center"], "\"center\"");
  // A collider from a layout is a trigger unless it says otherwise, whatever the component's own
  // default is.
  box->isTrigger = ReadBool(f, "isTrigger", true);
}

void MakeSphere(engine::SceneObject& object, const Json& f, const LayoutContext&) {
  CheckMembers(f, {"type", "radius", "center", "isTrigger"}, "a SphereCollider");
  auto* sphere = object.Add<engine::SphereCollider>();
  // The fallback is the value the new component already has, so defaults live in the component and
  // not here.
  sphere->radius = ReadFloat(f, "radius", sphere->radius);
  if (f.contains("center")) sphere->center = ReadVec3(f["center"], "\"center\"");
  sphere->isTrigger = ReadBool(f, "isTrigger", true);
}

engine::Vec2 ReadVec2(const Json& v, std::string_view what) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
      !std::isfinite(v[0].get<double>()) || !std::isfinite(v[1].get<double>()))
    throw FormatError(std::string(what) + " must be an array of two finite numbers");
  return {v[0].get<float>(), v[1].get<float>()};
}

// "points": [[x, y], ...] (up to 1024), "offset": [x, y].
void MakePolygon2D(engine::SceneObject& object, const Json& f, const LayoutContext&) {
  CheckMembers(f, {"type", "points", "offset"}, "a PolygonCollider2D");
  auto* polygon = object.Add<engine::PolygonCollider2D>();
  if (auto it = f.find("points"); it != f.end()) {
    // The count is checked before any point is read, so an oversized list costs nothing more.
    if (!it->is_array() || it->size() > 1024) throw FormatError("\"points\" must be up to 1024 points");
    for (const Json& p : *it) polygon->points.push_back(ReadVec2(p, "a point"));
  }
  if (f.contains("offset")) polygon->offset = ReadVec2(f["offset"], "\"offset\"");
}

// "fieldOfView" (degrees), "depth", "cullingLayers": the layers it draws (every layer when
// absent), "background": [r, g, b, a], "clearFlags": "skybox" (the default), "solidColor",
// "depth" or "nothing".
void MakeCamera(engine::SceneObject& object, const Json& f, const LayoutContext&) {
  CheckMembers(f, {"type", "fieldOfView", "depth", "cullingLayers", "background", "clearFlags"}, "a Camera");
  auto* camera = object.Add<engine::Camera>();
  camera->fieldOfView = ReadFloat(f, "fieldOfView", camera->fieldOfView);
  camera->depth = ReadFloat(f, "depth", camera->depth);
  if (auto it = f.find("cullingLayers"); it != f.end()) {
    if (!it->is_array()) throw FormatError("\"cullingLayers\" must be an array of layers");
    // One bit for each layer: [0, 3] gives 1 | 8 = 9, and repeating a layer changes nothing. An
    // empty list gives 0, which is not the same as leaving the member out, where the camera keeps
    // its own mask.
    int mask = 0;
    for (const Json& layer : *it) {
      if (!layer.is_number_integer() || layer.get<int64_t>() < 0 || layer.get<int64_t>() > 31)
        throw FormatError("every culling layer must be a whole number from 0 to 31");
      mask |= 1 << layer.get<int>();
    }
    camera->cullingMask = mask;
  }
  if (auto it = f.find("background"); it != f.end()) {
    if (!it->is_array() || it->size() != 4 || !std::all_of(it->begin(), it->end(), [](const Json& c) {
          return c.is_number() && std::isfinite(c.get<double>());
        }))
      throw FormatError("\"background\" must be an array of four finite numbers");
    camera->backgroundColor = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                               (*it)[3].get<float>()};
  }
  if (auto it = f.find("clearFlags"); it != f.end()) {
    static constexpr std::pair<const char*, engine::CameraClearFlags> kFlags[] = {
        {"skybox", engine::CameraClearFlags::Skybox},
        {"solidColor", engine::CameraClearFlags::SolidColor},
        {"depth", engine::CameraClearFlags::Depth},
        {"nothing", engine::CameraClearFlags::Nothing}};
    // A value that is not a string goes straight to the end of the table, so a wrong type and an
    // unknown word give the same message.
    const auto* flag = it->is_string() ? std::find_if(std::begin(kFlags), std::end(kFlags),
                                                      [&](const auto& k) { return *it == k.first; })
                                       : std::end(kFlags);
    if (flag == std::end(kFlags))
      throw FormatError("\"clearFlags\" must be \"skybox\", \"solidColor\", \"depth\" or \"nothing\"");
    camera->clearFlags = flag->second;
  }
}

// For components that a layout can add but not configure. A type outside these three would add
// nothing, so the list in RegisterEngineComponents and this chain must be changed together.
void MakePlain(engine::SceneObject& object, const Json& f, std::string_view type) {
  CheckMembers(f, {"type"}, type);
  if (type == "RigidBody") object.Add<engine::RigidBody>();
  else if (type == "ParticleSystem") object.Add<engine::ParticleSystem>();
  else if (type == "AudioSource") object.Add<engine::AudioSource>();
}

// Declared ahead because ApplyObject and MakeChildren call each other.
void ApplyObject(engine::SceneObject& object, const Json& doc, const std::string& path,
                 int depth, int& count, PendingBuild& pending,
                 const LayoutContext& context);

std::string Where(const LayoutContext& context, const std::string& path) {
  return context.source + ": " + path + ": ";
}

// Creates each child under `object` in document order and hands it to ApplyObject, which comes
// back here for the child's own children. No "children" member means no children; any other type
// than an array is an error.
void MakeChildren(engine::SceneObject& object, const Json& doc, const std::string& path, int depth,
                  int& count, PendingBuild& pending,
                  const LayoutContext& context) {
  auto it = doc.find("children");
  if (it == doc.end()) return;
  if (!it->is_array()) throw FormatError(Where(context, path) + "\"children\" must be an array");
  for (const Json& child : *it) {
    if (!child.is_object()) throw FormatError(Where(context, path) + "a child must be an object");
    engine::SceneObject* made = object.GetEngine().CreateObject(
        engine::json::ValueOr<std::string>(child, "name", "Object"), &object.GetTransform());
    // The text is stored in `pending` because queued components keep a pointer to it after this
    // call has returned. It is built from the name the created object reports, giving paths such
    // as "Crate/Lid/Hinge".
    std::string& childPath = pending.paths.emplace_back();
    childPath.reserve(path.size() + 1 + made->Name().size());
    childPath.append(path).append("/").append(made->Name());
    ApplyObject(*made, child, childPath, depth + 1, count, pending, context);
  }
}

// Sets the object's own properties and queues its components, then goes down to the children. No
// maker runs during this walk, so an unknown component type anywhere in the layout is reported
// before any component is made.
void ApplyObject(engine::SceneObject& object, const Json& doc, const std::string& path, int depth,
                 int& count, PendingBuild& pending, const LayoutContext& context) {
  // The root has depth 0, so kMaxDepth levels below it are allowed.
  if (depth > ObjectLayout::kMaxDepth)
    throw FormatError(Where(context, path) + "nested deeper than " +
                      std::to_string(ObjectLayout::kMaxDepth) + " levels");
  // The count is shared by the whole build, not kept for each branch; the first object past the
  // limit stops it.
  if (++count > ObjectLayout::kMaxObjects)
    throw FormatError(context.source + ": more than " + std::to_string(ObjectLayout::kMaxObjects) +
                      " objects");
  try {
    CheckMembers(doc, {"name", "tag", "layer", "active", "position", "rotation", "scale",
                       "components", "children"},
                 "an object");
    if (auto it = doc.find("name"); it != doc.end()) {
      if (!it->is_string() || it->get_ref<const std::string&>().empty())
        throw FormatError("\"name\" must be a text");
      // Children and roots made by Build already carry this name. The call matters for Fill, whose
      // root existed before the document was read.
      if (object.Name() != it->get_ref<const std::string&>()) object.SetName(it->get<std::string>());
    }
    if (auto it = doc.find("tag"); it != doc.end()) {
      if (!it->is_string()) throw FormatError("\"tag\" must be a text");
      object.SetTag(it->get<std::string>());
    }
    if (auto it = doc.find("layer"); it != doc.end()) {
      if (!it->is_number_integer() || it->get<int>() < 0 || it->get<int>() > 31)
        throw FormatError("\"layer\" must be a whole number from 0 to 31");
      object.SetLayer(it->get<int>());
    }
    engine::Transform& t = object.GetTransform();
    // Position, rotation and scale are local to the parent, and each one left out keeps the value
    // the object has.
    if (doc.contains("position")) t.SetLocalPosition(ReadVec3(doc["position"], "\"position\""));
    if (doc.contains("rotation")) t.SetLocalEulerAngles(ReadVec3(doc["rotation"], "\"rotation\""));
    if (doc.contains("scale")) t.SetLocalScale(ReadVec3(doc["scale"], "\"scale\""));
    if (auto it = doc.find("components"); it != doc.end()) {
      if (!it->is_array()) throw FormatError("\"components\" must be an array");
      for (const Json& c : *it) {
        // For something that is not an object the iterator is a mere placeholder; the test below
        // checks is_object first and never looks at it.
        const auto type = c.is_object() ? c.find("type") : c.end();
        if (!c.is_object() || type == c.end() || !type->is_string())
          throw FormatError("a component must be an object with a \"type\"");
        const std::string& name = type->get_ref<const std::string&>();
        const auto maker = Makers().find(name);
        if (maker == Makers().end()) throw FormatError("no component type \"" + name + "\"");
        // Stores addresses only: the object, the fields inside the document, the path kept in
        // `pending` and the maker in the registry. Copying the fields or the path into a local
        // here would leave a dangling pointer.
        pending.components.push_back({&object, &c, &path, &maker->second});
      }
    }
  } catch (const FormatError& e) {
    throw FormatError(Where(context, path) + e.what());
  }
  // Outside the try block on purpose: a child's error already carries its full path, and catching
  // it here would put each ancestor's place in front of it again.
  MakeChildren(object, doc, path, depth, count, pending, context);
  // Activity last, so children made under an inactive object start inactive in the hierarchy.
  if (auto it = doc.find("active"); it != doc.end()) {
    if (!it->is_boolean()) throw FormatError(Where(context, path) + "\"active\" must be true or false");
    object.SetActive(it->get<bool>());
  }
}

struct Finisher {
  // Worked out when the function is registered, because by the time it runs g_making no longer
  // points at its component.
  std::string place;
  std::function<void()> fn;
};
// The list of the build now running on this thread, null when there is none. It belongs to a
// RunMakers call, so the pointer is good only while that call is active.
thread_local std::vector<Finisher>* g_finishers = nullptr;
// The component being made and its document, for the place a later check names.
thread_local const PendingComponent* g_making = nullptr;
// Set together with g_finishers, so AfterMakers can name a place although it is given no context.
thread_local const LayoutContext* g_context = nullptr;

// "source: path: Type: ", written only when a message needs it.
std::string PlaceOf(const LayoutContext& context, const PendingComponent& p) {
  // The lookup of "type" cannot fail, because ApplyObject queues a component only after finding a
  // string there. A result looks like "crate.json: Crate/Lid: BoxCollider: ".
  return Where(context, *p.path) + (*p.fields)["type"].get_ref<const std::string&>() + ": ";
}

// Runs the second half of a build. The thread's three pointers are swapped for this build's own,
// so a nested build collects and runs its own finishers before it returns to the maker that
// started it.
void RunMakers(PendingBuild& pending, const LayoutContext& context) {
  std::vector<Finisher> finishers;
  std::vector<Finisher>* outer = std::exchange(g_finishers, &finishers);
  const LayoutContext* outerContext = std::exchange(g_context, &context);
  const PendingComponent* outerMaking = std::exchange(g_making, nullptr);
  // A maker may build a layout of its own: the outer build's place comes back after it.
  struct Restore {
    std::vector<Finisher>* outer;
    const LayoutContext* outerContext;
    const PendingComponent* outerMaking;
    // A destructor, so the outer values also come back when a maker or a finisher throws.
    // Otherwise g_finishers would keep pointing at a list that no longer exists.
    ~Restore() {
      g_finishers = outer;
      g_context = outerContext;
      g_making = outerMaking;
    }
  } restore{outer, outerContext, outerMaking};
  // Components run in the order they were queued: an object's own in document order, then those of
  // its children. A maker that needs a component made later must wait for it with AfterMakers.
  for (const PendingComponent& p : pending.components) {
    g_making = &p;
    try {
      (*p.maker)(*p.object, *p.fields, context);
    } catch (const std::exception& e) {
      // Any standard exception becomes a FormatError with the place in front, including errors
      // from engine calls that know nothing of layouts.
      throw FormatError(PlaceOf(context, p) + e.what());
    }
  }
  g_making = nullptr;
  // Runs in the order of registration, once every maker has succeeded. If a maker throws, none of
  // these functions is called.
  for (Finisher& f : finishers) {
    try {
      f.fn();
    } catch (const std::exception& e) {
      throw FormatError(f.place + e.what());
    }
  }
}

}  // namespace

// Called by a maker to put off work until the other components of the same build exist. In a
// nested build the function goes to the inner build's list. Outside a build there is no list to
// add to, so it throws.
void ObjectLayout::AfterMakers(std::function<void()> fn) {
  if (!g_finishers) throw engine::EngineError("AfterMakers outside a layout build");
  g_finishers->push_back({g_making && g_context ? PlaceOf(*g_context, *g_making) : std::string(), std::move(fn)});
}

// Registering a type again replaces its maker, so a program can put its own in place of a built-in
// one.
void ObjectLayout::RegisterComponent(std::string type, Maker maker) {
  Makers().insert_or_assign(std::move(type), std::move(maker));
}

bool ObjectLayout::HasComponent(std::string_view type) {
  return Makers().find(type) != Makers().end();
}

// The once_flag keeps a second call from overwriting makers that a program has replaced since the
// first. RegisterAnimationComponents stands outside it and is called every time.
void ObjectLayout::RegisterEngineComponents() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterComponent("MeshRenderer", MakeRenderer<engine::MeshRenderer>);
    RegisterComponent("SkinnedMeshRenderer", MakeRenderer<engine::SkinnedMeshRenderer>);
    RegisterComponent("MeshFilter", MakeMeshFilter);
    RegisterComponent("BoxCollider", MakeBox);
    RegisterComponent("SphereCollider", MakeSphere);
    RegisterComponent("Camera", MakeCamera);
    for (const char* type : {"RigidBody", "ParticleSystem", "AudioSource"})
      RegisterComponent(type, [type](engine::SceneObject& o, const Json& f, const LayoutContext&) {
        MakePlain(o, f, type);
      });
    RegisterComponent("Spline", MakeSpline);
    RegisterComponent("PolygonCollider2D", MakePolygon2D);
  });
  RegisterAnimationComponents();
}

// Applies a layout to an object that already exists, so its properties change only where the
// document gives them and the components are added to those it has.
void ObjectLayout::Fill(engine::SceneObject& root, const Json& document,
                        const LayoutContext& context) {
  if (!document.is_object()) throw FormatError(context.source + ": a layout must be an object");
  int count = 0;
  PendingBuild pending;
  // The name is taken from the document first, because ApplyObject renames the root only later and
  // messages should show the new name from the start.
  const std::string& rootPath = pending.paths.emplace_back(document.value("name", root.Name()));
  ApplyObject(root, document, rootPath, 0, count, pending, context);
  RunMakers(pending, context);
}

// Several roots share one count and one queue: the object limit covers them together, and no maker
// runs before all of them exist. An empty array builds nothing and is no error.
void ObjectLayout::Build(const Json& document, const LayoutContext& context,
                         engine::Transform* parent) {
  int count = 0;
  PendingBuild pending;
  auto makeRoot = [&](const Json& doc) {
    if (!doc.is_object()) throw FormatError(context.source + ": a layout must be an object");
    engine::SceneObject* object = engine::Engine::Current().CreateObject(
        engine::json::ValueOr<std::string>(doc, "name", "Object"), parent);
    // The path is stored in `pending` for the same reason as a child's: queued components point to
    // it until RunMakers is done.
    ApplyObject(*object, doc, pending.paths.emplace_back(object->Name()), 0, count, pending, context);
  };
  // One root or a list of them; the document is read in place, never copied.
  if (document.is_array()) {
    for (const Json& doc : document) makeRoot(doc);
  } else {
    makeRoot(document);
  }
  RunMakers(pending, context);
}

// A file whose size cannot be read gives an IoError, while one that is too large gives a
// FormatError. The early size check avoids reading a large file at all.
Json ObjectLayout::ReadFile(const std::string& path, std::string_view source) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) throw engine::IoError(std::string(source) + ": cannot read " + path + ": " + ec.message());
  if (size > kMaxBytes)
    throw FormatError(std::string(source) + ": larger than " + std::to_string(kMaxBytes) + " bytes");
  try {
    // One buffer for every layout read on this thread: a start-up reads dozens in a row.
    thread_local std::string text;
    // The limit is passed again because the file can grow after its size was taken; the catch
    // below turns that case into the same message as the first check.
    engine::ReadFileInto(path, text, kMaxBytes);
    return engine::json::ParseBounded(text, source, kMaxBytes);
  } catch (const engine::FileTooLargeError&) {
    throw FormatError(std::string(source) + ": larger than " + std::to_string(kMaxBytes) + " bytes");
  }
}

// Returns a copy, so the result stays usable after `fields` is gone. A member that is there with
// the value null counts as present.
Json ObjectLayout::RequireMember(const Json& fields, std::string_view key) {
  auto it = fields.find(key);
  if (it == fields.end()) throw FormatError("missing \"" + std::string(key) + "\"");
  return *it;
}

}  // namespace engine
