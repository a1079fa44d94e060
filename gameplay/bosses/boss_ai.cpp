/*
 * Drives a boss from the level's follow time. Initialize fixes three times from the clip length,
 * and each OnFollowTimeChanged then runs TickAttack before UpdatePhase, which compares the current
 * time with them. IsAppear and IsTriggerAppearWarn remember what was already announced, so the
 * warning and the entrance go out on a change, not on every step where the condition holds.
 */
#include "gameplay/bosses/boss_ai.h"

#include "data/rules/game_config.h"
#include "engine/math/mathf.h"
#include "framework/events/event_center.h"
#include "gameplay/bosses/boss_stage.h"
#include "gameplay/effects/sounds.h"
#include "gameplay/level/world_cache.h"

namespace Korvane {

using Halden::EventCenter;
using Halden::EventID;

void BossAI::Initialize() {
  Attack = Boss->GetAbility<BossAttack>();
  const WorldCache* cache = Level();
  const float length = cache ? BossStage::ClipLength(*cache) : 0.f;
  AppearTime = GameConfig::GetBossAppearTime(length);
  DisappearTime = GameConfig::GetBossDisappearTime(length);
  WarnTime = AppearTime - GameConfig::BossAppearWarnTime;
}

void BossAI::HandleEvent(EventID eventId, const std::any&) {
  if (eventId != EventID::OnFollowTimeChanged) return;
  WorldCache* cache = Level();
  if (!cache) return;
  const float t = BossStage::FollowTime(*cache);
  TickAttack(t);
  // Reads the time afresh instead of reusing t, so the phase follows whatever the time is after
  // the attack's tick.
  UpdatePhase(BossStage::FollowTime(*cache));
}

void BossAI::TickAttack(float followTime) {
  WorldCache* cache = Level();
  if (Attack && cache) Attack->Tick(followTime, *cache);
}

void BossAI::UpdatePhase(float t) {
  const bool shown = AppearTime < t && t < DisappearTime;
  auto* center = EventCenter::Instance();
  // Latched apart from IsAppear: a step that jumps from before WarnTime past DisappearTime still
  // warns, but shows nothing.
  if (t > WarnTime && !IsTriggerAppearWarn) {
    IsTriggerAppearWarn = true;
    const WorldCache* cache = Level();
    center->Notice(EventID::OnBossAppearWarn, std::any(cache ? cache->BossId : 0));
    Sounds::Instance()->Play(SoundNames::boss_warn, 0.f);
  }
  if (shown != IsAppear) {
    IsAppear = shown;
    if (!appear_) appear_ = Boss->GetAbility<BossAppear>();
    BossBlackboard* board = Boss->Blackboard;
    if (shown) {
      appear_->Show();
      if (board) board->IsAppear = true;
      center->Notice(EventID::OnBossAppear, std::any(OnBossAppearMessage{board}));
    } else {
      appear_->Hide();
      if (board) board->IsAppear = false;
      center->Notice(EventID::OnBossDisappear);
      return;
    }
  }
  if (!shown) return;
  // With a window of 10 to 30 and t at 15, InverseLerp gives 0.25, so process is 0.75 and left is
  // 15.
  const float process = 1.f - engine::mathf::Clamp01(engine::mathf::InverseLerp(AppearTime, DisappearTime, t));
  const float left = DisappearTime - t;
  center->Notice(EventID::OnBossLiftTimeChanged,
                 std::any(OnBossLiftTimeChangedMessage(process, left > 0.f ? left : 0.f)));
}

}  // namespace Korvane
