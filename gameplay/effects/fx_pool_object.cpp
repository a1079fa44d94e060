/*
 * Plays pooled particle effects and times their return to the pool. PlayAt arms a countdown that
 * OnUpdate runs down frame by frame until it hands the object back; OnBeforeRecycle and
 * BeforeDispose disarm it. Setup has to come before a play, since it fills the list of particle
 * systems that Play, Stop and Clear walk. SimpleFXObject keeps its own clock instead, counting up
 * to its lifetime.
 */
#include "gameplay/effects/fx_pool_object.h"

#include <algorithm>

#include "engine/core/scene_object.h"

#include "engine/core/engine.h"

namespace Korvane {

void FxPoolObject::Setup(const Halden::Excel2Json::Export::TableVfx& row) {
  // Gathered once as raw pointers, so child systems added or destroyed later need another Setup.
  ParticleSystems = Owner().GetAllInChildren<engine::ParticleSystem>(true);
  TableId = row.Id;
  RecycleTime = row.RecycleTime;
  Stop(true);
}

void FxPoolObject::Play(bool withChildren) {
  for (engine::ParticleSystem* system : ParticleSystems) system->Play(withChildren);
}

void FxPoolObject::Stop(bool withChildren) {
  for (engine::ParticleSystem* system : ParticleSystems) system->Stop(withChildren);
}

void FxPoolObject::Clear(bool withChildren) {
  for (engine::ParticleSystem* system : ParticleSystems) system->Clear(withChildren);
}

void FxPoolObject::PlayAt(const engine::Vec3& position, const engine::Quat& rotation,
                          bool autoRecycle) {
  GetTransform().SetPositionAndRotation(position, rotation);
  Play(true);
  CancelRecycle();
  if (!autoRecycle) return;
  startFrame_ = GetEngine().Time().FrameCount();
  // A negative RecycleTime becomes 0, since a value below 0 means no pending return; 0 returns the
  // effect on the next frame's update.
  recycleIn_ = std::max(0.f, RecycleTime);
}

void FxPoolObject::OnUpdate() {
  if (recycleIn_ < 0.f) return;
  // The play's own frame does not count, as with a timer that starts on the next frame.
  if (startFrame_ == GetEngine().Time().FrameCount()) return;
  // With RecycleTime 0.5 and frames of 0.1 s, a play in frame 10 returns in frame 15.
  recycleIn_ -= static_cast<float>(GetEngine().Time().Delta());
  // 1 µs of slack against float rounding of the summed frame times.
  if (recycleIn_ > 1e-6f) return;
  recycleIn_ = -1.f;
  RecycleToPool();
}

void FxPoolObject::OnPoolObjectInit() { Owner().SetActive(true); }

void FxPoolObject::OnPoolObjectReset() { GetTransform().SetPosition(kFarawayPoint); }

void FxPoolObject::OnBeforeRecycle() {
  // Detached first, so the parked effect no longer moves with the object it was attached to.
  GetTransform().SetParent(nullptr, true);
  GetTransform().SetPosition(kFarawayPoint);
  CancelRecycle();
}

void FxPoolObject::BeforeDispose() {
  MonoPoolObject::BeforeDispose();
  CancelRecycle();
}



void UniPoolObject::MoveFarAway() { GetTransform().SetPosition(FarawayPoint()); }

void SimpleFXObject::Setup(float lifetime, engine::ParticleSystem* particleSystem) {
  LiftTime = lifetime;
  ParticleSystem = engine::Ref<engine::ParticleSystem>(particleSystem);
  if (particleSystem) {
    particleSystem->Stop(true);
    particleSystem->Clear(true);
  }
}

void SimpleFXObject::Play(bool clearFirst) {
  if (engine::ParticleSystem* system = ParticleSystem.Get()) {
    if (clearFirst) system->Clear(true);
    system->Play(true);
  }
  IsPlaying = true;
  PlayTime = 0.f;
}

void SimpleFXObject::OnUpdate() {
  if (!IsPlaying) return;
  PlayTime += static_cast<float>(GetEngine().Time().Delta());
  // OnBeforeRecycle clears IsPlaying, which ends this count; a Play before then restarts it from
  // 0.
  if (PlayTime > LiftTime) RecycleToPool();
}

void SimpleFXObject::OnBeforeRecycle() {
  MonoPoolObject::OnBeforeRecycle();
  IsPlaying = false;
}

void ToneFxPoolObject::Play(const engine::Vec3& position, const engine::Quat& rotation,
                            bool autoRecycle, int32_t playId) {
  PlayId = playId;
  PlayAt(position, rotation, autoRecycle);
}

void ToneFxPoolObject::StopAndRecycle() {
  if (!IsUsing()) return;
  Stop(true);
  RecycleToPool();
}

}  // namespace Korvane
