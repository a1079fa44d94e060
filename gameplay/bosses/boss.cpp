#include "gameplay/bosses/boss.h"

#include <limits>

#include "engine/core/scene_object.h"
#include "framework/events/event_center.h"

namespace Korvane {

void BossBlackboard::SetHp(int32_t value) {
  if (value == hp_) return;
  const int32_t next = value < 0 ? 0 : value;
  const int32_t old = hp_;
  hp_ = next;
  Halden::EventCenter::Instance()->Notice(Halden::EventID::OnBossHpChanged,
                                          std::any(OnBossHpChangedMessage{this, next - old}));
  if (old > 0 && next < 1) Halden::EventCenter::Instance()->Notice(Halden::EventID::BossDead);
}

void BossAbility::Build() {
  if (!listener_ && !EventList().empty()) {
    listener_ = std::make_unique<Halden::EventListener>(this, true);
    listener_->DisableAll();
  }
  Initialize();
}

void BossAbility::DisableListener() {
  if (listener_) listener_->DisableAll();
}

void BossAbility::OnDestroyed() {
  if (listener_) listener_->Dispose();
  listener_.reset();
}

void Boss::CollectAbilities() {
  Blackboard = Owner().Get<BossBlackboard>();
  Abilities = Owner().GetAllInChildren<BossAbility>(true);
  for (BossAbility* ability : Abilities) ability->Boss = this;
}

void Boss::BindBlackboard() {
  if (!Blackboard) CollectAbilities();
  if (Blackboard) Blackboard->Boss = this;
}

}  // namespace Korvane
