#pragma once
// The least of the level's effect pools that the carrier needs, until the effects' own
// FxManager is merged: no pools yet, so every effect id yields none and the callers run
// without their effect, as they do for an id without a pool. Delete this file then.

#include "framework/pools/mono_pool.h"
#include "framework/singleton/singletons.h"

namespace Korvane {

class FxPoolObject : public Halden::MonoPoolObject {
 public:
  void Play(bool /*withChildren*/) {}
  void Stop(bool /*withChildren*/) {}
};

class FxManager final : public Halden::MonoSingleton<FxManager> {
 public:
  FxPoolObject* GetFx(int /*id*/) { return nullptr; }
};

}  // namespace Korvane
