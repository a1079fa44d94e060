#include "gameplay/actors/vehicle/rim_effect.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/math/mathf.h"
#include "engine/render/renderer.h"
#include "framework/singleton/errors.h"

namespace Korvane {

namespace {
const engine::PropertyId& RimColorId() {
  static const engine::PropertyId id(RimEffectPro::RIM_COLOR_PROPERTY);
  return id;
}
const engine::PropertyId& RimPowerId() {
  static const engine::PropertyId id(RimEffectPro::RIM_POWER_PROPERTY);
  return id;
}

// Every material slot of every live renderer, each the renderer's own copy.
template <typename Fn>
void ForEachOwnMaterial(std::vector<engine::Ref<engine::Renderer>>& renderers, Fn&& fn) {
  for (auto& ref : renderers) {
    engine::Renderer* r = ref.Get();
    if (!r) continue;
    for (size_t slot = 0; slot < r->SharedMaterials().size(); ++slot)
      if (engine::MaterialRef m = r->GetMaterial(slot)) fn(*m);
  }
}
}  // namespace

void RimEffectPro::Initialize() {
  Renderers.clear();
  for (engine::Renderer* r : Owner().GetAllInChildren<engine::Renderer>()) Renderers.emplace_back(r);
  // Own material copies with both rim slots now, at the build: the first flash of the ride
  // allocates nothing. A power of 0 shows no rim whatever the colour.
  Clear();
}

void RimEffectPro::Clear() {
  IsFlashing = false;
  FlashElapsed = 0.f;
  SetColor(COLOR_BLUE);
  SetPower(0.f);
}

void RimEffectPro::Flash(RimColor color) {
  FlashElapsed = 0.f;
  IsFlashing = true;
  switch (color) {
    case RimColor::Blue: SetColor(COLOR_BLUE); break;
    case RimColor::Red: SetColor(COLOR_RED); break;
    default:
      throw Halden::ArgumentError("rim colour out of range: " +
                                  std::to_string(static_cast<int32_t>(color)));
  }
  SetPower(1.f);
}

void RimEffectPro::OnUpdate() {
  if (!IsFlashing) return;
  FlashElapsed += static_cast<float>(GetEngine().Time().Delta());
  const float k = engine::mathf::Clamp01(FlashElapsed / SHINE_TIME);
  SetPower(POWER_MAX + (POWER_MIN - POWER_MAX) * k);
  if (k >= 1.f) {
    IsFlashing = false;
    SetPower(0.f);
  }
}

void RimEffectPro::SetColor(const engine::Color& color) {
  ForEachOwnMaterial(Renderers, [&](engine::Material& m) { m.SetColor(RimColorId(), color); });
}

void RimEffectPro::SetPower(float power) {
  ForEachOwnMaterial(Renderers, [&](engine::Material& m) { m.SetFloat(RimPowerId(), power); });
}

}  // namespace Korvane
