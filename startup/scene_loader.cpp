#include "startup/scene_loader.h"

#include <utility>

#include "engine/assets/catalog.h"
#include "engine/io/log.h"

namespace Korvane {

namespace {
bool InCatalogue(const std::string& scene) {
  engine::AssetCatalog* catalog = engine::AssetCatalog::CurrentOrNull();
  return catalog && catalog->HasManifest() && catalog->GetManifest().Find(scene);
}
}  // namespace

void SceneLoader::Init() {
  MonoSingleton::Init();
  Owner().KeepAcrossScenes();
}

bool SceneLoader::IsActiveScene(const std::string& scene) const {
  const std::string& active = Owner().GetEngine().ActiveScene().Name();
  if (active == scene) return true;
  // A catalogue scene's engine scene may carry another name than its address.
  return !current_.empty() && current_ == scene && active == activeName_;
}

void SceneLoader::LoadScene(const std::string& scene, IProgressProvider*& progress,
                            std::function<void()> complete,
                            std::function<void(const std::string&)> failed) {
  progress = this;
  engine::Engine& eng = Owner().GetEngine();
  if (!InCatalogue(scene) && !eng.HasScene(scene))
    throw engine::EngineError("no scene is known as \"" + scene + "\"");
  complete_ = std::move(complete);
  failed_ = std::move(failed);
  pending_.clear();
  secondHalf_ = false;
  if (IsActiveScene(scene)) {
    const std::string transit(TransitSceneAddress);
    if (!eng.HasScene(transit)) eng.RegisterScene(transit, [](engine::Scene&) {});
    pending_ = scene;
    Start(transit);
    return;
  }
  Start(scene);
}

void SceneLoader::Start(const std::string& scene) {
  engine::Engine& eng = Owner().GetEngine();
  engine::AssetCatalog* catalog = engine::AssetCatalog::CurrentOrNull();
  // The scene loaded before goes (the new single-mode load replaces it): its handle is released.
  if (catalog && handle_.IsValid()) catalog->UnloadSceneAsync(handle_);
  handle_ = {};
  operation_.reset();
  if (InCatalogue(scene))
    handle_ = catalog->LoadSceneAsync(scene);
  else
    operation_ = eng.LoadSceneAsync(scene);
  current_ = scene;
  loading_ = true;
}

float SceneLoader::GetProgress() const {
  if (!loading_) return loadedOnce_ ? 1.f : 0.f;
  // The transit scene counts as the first part of a reload.
  const float part = operation_ ? operation_->Progress() : handle_.PercentComplete();
  // The transit scene is the first half of a reload, the scene itself the second.
  if (secondHalf_) return 0.5f + part * 0.5f;
  return pending_.empty() ? part : part * 0.5f;
}

void SceneLoader::OnUpdate() {
  // Polled rather than subscribed: the answer then runs in the update phase of the frame
  // after the switch, outside the engine's scene switch, where callers may load again.
  if (!loading_) return;
  const bool done = operation_ ? operation_->IsDone() : handle_.IsDone();
  if (!done) return;
  const bool succeeded = operation_ ? true : handle_.Succeeded();
  const std::string error = operation_ || succeeded ? std::string() : handle_.Error();
  operation_.reset();
  if (succeeded && !pending_.empty()) {
    Start(std::exchange(pending_, std::string()));
    secondHalf_ = true;
    return;
  }
  loading_ = false;
  secondHalf_ = false;
  pending_.clear();
  std::function<void()> complete = std::exchange(complete_, nullptr);
  std::function<void(const std::string&)> failed = std::exchange(failed_, nullptr);
  if (succeeded) {
    loadedOnce_ = true;
    activeName_ = Owner().GetEngine().ActiveScene().Name();
    if (complete) complete();
    return;
  }
  engine::Log::Error("scene loader: the scene did not load: ", error);
  if (failed) failed(error);
}

}  // namespace Korvane
