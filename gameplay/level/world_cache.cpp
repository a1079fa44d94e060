#include "gameplay/level/world_cache.h"

#include "gameplay/chart/element_resolver.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/level/level_messages.h"

namespace Korvane {

const LevelCoreSources& WorldCache::GetLevelCoreSources() const {
  if (!LevelCoreSources) throw LevelAssetError("the level core resources are not loaded");
  return *LevelCoreSources;
}

const MotoCurveData& WorldCache::GetMotoCurveData() const { return GetLevelCoreSources().MotoCurve; }

void WorldCache::OnDestroyed() {
  // In order; a handle released elsewhere already is skipped (a release never throws here).
  for (engine::AsyncHandle& handle : _handles)
    if (handle.IsValid()) handle.Release();
  _handles.clear();
}

}  // namespace Korvane
