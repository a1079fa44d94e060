#pragma once
// SceneLoader: loads the game's scenes one at a time, in single mode (everything but the
// objects kept across scenes goes), and reports the running load's progress.
//
// A scene is found by its address: in the asset catalogue when the catalogue lists a scene
// there (an addressable load, which may download its group first), else among the engine's
// registered scenes under that name (the composition registers them for runs without a
// catalogue).
//
// The loader is kept across scenes, so it holds the handle of the scene it loaded last and
// releases it when the next load replaces that scene. Loading the scene that is active (a
// retry of a level) first passes through an empty transit scene, so nothing of the old level
// survives into the new one.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/handle.h"
#include "engine/core/engine.h"
#include "framework/singleton/singletons.h"
#include "gameplay/songs/song_clips.h"

namespace Korvane {

class SceneLoader final : public Halden::MonoSingleton<SceneLoader>, public IProgressProvider {
 public:
  static constexpr std::string_view MainSceneAddress = "Scenes/Main";
  static constexpr std::string_view GameSceneAddress = "Scenes/Game";
  // The empty scene a reload of the active scene passes through (registered on first need).
  static constexpr std::string_view TransitSceneAddress = "Scenes/Transit";

  // Starts loading `scene`; `progress` is set to the loader. `complete` (may be empty) runs
  // once the scene is loaded and active, `failed` (may be empty) with the reason when it
  // cannot be. A load requested while one runs replaces it: only the last request answers.
  // engine::EngineError when the address names no scene at all.
  // `scene` equal to the active scene's address goes through the transit scene first; the
  // callback runs once, after the second load.
  void LoadScene(const std::string& scene, IProgressProvider*& progress,
                 std::function<void()> complete, std::function<void(const std::string&)> failed = {});
  // 0 before any load; 0..1 of the running load; 1 once it has loaded.
  float GetProgress() const override;
  bool IsLoading() const { return loading_; }

 protected:
  void Init() override;
  void OnUpdate() override;

 private:
  void Start(const std::string& scene);
  bool IsActiveScene(const std::string& scene) const;

  bool loading_ = false;
  bool loadedOnce_ = false;
  std::string pending_;   // the scene to load once the transit scene is in
  bool secondHalf_ = false;  // a reload's transit scene is in; its scene is loading
  std::string current_;   // the address of the scene loaded last
  std::string activeName_;  // the engine scene it became
  std::shared_ptr<engine::SceneLoadOperation> operation_;  // a registered engine scene
  engine::SceneHandle handle_;                             // a scene of the catalogue
  std::function<void()> complete_;
  std::function<void(const std::string&)> failed_;
};

}  // namespace Korvane
