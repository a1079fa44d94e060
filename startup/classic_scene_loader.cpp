/*
 * Loads a scene with its activation held back and drives a smoothed progress value, frame by
 * frame, through the stages of SceneLoader. Loading and showing are separate: reaching the last
 * stage only reports completion, and the scene may activate once ShowScene's delay has run out. By
 * way of the loading scene, NextScene carries the target name across the scene change, and
 * LoadingScene makes the loader and calls ShowScene itself. On the direct way the caller gets the
 * loader and has to call ShowScene.
 */
#include "startup/classic_scene_loader.h"

#include <algorithm>
#include <mutex>

#include "data/localisation/language_manager.h"
#include "engine/io/log.h"
#include "engine/math/mathf.h"
#include "ui/framework/ui_manager.h"

namespace Halden {

// ---- SceneLoader ----

void SceneLoader::BindScene(const std::string& name) {
  _curProcess = _aimProcess = 0.f;
  _stage = Stage::One;
  _asyncOperation = SceneManager::Instance().LoadSceneAsync(name);
  IsLoadDone = false;
}

void SceneLoader::StartLoading(std::function<void()> completed) {
  if (!_asyncOperation) {
    engine::Log::Error("scene loader: StartLoading without a bound scene (call BindScene first)");
    return;
  }
  _completed = std::move(completed);
  _isInit = true;
}

// A negative delay becomes 0, since a value below 0 in `showIn_` means that nobody has asked; 0
// allows activation at the next update.
void SceneLoader::ShowScene(float delay) { showIn_ = std::max(0.f, delay); }

void SceneLoader::OnUpdate() {
  // The countdown does not depend on StartLoading, a bound operation is enough. A delay of 0.5
  // with frames of 0.25 s ends on the second update.
  if (showIn_ >= 0.f && _asyncOperation) {
    showIn_ -= static_cast<float>(engine::time::Delta());
    if (showIn_ <= 0.f) {
      _asyncOperation->allowActivation = true;
      showIn_ = -1.f;
    }
  }
  if (!_isInit || !_asyncOperation) return;
  const float dt = static_cast<float>(engine::time::Delta());
  switch (_stage) {
    case Stage::One:
      // The damper runs before the new target is read, so the shown value follows the engine's
      // progress of the previous update.
      _curProcess = engine::mathf::SmoothDamp(_curProcess, _aimProcess, _proVelocity, _smoothTime, dt);
      _aimProcess = _asyncOperation->Progress();
      if (_aimProcess >= 0.9f) _stage = Stage::Two;
      break;
    case Stage::Two:
      // Aimed past the end, so that the damper arrives at 1 in finite time.
      _curProcess = engine::mathf::SmoothDamp(_curProcess, 1.1f, _proVelocity, _smoothTime, dt);
      if (_curProcess >= 1.f) {
        // Set to exactly 1, which the equality test of the next stage relies on.
        _curProcess = 1.f;
        _stage = Stage::Three;
      }
      break;
    case Stage::Three:
      if (_curProcess == 1.f) {
        _stage = Stage::Complete;
        IsLoadDone = true;
        // The callback is moved out before it runs, so it is called once and may itself hand a new
        // one to StartLoading.
        if (auto completed = std::exchange(_completed, nullptr)) completed();
      }
      break;
    case Stage::Complete:
      break;
  }
}

// ---- SceneManager ----

std::string SceneManager::NextScene;

SceneManager& SceneManager::Instance() {
  // Made once even when threads race for the first call, and never deleted, so the reference stays
  // valid until the process ends.
  static std::once_flag once;
  static SceneManager* instance = nullptr;
  std::call_once(once, [] { instance = new SceneManager(); });
  return *instance;
}

std::shared_ptr<engine::SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  std::shared_ptr<engine::SceneLoadOperation> operation = engine::Engine::Current().LoadSceneAsync(name);
  operation->allowActivation = false;
  return operation;
}

SceneLoader* SceneManager::CreateSceneLoader() {
  // In the current scene: the load completes while its activation is held back, and the
  // loader goes with the scene it replaces.
  return engine::Engine::Current().CreateObject("SceneLoader")->Add<SceneLoader>();
}

void SceneManager::LoadSceneBySceneName(const std::string& next, bool closeAllUI) {
  if (closeAllUI && Korvane::UIManager::HasInstance()) Korvane::UIManager::Instance().CloseAllPanelExcept(nullptr, nullptr);
  // Must be set before the loading scene starts, because its OnStart reads the name from here.
  NextScene = next;
  engine::Engine& eng = engine::Engine::Current();
  RegisterLoadingScene(eng);
  eng.LoadScene(LoadingSceneName);
}

SceneLoader* SceneManager::LoadSceneWithOutLoadingScene(const std::string& name) {
  SceneLoader* loader = CreateSceneLoader();
  loader->BindScene(name);
  loader->StartLoading(nullptr);
  return loader;
}

void SceneManager::RegisterLoadingScene(engine::Engine& eng) {
  if (eng.HasScene(LoadingSceneName)) return;
  eng.RegisterScene(LoadingSceneName, [](engine::Scene&) {
    engine::SceneObject* root = engine::CreateObject("LoadingScene");
    auto* scene = root->Add<LoadingScene>();
    scene->ImgProcess = engine::Ref<engine::Image>(engine::CreateObject("Process", &root->GetTransform())->Add<engine::Image>());
    scene->TextTips = engine::Ref<engine::Text>(engine::CreateObject("Tips", &root->GetTransform())->Add<engine::Text>());
  });
}

// ---- LoadingScene ----

void LoadingScene::OnStart() {
  SceneLoader* loader = SceneManager::Instance().CreateSceneLoader();
  loader->BindScene(SceneManager::NextScene);
  loader->StartLoading(nullptr);
  _loader = engine::Ref<SceneLoader>(loader);
  if (engine::Image* image = ImgProcess.Get()) image->SetFillAmount(0.f);
  // Without a language manager the tip shows the key itself, "#1009001".
  if (engine::Text* text = TextTips.Get())
    text->SetText(Korvane::LanguageManager::HasInstance() ? Korvane::LanguageManager::Instance().GetValue(TipKey)
                                                          : "#" + std::to_string(TipKey));
}

void LoadingScene::OnUpdate() {
  SceneLoader* loader = _loader.Get();
  if (!loader) return;
  if (engine::Image* image = ImgProcess.Get()) image->SetFillAmount(loader->CurProcess());
  // ShowScene is asked for once: repeated each frame, it would set the countdown back to 0.5 s and
  // the scene would not activate at normal frame rates.
  if (!_showDone && loader->IsLoadComplete()) {
    _showDone = true;
    loader->ShowScene(0.5f);
  }
}

}  // namespace Halden
