/*
 * Prepares what a level needs around its road: the core resources, the managers and the world that
 * use them, the style database and the sky taken from it. The steps pass results on through the
 * WorldCache, so their order counts: the managers read the core resources, and the sky box step
 * reads the style database, that earlier steps left there. The two loading steps finish in their
 * asset's callback, the other two inside OnExecute.
 */
#include "gameplay/world/level_setup_commands.h"

#include "data/tables/table_helper.h"
#include "gameplay/bosses/road_warn.h"
#include "gameplay/effects/fx_manager.h"
#include "gameplay/effects/high_state.h"
#include "gameplay/effects/sky_box_effect.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/level/model_stage_hook.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/scenery/broken_manager.h"
#include "gameplay/world/es_module.h"
#include "gameplay/world/level_services.h"
#include "gameplay/world/world_texts.h"

namespace Korvane {

using Halden::Excel2Json::Export::TableHelper;

void LoadLevelCoreSourcesCommand::OnExecute(WorldCache& cache) {
  // The callback can hold a plain `this`: LoadAsset's answer locks the step and checks that it
  // still waits before calling it.
  LoadAsset<LevelCoreSources>(cache, std::string(WorldTexts::LevelCoreSourcesAddress),
                              [this](std::shared_ptr<LevelCoreSources> sources) {
                                OnLevelCoreSourcesLoaded(std::move(sources));
                              });
}

void LoadLevelCoreSourcesCommand::OnLevelCoreSourcesLoaded(std::shared_ptr<LevelCoreSources> sources) {
  // The level's steps read them from its cache; the process keeps them too, until the next
  // level load replaces them.
  if (WorldCache* cache = GetWorldCache()) cache->LevelCoreSources = sources;
  // The cache takes its copy first because this move empties the local pointer.
  LevelCoreSources::SetInstance(std::move(sources));
  NoticeComplete();
}

void InitLevelManagersCommand::OnExecute(WorldCache& cache) {
  HighState::Instance()->Build();
  const LevelCoreSources& core = cache.GetLevelCoreSources();
  FxManager::Instance()->Initialize(core.FxDatabase);
  ModelStageHook::Current().HandOver(cache.ModelStage.Get());
  WarnManger::Instance()->Initialize(core);
  BrokenManager::Instance()->Initialize(core);
  cache.ScoreBlackboard = std::make_shared<ScoreBlackboard>();
  ESModule::NewWord<GameWorld>();
  NoticeComplete();
}

int32_t LoadLevelStyleCommand::StyleRowOf(const WorldCache& cache, bool tutorialLevel) {
  // Outside a tutorial the enum's number is itself the row id, so the two must stay in step: style
  // 3 gives row 3, but row 1 on a tutorial level.
  return tutorialLevel ? 1 : static_cast<int32_t>(cache.SceneStyle);
}

void LoadLevelStyleCommand::OnExecute(WorldCache& cache) {
  LevelServices::SetAnalyticsValue(WorldTexts::AnalyticsSceneStyle,
                                   LevelServices::SceneStyleName(cache.SceneStyle));
  // With no game manager the level counts as an ordinary one, and Instance() is not reached.
  const bool tutorial = GameManager::HasInstance() && GameManager::Instance()->IsTutorialLevel;
  const auto& row = TableHelper::AllTables().FindTableSceneStyleById(StyleRowOf(cache, tutorial));
  LoadAsset<LevelStyleDatabase>(cache, row.LevelStylePath,
                                [this, &cache](std::shared_ptr<LevelStyleDatabase> db) {
                                  // Stored before completing, since NoticeComplete may run the sky
                                  // box step inside the call.
                                  cache.LevelStyleDatabase = std::move(db);
                                  NoticeComplete();
                                });
}

void BuildSkyBoxCommand::OnExecute(WorldCache& cache) {
  const LevelStyleDatabase* db = cache.LevelStyleDatabase.get();
  if (!db) {
    NoticeFailure("no level style database is loaded");
    return;
  }
  // A style with no sky material is valid: no object is made and the step still completes.
  if (!db->SkyBoxA && !db->SkyBoxB) {
    LevelServices::SetAnalyticsValue(WorldTexts::AnalyticsSkyBox, WorldTexts::NoSkyBox);
  } else {
    engine::SceneObject* object = engine::CreateObject(std::string(WorldTexts::SkyBoxObject));
    // A style with only its second material uses that one for both.
    const engine::MaterialRef& a = db->SkyBoxA ? db->SkyBoxA : db->SkyBoxB;
    // The second argument falls back the other way: A alone gives A and A, B alone gives B and B,
    // both give A and B.
    object->Add<SkyBoxEffect>()->Initialize(a, db->SkyBoxB ? db->SkyBoxB : a);
    LevelServices::SetAnalyticsValue(WorldTexts::AnalyticsSkyBox, db->Name);
  }
  NoticeComplete();
}

}  // namespace Korvane
