#pragma once
// The UI's model stage: the scene object on which the shop and result screens show the
// motorbike, rider and pet. The level build hands the game scene's stage to it; the screens
// bind to it.

#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace Korvane {

class UIModelCenter {
 public:
  static void Initialize(engine::SceneObject* stage) { stage_ = stage; }
  // The bound stage (absent once its scene is gone).
  static engine::SceneObject* Stage() { return stage_.Get(); }

 private:
  static inline engine::Ref<engine::SceneObject> stage_;
};

}  // namespace Korvane
