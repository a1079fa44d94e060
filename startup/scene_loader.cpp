#include "startup/scene_loader.h"

#include <utility>

namespace Korvane {

void SceneLoader::Init() {
  MonoSingleton::Init();
  Owner().KeepAcrossScenes();
}

void SceneLoader::LoadScene(const std::string& scene, IProgressProvider*& progress,
                            std::function<void()> complete) {
  progress = this;
  engine::Engine& eng = Owner().GetEngine();
  if (!eng.HasScene(scene)) throw engine::EngineError("no scene is registered as \"" + scene + "\"");
  operation_ = eng.LoadSceneAsync(scene);
  complete_ = std::move(complete);
}

float SceneLoader::GetProgress() const { return operation_ ? operation_->Progress() : 1.f; }

void SceneLoader::OnUpdate() {
  // Polled rather than subscribed: the completion then runs in the update phase of the frame
  // after the switch, outside the engine's scene switch, where callers may load again.
  if (!operation_ || !operation_->IsDone()) return;
  operation_.reset();
  std::function<void()> complete = std::move(complete_);
  complete_ = nullptr;
  if (complete) complete();
}

}  // namespace Korvane
