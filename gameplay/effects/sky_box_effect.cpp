#include "gameplay/effects/sky_box_effect.h"

#include "engine/render/render_settings.h"

namespace Korvane {

void SkyBoxEffect::Initialize(engine::MaterialRef a, engine::MaterialRef b) {
  a_ = std::move(a);
  b_ = std::move(b);
  engine::RenderSettings::Of(GetEngine()).skybox = a_;
}

}  // namespace Korvane
