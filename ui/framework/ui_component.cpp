#include "ui/framework/ui_component.h"

namespace Korvane {

void UIComponent::SetVisible(bool visible) { Owner().SetActive(visible); }

void UIComponent::ResetTransformPram() {
  GetTransform().SetLocalPosition(engine::Vec3(0.f));
  GetTransform().SetLocalScale(engine::Vec3(1.f));
}

}  // namespace Korvane
