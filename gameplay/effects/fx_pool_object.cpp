#include "gameplay/effects/fx_pool_object.h"

#include "engine/core/scene_object.h"
#include "framework/timers/timer_manager.h"

namespace Korvane {

void FxPoolObject::Setup(const Halden::Excel2Json::Export::TableVfx& row) {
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
  RecycleWait = Halden::TimerManager::Instance()->WaitUpdateTimeToDo(RecycleTime, [this] {
    RecycleWait.reset();
    RecycleToPool();
  });
}

void FxPoolObject::OnPoolObjectInit() { Owner().SetActive(true); }

void FxPoolObject::OnPoolObjectReset() { GetTransform().SetPosition(kFarawayPoint); }

void FxPoolObject::OnBeforeRecycle() {
  GetTransform().SetParent(nullptr, true);
  GetTransform().SetPosition(kFarawayPoint);
  CancelRecycle();
}

void FxPoolObject::BeforeDispose() {
  MonoPoolObject::BeforeDispose();
  CancelRecycle();
}

void FxPoolObject::CancelRecycle() {
  if (RecycleWait) RecycleWait->ClearAction();
  RecycleWait.reset();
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
