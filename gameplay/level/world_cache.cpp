#include "gameplay/level/world_cache.h"

#include "gameplay/chart/element_resolver.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/level/level_messages.h"

namespace Korvane {

const MotoCurveData& WorldCache::GetMotoCurveData() const {
  return LevelCoreSources::Instance().MotoCurve;
}

void WorldCache::OnDestroyed() {
  // In order; a handle released elsewhere already is skipped (a release never throws here).
  for (engine::AsyncHandle& handle : _handles)
    if (handle.IsValid()) handle.Release();
  _handles.clear();
}

}  // namespace Korvane
