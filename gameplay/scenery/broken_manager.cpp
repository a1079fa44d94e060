/*
 * Answers each obstacle break with a debris object from a pool. Initialize builds the pool and the
 * listener; from then on an event passes through HandleEvent to OnBroken, which takes debris,
 * places it, starts it, hangs the effects on it and finally raises Broken. Without a pool the
 * chain ends quietly at TakeBroken's null.
 */
#include "gameplay/scenery/broken_manager.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/io/log.h"
#include "gameplay/effects/effect_texts.h"
#include "gameplay/effects/fx_manager.h"
#include "gameplay/level/level_assets.h"

namespace Korvane {

engine::Event<const BrokenObject&>& BrokenManager::Broken() {
  static engine::Event<const BrokenObject&> event;
  return event;
}

void BrokenManager::Initialize(const LevelCoreSources& sources) {
  // A repeated call replaces the pool: the old one's object is destroyed first, so its debris
  // template is no longer used for new breaks.
  if (Halden::MonoPool* old = BrokenObstaclePool.Get()) GetEngine().Destroy(&old->Owner());
  BrokenObstaclePool.Reset();
  if (engine::SceneObject* source = sources.BrokenObstacle.Get()) {
    // The factory outlives this call, so it holds a Ref and looks the template up again for each
    // copy; a template released in the meantime raises an error instead of leaving a dangling
    // pointer.
    engine::Ref<engine::SceneObject> sourceRef(source);
    Halden::MonoPool* pool = Halden::MonoPool::BuildPool(
        [sourceRef]() -> Halden::IMonoPoolObject* {
          engine::SceneObject* live = sourceRef.Get();
          if (!live) throw engine::DeadObjectError("the debris template was released");
          engine::SceneObject* copy = live->GetEngine().Clone(*live);
          BrokenObject* debris = copy->Get<BrokenObject>();
          if (!debris) debris = copy->Add<BrokenObject>();
          debris->MoveFarAway();
          return debris;
        },
        false, std::string(EffectTexts::POOL_NAME));
    pool->PreLoad(kPreload);
    BrokenObstaclePool = engine::Ref<Halden::MonoPool>(pool);
  } else {
    engine::Log::Warning("content: ", sources.Name, " has no broken obstacle; breaks show no debris");
  }
  if (!listener_) listener_ = std::make_unique<Halden::EventListener>(this, true);
  initialized_ = true;
}

BrokenObject* BrokenManager::TakeBroken() {
  Halden::MonoPool* pool = BrokenObstaclePool.Get();
  if (!pool) return nullptr;
  return dynamic_cast<BrokenObject*>(pool->GetObjectFromPool());
}

void BrokenManager::HandleEvent(Halden::EventID id, const std::any& data) {
  if (id != Halden::EventID::TriggerObstacleBroken) return;
  if (const auto* point = std::any_cast<BrokenPoint>(&data)) OnBroken(*point);
}

void BrokenManager::OnBroken(const BrokenPoint& point) {
  BrokenObject* debris = TakeBroken();
  if (!debris) return;
  debris->ResetChunks();
  // The pose must be set before Play, which parents the debris with its world pose kept;
  // afterwards the parent's movement carries it from the break point.
  debris->GetTransform().SetPositionAndRotation(point.Pos, point.Rota);
  debris->Play(point.Parent, point.KeepTime);
  if (FxManager::HasInstance()) {
    const engine::Vec3 at = debris->GetTransform().Position();
    const engine::Quat rotation = GetTransform().Rotation();
    for (int32_t id : {kFxIdA, kFxIdB}) {
      // An effect that cannot be had is skipped, and the debris still plays. The effects take the
      // debris's position but this manager's own rotation.
      FxPoolObject* fx = FxManager::Instance()->GetFx(id);
      if (!fx) continue;
      fx->GetTransform().SetParent(&debris->GetTransform(), true);
      fx->PlayAt(at, rotation, true);
    }
  }
  Broken().Raise(*debris);
}

void BrokenManager::OnDestroyed() {
  if (listener_) listener_->Dispose();
  listener_.reset();
  MonoSingleton::OnDestroyed();
}

}  // namespace Korvane
