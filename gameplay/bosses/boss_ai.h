#pragma once
// The boss's timeline. On every fixed step of the carrier (OnFollowTimeChanged) it first ticks
// the boss's attack, then updates the stage phase from the follow time t:
//   t > WarnTime (once per level)            OnBossAppearWarn (the boss id), sound boss_warn
//   AppearTime < t < DisappearTime (strict)  shown: OnBossAppear once, then every step
//                                            OnBossLiftTimeChanged (process 1 → 0, time left)
//   leaving the window either way            hidden: OnBossDisappear
// The window is the fraction of the song the boss rules give for the player's boss-level
// count; the warning comes GameConfig::BossAppearWarnTime before it. The blackboard's IsAppear
// is set before the notices, so their listeners see the new state. A beaten boss's listener is
// muted: it neither ticks nor leaves the stage again.

#include <any>
#include <vector>

#include "gameplay/bosses/boss.h"

namespace Korvane {

class BossAppear;

// Data of OnBossAppear.
struct OnBossAppearMessage {
  BossBlackboard* Blackboard = nullptr;
};

// Data of OnBossLiftTimeChanged.
struct OnBossLiftTimeChangedMessage {
  float Process = 0.f;  // 1 at the entrance, 0 at the exit
  float Time = 0.f;     // seconds left on stage, never negative
  OnBossLiftTimeChangedMessage() = default;
  OnBossLiftTimeChangedMessage(float process, float time) : Process(process), Time(time) {}
};

class BossAI : public BossAbility {
 public:
  BossAttack* Attack = nullptr;  // the first attack among the boss's abilities
  float AppearTime = 0.f;        // seconds of follow time
  float DisappearTime = 0.f;
  float WarnTime = 0.f;
  bool IsAppear = false;
  bool IsTriggerAppearWarn = false;

  BossAI() = default;
  BossAI(const BossAI& other) : BossAbility(other) {}

  // BossTemplateError for a boss without an attack.
  void Initialize() override;
  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::OnFollowTimeChanged}; }
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

  void TickAttack(float followTime);
  void UpdatePhase(float followTime);

 private:
  BossAppear* appear_ = nullptr;
};

}  // namespace Korvane
