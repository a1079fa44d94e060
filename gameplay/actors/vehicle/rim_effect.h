#pragma once
// The rim flash of an actor (the rider and the motorbike each carry one) when a tone is hit:
// yellow in the high state, cyan otherwise. The flash shows power 1 on the frame of the hit,
// then jumps to nearly 2 and fades linearly to 0 over SHINE_TIME.
//
// The actors' shader draws the rim from two material properties; each renderer's own material
// instance is written (every slot), never the shared material.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "framework/singleton/interfaces.h"
#include "gameplay/actors/actor_interfaces.h"

namespace engine {
class Renderer;
}

namespace Korvane {

enum class RimColor : int32_t { Red = 0, Blue = 1 };

class RimEffectPro : public engine::Component, public Halden::IInitialize<>, public IReload {
 public:
  static inline const engine::Color COLOR_RED{255.f / 255.f, 240.f / 255.f, 40.f / 255.f,
                                              128.f / 255.f};
  static inline const engine::Color COLOR_BLUE{0.f, 245.f / 255.f, 248.f / 255.f, 128.f / 255.f};
  static constexpr float SHINE_TIME = 0.3f;
  static constexpr float POWER_MIN = 0.f;
  static constexpr float POWER_MAX = 2.f;
  // The shader's property names.
  static constexpr const char* RIM_COLOR_PROPERTY = "RimColor";
  static constexpr const char* RIM_POWER_PROPERTY = "RimPower";

  std::vector<engine::Ref<engine::Renderer>> Renderers;
  bool IsFlashing = false;
  float FlashElapsed = 0.f;

  // Gathers every active renderer on and below the actor and clears the rim.
  void Initialize() override;
  // Halden::ArgumentError for a colour outside the enumeration.
  void Flash(RimColor color);
  // Ends a flash and writes a clear rim into every renderer's own material; after a material
  // change this takes the copies, so that the ride's first flash makes none.
  void Clear();
  void Reload() override {}

 protected:
  void OnUpdate() override;

 private:
  void SetColor(const engine::Color& color);
  void SetPower(float power);
};

}  // namespace Korvane
