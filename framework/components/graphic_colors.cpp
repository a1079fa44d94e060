#include "framework/components/graphic_colors.h"

#include "engine/core/scene_object.h"

namespace Halden {

void GraphicColorSelector::SetIndex(int index) {
  if (index < 0 || static_cast<size_t>(index) >= Preset.size()) return;
  if (UIGraphic* graphic = Graphic.Get()) graphic->color = Preset[static_cast<size_t>(index)].Color;
}

void GraphicColorSelector::Reset() { Graphic = Owner().Get<UIGraphic>(); }

void UIColorControl::LoadComponent() {
  Graphics.clear();
  for (UIGraphic* g : Owner().GetAllInChildren<UIGraphic>(true)) Graphics.emplace_back(g);
}

}  // namespace Halden
