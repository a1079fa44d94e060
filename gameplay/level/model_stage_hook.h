#pragma once
// The scene's model stage as the scene set-ups hand it over: the home scene's start-up and the
// level's set-up find their stage object, and the interface, which stands on a floor above
// them, poses the models on it. The composition fills this hook with the interface's model
// stage (`UIModelCenter::Instance()->Initialize`); an empty hook drops the stage (a run
// without the interface). Tests reset it with `= {}`.

#include <functional>

namespace engine {
class SceneObject;
}

namespace Korvane {

struct ModelStageHook {
  std::function<void(engine::SceneObject* stage)> Initialize;

  static ModelStageHook& Current() {
    static ModelStageHook hook;
    return hook;
  }
  void HandOver(engine::SceneObject* stage) const {
    if (Initialize) Initialize(stage);
  }
};

}  // namespace Korvane
