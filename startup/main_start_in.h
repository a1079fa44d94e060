#pragma once
// The main scene's bootstrap: the core-resource step of the start-up queue again (it finds the
// core set loaded, the normal case, and completes at once), then the home screen: the cover
// loader, the model stage, every screen closed, the UI camera stacked on this scene's camera,
// the Main screen opened, song clips trimmed while the player browses, the debug console.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"

namespace Korvane {

class LoadCommandQueue;

class MainStartIn final : public engine::Component {
 public:
  // The 3-D preview stage the screens show models on, and the scene's camera.
  engine::Ref<engine::SceneObject> ModelStage;
  engine::Ref<engine::Camera> Camera;
  // The UI camera is stacked on the scene camera unless the stack already holds this many.
  static constexpr int kCameraStackLimit = 999;

  // The home screen is open.
  bool IsReady() const { return ready_; }
  // Why the core resources could not be loaded ("" while none failed).
  const std::string& Failure() const { return failure_; }

  void OnCoreLoaded();

 protected:
  void OnStart() override;

 private:
  std::shared_ptr<LoadCommandQueue> queue_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool ready_ = false;
  std::string failure_;

  void OnDestroyed() override { *alive_ = false; }
};

}  // namespace Korvane
