/*
 * Applies a preset colour to one graphic, ignoring an index out of range, and gathers the graphics
 * of a subtree.
 */
#include "framework/components/graphic_colors.h"

#include "engine/core/scene_object.h"

namespace Halden {

void GraphicColorSelector::SetIndex(int index) {
  if (index < 0 || static_cast<size_t>(index) >= Preset.size()) return;
  if (engine::Graphic* graphic = Graphic.Get()) graphic->SetColor(Preset[static_cast<size_t>(index)].Color);
}

void GraphicColorSelector::Reset() { Graphic = Owner().Get<engine::Graphic>(); }

void UIColorControl::LoadComponent() {
  // Emptied first so that loading again adds no duplicates.
  Graphics.clear();
  for (engine::Graphic* g : Owner().GetAllInChildren<engine::Graphic>(true)) Graphics.emplace_back(g);
}

}  // namespace Halden
