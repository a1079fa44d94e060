/*
 * Flashes a boss's renderers when it loses hit points and survives. HandleEvent filters the event
 * and calls Flash, which restarts the clock; OnUpdate feeds frame time to Advance, which repaints
 * and finally calls ResetLook. Both looks are written into the one PropertyBlock and reach the
 * renderers only when Apply hands it over.
 */
#include "gameplay/bosses/boss_be_hit.h"

#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "gameplay/bosses/boss_texts.h"

namespace Korvane {

namespace {

const engine::PropertyId& FlagId() {
  static const engine::PropertyId id(BossTexts::HitFlagProperty);
  return id;
}
const engine::PropertyId& RimId() {
  static const engine::PropertyId id(BossTexts::RimSizeProperty);
  return id;
}
const engine::PropertyId& ColorId() {
  static const engine::PropertyId id(BossTexts::HitColorProperty);
  return id;
}

}  // namespace

void BossBeHit::CollectRenderers() {
  Renderers.clear();
  engine::SceneObject& root = Boss ? Boss->Owner() : Owner();
  for (engine::Renderer* r : root.GetAllInChildren<engine::Renderer>(true)) Renderers.emplace_back(r);
}

// The copy constructor takes the source's list as it is, so without this mapping a hit on the
// clone would colour the source's renderers.
void BossBeHit::OnRemapAfterClone(const engine::CloneMap& map) {
  for (auto& r : Renderers) r = map.Map(r);
}

void BossBeHit::HandleEvent(Halden::EventID eventId, const std::any& data) {
  if (eventId != Halden::EventID::OnBossHpChanged) return;
  const auto* message = std::any_cast<OnBossHpChangedMessage>(&data);
  if (!message || message->Modify >= 0) return;
  // The message's board wins over the boss's own; with neither, the hit points are unknown and
  // nothing flashes.
  const BossBlackboard* board = message->Blackboard ? message->Blackboard : (Boss ? Boss->Blackboard : nullptr);
  if (board && board->Hp() > 0) Flash();
}

void BossBeHit::Flash() {
  IsPlaying = true;
  PlayTime = 0.f;
  ApplyHitLook(HitRed);
}

void BossBeHit::ApplyHitLook(const engine::Color& color) {
  PropertyBlock.SetFloat(FlagId(), 1.f);
  PropertyBlock.SetColor(ColorId(), color);
  PropertyBlock.SetFloat(RimId(), RIM_SIZE_HIT);
  Apply();
}

void BossBeHit::ResetLook() {
  PropertyBlock.SetFloat(FlagId(), 0.f);
  PropertyBlock.SetFloat(RimId(), RIM_SIZE_NORMAL);
  PropertyBlock.SetColor(ColorId(), engine::Color::White());
  Apply();
}

void BossBeHit::Apply() {
  for (const auto& ref : Renderers)
    if (engine::Renderer* r = ref.Get()) r->SetPropertyBlock(PropertyBlock);
}

void BossBeHit::Advance(float deltaTime) {
  if (!IsPlaying) return;
  PlayTime += deltaTime;
  // The phase index of the time; its parity picks the colour.
  const auto k = static_cast<long>(PlayTime / FluctuateDuration);
  // At 0.05 s k is 1, so white; at 0.09 s k is 2, so red.
  ApplyHitLook(k % 2 == 1 ? engine::Color::White() : HitRed);
  // The last step has just painted a hit look, which ResetLook overwrites within the same call.
  if (PlayTime >= Duration) {
    IsPlaying = false;
    ResetLook();
  }
}

void BossBeHit::OnUpdate() { Advance(static_cast<float>(GetEngine().Time().Delta())); }

}  // namespace Korvane
