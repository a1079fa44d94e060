#pragma once
// The game's button: a button that tints every graphic on its object and below it, icon,
// label and background together. The graphics are those on active objects when they are first
// read, kept from then on. Only the colour tint transition is supported; the cross-fade runs
// on unscaled time, so buttons react while the game is paused.

#include <stdexcept>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace Halden::UI::GenerateCode {

// A button transition other than the colour tint.
class NotSupportedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class MultiImageButton : public engine::Button {
 public:
  const std::vector<engine::Ref<engine::Graphic>>& Graphics();
  // Cross-fades every graphic to the colour (at once when instant); nothing without a target
  // graphic.
  void ColorTween(const engine::Color& target, bool instant);

 protected:
  void DoStateTransition(engine::SelectionState state, bool instant) override;
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  std::vector<engine::Ref<engine::Graphic>> m_graphics;
  bool read_ = false;
};

// The object layouts' "MultiImageButton" (the members of a "Button").
void RegisterMultiImageButton();

}  // namespace Halden::UI::GenerateCode
