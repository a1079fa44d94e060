/*
 * Draws hit points on the HUD from two sources: the hearts read the level's PlayerBoard through
 * WorldCache, while the boss bar takes its numbers from the blackboard handed to it. Both make a
 * muted listener in Setup, let events through from SwitchOn and mute them again in SwitchOff, so
 * Setup has to come first. A heart event only makes HpBoard read the board again; its payload is
 * ignored.
 */
#include "ui/screens/game/status_widgets.h"

#include <algorithm>

#include "framework/events/event_center.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/level/player_board.h"
#include "gameplay/level/world_cache.h"
#include "ui/screens/game/hud_group.h"

namespace Korvane {

namespace {

// Null while there is no level cache; the hearts then stay as they are.
const PlayerBoard* LevelBoard() {
  if (!WorldCache::HasInstance()) return nullptr;
  return WorldCache::Instance()->PlayerBoard.Get();
}

}  // namespace

// ---- Hearts -------------------------------------------------------------------------------------

void HpItemComponent::Setup(bool alive) {
  IsAlive = alive;
  hud::Stop(Animation.Get());
  hud::Show(ViewNormal.Get(), alive);
  hud::Show(ViewBroken.Get(), alive);
}

void HpItemComponent::SetAlive() {
  if (IsAlive) return;
  IsAlive = true;
  hud::Stop(Animation.Get());
  hud::Show(ViewNormal.Get(), true);
  hud::Show(ViewBroken.Get(), false);
}

void HpItemComponent::Break() {
  // Refresh calls this for every lost heart on each change, and this check keeps the clip from
  // playing again. Going from 3 to 2 hit points plays it for index 2 alone.
  if (!IsAlive) return;
  IsAlive = false;
  hud::Show(ViewNormal.Get(), false);
  hud::Show(ViewBroken.Get(), true);
  hud::PlayFirst(Animation.Get());
}

void HpItemComponent::OnRemapAfterClone(const engine::CloneMap& map) {
  Animation = map.Map(Animation);
  ViewNormal = map.Map(ViewNormal);
  ViewBroken = map.Map(ViewBroken);
  ViewBottom = map.Map(ViewBottom);
  for (auto& image : Images) image = map.Map(image);
}

void HpBoard::Setup() {
  if (!listener_) listener_ = std::make_unique<Halden::EventListener>(this, true);
  listener_->DisableAll();
}

void HpBoard::SwitchOn() {
  if (listener_) listener_->EnableAll();
  const PlayerBoard* board = LevelBoard();
  if (!board) return;
  // With Hp 2, MaxHp 3 and five items, hearts 0 and 1 are alive, slot 2 shows only its bottom and
  // slots 3 and 4 show nothing.
  for (size_t i = 0; i < HpItems.size(); ++i) {
    HpItemComponent* heart = HpItems[i].Get();
    if (!heart) continue;
    const auto at = static_cast<int32_t>(i);
    heart->Setup(at < board->Hp);
    hud::Show(heart->ViewBottom.Get(), at < board->MaxHp);
  }
}

void HpBoard::SwitchOff() {
  if (listener_) listener_->DisableAll();
}

void HpBoard::Refresh() {
  const PlayerBoard* board = LevelBoard();
  if (!board) return;
  for (size_t i = 0; i < HpItems.size(); ++i) {
    HpItemComponent* heart = HpItems[i].Get();
    if (!heart) continue;
    if (static_cast<int32_t>(i) < board->Hp) heart->SetAlive();
    else heart->Break();
  }
}

void HpBoard::HandleEvent(Halden::EventID eventId, const std::any&) {
  if (eventId == Halden::EventID::OnPlayerHpChanged) Refresh();
}

void HpBoard::OnRemapAfterClone(const engine::CloneMap& map) {
  for (auto& heart : HpItems) heart = map.Map(heart);
}

// ---- Boss bar -----------------------------------------------------------------------------------

int32_t UIBossStatus::Percent(int32_t hp, int32_t max) {
  if (max <= 0 || hp < 0) return 0;
  // Adding max - 1 rounds the division up: 1 of 1000 gives (100 + 999) / 1000 = 1, so hit points
  // above 0 do not show as 0. The product is 64-bit because 100 * hp no longer fits int32_t from
  // 21,474,837 on.
  const int64_t up = (100 * static_cast<int64_t>(hp) + max - 1) / max;
  return static_cast<int32_t>(std::min<int64_t>(up, INT32_MAX));
}

float UIBossStatus::Ratio(int32_t hp, int32_t max) {
  if (max <= 0) return 0.f;
  return static_cast<float>(static_cast<double>(hp) / static_cast<double>(max));
}

void UIBossStatus::Setup() {
  if (!listener_) listener_ = std::make_unique<Halden::EventListener>(this, true);
  listener_->DisableAll();
  shown_ = false;
  hud::Show(View.Get(), false);
}

void UIBossStatus::SwitchOn() {
  // Show calls this each time, so on a bar already shown a running trail and beat are left alone.
  if (shown_) return;
  KillTrail();
  shown_ = true;
  hud::Show(View.Get(), true);
  hud::Show(BeatView.Get(), false);
  hud::Stop(Beat.Get());
  if (listener_) listener_->EnableAll();
}

void UIBossStatus::SwitchOff() {
  if (!shown_) return;
  KillTrail();
  shown_ = false;
  hud::Show(View.Get(), false);
  if (listener_) listener_->DisableAll();
}

void UIBossStatus::Show(const BossBlackboard& blackboard) {
  SwitchOn();
  if (HpBar) HpBar->SetFillAmount(Ratio(blackboard.Hp(), blackboard.MaxHp));
  SetPercent(Percent(blackboard.Hp(), blackboard.MaxHp));
}

void UIBossStatus::OnHpChanged(const BossBlackboard& blackboard, int32_t modify) {
  // std::clamp needs a low bound no higher than the high one, so a negative MaxHp is first raised
  // to 0.
  const int32_t hp = std::clamp(blackboard.Hp(), 0, std::max(blackboard.MaxHp, 0));
  const float end = std::clamp(Ratio(hp, blackboard.MaxHp), 0.f, 1.f);
  KillTrail();
  hud::Show(BeatView.Get(), false);
  if (HpBar) HpBar->SetFillAmount(end);
  // After a gain from 0.4 to 0.6 the trail bar is lifted too, so it is not left shorter than the
  // main bar. After a loss from 0.8 to 0.5 it stays at 0.8 and the tween below brings it down.
  if (HpBarTween && end > HpBarTween->FillAmount()) HpBarTween->SetFillAmount(end);
  if (modify < 0) {
    hud::Show(BeatView.Get(), true);
    hud::PlayFirst(Beat.Get());
  }
  if (HpBarTween) hud::AimFill(trail_, *HpBarTween, end, TrailTime, engine::Ease::OutBounce);
  SetPercent(Percent(hp, blackboard.MaxHp));
}

void UIBossStatus::HandleEvent(Halden::EventID eventId, const std::any& data) {
  if (eventId != Halden::EventID::OnBossHpChanged) return;
  const auto* message = std::any_cast<OnBossHpChangedMessage>(&data);
  if (message && message->Blackboard) OnHpChanged(*message->Blackboard, message->Modify);
}

void UIBossStatus::SetPercent(int32_t percent) {
  // The text changes only with the number, so a run of equal hits makes no new text.
  if (!TxtHp || percent == percentShown_) return;
  // percentShown_ starts at -1, which Percent never returns, so the first number is always
  // written. The copy constructor leaves it out, so a clone writes its own text too.
  percentShown_ = percent;
  percentText_ = std::to_string(percent);
  percentText_ += PercentSuffix;
  TxtHp->SetText(percentText_);
}

void UIBossStatus::KillTrail() { hud::Halt(trail_); }

// A clone's copied references still point into the template until they are mapped here; a new
// reference field needs a line here and in the copy constructor.
void UIBossStatus::OnRemapAfterClone(const engine::CloneMap& map) {
  View = map.Map(View);
  HpBar = map.Map(HpBar);
  HpBarTween = map.Map(HpBarTween);
  Beat = map.Map(Beat);
  BeatView = map.Map(BeatView);
  TxtHp = map.Map(TxtHp);
}

void UIBossStatus::OnDestroyed() {
  KillTrail();
  listener_.reset();
}

// ---- Hit flash ----------------------------------------------------------------------------------

void HitPanel::Reset() {
  hud::Stop(AnimHitView.Get());
  hud::Stop(AnimHitTxt.Get());
  hud::Show(ViewTxt.Get(), false);
  hud::Show(ViewNormal.Get(), false);
}

void HitPanel::Play() {
  hud::PlayFirst(AnimHitView.Get());
  hud::PlayFirst(AnimHitTxt.Get());
}

void HitPanel::OnRemapAfterClone(const engine::CloneMap& map) {
  AnimHitView = map.Map(AnimHitView);
  AnimHitTxt = map.Map(AnimHitTxt);
  ViewNormal = map.Map(ViewNormal);
  ViewTxt = map.Map(ViewTxt);
}

}  // namespace Korvane
