#pragma once
// The running level's world cache and carrier, for code that reads them on events: neither
// makes a world cache when the level has none.

#include "gameplay/actors/vehicle/character.h"
#include "gameplay/level/world_cache.h"

namespace Korvane {

inline WorldCache* CurrentWorldCache() {
  return WorldCache::HasInstance() ? WorldCache::Instance() : nullptr;
}

inline Character* CurrentCarrier() {
  WorldCache* cache = CurrentWorldCache();
  return cache ? cache->Character.Get() : nullptr;
}

}  // namespace Korvane
