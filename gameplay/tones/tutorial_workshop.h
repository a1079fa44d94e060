#pragma once
// The least of the tutorial's pick-tip pool that the level build prepares on a tutorial level:
// Initialize marks it ready; the pooled tips themselves come with the tutorial's own code.

#include "framework/singleton/singletons.h"

namespace Korvane {

class ITonePickTips;

class TutorialWorkShop final : public Halden::MonoSingleton<TutorialWorkShop> {
 public:
  void Initialize() { initialized_ = true; }
  bool IsInitialized() const { return initialized_; }
  // A pick tip for a light tone; none until the tutorial's tips exist.
  ITonePickTips* GetPickTips() { return nullptr; }

 private:
  bool initialized_ = false;
};

}  // namespace Korvane
