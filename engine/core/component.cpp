#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/io/log.h"

namespace engine {

Component::Component(const Component& other)
    : Object(other), cloner_(other.cloner_), enabled_(other.enabled_), noHooks_(other.noHooks_) {}

Component::~Component() = default;

void Component::NoHook(uint8_t hook) {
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
  if (owner_) GetEngine().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
  if (owner_) GetEngine().Routines().StopAll(this);
}

}  // namespace engine
