#pragma once
// A ticker: a text wider than its window runs through it at Speed and re-enters from the far
// edge once it has passed completely out; a text narrower than the window stands at x 0.
// Switched off, the text stays where it is and continues from there when switched on.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace Korvane {

class MaskMovingText : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> MaskRect;
  engine::Ref<engine::RectTransform> TextRect;  // its own rectangle when not set
  bool IsOn = false;
  bool IsMovingRight = false;
  float Speed = 100.f;

  void TurnOn() { IsOn = true; }
  void TurnOff() { IsOn = false; }
  // One frame's step (the engine calls it each frame with the frame's game time).
  void Step(float deltaSeconds);

 protected:
  void OnAdded() override;
  void OnUpdate() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override {
    MaskRect = map.Map(MaskRect);
    TextRect = map.Map(TextRect);
  }
};

// The object-layout maker "MaskMovingText" ("maskRect" and "textRect" are paths).
void RegisterMaskMovingTextComponent();

}  // namespace Korvane
