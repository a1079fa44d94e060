#pragma once
// The engine: owns every scene object, the scenes, the frame time and the routines, and
// runs the frame loop.
//
// One frame (Step / Tick):
//   1. time: frame count, scaled and unscaled deltas (capped), fixed steps due
//   2. input: the InputPhase event (drivers that stand in for the player's finger)
//   3. start: OnStart of components created in earlier frames
//   4. fixed steps: OnFixedUpdate of every component, then FixedStepEnd and fixed-step routines
//   5. update: OnUpdate of every component, then UpdateEnd (tweens run there)
//   6. routines: posted actions, then routines whose waits are over
//   7. late update: OnLateUpdate of every component, then LateUpdateEnd (UI layout, draw list)
//   8. end of frame: end-of-frame routines, deferred destruction, a requested scene load
// Components are called in creation order. An exception from a hook is logged and the loop
// goes on with the next component: one faulty callback never stops the game.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/routine/routine.h"
#include "engine/time/clock.h"
#include "engine/time/frame_time.h"

namespace engine {

struct EngineOptions {
  // Defaults to a ManualClock: time moves only through Step.
  std::shared_ptr<Clock> clock;
  double fixedDelta = 0.01;
  double maximumDelta = 1.0 / 3.0;
  std::string firstSceneName = "Untitled";
};

// Progress of an asynchronous scene load. Loading takes at least one frame; with
// allowActivation false the load waits at 0.9 until it is allowed.
class SceneLoadOperation {
 public:
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool allowActivation = true;
  Event<> Completed;

 private:
  friend class Engine;
  std::string sceneName_;
  uint64_t startFrame_ = 0;
  float progress_ = 0.f;
  bool done_ = false;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process (the most recently created one still alive).
  static Engine& Current();
  static Engine* CurrentOrNull();

  // --- Objects ---
  // A new active object at the root of the active scene, or under `parent`.
  SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
  // A new object in the template store: never ticked, copied into the world by Clone.
  SceneObject* CreateTemplate(std::string name);
  // Deep copy of an object and its descendants with all their components, into the world.
  // Without a parent the copy is a root of the active scene; with keepWorld the copy keeps the
  // source's world pose under the parent, else its local pose.
  SceneObject* Clone(const SceneObject& source, Transform* parent = nullptr,
                     bool keepWorld = false);
  SceneObject* Clone(const SceneObject& source, const Vec3& position, const Quat& rotation,
                     Transform* parent = nullptr);
  // Deep copy into the template store.
  SceneObject* CloneAsTemplate(const SceneObject& source);

  // Destruction at the end of the frame (children go with their parent).
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  // Destruction now; for tear-down code that cannot wait for the frame's end.
  void DestroyImmediate(SceneObject* object);
  void DestroyImmediate(Component* component);

  // The first active object with this name at a scene root, or by path "Root/Child".
  SceneObject* Find(std::string_view path) const;
  // The first component of type T on an active object of a loaded scene.
  template <typename T>
  T* FindFirst() const {
    for (Component* c : components_)
      if (c && !c->destroying_ && c->owner_->ActiveInHierarchy())
        if (auto* t = ComponentCast<T>(c)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (c && !c->destroying_ && (includeInactive || c->owner_->ActiveInHierarchy()))
        if (auto* t = ComponentCast<T>(c)) out.push_back(t);
    return out;
  }
  size_t ObjectCount() const;
  // Calls fn(Component*) for every active and enabled component of the loaded scenes, in
  // creation order, allocating nothing (a drawing back end walks the scene this way each
  // frame). fn must not create or destroy objects.
  template <typename Fn>
  void ForEachActiveComponent(Fn&& fn) const {
    for (Component* c : components_)
      if (c && !c->destroying_ && c->IsActiveAndEnabled()) fn(c);
  }
  // Changes whenever a component is added or removed, and never takes a value twice, in this
  // engine or another: a walker may keep the components it picked out (ForEachComponent) and
  // only check each is live (IsLive) until it changes.
  uint64_t ComponentsGeneration() const { return componentsGeneration_; }
  // Calls fn(Component*) for every component, active or not, in creation order.
  template <typename Fn>
  void ForEachComponent(Fn&& fn) const {
    for (Component* c : components_)
      if (c) fn(c);
  }
  static bool IsLive(const Component& c) { return !c.destroying_ && c.IsActiveAndEnabled(); }

  // --- Scenes ---
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(const std::string& name) const;
  // Single-mode load at the end of the current frame (the last request wins).
  void LoadScene(const std::string& name);
  // Single-mode load now: every object outside the persistent and template stores is
  // destroyed (their hooks run), then the scene's builder fills the new scene.
  void LoadSceneNow(const std::string& name);
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
  Scene& ActiveScene() { return *activeScene_; }
  Scene& PersistentScene() { return *persistentScene_; }
  Event<Scene&> SceneUnloaded;
  Event<Scene&> SceneLoaded;

  // --- Time and the loop ---
  FrameTime& Time() { return time_; }
  const FrameTime& Time() const { return time_; }
  Clock& GetClock() { return *clock_; }
  // One frame of `unscaledDelta` seconds (a ManualClock is advanced by that much).
  void Step(double unscaledDelta);
  // One frame of whatever time the clock says has passed since the last frame.
  void Tick();
  void RunFrames(int frames, double unscaledDelta);
  // Frames of `delta` until `seconds` of unscaled time have passed.
  void RunFor(double seconds, double delta);
  // Forgets fixed time owed by past frames (after a long load).
  void ResetFixedAccumulator() { time_.ResetAccumulator(); }
  bool InFrame() const { return inFrame_; }

  RoutineScheduler& Routines() { return routines_; }

  // A per-engine service (a mixer, a tween runner, a physics world), made on first use from
  // `T(Engine&)` and destroyed with the engine after every object is gone.
  template <typename T>
  T& Service() {
    const std::type_index key(typeid(T));
    for (auto& s : services_)
      if (s.key == key) return *static_cast<T*>(s.object.get());
    services_.push_back({key, std::shared_ptr<void>(new T(*this), [](void* p) {
                           delete static_cast<T*>(p);
                         })});
    return *static_cast<T*>(services_.back().object.get());
  }
  template <typename T>
  T* FindService() const {
    const std::type_index key(typeid(T));
    for (auto& s : services_)
      if (s.key == key) return static_cast<T*>(s.object.get());
    return nullptr;
  }

  // Runs fn on the main loop in the routine phase of a later frame. Safe from any thread.
  void Post(std::function<void()> fn);

  Event<> InputPhase;
  Event<> FixedStepEnd;  // after the components' fixed update of each step (physics hooks)
  Event<> UpdateEnd;     // after the components' update (tweens, animators' bookkeeping)
  Event<> LateUpdateEnd;  // after the components' late update (UI layout and draw list)
  Event<> FrameEnd;
  // An object was moved under another parent (its old parent given) or among its siblings.
  Event<SceneObject&, Transform*> HierarchyChanged;

  // --- Application focus ---
  // The window (or a test) says the application lost or regained the focus: every active
  // component hears OnApplicationFocus, then ApplicationFocusChanged is raised. Nothing happens
  // when the focus does not change.
  void SetApplicationFocus(bool focused);
  bool HasApplicationFocus() const { return focused_; }
  Event<bool> ApplicationFocusChanged;

  // --- Quitting ---
  // The game asks to end the application. Nothing stops by itself: the loop that runs the
  // frames (the window, a headless run) reads QuitRequested and ends. QuitRequestedEvent is
  // raised on the first request only.
  void RequestQuit();
  bool QuitRequested() const { return quitRequested_; }
  Event<> QuitRequestedEvent;

  // Errors caught from hooks, routines and posted actions since start.
  size_t CaughtErrorCount() const { return caughtErrors_; }

 private:
  friend class SceneObject;
  friend class Component;

  SceneObject* NewObject(std::string name, Scene* scene);
  void RegisterComponent(Component* c);
  void UnregisterComponent(Component* c);
  void QueueStart(Component* c);
  void RunStarts();
  // Calls `fn` on every live component (started, enabled, not being destroyed) whose class has
  // its own `hook` (Component::kUpdateHook, ...), in creation order.
  template <typename Fn>
  void ForEachLive(uint8_t hook, Fn&& fn);
  // Flags the component as possibly live (started and enabled), for ForEachLive.
  void MarkLive(const Component* c);
  void DropHook(const Component* c, uint8_t hook);
  void RunFrame(double unscaledDelta, double now);
  void CallHook(Component* c, void (Component::*hook)(), const char* name);
  void RunPosted();
  void ProcessDestroyQueue();
  void DestroyNow(SceneObject* object);
  void DestroyComponentNow(Component* component);
  void DisableAndDestroyHooks(SceneObject* object);
  void FreeObject(SceneObject* object);
  Scene* NewScene(const std::string& name, SceneKind kind);
  void SwitchScene(const std::string& name);
  void ProcessSceneRequests();
  SceneObject* CopyHierarchy(const SceneObject& source, Scene* scene, CloneMap& map,
                             std::vector<SceneObject*>& created);
  void AfterCopy(SceneObject* root, const CloneMap& map, std::vector<SceneObject*>& created);
  void Compact();

  EngineOptions options_;
  std::shared_ptr<Clock> clock_;
  double lastClock_ = 0.0;
  FrameTime time_;
  RoutineScheduler routines_;

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> components_;   // creation order, null where destroyed
  // Beside components_: the frame hooks to call, 0 where the component is surely not live, so
  // the frame's loops skip it without reading it (most of a built interface is live UI parts
  // without hooks, or sits in closed screens and pools). Set when a component starts or is
  // enabled, cleared by the loops that find it not live and by the base hooks.
  std::vector<uint8_t> live_;
  std::vector<Component*> pendingStart_;
  bool componentsDirty_ = false;
  uint64_t componentsGeneration_ = 0;

  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  Scene* persistentScene_ = nullptr;
  Scene* templateScene_ = nullptr;
  int nextSceneHandle_ = 0;
  std::unordered_map<std::string, SceneBuilder> sceneBuilders_;
  std::string requestedScene_;
  std::vector<std::shared_ptr<SceneLoadOperation>> asyncLoads_;

  struct DestroyRequest {
    Ref<SceneObject> object;
    Ref<Component> component;
  };
  std::vector<DestroyRequest> destroyQueue_;
  std::vector<DestroyRequest> destroyBatch_;  // the requests being carried out
  // Scratch lists of the hierarchy walks, kept so that destroying allocates nothing once they
  // have grown: one for marking, one pair per nesting level of the hooks' walk (a hook may
  // destroy at once).
  std::vector<SceneObject*> destroyWalk_;
  struct HookWalk {
    std::vector<SceneObject*> order, stack;
  };
  std::deque<HookWalk> hookWalks_;
  static constexpr size_t kDestroyRoom = 256;
  size_t hookWalkDepth_ = 0;

  struct Posted {
    uint64_t frame;
    std::function<void()> fn;
  };
  std::atomic<uint64_t> frameStamp_{0};  // frame count, readable by posting threads
  std::mutex postedMutex_;
  std::vector<Posted> posted_;
  std::vector<Posted> runningPosted_;

  struct ServiceEntry {
    std::type_index key;
    std::shared_ptr<void> object;
  };
  std::vector<ServiceEntry> services_;

  Engine* previous_ = nullptr;
  size_t caughtErrors_ = 0;
  bool inFrame_ = false;
  bool tearingDown_ = false;
  bool focused_ = true;
  bool quitRequested_ = false;
};

// Shorthands on the current engine.
SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
void Destroy(SceneObject* object);
void Destroy(Component* component);

namespace time {
double Delta();
double UnscaledDelta();
double Now();
double UnscaledNow();
double FixedDelta();
double Scale();
void SetScale(double scale);
uint64_t FrameCount();
double RealtimeSinceStartup();
}  // namespace time

}  // namespace engine
