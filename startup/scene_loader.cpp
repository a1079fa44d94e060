#include "startup/scene_loader.h"

#include <utility>

#include "engine/assets/catalog.h"
#include "engine/io/log.h"

namespace Korvane {

void SceneLoader::Init() {
  MonoSingleton::Init();
  Owner().KeepAcrossScenes();
}

void SceneLoader::LoadScene(const std::string& scene, IProgressProvider*& progress,
                            std::function<void()> complete,
                            std::function<void(const std::string&)> failed) {
  progress = this;
  engine::Engine& eng = Owner().GetEngine();
  engine::AssetCatalog* catalog = engine::AssetCatalog::CurrentOrNull();
  const bool addressable = catalog && catalog->HasManifest() && catalog->GetManifest().Find(scene);
  if (!addressable && !eng.HasScene(scene))
    throw engine::EngineError("no scene is known as \"" + scene + "\"");
  // The scene loaded before goes (the new single-mode load replaces it).
  if (catalog && handle_.IsValid()) catalog->UnloadSceneAsync(handle_);
  handle_ = {};
  operation_.reset();
  if (addressable)
    handle_ = catalog->LoadSceneAsync(scene);
  else
    operation_ = eng.LoadSceneAsync(scene);
  complete_ = std::move(complete);
  failed_ = std::move(failed);
  loading_ = true;
}

float SceneLoader::GetProgress() const {
  if (!loading_) return 1.f;
  if (operation_) return operation_->Progress();
  return handle_.PercentComplete();
}

void SceneLoader::OnUpdate() {
  // Polled rather than subscribed: the answer then runs in the update phase of the frame
  // after the switch, outside the engine's scene switch, where callers may load again.
  if (!loading_) return;
  const bool done = operation_ ? operation_->IsDone() : handle_.IsDone();
  if (!done) return;
  loading_ = false;
  const bool succeeded = operation_ ? true : handle_.Succeeded();
  const std::string error = operation_ || succeeded ? std::string() : handle_.Error();
  operation_.reset();
  std::function<void()> complete = std::exchange(complete_, nullptr);
  std::function<void(const std::string&)> failed = std::exchange(failed_, nullptr);
  if (succeeded) {
    if (complete) complete();
    return;
  }
  engine::Log::Error("scene loader: the scene did not load: ", error);
  if (failed) failed(error);
}

}  // namespace Korvane
