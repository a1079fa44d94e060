#pragma once
// The framework's classic scene loader: the engine's own asynchronous load of a scene by
// name, its activation held back until a smoothed progress reaches 1, optionally through the
// intermediate loading scene that shows the progress and a tip. The game's own scene changes
// go through Korvane::SceneLoader; this one stays available as a service.
//
// The shown progress follows the engine's with a one-second damper until the engine stops at
// 0.9 (activation held back), then runs on past 1 so that it arrives there in finite time.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace Halden {

class SceneLoader final : public engine::Component {
 public:
  enum class Stage { One = 0, Two = 1, Three = 2, Complete = 3 };

  void BindScene(const std::string& name);
  // Without a bound load: an error is logged and nothing starts.
  void StartLoading(std::function<void()> completed);
  // Lets the scene activate after `delay` seconds.
  void ShowScene(float delay);

  float CurProcess() const { return _curProcess; }
  bool IsLoadComplete() const { return _stage == Stage::Complete; }
  const std::shared_ptr<engine::SceneLoadOperation>& AsyncOperation() const { return _asyncOperation; }
  Stage CurrentStage() const { return _stage; }
  bool IsLoadDone = false;

 protected:
  void OnUpdate() override;

 private:
  std::shared_ptr<engine::SceneLoadOperation> _asyncOperation;
  float _curProcess = 0.f;
  float _aimProcess = 0.f;
  Stage _stage = Stage::One;
  float _smoothTime = 1.f;
  float _proVelocity = 0.f;
  bool _isInit = false;
  std::function<void()> _completed;
  float showIn_ = -1.f;  // seconds until activation is allowed; < 0 while not asked
};

class SceneManager {
 public:
  static SceneManager& Instance();
  // The scene the loading scene loads.
  static std::string NextScene;
  // The name of the intermediate loading scene.
  static constexpr const char* LoadingSceneName = "Loading";

  // The engine's asynchronous load, activation held back.
  std::shared_ptr<engine::SceneLoadOperation> LoadSceneAsync(const std::string& name);
  SceneLoader* CreateSceneLoader();
  // Optionally closes every panel, remembers `next` and loads the loading scene at once.
  void LoadSceneBySceneName(const std::string& next, bool closeAllUI);
  void SetNextScene(const std::string& name) { NextScene = name; }
  SceneLoader* LoadSceneWithOutLoadingScene(const std::string& name);

  // Registers the loading scene with the engine (its objects: a LoadingScene with a progress
  // image and a tip text) unless one is registered under that name.
  static void RegisterLoadingScene(engine::Engine& eng);
};

// On the intermediate loading scene: loads SceneManager::NextScene and shows its progress.
class LoadingScene final : public engine::Component {
 public:
  static constexpr int TipKey = 1009001;

  engine::Ref<engine::Image> ImgProcess;  // optional
  engine::Ref<engine::Text> TextTips;

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  engine::Ref<SceneLoader> _loader;
  bool _showDone = false;
};

}  // namespace Halden
