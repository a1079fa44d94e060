/*
 * Owns the scenes, objects and services of a running world and drives them frame by frame.
 * Components sit in a flat list beside a byte of hook flags each, and the frame loop walks these
 * two instead of the object tree. Destruction and scene changes are normally queued during a frame
 * and carried out at its end, in RunFrame, after which the component list is closed up. Hooks may
 * create, destroy and disable while a walk is under way, so the lists keep their slots until then.
 * Exceptions from hooks and handlers are caught, counted and logged, and the frame goes on.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <atomic>

#include "engine/core/type_name.h"
#include "engine/io/log.h"

namespace engine {
namespace {

Engine* g_current = nullptr;

// Runs fn and turns an exception into a count and a log line, so that one failing handler does not
// cut off the rest of the frame. The second catch takes thrown values that are not std::exception
// and so carry no message.
template <typename Fn>
void Guarded(size_t& errors, const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    ++errors;
    Log::Error("uncaught error in ", what, ": ", e.what());
  } catch (...) {
    ++errors;
    Log::Error("uncaught error in ", what);
  }
}

}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  // Without a clock in the options the engine gets a ManualClock, which Step advances by the frame
  // time it is given.
  clock_ = options_.clock ? options_.clock : std::make_shared<ManualClock>();
  lastClock_ = clock_->Now();
  time_.SetFixedDelta(options_.fixedDelta);
  time_.SetMaximumDelta(options_.maximumDelta);
  // Room for a frame's destruction, so that the first ones of a run allocate nothing.
  destroyQueue_.reserve(kDestroyRoom);
  destroyBatch_.reserve(kDestroyRoom);
  destroyWalk_.reserve(kDestroyRoom);
  hookWalks_.emplace_back().order.reserve(kDestroyRoom);
  hookWalks_.front().stack.reserve(kDestroyRoom);
  persistentScene_ = NewScene("Persistent", SceneKind::Persistent);
  templateScene_ = NewScene("Templates", SceneKind::Templates);
  activeScene_ = NewScene(options_.firstSceneName, SceneKind::Normal);
  // Engines may nest: the one that was current is remembered here, and the destructor makes it
  // current again.
  previous_ = g_current;
  g_current = this;
}

Engine::~Engine() {
  // Each DestroyNow takes the object out of its scene's roots, which is what ends the loops below.
  // Children go with their root, so the later loop over objects_ picks up just what hooks created
  // or left behind.
  tearingDown_ = true;
  routines_.StopEverything();
  // Destroy the world first (its hooks may still reach persistent managers), then the rest.
  for (SceneKind kind : {SceneKind::Normal, SceneKind::Persistent, SceneKind::Templates}) {
    for (auto& scene : scenes_) {
      if (scene->kind_ != kind) continue;
      while (!scene->roots_.empty()) DestroyNow(scene->roots_.back());
    }
  }
  while (!objects_.empty()) DestroyNow(objects_.back().get());
  // A second time, because hooks run by the destruction above may have started routines on
  // components that were still alive.
  routines_.StopEverything();
  // Services go last, newest first: older services may be used by newer ones.
  while (!services_.empty()) services_.pop_back();
  if (g_current == this) g_current = previous_;
}

Engine& Engine::Current() {
  if (!g_current) throw EngineError("no engine is running");
  return *g_current;
}

Engine* Engine::CurrentOrNull() { return g_current; }

// --- Objects -------------------------------------------------------------------------------

Scene* Engine::NewScene(const std::string& name, SceneKind kind) {
  // Scenes are held by pointer, so a Scene* handed out stays valid when the list grows. It ends
  // when SwitchScene erases the scene.
  scenes_.push_back(std::make_unique<Scene>(name, kind, ++nextSceneHandle_));
  return scenes_.back().get();
}

SceneObject* Engine::NewObject(std::string name, Scene* scene) {
  std::unique_ptr<SceneObject> object(new SceneObject(*this, std::move(name)));
  SceneObject* raw = object.get();
  // The object's own position in objects_, which lets FreeObject remove it without a search. It
  // must be updated whenever the object changes slots.
  raw->storeIndex_ = objects_.size();
  raw->scene_ = scene;
  raw->activeInHierarchy_ = scene->Kind() != SceneKind::Templates;
  // Each new object begins as a root of its scene. Code that gives it a parent must also take it
  // out of this list, or it would be reached twice.
  scene->roots_.push_back(raw);
  objects_.push_back(std::move(object));
  return raw;
}

SceneObject* Engine::CreateObject(std::string name, Transform* parent) {
  // A child is created in the scene of its parent, which need not be the active one.
  SceneObject* object = NewObject(std::move(name), parent ? parent->Owner().scene_ : activeScene_);
  if (parent) object->Reparent(&parent->Owner(), false);
  return object;
}

SceneObject* Engine::CreateTemplate(std::string name) {
  return NewObject(std::move(name), templateScene_);
}

size_t Engine::ObjectCount() const { return objects_.size(); }

namespace {
// Generations of the component lists, shared by every engine so a value is never seen twice.
std::atomic<uint64_t> componentGenerations{0};
}  // namespace

void Engine::RegisterComponent(Component* c) {
  // A new value tells holders of an earlier one that the set of components has changed.
  componentsGeneration_ = ++componentGenerations;
  c->listIndex_ = components_.size();
  c->createdFrame_ = time_.FrameCount();
  components_.push_back(c);
  // components_ and live_ run in parallel under listIndex_, so they must grow, shrink and move
  // together.
  live_.push_back(0);  // not started yet
  c->pendingIndex_ = pendingStart_.size();
  pendingStart_.push_back(c);
}

void Engine::UnregisterComponent(Component* c) {
  componentsGeneration_ = ++componentGenerations;
  routines_.StopAll(c);
  // The slot is emptied, not erased: a walk over the list may be in progress, and erasing would
  // shift the components it has yet to reach. Compact closes the gaps at the end of the frame. A
  // component that was never registered has the index -1, which fails the range test.
  if (c->listIndex_ < components_.size() && components_[c->listIndex_] == c) {
    components_[c->listIndex_] = nullptr;
    componentsDirty_ = true;
  }
  // By its slot: a screen's worth of components that never started goes in one pass, not one
  // search of the pending list each.
  if (!c->started_ && c->pendingIndex_ < pendingStart_.size() && pendingStart_[c->pendingIndex_] == c)
    pendingStart_[c->pendingIndex_] = nullptr;
  c->pendingIndex_ = static_cast<size_t>(-1);
  c->listIndex_ = static_cast<size_t>(-1);
}

// Calls one hook by member pointer. A throwing hook is logged with its class and hook name, and
// the caller goes on to the next component. The class name is worked out only on failure, so
// ordinary calls do not pay for it.
void Engine::CallHook(Component* c, void (Component::*hook)(), const char* name) {
  try {
    (c->*hook)();
  } catch (const std::exception& e) {
    ++caughtErrors_;
    Log::Error("uncaught error in ", DemangledName(typeid(*c)), ".", name, ": ", e.what());
  } catch (...) {
    ++caughtErrors_;
    Log::Error("uncaught error in ", DemangledName(typeid(*c)), ".", name);
  }
}

SceneObject* Engine::CopyHierarchy(const SceneObject& source, Scene* scene, CloneMap& map,
                                   std::vector<SceneObject*>& created) {
  // Copies an object, then its children by recursion. An object enters `created` before its
  // children, so A with the children B and C gives A, B, C. No hooks run here; AfterCopy needs the
  // complete map first.
  SceneObject* copy = NewObject(source.Name(), scene);
  created.push_back(copy);
  copy->activeSelf_ = source.activeSelf_;
  copy->activeInHierarchy_ = false;  // settled by AfterCopy
  copy->layer_ = source.layer_;
  copy->tag_ = source.tag_;
  copy->transform_.localPosition_ = source.transform_.localPosition_;
  copy->transform_.localRotation_ = source.transform_.localRotation_;
  copy->transform_.localScale_ = source.transform_.localScale_;
  map.Add(&source, copy);
  copy->components_.reserve(source.components_.size());
  copy->transform_.children_.reserve(source.transform_.children_.size());
  for (const auto& c : source.components_) {
    // A component waiting for its destruction is not carried over, so it has no entry in the map
    // either.
    if (c->destroying_) continue;
    if (!c->cloner_) throw EngineError("component without a copy function");
    std::unique_ptr<Component> cc(c->cloner_(*c));
    cc->owner_ = copy;
    map.Add(c.get(), cc.get());
    copy->components_.push_back(std::move(cc));
    ++copy->componentsVersion_;
  }
  for (const Transform* child : source.transform_.children_) {
    SceneObject* childCopy = CopyHierarchy(*child->owner_, scene, map, created);
    // NewObject listed the child copy as a root of the scene; it leaves that list before it is
    // linked under its parent.
    auto& roots = scene->roots_;
    roots.erase(std::find(roots.begin(), roots.end(), childCopy));
    childCopy->transform_.parent_ = &copy->transform_;
    copy->transform_.children_.push_back(&childCopy->transform_);
    Transform::NoteHierarchyChange();
  }
  return copy;
}

void Engine::AfterCopy(SceneObject* root, const CloneMap& map, std::vector<SceneObject*>& created) {
  // References are repointed in the whole copy before the first hook runs, so that no OnAdded
  // meets a neighbour that still refers to the source hierarchy.
  for (SceneObject* o : created)
    for (auto& c : o->components_) c->OnRemapAfterClone(map);
  // Copies that are templates end here: their components are neither registered nor given hooks.
  if (root->IsTemplate()) return;
  // `created` is in pre-order: parents settle before their children.
  for (SceneObject* o : created) {
    const Transform* parent = o->transform_.parent_;
    o->activeInHierarchy_ =
        o->activeSelf_ && (parent ? parent->owner_->activeInHierarchy_ : true);
  }
  for (SceneObject* o : created) {
    // Only the copied components: one that a hook adds meanwhile (a canvas adding its
    // rectangle) is registered by its own Add, and must not be registered twice.
    const size_t copied = o->components_.size();
    for (size_t i = 0; i < copied; ++i) {
      Component* c = o->components_[i].get();
      RegisterComponent(c);
      CallHook(c, &Component::OnAdded, "OnAdded");
      // Tested after OnAdded, which may have changed the state. If it disabled the component,
      // OnEnabled is not due; if it disabled and enabled it again, SetEnabled has already made the
      // call and hookEnabled_ prevents a second one.
      if (o->activeInHierarchy_ && c->enabled_ && !c->hookEnabled_ && !c->destroying_) {
        c->hookEnabled_ = true;
        MarkLive(c);
        CallHook(c, &Component::OnEnabled, "OnEnabled");
      }
    }
  }
}

SceneObject* Engine::Clone(const SceneObject& source, Transform* parent, bool keepWorld) {
  Scene* scene = parent ? parent->Owner().scene_ : activeScene_;
  CloneMap map;
  std::vector<SceneObject*> created;
  SceneObject* copy = nullptr;
  try {
    copy = CopyHierarchy(source, scene, map, created);
  } catch (...) {
    // Undoes a copy that failed half way. Components and child links are cleared first, so that
    // FreeObject neither unregisters components that were never registered nor descends to
    // children that have their own turn in this list.
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
      (*it)->components_.clear();
      (*it)->transform_.children_.clear();
    }
    for (SceneObject* o : created) {
      auto& roots = o->scene_->roots_;
      roots.erase(std::remove(roots.begin(), roots.end(), o), roots.end());
    }
    for (auto it = created.rbegin(); it != created.rend(); ++it) FreeObject(*it);
    throw;
  }
  const Vec3 worldPos = source.transform_.Position();
  const Quat worldRot = source.transform_.Rotation();
  const Vec3 worldScale = source.transform_.LossyScale();
  if (parent) {
    auto& roots = copy->scene_->roots_;
    roots.erase(std::find(roots.begin(), roots.end(), copy));
    copy->transform_.parent_ = parent;
    parent->children_.push_back(&copy->transform_);
    Transform::NoteHierarchyChange();
  }
  // With a parent and without keepWorld the copied local values stand, now relative to the new
  // parent. Otherwise the copy takes the world pose of the source.
  if (!parent || keepWorld) {
    copy->transform_.SetPosition(worldPos);
    copy->transform_.SetRotation(worldRot);
    const Vec3 ps = parent ? parent->LossyScale() : Vec3(1.f);
    // A world scale of 6 under a parent scale of 2 becomes a local scale of 3. On an axis where
    // the parent's scale is 0 the world value is kept, which avoids a division by zero.
    auto div = [](float a, float b) { return b != 0.f ? a / b : a; };
    copy->transform_.localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y),
                                    div(worldScale.z, ps.z)};
  }
  AfterCopy(copy, map, created);
  return copy;
}

SceneObject* Engine::Clone(const SceneObject& source, const Vec3& position, const Quat& rotation,
                           Transform* parent) {
  // Place the copy before its hooks run, so OnAdded and OnEnabled see the final pose.
  Scene* scene = parent ? parent->Owner().scene_ : activeScene_;
  CloneMap map;
  std::vector<SceneObject*> created;
  SceneObject* copy = CopyHierarchy(source, scene, map, created);
  if (parent) {
    auto& roots = copy->scene_->roots_;
    roots.erase(std::find(roots.begin(), roots.end(), copy));
    copy->transform_.parent_ = parent;
    parent->children_.push_back(&copy->transform_);
    Transform::NoteHierarchyChange();
  }
  // Position and rotation are replaced, while the local scale stays as copied from the source.
  copy->transform_.SetPosition(position);
  copy->transform_.SetRotation(rotation);
  AfterCopy(copy, map, created);
  return copy;
}

SceneObject* Engine::CloneAsTemplate(const SceneObject& source) {
  CloneMap map;
  std::vector<SceneObject*> created;
  SceneObject* copy = CopyHierarchy(source, templateScene_, map, created);
  AfterCopy(copy, map, created);
  return copy;
}

SceneObject* Engine::Find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  // "/Level/Door/Handle" becomes the root name "Level" and the rest "Door/Handle". Several roots
  // may share a name: when one has no active match for the rest, the search goes on with the next.
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  const std::string_view rest =
      slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (const auto& scene : scenes_) {
    if (scene->kind_ == SceneKind::Templates || !scene->loaded_) continue;
    for (SceneObject* root : scene->roots_) {
      if (root->Name() != head || root->destroying_) continue;
      Transform* t = root->transform_.Find(rest);
      if (t && t->owner_->ActiveInHierarchy()) return t->owner_;
    }
  }
  return nullptr;
}

// --- Destruction ---------------------------------------------------------------------------

void Engine::Destroy(SceneObject* object) {
  // Marks the object and its descendants at once, which takes them out of the frame hooks, but
  // queues just the top one, as DestroyNow brings the rest. The early return keeps a repeated
  // call, or a call on a child of a marked object, from queuing again.
  if (!object || object->destroying_) return;
  std::vector<SceneObject*>& stack = destroyWalk_;
  stack.assign(1, object);
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->destroying_ = true;
    for (Transform* c : o->transform_.children_) stack.push_back(c->owner_);
  }
  destroyQueue_.push_back({Ref<SceneObject>(object), {}});
}

void Engine::Destroy(Component* component) {
  if (!component || component->destroying_) return;
  component->destroying_ = true;
  // Queued as a Ref, because the component may be freed together with its object before the queue
  // is processed.
  destroyQueue_.push_back({{}, Ref<Component>(component)});
}

void Engine::DestroyImmediate(SceneObject* object) {
  // Skips the queue: hooks run and memory is freed within this call, so pointers to the object and
  // its descendants are dangling afterwards.
  if (object) DestroyNow(object);
}

void Engine::DestroyImmediate(Component* component) {
  if (component) DestroyComponentNow(component);
}

void Engine::ProcessDestroyQueue() {
  // Hooks of destroyed objects may destroy more; bounded so a cycle cannot hang the frame.
  // The two lists trade places, so both keep their room from frame to frame.
  for (int round = 0; round < 64 && !destroyQueue_.empty(); ++round) {
    // Requests made by hooks land in the emptied destroyQueue_, so the batch does not change while
    // it is walked; they are taken up in the next round. Whatever is left after 64 rounds stays
    // queued for the next call.
    std::swap(destroyQueue_, destroyBatch_);
    for (auto& request : destroyBatch_) {
      if (SceneObject* o = request.object.Get()) DestroyNow(o);
      if (Component* c = request.component.Get()) DestroyComponentNow(c);
    }
    destroyBatch_.clear();
  }
}

void Engine::DisableAndDestroyHooks(SceneObject* root) {
  // A hook may destroy another hierarchy immediately and so enter this method again. Each depth
  // has its own pair of lists, and Leave gives the depth back on the way out, also after an
  // exception.
  if (hookWalkDepth_ == hookWalks_.size()) hookWalks_.emplace_back();
  HookWalk& walk = hookWalks_[hookWalkDepth_++];
  struct Leave {
    size_t& depth;
    ~Leave() { --depth; }
  } leave{hookWalkDepth_};
  std::vector<SceneObject*>& order = walk.order;
  std::vector<SceneObject*>& stack = walk.stack;
  order.clear();
  stack.assign(1, root);
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->destroying_ = true;
    order.push_back(o);
    const auto& children = o->transform_.children_;
    // Pushed in reverse, so that the stack hands them out in their own order: a parent with the
    // children A and B is visited as parent, A, A's descendants, B.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back((*it)->owner_);
  }
  for (SceneObject* o : order) {
    // By index with the size read anew each time, because a hook may add a component and so move
    // the vector's storage.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->hookEnabled_) {
        c->hookEnabled_ = false;
        CallHook(c, &Component::OnDisabled, "OnDisabled");
      }
      routines_.StopAll(c);
    }
  }
  // A separate pass: OnDisabled has run throughout the hierarchy before the first OnDestroyed, and
  // nothing is freed yet, so hooks can still reach the other objects in it.
  for (SceneObject* o : order) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (!o->IsTemplate()) CallHook(c, &Component::OnDestroyed, "OnDestroyed");
      c->destroying_ = true;
    }
  }
}

void Engine::DestroyNow(SceneObject* object) {
  // Unlink from the hierarchy first, so hooks see the object as gone from its parent.
  if (Transform* parent = object->transform_.parent_) {
    auto& siblings = parent->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), &object->transform_));
    object->transform_.parent_ = nullptr;
    Transform::NoteHierarchyChange();
  } else if (object->scene_) {
    auto& roots = object->scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), object), roots.end());
  }
  DisableAndDestroyHooks(object);
  FreeObject(object);
}

void Engine::FreeObject(SceneObject* object) {
  // Children first (including any a hook attached during destruction).
  while (!object->transform_.children_.empty()) {
    Transform* child = object->transform_.children_.back();
    object->transform_.children_.pop_back();
    child->parent_ = nullptr;
    Transform::NoteHierarchyChange();
    // A child attached during the destruction was not in the earlier walk and has had no hooks
    // yet, so it gets them now.
    if (!child->owner_->destroying_) DisableAndDestroyHooks(child->owner_);
    FreeObject(child->owner_);
  }
  for (auto& c : object->components_) UnregisterComponent(c.get());
  object->components_.clear();
  ++object->componentsVersion_;
  const size_t index = object->storeIndex_;
  if (index < objects_.size() && objects_[index].get() == object) {
    // The last object fills the gap: freeing slot 2 of 5 moves the object from slot 4 there and
    // corrects its storeIndex_. Objects therefore do not stay in the order of their creation.
    if (index != objects_.size() - 1) {
      std::swap(objects_[index], objects_.back());
      objects_[index]->storeIndex_ = index;
    }
    objects_.pop_back();  // frees the object; its liveness slot is released
  }
}

void Engine::DestroyComponentNow(Component* c) {
  SceneObject* owner = c->owner_;
  if (c->hookEnabled_) {
    c->hookEnabled_ = false;
    CallHook(c, &Component::OnDisabled, "OnDisabled");
  }
  routines_.StopAll(c);
  if (owner && !owner->IsTemplate()) CallHook(c, &Component::OnDestroyed, "OnDestroyed");
  c->destroying_ = true;
  UnregisterComponent(c);
  if (owner) {
    auto& list = owner->components_;
    // Searched for after the hooks, which may have changed the list. Erasing the entry frees the
    // component, so c must not be used beyond this point.
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) {
      list.erase(it);
      ++owner->componentsVersion_;
    }
  }
}

// --- Scenes --------------------------------------------------------------------------------

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
  // Registering a name again replaces its builder.
  sceneBuilders_[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(const std::string& name) const { return sceneBuilders_.count(name) > 0; }

void Engine::LoadScene(const std::string& name) {
  if (!HasScene(name)) throw EngineError("unknown scene \"" + name + "\"");
  // Just a note for the end of the frame. A second call before then replaces the first, so the
  // last name wins. LoadSceneNow, in contrast, destroys the old world before it returns.
  requestedScene_ = name;
}

void Engine::LoadSceneNow(const std::string& name) {
  if (!HasScene(name)) throw EngineError("unknown scene \"" + name + "\"");
  SwitchScene(name);
}

std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(const std::string& name) {
  if (!HasScene(name)) throw EngineError("unknown scene \"" + name + "\"");
  auto op = std::make_shared<SceneLoadOperation>();
  op->sceneName_ = name;
  // Activation waits for a later frame: a load requested in frame 10 can switch scenes at the end
  // of frame 11 at the earliest.
  op->startFrame_ = time_.FrameCount();
  asyncLoads_.push_back(op);
  return op;
}

void Engine::SwitchScene(const std::string& name) {
  // Collected beforehand, so that hooks run by the destruction cannot disturb the walk over
  // scenes_. The persistent and template scenes are of other kinds and survive.
  std::vector<Scene*> old;
  for (auto& scene : scenes_)
    if (scene->kind_ == SceneKind::Normal && scene->loaded_) old.push_back(scene.get());
  for (Scene* scene : old) {
    while (!scene->roots_.empty()) DestroyNow(scene->roots_.back());
    scene->loaded_ = false;
    Guarded(caughtErrors_, "scene unloaded handler", [&] { SceneUnloaded.Raise(*scene); });
  }
  // Erased after the unload handlers, which were given a reference to the scene.
  std::erase_if(scenes_, [](const std::unique_ptr<Scene>& s) {
    return s->kind_ == SceneKind::Normal && !s->loaded_;
  });
  Scene* fresh = NewScene(name, SceneKind::Normal);
  // Made active before the builder runs, so that objects the builder creates without a parent land
  // in the new scene.
  activeScene_ = fresh;
  sceneBuilders_.at(name)(*fresh);
  time_.ResetAccumulator();
  Guarded(caughtErrors_, "scene loaded handler", [&] { SceneLoaded.Raise(*fresh); });
}

void Engine::ProcessSceneRequests() {
  bool switched = false;
  for (auto& op : asyncLoads_) {
    if (op->done_ || time_.FrameCount() <= op->startFrame_) continue;
    op->progress_ = 0.9f;
    // At most one asynchronous load switches per pass. The others stay at 0.9 and wait, as does
    // one whose activation is held back.
    if (!op->allowActivation || switched) continue;
    Guarded(caughtErrors_, "scene load", [&] { SwitchScene(op->sceneName_); });
    switched = true;
    op->progress_ = 1.f;
    op->done_ = true;
    Guarded(caughtErrors_, "scene load completion", [&] { op->Completed.Raise(); });
  }
  std::erase_if(asyncLoads_, [](const auto& op) { return op->done_; });
  if (!requestedScene_.empty()) {
    // Cleared before the switch, so that a load requested by the new scene's builder or hooks is
    // kept for the next pass. This request runs after the asynchronous ones, so its scene is the
    // one that remains.
    const std::string name = std::exchange(requestedScene_, {});
    Guarded(caughtErrors_, "scene load", [&] { SwitchScene(name); });
  }
}

// --- The loop ------------------------------------------------------------------------------

template <typename Fn>
void Engine::ForEachLive(uint8_t hook, Fn&& fn) {
  // Fixed at the start: components added by a hook during the walk wait for the next one. Those
  // removed leave a null slot, so the indices stay valid.
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    if (!(live_[i] & hook)) continue;
    Component* c = components_[i];
    if (!c || !c->started_ || !c->hookEnabled_ || c->destroying_ || c->owner_->destroying_) {
      // The flags go to zero, so later walks pass over the slot without touching the component.
      // MarkLive sets them again when it starts or is enabled.
      live_[i] = 0;
      continue;
    }
    fn(c);
  }
}

void Engine::MarkLive(const Component* c) {
  // A class that overrides just OnUpdate ends up with noHooks_ = 1 + 4 = 5, and 7 & ~5 leaves 2,
  // the update bit. The index test ignores components that are not registered.
  if (c->listIndex_ < components_.size() && components_[c->listIndex_] == c)
    live_[c->listIndex_] = Component::kAllHooks & static_cast<uint8_t>(~c->noHooks_);
}

void Engine::DropHook(const Component* c, uint8_t hook) {
  if (c->listIndex_ < components_.size() && components_[c->listIndex_] == c)
    live_[c->listIndex_] &= static_cast<uint8_t>(~hook);
}

void Engine::RunStarts() {
  const uint64_t frame = time_.FrameCount();
  const size_t count = pendingStart_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = pendingStart_[i];
    // A component created in frame 5 starts in frame 6 at the earliest. One that is inactive keeps
    // its slot and is looked at again each frame until it is enabled.
    if (!c || c->createdFrame_ >= frame || !c->hookEnabled_ || c->destroying_) continue;
    pendingStart_[i] = nullptr;
    c->started_ = true;
    MarkLive(c);
    CallHook(c, &Component::OnStart, "OnStart");
  }
  // Closed up, each waiting component told its new slot.
  size_t kept = 0;
  // With the slots null, B, null, D the list becomes B, D with the indices 0 and 1. Components
  // that an OnStart added lie beyond `count` and are kept too.
  for (Component* c : pendingStart_) {
    if (!c) continue;
    c->pendingIndex_ = kept;
    pendingStart_[kept++] = c;
  }
  pendingStart_.resize(kept);
}

void Engine::Post(std::function<void()> fn) {
  std::lock_guard lock(postedMutex_);
  // Stamped with the frame in which it was posted; RunPosted takes earlier frames only, so an
  // action posted in frame 7 runs in frame 8 at the earliest. The stamp is a separate atomic so
  // that other threads need not read time_.
  posted_.push_back({frameStamp_.load(), std::move(fn)});
}

void Engine::RunPosted() {
  const uint64_t frame = time_.FrameCount();
  {
    // The lock covers just the move out of the queue. The actions run after it is released, so
    // they can call Post themselves without a deadlock. The stable partition keeps them in the
    // order of posting.
    std::lock_guard lock(postedMutex_);
    auto split = std::stable_partition(posted_.begin(), posted_.end(),
                                       [frame](const Posted& p) { return p.frame < frame; });
    runningPosted_.assign(std::make_move_iterator(posted_.begin()),
                          std::make_move_iterator(split));
    posted_.erase(posted_.begin(), split);
  }
  for (auto& p : runningPosted_) Guarded(caughtErrors_, "posted action", p.fn);
  runningPosted_.clear();
}

void Engine::Compact() {
  if (componentsDirty_) {
    size_t kept = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
      if (!components_[i]) continue;
      // `kept` never passes i, so entries move down in place without overwriting one still to be
      // read. The flags and listIndex_ must follow, or MarkLive and DropHook would miss the
      // component.
      components_[kept] = components_[i];
      live_[kept] = live_[i];
      components_[kept]->listIndex_ = kept;
      ++kept;
    }
    components_.resize(kept);
    live_.resize(kept);
    componentsDirty_ = false;
  }
}

void Engine::Step(double unscaledDelta) {
  if (inFrame_) throw EngineError("a frame cannot start inside another frame");
  // A manual clock is moved along with the frame. With another clock the given frame time is used
  // as it is, and the clock only supplies the current time.
  if (auto* manual = dynamic_cast<ManualClock*>(clock_.get())) manual->Advance(unscaledDelta);
  RunFrame(unscaledDelta, clock_->Now());
}

void Engine::Tick() {
  if (inFrame_) throw EngineError("a frame cannot start inside another frame");
  const double now = clock_->Now();
  // A clock that stands still or runs backwards gives a frame of length 0, never a negative one.
  RunFrame(now > lastClock_ ? now - lastClock_ : 0.0, now);
}

void Engine::RunFrame(double unscaledDelta, double now) {
  // Also set by Step, so a Tick that follows counts from that frame and not from the last Tick.
  lastClock_ = now;
  inFrame_ = true;
  // The number of fixed steps due in this frame. It may be 0, and then the fixed hooks and
  // handlers are passed over.
  const int steps = time_.BeginFrame(unscaledDelta, now);
  frameStamp_ = time_.FrameCount();

  Guarded(caughtErrors_, "input phase", [&] { InputPhase.Raise(); });
  RunStarts();
  for (int s = 0; s < steps; ++s) {
    time_.BeginFixedStep();
    ForEachLive(Component::kFixedHook,
                [this](Component* c) { CallHook(c, &Component::OnFixedUpdate, "OnFixedUpdate"); });
    Guarded(caughtErrors_, "fixed step handler", [&] { FixedStepEnd.Raise(); });
    routines_.OnFixedStep();
    time_.EndFixedStep();
  }
  ForEachLive(Component::kUpdateHook, [this](Component* c) { CallHook(c, &Component::OnUpdate, "OnUpdate"); });
  Guarded(caughtErrors_, "update end handler", [&] { UpdateEnd.Raise(); });
  RunPosted();
  routines_.OnFrame();
  ForEachLive(Component::kLateHook, [this](Component* c) { CallHook(c, &Component::OnLateUpdate, "OnLateUpdate"); });
  Guarded(caughtErrors_, "late update end handler", [&] { LateUpdateEnd.Raise(); });
  routines_.OnEndOfFrame();
  Guarded(caughtErrors_, "frame end handler", [&] { FrameEnd.Raise(); });
  // Before the scene requests, so objects destroyed in this frame are gone when a scene changes.
  // The second call takes what unloading and building queued, and Compact comes last, when no walk
  // over the components is left in this frame.
  ProcessDestroyQueue();
  ProcessSceneRequests();
  ProcessDestroyQueue();
  Compact();
  inFrame_ = false;
}

void Engine::SetApplicationFocus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  // The size is read on each pass, so components that a handler adds at the end are told as well.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (!c || c->destroying_ || !c->hookEnabled_) continue;
    Guarded(caughtErrors_, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
  }
  Guarded(caughtErrors_, "application focus handler", [&] { ApplicationFocusChanged.Raise(focused); });
}

void Engine::RequestQuit() {
  if (quitRequested_) return;
  // Set before the event, so a handler that requests the end again returns at once and the event
  // is raised once.
  quitRequested_ = true;
  Guarded(caughtErrors_, "quit handler", [&] { QuitRequestedEvent.Raise(); });
}

void Engine::RunFrames(int frames, double unscaledDelta) {
  for (int i = 0; i < frames; ++i) Step(unscaledDelta);
}

void Engine::RunFor(double seconds, double delta) {
  // Written as a negation so that NaN is refused too; a frame time of 0 would never reach the end.
  if (!(delta > 0.0)) throw EngineError("RunFor needs a positive frame time");
  // The margin absorbs rounding: ten steps of 0.1 added up from zero give 0.9999999999999999, and
  // without it a run of 1 second would take an eleventh frame.
  const double end = time_.UnscaledNow() + seconds - 1e-9;
  while (time_.UnscaledNow() < end) Step(delta);
}

// --- Shorthands ----------------------------------------------------------------------------

SceneObject* CreateObject(std::string name, Transform* parent) {
  return Engine::Current().CreateObject(std::move(name), parent);
}
void Destroy(SceneObject* object) { Engine::Current().Destroy(object); }
void Destroy(Component* component) { Engine::Current().Destroy(component); }

namespace time {
namespace {
// Lets the readers below work without a running engine: they then report 0, or 0.01 for the fixed
// step and 1 for the scale. SetScale goes through Current instead and throws in that case.
const FrameTime* T() {
  Engine* e = Engine::CurrentOrNull();
  return e ? &e->Time() : nullptr;
}
}  // namespace
double Delta() { return T() ? T()->Delta() : 0.0; }
double UnscaledDelta() { return T() ? T()->UnscaledDelta() : 0.0; }
double Now() { return T() ? T()->Now() : 0.0; }
double UnscaledNow() { return T() ? T()->UnscaledNow() : 0.0; }
double FixedDelta() { return T() ? T()->FixedDelta() : 0.01; }
double Scale() { return T() ? T()->TimeScale() : 1.0; }
void SetScale(double scale) { Engine::Current().Time().SetTimeScale(scale); }
uint64_t FrameCount() { return T() ? T()->FrameCount() : 0; }
double RealtimeSinceStartup() { return T() ? T()->RealtimeSinceStartup() : 0.0; }
}  // namespace time

}  // namespace engine
