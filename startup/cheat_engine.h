#pragma once
// The debug console's holder: one object for the whole run, made by the start-up once its
// queue is done and by the main scene's bootstrap, whichever comes first. The console itself
// (its window, its commands) is not built yet; the holder is where it will live.

#include "engine/core/scene_object.h"
#include "framework/singleton/singletons.h"

namespace Korvane {

class CheatEngine final : public Halden::MonoSingleton<CheatEngine> {
 public:
  // Makes the console unless it exists.
  static CheatEngine& Build() { return *Instance(); }

 protected:
  void Init() override { Owner().KeepAcrossScenes(); }
};

}  // namespace Korvane
