/*
 * Fades a whole button as one: a selection change picks a colour from the button's colour block,
 * and each graphic gathered below the owner is cross-faded to it. The gathering happens on the
 * first fade and its result is cached for each button, so a clone has to drop the cache.
 */
#include "ui/views/multi_image_button.h"

#include <mutex>

#include "engine/assets/object_layout.h"
#include "engine/core/scene_object.h"

namespace Halden::UI::GenerateCode {

const std::vector<engine::Ref<engine::Graphic>>& MultiImageButton::Graphics() {
  // A flag marks the read, not an empty list, so a button without graphics is not searched again
  // at each fade.
  if (!read_) {
    read_ = true;
    for (engine::Graphic* g : Owner().GetAllInChildren<engine::Graphic>(false)) m_graphics.emplace_back(g);
  }
  return m_graphics;
}

void MultiImageButton::DoStateTransition(engine::SelectionState state, bool instant) {
  if (!Owner().ActiveInHierarchy()) return;
  if (transition != engine::Transition::ColorTint)
    throw NotSupportedError("MultiImageButton " + Owner().Name() + " supports the colour tint transition only");
  // The multiplier goes in here, so ColorTween takes a final colour.
  ColorTween(colors.ForState(state) * colors.colorMultiplier, instant);
}

void MultiImageButton::ColorTween(const engine::Color& target, bool instant) {
  if (!targetGraphic) return;
  for (const engine::Ref<engine::Graphic>& g : Graphics())
    if (engine::Graphic* graphic = g.Get()) graphic->CrossFadeColor(target, instant ? 0.f : colors.fadeDuration, true, true);
}

void MultiImageButton::OnRemapAfterClone(const engine::CloneMap& map) {
  engine::Button::OnRemapAfterClone(map);
  // A copy reads its own graphics.
  m_graphics.clear();
  // Without this a copy would keep the cleared list and tint nothing.
  read_ = false;
}

void RegisterMultiImageButton() {
  static std::once_flag once;
  std::call_once(once, [] {
    engine::ObjectLayout::RegisterComponent(
        "MultiImageButton", [](engine::SceneObject& object, const engine::Json& fields, const engine::LayoutContext&) {
          engine::ObjectLayout::FillSelectable(object, *object.Add<MultiImageButton>(), fields, {}, "a MultiImageButton");
        });
  });
}

}  // namespace Halden::UI::GenerateCode
