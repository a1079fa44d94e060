/*
 * Implements a component's ties to its owner and engine, the table behind ComponentCast and the
 * look-up from cloned objects to their copies. Enabling and disabling change the component's flags
 * first, then go through the engine, which calls the hook. Routines run in the engine's scheduler
 * with the component as their owner.
 */
#include "engine/core/component.h"

#include <algorithm>
#include <iterator>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/io/log.h"

namespace engine {

namespace detail {
namespace {
// Whether this thread's cast cache is gone: a plain flag, readable after the thread's other
// objects are destroyed (a component destroyed then still finds its parts).
thread_local bool t_castsGone = false;
struct CastsOwner {
  KnownCasts casts;
  ~CastsOwner() { t_castsGone = true; }
};
}  // namespace

KnownCasts::KnownCasts() : slots_(std::make_unique<Slot[]>(kSlots)) {}

void KnownCasts::Keep(const std::type_info* from, const std::type_info* to, std::ptrdiff_t offset) {
  // Stops at 6144 of the 8192 slots. The empty slots left over end the probing loops here and in
  // Find, which would otherwise never finish on an unknown pair.
  if (4 * (used_ + 1) > 3 * kSlots) return;
  size_t i = SlotOf(from, to);
  while (slots_[i].from) {
    if (slots_[i].from == from && slots_[i].to == to) return;
    i = (i + 1) & (kSlots - 1);
  }
  slots_[i] = {from, to, offset};
  ++used_;
}

KnownCasts* ThreadCasts() {
  if (t_castsGone) return nullptr;
  thread_local CastsOwner owner;
  return &owner.casts;
}
}  // namespace detail

Object* CloneMap::Find(const Object* source) const {
  if (!sorted_) {
    std::stable_sort(pairs_.begin(), pairs_.end(),
                     [](const auto& a, const auto& b) { return std::less<const Object*>()(a.first, b.first); });
    sorted_ = true;
  }
  // Lands just past the pairs for this source. The one before it is the last added, because the
  // stable sort kept equal sources in the order of their adding.
  auto it = std::upper_bound(pairs_.begin(), pairs_.end(), source, [](const Object* s, const auto& pair) {
    return std::less<const Object*>()(s, pair.first);
  });
  if (it == pairs_.begin() || std::prev(it)->first != source) return nullptr;
  return std::prev(it)->second;
}

Component::Component(const Component& other)
    : Object(other), cloner_(other.cloner_), enabled_(other.enabled_), noHooks_(other.noHooks_) {}

Component::~Component() = default;

void Component::NoHook(uint8_t hook) {
  // Remembered in the component as well, so that MarkLive still leaves the hook out after a later
  // disable and enable.
  noHooks_ |= hook;
  if (owner_ && !owner_->IsTemplate()) owner_->GetEngine().DropHook(this, hook);
}

SceneObject& Component::Owner() const {
  if (!owner_) throw DeadObjectError("component is not attached to a scene object");
  return *owner_;
}

Transform& Component::GetTransform() const { return Owner().GetTransform(); }
Engine& Component::GetEngine() const { return Owner().GetEngine(); }

bool Component::IsActiveAndEnabled() const { return hookEnabled_; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!owner_ || owner_->IsTemplate() || destroying_) return;
  Engine& engine = owner_->GetEngine();
  if (enabled && owner_->ActiveInHierarchy() && !hookEnabled_) {
    // Set before the hook runs, so that an OnEnabled which disables its own component gets the
    // matching OnDisabled.
    hookEnabled_ = true;
    engine.MarkLive(this);
    engine.CallHook(this, &Component::OnEnabled, "OnEnabled");
  } else if (!enabled && hookEnabled_) {
    hookEnabled_ = false;
    engine.CallHook(this, &Component::OnDisabled, "OnDisabled");
    engine.Routines().StopAll(this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!hookEnabled_) {
    Log::Warning("routine not started: ", SimpleTypeName(typeid(*this)), " on \"",
                 owner_ ? owner_->Name() : std::string("?"), "\" is not active");
    return {};
  }
  return GetEngine().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  // GetEngine throws without an owner, so an unattached component skips the call.
  if (owner_) GetEngine().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
  if (owner_) GetEngine().Routines().StopAll(this);
}

}  // namespace engine
