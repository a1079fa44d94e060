#include "gameplay/effects/fx_manager.h"

#include "data/tables/table_helper.h"
#include "engine/core/engine.h"
#include "engine/render/particle_system.h"

namespace Korvane {

void FxPoolObject::Play(bool withChildren) {
  playing_ = true;
  auto systems = withChildren ? Owner().GetAllInChildren<engine::ParticleSystem>()
                              : Owner().GetAll<engine::ParticleSystem>();
  for (auto* ps : systems) ps->Play();
}

void FxPoolObject::Stop() {
  playing_ = false;
  for (auto* ps : Owner().GetAllInChildren<engine::ParticleSystem>(true)) ps->Stop();
}

void FxPoolObject::PlayAt(const engine::Vec3& position, const engine::Quat& rotation,
                          bool recycle) {
  GetTransform().SetPositionAndRotation(position, rotation);
  Play();
  if (recycle_) recycle_->ClearAction();
  recycle_.reset();
  if (recycle) {
    engine::Ref<engine::SceneObject> self(&Owner());
    recycle_ = Halden::TimerManager::Instance()->WaitUpdateTimeToDo(RecycleTime, [self] {
      if (auto* object = self.Get()) object->GetEngine().Destroy(object);
    });
  }
}

void FxPoolObject::OnDestroyed() {
  if (recycle_) recycle_->ClearAction();
}

void FxManager::Initialize(const TemplateDatabase& database) {
  database_ = database;
  initialized_ = true;
}

FxPoolObject* FxManager::GetFx(int32_t id) {
  using Halden::Excel2Json::Export::TableHelper;
  if (!initialized_) return nullptr;
  const auto& rows = TableHelper::AllTables().vfx.Data;
  const Halden::Excel2Json::Export::TableVfx* row = nullptr;
  for (const auto& r : rows)
    if (r.Id == id) row = &r;
  if (!row || !database_.Has(row->LoadPath)) return nullptr;
  engine::SceneObject* source = database_.Get(row->LoadPath)->Get();
  if (!source) return nullptr;
  engine::SceneObject* copy = GetEngine().Clone(
      *source, engine::Vec3(FxPoolObject::kFarAway), engine::Quat(1.f, 0.f, 0.f, 0.f));
  FxPoolObject* fx = copy->GetOrAdd<FxPoolObject>();
  fx->FxId = id;
  fx->RecycleTime = row->RecycleTime;
  return fx;
}

}  // namespace Korvane
