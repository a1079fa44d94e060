#pragma once
// Small parts of the loading screens: UILoadingMark, a stand-alone busy mark (a fade group and
// its looping animations), and TransitionCamera, the camera that stays up across scene changes
// and that the loading overlay's camera must not stack on.

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "framework/singleton/singletons.h"

namespace Korvane {

class UILoadingMark final : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> Group;  // its own object's, when none is given
  std::vector<engine::Ref<engine::Animator>> Animations;
  std::string LoopState = "Loop";  // the state each animation plays while shown

  void Show();
  void Hide();
  bool IsShown() const { return shown_; }

 protected:
  void OnAdded() override;

 private:
  bool shown_ = false;
};

class TransitionCamera final : public Halden::MonoSingleton<TransitionCamera> {
 public:
  engine::Ref<engine::Camera> UICamera;
  // Cameras drawn over this one; the loading overlay removes its own.
  std::vector<engine::Ref<engine::Camera>> OverlayStack;

  void Show(bool show) { Owner().SetActive(show); }
  void RemoveFromStack(const engine::Camera* camera);
};

}  // namespace Korvane
