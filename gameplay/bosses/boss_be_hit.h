#pragma once
// The boss's hit flash: a lost hit point (the boss still alive) turns its body red and white by
// turns every FluctuateDuration with a strong rim, for Duration, then back to its normal look.
// The looks go through one property block on every renderer, so the body's materials stay
// shared. A hit during a flash starts it again from red; the fatal hit does not flash (the boss
// bursts instead), nor does a gain.
//
//   t in [0, 0.04) red, [0.04, 0.08) white, red, white, red, and from 0.2 the normal look

#include <any>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "gameplay/bosses/boss.h"

namespace engine {
class Renderer;
}

namespace Korvane {

class BossBeHit : public BossAbility {
 public:
  static constexpr float RIM_SIZE_NORMAL = -7.f;
  static constexpr float RIM_SIZE_HIT = 0.f;
  static inline float FluctuateDuration = 0.04f;  // seconds of one colour
  static inline float Duration = 0.2f;            // seconds of the flash
  static constexpr engine::Color HitRed{1.f, 0.f, 0.f, 1.f};

  std::vector<engine::Ref<engine::Renderer>> Renderers;
  engine::MaterialPropertyBlock PropertyBlock;
  bool IsPlaying = false;
  float PlayTime = 0.f;

  BossBeHit() = default;
  BossBeHit(const BossBeHit& other) : BossAbility(other), Renderers(other.Renderers) {}

  // Collects the renderers below the boss (inactive ones included).
  void CollectRenderers();
  void Initialize() override { ResetLook(); }
  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::OnBossHpChanged}; }
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

  void Flash();
  void ApplyHitLook(const engine::Color& color);
  void ResetLook();
  // Advances the flash by a frame's time (what each frame does while it plays).
  void Advance(float deltaTime);

 protected:
  void OnUpdate() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  void Apply();
};

}  // namespace Korvane
