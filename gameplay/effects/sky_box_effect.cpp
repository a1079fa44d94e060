/*
 * Keeps a level's sky brightness on two private material copies and swaps which copy the scene
 * shows. Events arrive through HandleEvent: a high-state change swaps the skybox, a picked tone
 * starts a flash. OnUpdate then moves the flash through phase_, from Rise to Fall to Idle, and
 * sends each value through WriteExposure. Initialize must run first, since it makes the copies,
 * sets the exposure range and creates the listener.
 */
#include "gameplay/effects/sky_box_effect.h"

#include "engine/anim/ease.h"
#include "engine/core/engine.h"
#include "engine/math/mathf.h"
#include "engine/render/render_settings.h"
#include "gameplay/effects/effect_texts.h"
#include "gameplay/effects/scenery_moments.h"

namespace Korvane {

using Halden::EventID;

void SkyBoxEffect::Initialize(const engine::MaterialRef& a, const engine::MaterialRef& b) {
  // Copies keep the exposure writes off the style's own materials. Either may be null, in which
  // case the default exposure falls back to 1.
  a_ = a ? a->Copy() : nullptr;
  b_ = b ? b->Copy() : nullptr;
  const float e = a_ ? a_->GetFloat(EffectTexts::EXPOSURE_PROPERTY, 1.f) : 1.f;
  DefaultExposure = CurrentExposure = e;
  ShineExposure = e + EXPOSURE_ADDITIVE;
  phase_ = Phase::Idle;
  WriteExposure(e);
  engine::RenderSettings::Of(GetEngine()).skybox = a_;
  if (!listener_) listener_ = std::make_unique<Halden::EventListener>(this, true);
}

void SkyBoxEffect::WriteExposure(float exposure) {
  CurrentExposure = exposure;
  if (a_) a_->SetFloat(EffectTexts::EXPOSURE_PROPERTY, exposure);
  if (b_) b_->SetFloat(EffectTexts::EXPOSURE_PROPERTY, exposure);
}

void SkyBoxEffect::SetHighState(bool high) {
  engine::RenderSettings::Of(GetEngine()).skybox = high ? b_ : a_;
  if (SceneryMoments::IsTelling())
    SceneryMoments::Tell(high ? "sky: the high-state sky (B)" : "sky: the normal sky (A)");
}

void SkyBoxEffect::Flash() {
  phase_ = Phase::Rise;
  from_ = CurrentExposure;
  elapsed_ = 0.f;
}

void SkyBoxEffect::OnUpdate() {
  if (phase_ == Phase::Idle) return;
  // Worked example with default 1.0 and shine 1.1: a frame that brings elapsed_ to 0.2 ends the
  // rise, leaves 0.05 for the fall and writes 1.1 - 0.1 * (0.05 / 0.5) = 1.09 in that same frame.
  elapsed_ += static_cast<float>(GetEngine().Time().Delta());
  if (phase_ == Phase::Rise) {
    if (elapsed_ < kRiseTime) {
      const float t = engine::EaseValue(engine::Ease::OutQuart, elapsed_ / kRiseTime);
      WriteExposure(engine::mathf::LerpUnclamped(from_, ShineExposure, t));
      return;
    }
    // The rise is over: the fall starts from the shine with the time left over.
    WriteExposure(ShineExposure);
    elapsed_ -= kRiseTime;
    phase_ = Phase::Fall;
  }
  if (elapsed_ < kFallTime) {
    WriteExposure(engine::mathf::LerpUnclamped(ShineExposure, DefaultExposure, elapsed_ / kFallTime));
    return;
  }
  WriteExposure(DefaultExposure);
  phase_ = Phase::Idle;
}

std::vector<EventID> SkyBoxEffect::EventList() { return {EventID::OnHighStateChanged, EventID::OnPickToneSuccess}; }

void SkyBoxEffect::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId == EventID::OnHighStateChanged) {
    // The pointer form of any_cast gives null for another payload type, so such an event changes
    // nothing instead of throwing.
    if (const bool* high = std::any_cast<bool>(&data)) SetHighState(*high);
  } else if (eventId == EventID::OnPickToneSuccess) {
    Flash();
  }
}

void SkyBoxEffect::OnDestroyed() {
  phase_ = Phase::Idle;
  if (listener_) listener_->Dispose();
}

}  // namespace Korvane
