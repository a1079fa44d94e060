/*
 * Switches a busy mark on and off through its group's alpha and its animators, and takes cameras
 * off the transition camera's overlay stack.
 */
#include "startup/loading_marks.h"

#include <algorithm>

namespace Korvane {

void UILoadingMark::OnAdded() {
  // A group assigned beforehand is kept.
  if (!Group) Group = engine::Ref<engine::CanvasGroup>(Owner().Get<engine::CanvasGroup>());
}

void UILoadingMark::Show() {
  shown_ = true;
  if (engine::CanvasGroup* group = Group.Get()) group->SetAlpha(1.f);
  for (auto& animation : Animations)
    if (engine::Animator* a = animation.Get()) {
      // Enabled before Play, because Hide leaves the animators disabled.
      a->SetEnabled(true);
      a->Play(LoopState);
    }
}

void UILoadingMark::Hide() {
  shown_ = false;
  if (engine::CanvasGroup* group = Group.Get()) group->SetAlpha(0.f);
  for (auto& animation : Animations)
    if (engine::Animator* a = animation.Get()) a->SetEnabled(false);
}

void TransitionCamera::RemoveFromStack(const engine::Camera* camera) {
  std::erase_if(OverlayStack, [camera](const engine::Ref<engine::Camera>& c) { return c.Get() == camera; });
}

}  // namespace Korvane
