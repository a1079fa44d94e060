#pragma once
// Colour presets for UI graphics (tab and list-item highlights).

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/ui/graphic.h"

namespace Halden {

struct ColorPreset {
  std::string Name;
  engine::Color Color;
};

// Picks one of its presets for the graphic on its object.
class GraphicColorSelector : public engine::Component {
 public:
  engine::Ref<engine::Graphic> Graphic;
  std::vector<ColorPreset> Preset;

  // The preset's colour when the index is below the count and the graphic is there.
  void SetIndex(int index);
  // What an editor reset does: finds the graphic on its own object.
  void Reset();

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override { Graphic = map.Map(Graphic); }
};

struct GraphicStatus {
  engine::Ref<engine::Graphic> Graphic;
  engine::Color Color;
};

struct GraphicStatusGroup {
  std::string Name;
  std::vector<GraphicStatus> Status;
};

class UIColorControl : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Graphic>> Graphics;
  std::vector<GraphicStatusGroup> Groups;

  // Every graphic in the object's subtree, inactive ones included.
  void LoadComponent();
  void Set(int) {}
  void RecordColor() {}
};

}  // namespace Halden
