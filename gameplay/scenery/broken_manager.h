#pragma once
// The break-apart of obstacles, as the level build prepares it: given the level's core
// resources once per level. The debris pools and the TriggerObstacleBroken handling come with
// the scenery's own code.

#include "framework/singleton/singletons.h"

namespace Korvane {

class LevelCoreSources;

class BrokenManager final : public Halden::MonoSingleton<BrokenManager> {
 public:
  void Initialize(const LevelCoreSources&) { initialized_ = true; }
  bool IsInitialized() const { return initialized_; }

 private:
  bool initialized_ = false;
};

}  // namespace Korvane
