#include "gameplay/world/base_world.h"

#include "gameplay/world/world_systems.h"

namespace Korvane {

BaseSystem::~BaseSystem() = default;

void BaseSystem::SetUp() {
  // Both calls reach the concrete system: the object is fully constructed by now.
  if (!EventList().empty()) _eventListener = std::make_unique<Halden::EventListener>(this, true);
  OnCreate();
}

void BaseSystem::Dispose() {
  if (_eventListener) _eventListener->Dispose();
  _eventListener.reset();
  OnDispose();
}

BaseWorld::~BaseWorld() {
  // A world torn down without its destruction hook (engine shutdown) still unregisters.
  for (auto& system : Systems)
    if (system && system->Listener()) system->Listener()->Dispose();
}

void BaseWorld::Dispose() {
  // Index walk: a system's disposal may look at the list, never change its length.
  for (size_t i = 0; i < Systems.size(); ++i) Systems[i]->Dispose();
  Systems.clear();
}

void BaseWorld::OnUpdate() {
  for (size_t i = 0; i < Systems.size(); ++i) Systems[i]->OnUpdate();
}

void GameWorld::Initialize() {
  BaseWorld::Initialize();
  BuildSystem<PlayerDeathSystem>();
  BuildSystem<PlayerReviveSystem>();
  BuildSystem<LevelFailSystem>();
  BuildSystem<GameWinSystem>();
  BuildSystem<GamePauseSystem>();
  BuildSystem<GameResumeSystem>();
  BuildSystem<GameRetrySystem>();
  BuildSystem<StartMovingSystem>();
  BuildSystem<GameStartSystem>();
  BuildSystem<BackToMainSystem>();
  BuildSystem<JumpLandingFxSystem>();
  BuildSystem<RoadFollowPlaneSystem>();
  BuildSystem<RimEffectSystem>();
  BuildSystem<ToneFxSystem>();
  BuildSystem<SongProgressTriggerSystem>();
  BuildSystem<MotorSwapSystem>();
  BuildSystem<SongResultReportSystem>();
  BuildSystem<RoleSkinChangeSystem>();
  BuildSystem<PlayerHitSystem>();
  BuildSystem<PetChangeSystem>();
  BuildSystem<BossDeadSystem>();
  BuildSystem<RushToneSystem>();
  BuildSystem<BossPhaseSystem>();
}

}  // namespace Korvane
