#include "engine/render/particle_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {

// Calls fn on every particle system below `t` (not on t's own), depth first in sibling order.
template <typename Fn>
void ForEachBelow(const Transform& t, Fn&& fn) {
  for (Transform* child : t.Children()) {
    const SceneObject& o = child->Owner();
    for (size_t i = 0; i < o.ComponentCount(); ++i)
      if (auto* ps = ComponentCast<ParticleSystem>(o.ComponentAt(i))) fn(*ps);
    ForEachBelow(*child, fn);
  }
}

}  // namespace

void ParticleSystem::Play(bool withChildren) {
  PlaySelf();
  if (withChildren) ForEachBelow(GetTransform(), [](ParticleSystem& p) { p.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  StopSelf(behavior);
  if (withChildren)
    ForEachBelow(GetTransform(), [behavior](ParticleSystem& p) { p.StopSelf(behavior); });
}

void ParticleSystem::Pause(bool withChildren) {
  PauseSelf();
  if (withChildren) ForEachBelow(GetTransform(), [](ParticleSystem& p) { p.PauseSelf(); });
}

void ParticleSystem::Clear(bool withChildren) {
  ClearSelf();
  if (withChildren) ForEachBelow(GetTransform(), [](ParticleSystem& p) { p.ClearSelf(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (IsEmitting() || HasParticles()) return true;
  if (!withChildren) return false;
  bool alive = false;
  ForEachBelow(GetTransform(), [&alive](ParticleSystem& p) { alive = alive || p.IsAlive(false); });
  return alive;
}

void ParticleSystem::PlaySelf() {
  ++plays_;
  if (paused_) {
    paused_ = false;
    return;
  }
  if (playing_) return;
  // A fresh start: particles left from before keep the rest of their lives.
  const double left = std::max(0.0, aliveUntil_ - time_);
  time_ = 0.0;
  aliveUntil_ = left;
  playing_ = true;
  emitting_ = true;
}

void ParticleSystem::StopSelf(ParticleStopBehavior behavior) {
  ++stops_;
  playing_ = false;
  paused_ = false;
  emitting_ = false;
  if (behavior == ParticleStopBehavior::StopEmittingAndClear) ClearSelf();
}

void ParticleSystem::PauseSelf() {
  if (playing_) paused_ = true;
}

void ParticleSystem::ClearSelf() {
  ++clears_;
  aliveUntil_ = time_;
}

void ParticleSystem::Advance(double dt) {
  if (paused_ || dt <= 0.0) return;
  if (!playing_ && !HasParticles()) return;
  time_ += dt * static_cast<double>(simulationSpeed);
  if (playing_ && emitting_) {
    if (!loop && time_ >= static_cast<double>(duration)) {
      emitting_ = false;
      aliveUntil_ = std::max(aliveUntil_, static_cast<double>(duration) + startLifetime);
    } else {
      aliveUntil_ = std::max(aliveUntil_, time_ + static_cast<double>(startLifetime));
    }
  }
  // A system that stopped emitting by itself plays on until its last particle is gone.
  if (playing_ && !emitting_ && !HasParticles()) playing_ = false;
}

void ParticleSystem::OnEnabled() {
  if (playOnAwake && !playing_) {
    PlaySelf();
    --plays_;  // counted are the plays asked for, not the automatic one
  }
}

void ParticleSystem::OnDisabled() {
  // An inactive system neither plays nor keeps particles.
  playing_ = paused_ = emitting_ = false;
  aliveUntil_ = time_;
}

void ParticleSystem::OnUpdate() {
  const FrameTime& t = GetEngine().Time();
  Advance(useUnscaledTime ? t.UnscaledDelta() : t.Delta());
}

}  // namespace engine
