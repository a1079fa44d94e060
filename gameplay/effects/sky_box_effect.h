#pragma once
// The sky of a level: two private copies of the style's sky materials, the normal one (A) and
// the high state's (B). The scene shows B while the high state holds and A otherwise. Every
// picked tone flashes the sky: its exposure rises to the default + 0.1 in 0.15 s (ease-out
// quartic), then falls back in 0.5 s (linear); a pick during a flash rises again from where the
// exposure is. The exposure is written to both copies, so a swap keeps it.

#include <any>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"

namespace Korvane {

class SkyBoxEffect final : public engine::Component, public Halden::IHandleEvent {
 public:
  static constexpr float EXPOSURE_ADDITIVE = 0.1f;
  static constexpr float kRiseTime = 0.15f;
  static constexpr float kFallTime = 0.5f;

  float DefaultExposure = 1.f;
  float ShineExposure = 1.2f;
  float CurrentExposure = 1.f;

  // Copies both materials, takes A's exposure as the default and shows A.
  void Initialize(const engine::MaterialRef& a, const engine::MaterialRef& b);
  const engine::MaterialRef& MaterialA() const { return a_; }
  const engine::MaterialRef& MaterialB() const { return b_; }
  void SetHighState(bool high);
  // Starts a flash from the current exposure.
  void Flash();
  bool IsFlashing() const { return phase_ != Phase::Idle; }

  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void OnUpdate() override;
  void OnDestroyed() override;

 private:
  enum class Phase { Idle, Rise, Fall };
  void WriteExposure(float exposure);

  engine::MaterialRef a_;
  engine::MaterialRef b_;
  std::unique_ptr<Halden::EventListener> listener_;
  Phase phase_ = Phase::Idle;
  float from_ = 1.f;
  float elapsed_ = 0.f;
};

}  // namespace Korvane
