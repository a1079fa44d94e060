#pragma once
// The least of the tutorial's pick-tip pool that the level build prepares on a tutorial level:
// Initialize marks it ready; the pooled tips themselves come with the tutorial's own code
// (the same class, with the same calls, is built with the tutorial support; whichever lands
// second drops its copy).

#include "framework/singleton/singletons.h"

namespace engine {
class SceneObject;
}

namespace Korvane {

class ITonePickTips;

class TutorialWorkShop final : public Halden::MonoSingleton<TutorialWorkShop> {
 public:
  // Builds the pool of pick tips from the template (none: the pool stays empty).
  void Initialize(engine::SceneObject* pickTipsTemplate) {
    (void)pickTipsTemplate;
    initialized_ = true;
  }
  bool IsInitialized() const { return initialized_; }
  // A pick tip for a light tone; none until the tutorial's tips exist.
  ITonePickTips* GetPickTips() { return nullptr; }

 private:
  bool initialized_ = false;
};

}  // namespace Korvane
