#pragma once
// The level's effect pools: one pool per row of the effect table, keyed by the row's id, plus
// a pool of road-following supporters. Built once per level from the level's database of
// effect templates; the pools live in the level scene and go with it.
//
// A row without a template path, or whose template the database lacks (logged), gets no pool:
// asking for its id gives none (logged once per id), so a missing effect is skipped, never a
// crash.

#include <cstdint>
#include <map>
#include <set>
#include <string_view>

#include "engine/core/object.h"
#include "framework/pools/mono_pool.h"
#include "framework/pools/pool_group.h"
#include "framework/singleton/singletons.h"
#include "gameplay/effects/fx_pool_object.h"
#include "gameplay/effects/follow_road_fx_supporter.h"
#include "gameplay/effects/template_database.h"

namespace Korvane {

class FxManager final : public Halden::MonoSingleton<FxManager> {
 public:
  // Pools carry this name; the supporter template is named kSupporterName.
  static constexpr std::string_view kPoolName = "FxPool";
  static constexpr std::string_view kSupporterName = "FollowRoadFxSupporter";
  static constexpr int kSupporterPreload = 30;

  Halden::PoolGroup<int32_t> FxPools;
  engine::Ref<Halden::MonoPool> FollowRoadSupporterPool;

  // Builds and preloads every effect pool and the supporter pool; replaces earlier ones.
  // Halden::ArgumentError for a row whose effect type is neither Default nor ToneFx.
  void Initialize(const TemplateDatabase& database);

  // An effect of that id out of its pool, parked and not playing; null when the id has no pool.
  FxPoolObject* GetFx(int32_t id);
  // The same as a tone effect; null also when the id's pool holds plain effects.
  ToneFxPoolObject* GetToneFx(int32_t id);
  // A supporter out of its pool; null before Initialize.
  FollowRoadFxSupporter* GetFollowRoadSupporter();

 private:
  // Answers whether the id has a pool; the first miss of each id is logged.
  bool HasPoolOrLog(int32_t id);
  std::map<int32_t, bool> toneKinds_;  // effect id -> its pool holds tone effects
  std::set<int32_t> loggedMissing_;
  engine::Ref<engine::SceneObject> supporterTemplate_;
};

}  // namespace Korvane
