#pragma once
// SceneLoader: loads the game's scenes one at a time, in single mode (everything but the
// objects kept across scenes goes), and reports the running load's progress.
//
// The scenes are the engine's registered scenes; the composition registers the main and the
// game scene under the addresses below.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "framework/singleton/singletons.h"
#include "gameplay/songs/song_clips.h"

namespace Korvane {

class SceneLoader final : public Halden::MonoSingleton<SceneLoader>, public IProgressProvider {
 public:
  static constexpr std::string_view MainSceneAddress = "Scenes/Main";
  static constexpr std::string_view GameSceneAddress = "Scenes/Game";

  // Starts loading `scene`; `progress` is set to the loader. `complete` (may be empty) runs
  // once the scene is loaded and active. A load requested while one runs replaces it: only
  // the last request completes. engine::EngineError when no such scene is registered.
  void LoadScene(const std::string& scene, IProgressProvider*& progress,
                 std::function<void()> complete);
  // 0..1 of the running load; 1 when none runs.
  float GetProgress() const override;
  bool IsLoading() const { return static_cast<bool>(operation_); }

 protected:
  void Init() override;
  void OnUpdate() override;

 private:
  std::shared_ptr<engine::SceneLoadOperation> operation_;
  std::function<void()> complete_;
};

}  // namespace Korvane
