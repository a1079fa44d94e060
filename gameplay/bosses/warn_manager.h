#pragma once
// The road warnings of boss attacks, as the level build prepares them: given the level's core
// resources once per level. The warning pools come with the bosses' own code.

#include "framework/singleton/singletons.h"

namespace Korvane {

class LevelCoreSources;

class WarnManger final : public Halden::MonoSingleton<WarnManger> {
 public:
  void Initialize(const LevelCoreSources&) { initialized_ = true; }
  bool IsInitialized() const { return initialized_; }

 private:
  bool initialized_ = false;
};

}  // namespace Korvane
