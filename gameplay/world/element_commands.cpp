/*
 * Fills the shared WorldCache in separate build steps that report their end through
 * NoticeComplete. The element step needs the music road, its samples and the notes to be in the
 * cache already, and the boss step needs the carrier; without them these two call NoticeFailure
 * instead. The boss step finishes inside its Instantiate callback, while the others finish within
 * OnExecute itself.
 */
#include "gameplay/world/element_commands.h"

#include <algorithm>
#include <cmath>

#include "data/rules/game_config.h"
#include "data/tables/table_helper.h"
#include "engine/core/engine.h"
#include "gameplay/actors/tutorial/tutorial_workshop.h"
#include "gameplay/actors/vehicle/character.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/chart/chart_layout.h"
#include "gameplay/chart/element_resolver.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/tones/tone_element_workshop.h"
#include "gameplay/world/music_road.h"

namespace Korvane {

using Halden::Excel2Json::Export::EnumToneStyle;
using Halden::Excel2Json::Export::TableHelper;

void BuildElementsCommand::OnExecute(WorldCache& cache) {
  const MusicRoad* road = cache.MusicRoad.Get();
  if (!road || !road->SampleData || !cache.NoteJson) {
    NoticeFailure("the elements need the music road and the level's notes");
    return;
  }
  ChartElements layout = LayOutElements(*cache.NoteJson, cache.SongClip, *road->SampleData,
                                        cache.GetMotoCurveData(), cache.Difficulty, cache.LoadSceneType);
  // A reference into layout, so Apply edits the laid-out nodes in place before they are moved to
  // the cache.
  std::vector<ElementNode>& nodes = layout.Elements;

  LoopSceneMap loop;
  if (const engine::SplineComponent* spline = road->Spline.Get()) loop.Spline = &spline->Curve();
  loop.Travel = road->SampleData->sceneDance;
  // Without a song clip the road's own clip length stands in.
  loop.ClipLength = cache.SongClip ? static_cast<float>(cache.SongClip->Length()) : road->ClipLength;
  loop.LightTriggers = cache.LightTriggers;
  loop.PlatformTriggers = cache.PlatformTriggers;
  loop.SceneObstaclePos = cache.SceneObstaclePos;
  Apply(nodes, cache.LoadSceneType, &loop);

  // The cache is written only after Apply has run, so a failed precondition above leaves its
  // resolver and nodes as they were.
  cache.ElementResolver = std::move(layout.Resolver);
  cache.ElementNodes = std::move(nodes);
  NoticeComplete();
}

void BuildTonePoolsCommand::OnExecute(WorldCache& cache) {
  const auto& style = TableHelper::AllTables().FindTableSceneStyleById(static_cast<int32_t>(cache.SceneStyle));
  const auto* toneStyle = style.__ToneStyle();
  // A style row without a tone style falls back like an unknown style: Style1, logged.
  const auto styleId = toneStyle ? static_cast<EnumToneStyle>(toneStyle->Id) : static_cast<EnumToneStyle>(0);
  ToneElementWorkShop::Instance()->BuildPools(cache.GetLevelCoreSources().ToneDatabase, styleId);
  NoticeComplete();
}

int32_t LoadBossCommand::BossHpOf(int32_t bossLevelNumber) {
  // For example, with BossHp 100 and BossHpUpFactor 2.5, boss level number 3 gives 107.5, which
  // truncates to 107.
  const float raw = static_cast<float>(GameConfig::BossHp) +
                    GameConfig::BossHpUpFactor * static_cast<float>(bossLevelNumber);
  const int32_t hp = static_cast<int32_t>(std::trunc(raw));
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  return std::clamp(hp, GameConfig::BossHp, std::max(GameConfig::BossHp, GameConfig::BossMaxHp));
}

void LoadBossCommand::OnExecute(WorldCache& cache) {
  int32_t bossId = 0;
  // IsBossLevel also fills bossId, which is used only when it returns true.
  if (!GameConfig::IsBossLevel(GameConfig::GetComingLevelNumber(), bossId)) {
    NoticeComplete();
    return;
  }
  const auto& row = TableHelper::AllTables().FindTableBossById(bossId);
  // The callback holds cache and row by reference, so both must outlive the instantiation.
  Instantiate(cache, row.Prefab, [this, &cache, &row](engine::SceneObject* instance) {
    Boss* boss = instance ? instance->Get<Boss>() : nullptr;
    const Character* carrier = cache.Character.Get();
    if (!boss || !carrier) {
      NoticeFailure(!boss ? "the boss template " + row.Prefab + " has no Boss"
                          : std::string("the boss needs the carrier"));
      return;
    }
    const engine::Transform& c = carrier->GetTransform();
    engine::Transform& t = boss->GetTransform();
    t.SetParent(&carrier->GetTransform(), true);
    // Offsets run along the carrier's own axes: Height 3 and Distance 20 put the boss 3 up and 20
    // forward as the carrier is tilted, not as the world is.
    t.SetPosition(c.Position() + c.Up() * row.Height + c.Forward() * row.Distance);
    t.LookAt(c.Position());
    boss->BindBlackboard();
    // Id and Cache are set before the abilities' Build, so Build can already read them.
    if (boss->Blackboard) boss->Blackboard->Id = row.Id;
    boss->Cache = &cache;
    try {
      for (BossAbility* ability : boss->Abilities) ability->Build();
    } catch (const BossTemplateError& e) {
      // A template that lacks what its abilities need: the level cannot have this boss.
      NoticeFailure("the boss template " + row.Prefab + ": " + e.what());
      return;
    }
    const int32_t hp = BossHpOf(GameConfig::GetCurrentBossLevelNum());
    if (boss->Blackboard) {
      boss->Blackboard->MaxHp = hp;
      boss->Blackboard->SetHp(hp);
    }
    // Published last: each failure path above returns with cache.Boss and cache.BossId untouched.
    cache.Boss = boss;
    cache.BossId = row.Id;
    NoticeComplete();
  });
}

void PrepareTutorialCommand::OnExecute(WorldCache& cache) {
  // Without core sources a null template is passed and the step still completes.
  TutorialWorkShop::Instance()->Initialize(
      cache.LevelCoreSources ? cache.LevelCoreSources->TutorialPickTips.Get() : nullptr);
  NoticeComplete();
}

}  // namespace Korvane
