#include "gameplay/effects/effects_layout.h"

#include "engine/assets/object_layout.h"
#include "engine/core/scene_object.h"
#include "gameplay/effects/fx_pool_object.h"

namespace Korvane {

void RegisterEffectsLayoutComponents() {
  engine::ObjectLayout::RegisterComponent(
      "FxPoolObject", [](engine::SceneObject& o, const engine::Json&, const engine::LayoutContext&) {
        o.Add<FxPoolObject>();
      });
}

}  // namespace Korvane
