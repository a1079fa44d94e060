/*
 * Builds one pool for each effect table row that has a loadable template, plus a pool of
 * road-following carriers, and hands out objects from them by effect id. Initialize has to run
 * first, as it fills the pools and the record of which ids are tone effects. The getters return
 * null when they have nothing to give, so callers have to check.
 */
#include "gameplay/effects/fx_manager.h"

#include <string>
#include <typeinfo>

#include "data/tables/table_helper.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "framework/singleton/errors.h"

namespace Korvane {

namespace {

using Halden::Excel2Json::Export::EnumVfxType;
using Halden::Excel2Json::Export::TableHelper;
using Halden::Excel2Json::Export::TableVfx;

// A copy of the template with the effect component of the row's kind (a template that brings
// one of another kind has it replaced).
template <typename T>
FxPoolObject* CopyWith(engine::SceneObject* source) {
  engine::SceneObject* copy = source->GetEngine().Clone(*source);
  // Compares exact types, because a lookup of the base FxPoolObject also matches a
  // ToneFxPoolObject. The wrong kind is destroyed at once so that the Get below cannot return it.
  for (FxPoolObject* other : copy->GetAll<FxPoolObject>())
    if (typeid(*other) != typeid(T)) copy->GetEngine().DestroyImmediate(other);
  T* fx = copy->Get<T>();
  return fx ? fx : copy->Add<T>();
}

Halden::IMonoPoolObject* MakeEffect(engine::SceneObject* source, const TableVfx& row) {
  const auto* type = row.__VfxType();
  // A row whose type does not resolve counts as id 0.
  const int32_t typeId = type ? type->Id : 0;
  FxPoolObject* fx = nullptr;
  if (typeId == static_cast<int32_t>(EnumVfxType::ToneFx))
    fx = CopyWith<ToneFxPoolObject>(source);
  else if (typeId == static_cast<int32_t>(EnumVfxType::Default))
    fx = CopyWith<FxPoolObject>(source);
  else
    throw Halden::ArgumentError("effect row " + std::to_string(row.Id) + ": effect type \"" +
                                row.VfxType + "\" is neither Default nor ToneFx");
  fx->Setup(row);
  return fx;
}

}  // namespace

void FxManager::Initialize(const TemplateDatabase& database) {
  // All three records are reset together, so a repeated call starts afresh and an id that is still
  // missing is logged once more.
  FxPools = {};
  toneKinds_.clear();
  loggedMissing_.clear();
  for (const TableVfx& row : TableHelper::AllTables().vfx.Data) {
    if (row.LoadPath.empty()) continue;  // a row without an effect of its own
    engine::SceneObject* source = FindTemplate(database, row.LoadPath);
    if (!source) {
      engine::Log::Error("effect row ", row.Id, ": no template \"", row.LoadPath,
                         "\"; the effect is left out");
      continue;
    }
    engine::Ref<engine::SceneObject> sourceRef(source);
    // The factory keeps this pointer and reads the row whenever the pool needs a new object, so
    // the table rows must stay in place as long as the pools are used.
    const TableVfx* rowRef = &row;
    Halden::MonoPool* pool = Halden::MonoPool::BuildPool(
        [sourceRef, rowRef]() -> Halden::IMonoPoolObject* {
          engine::SceneObject* live = sourceRef.Get();
          if (!live) throw engine::DeadObjectError("effect template released: " + rowRef->LoadPath);
          return MakeEffect(live, *rowRef);
        },
        false, std::string(kPoolName));
    pool->PreLoad(row.PreloadCount);
    FxPools.AddPool(row.Id, pool);
    const auto* type = row.__VfxType();
    toneKinds_[row.Id] = type && type->Id == static_cast<int32_t>(EnumVfxType::ToneFx);
  }

  engine::SceneObject* supporter = supporterTemplate_.Get();
  // The carrier template is made once and reused by later calls while it is alive.
  if (!supporter) {
    supporter = GetEngine().CreateTemplate(std::string(kSupporterName));
    supporterTemplate_ = engine::Ref<engine::SceneObject>(supporter);
  }
  Halden::MonoPool* supporters =
      Halden::MonoPool::BuildPool<FollowRoadFxSupporter>(supporter, false, std::string(kPoolName));
  supporters->PreLoad(kSupporterPreload);
  FollowRoadSupporterPool = engine::Ref<Halden::MonoPool>(supporters);
}

bool FxManager::HasPoolOrLog(int32_t id) {
  if (FxPools.HasPool(id)) return true;
  // insert reports true for a new id only, so asking for a missing id 7 on every frame logs a
  // single warning.
  if (loggedMissing_.insert(id).second)
    engine::Log::Warning("effects: no pool for effect id ", id, "; the effect is skipped");
  return false;
}

FxPoolObject* FxManager::GetFx(int32_t id) {
  if (!HasPoolOrLog(id)) return nullptr;
  return dynamic_cast<FxPoolObject*>(FxPools.GetPoolObjectFromPool(id));
}

ToneFxPoolObject* FxManager::GetToneFx(int32_t id) {
  // Ask the row's kind before taking: a pool of plain effects must not lose an object to it.
  auto kind = toneKinds_.find(id);
  // Rows that were skipped in Initialize have no entry here either, so they take the same logged
  // path as unknown ids.
  if (kind == toneKinds_.end()) {
    HasPoolOrLog(id);
    return nullptr;
  }
  // A plain effect's id gives null without a warning, and its pool is left untouched.
  if (!kind->second || !FxPools.HasPool(id)) return nullptr;
  return dynamic_cast<ToneFxPoolObject*>(FxPools.GetPoolObjectFromPool(id));
}

FollowRoadFxSupporter* FxManager::GetFollowRoadSupporter() {
  Halden::MonoPool* pool = FollowRoadSupporterPool.Get();
  // Null before Initialize, or once the pool itself is gone.
  return pool ? pool->GetObjectFromPool<FollowRoadFxSupporter>() : nullptr;
}

}  // namespace Korvane
