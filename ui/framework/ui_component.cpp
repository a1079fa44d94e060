#include "ui/framework/ui_component.h"

#include "data/localisation/language_manager.h"

namespace Korvane {

void UIComponent::OnBuildBindSuccess() {
  // A pooled item is a copy made after its screen loaded its texts: its own keyed texts load
  // here, and reload with the language.
  LoadKeyedTexts(Owner(), true);
  language_.subscription = LanguageManager::OnLanguageChanged().Subscribe([this] { LoadKeyedTexts(Owner(), true); });
  Bind();
}

void UIComponent::SetVisible(bool visible) { Owner().SetActive(visible); }

void UIComponent::ResetTransformPram() {
  GetTransform().SetLocalPosition(engine::Vec3(0.f));
  GetTransform().SetLocalScale(engine::Vec3(1.f));
}

}  // namespace Korvane
