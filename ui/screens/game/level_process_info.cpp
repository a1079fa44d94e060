/*
 * Paints a strip of level marks around the coming level and decides whether the boss warning
 * appears. LevelProcessInfo::Show picks the first level index from the finished count, then runs
 * Setup and a Mark call on each mark present. The connecting lines are coloured afterwards from
 * the states those calls stored. The strip's contents are worked out anew on each Show, so a
 * changed finished count appears only after another call.
 */
#include "ui/screens/game/level_process_info.h"

#include <algorithm>

#include "data/rules/game_config.h"
#include "data/tables/table_helper.h"
#include "framework/events/event_center.h"
#include "ui/framework/ui_helper.h"
#include "ui/screens/game/hud_group.h"
#include "engine/ui/rect_transform.h"

namespace Korvane {

// An owner without a rectangle falls back to the plain transform position.
engine::Vec3 LevelProcessItem::RewardMarkPosition() const {
  if (const engine::RectTransform* rect = engine::RectOf(Owner())) return rect->WorldPosition();
  return GetTransform().Position();
}

using State = LevelProcessItem::State;

// Active and Future share the dim background, so only the scale (1 against 0.6) and the Active
// group tell them apart. The settings are static, so the returned reference stays valid.
const LevelProcessItem::ElementSetting& LevelProcessItem::SettingOf(State state) {
  static const ElementSetting bright{BrightColor, engine::Color::White(), SmallScale};
  static const ElementSetting future{DimColor, engine::Color::White(), SmallScale};
  static const ElementSetting active{DimColor, engine::Color::White(), ActiveScale};
  switch (state) {
    case State::Active: return active;
    case State::Future: return future;
    case State::Disable:
    case State::Complete: return bright;
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return bright;
}

// Must run before Mark: it shows either the number or the boss symbol, and a Disable mark then
// hides both again.
void LevelProcessItem::Setup(int32_t levelNumber, bool showNumber) {
  LevelNumber = levelNumber;
  number_ = std::to_string(levelNumber);
  if (TxtNumber) TxtNumber->SetText(number_);
  showNumber_ = showNumber;
  hud::Show(TxtNumberCanvasGroup.Get(), showNumber);
  hud::Show(BossView.Get(), !showNumber);
}

void LevelProcessItem::Mark(State state) {
  // The highlight is taken down first for every state, so a mark that was Active does not keep its
  // animation when it becomes Complete.
  hud::Show(Active.Get(), false);
  hud::Stop(ActiveAnimation.Get());
  const ElementSetting& setting = SettingOf(state);
  if (ImgBg) ImgBg->SetColor(setting.BgColor);
  if (TxtNumber) TxtNumber->SetColor(setting.FontColor);
  if (ImgBoss) ImgBoss->SetColor(setting.FontColor);
  GetTransform().SetLocalScale(engine::Vec3(setting.Scale));
  if (state == State::Active) {
    hud::Show(Active.Get(), true);
    hud::PlayFirst(ActiveAnimation.Get());
  } else if (state == State::Disable) {
    hud::Show(View.Get(), false);
    hud::Show(BossView.Get(), false);
    hud::Show(TxtNumberCanvasGroup.Get(), false);
  }
  // Stored for later readers: the line colouring in LevelProcessInfo::Show and RewardMarkActive.
  CurrentState = state;
}

// Leads the references through the clone map so that the copy works on its own children; a new Ref
// field needs a line here too.
void LevelProcessItem::OnRemapAfterClone(const engine::CloneMap& map) {
  View = map.Map(View);
  BossView = map.Map(BossView);
  Active = map.Map(Active);
  TxtNumberCanvasGroup = map.Map(TxtNumberCanvasGroup);
  ImgBg = map.Map(ImgBg);
  ImgBoss = map.Map(ImgBoss);
  TxtNumber = map.Map(TxtNumber);
  ActiveAnimation = map.Map(ActiveAnimation);
}

// With 7 finished and 5 marks the result is 7 - 2 = 5, so the marks carry levels 6 to 10 and level
// 8 is in the middle. With 1 finished, -1 is raised to 0 and level 2 becomes the second mark. With
// 7 finished and 4 marks the coming level is the third mark.
int32_t LevelProcessInfo::FirstIndex(int32_t finished, int32_t marks) {
  return std::max(finished - marks / 2, 0);
}

void LevelProcessInfo::Show() {
  hud::Show(View.Get(), true);
  hud::Show(BossAttackNotificationView.Get(), false);
  hud::Stop(BossAttackNotificationAnimation.Get());
  hud::Stop(BossAttackIconBeatAnimation.Get());
  hud::Show(NextBossView.Get(), false);

  const auto n = static_cast<int32_t>(Items.size());
  const int32_t finished = GameConfig::GetCurrentFinishTimes();
  const int32_t first = FirstIndex(finished, n);
  for (int32_t k = 0; k < n; ++k) {
    LevelProcessItem* item = Items[static_cast<size_t>(k)].Get();
    if (!item) continue;
    // Held below INT32_MAX: a save may store any count.
    const int32_t i = first + std::min(k, INT32_MAX - 1 - first);
    int32_t bossId = 0;
    // i is a zero-based index and level numbers start at 1, hence i + 1. A boss level passes false
    // and gets the symbol.
    item->Setup(i + 1, !GameConfig::IsBossLevel(i + 1, bossId));
    if (i < 0) item->MarkDisabled();
    else if (i == finished) item->MarkActive();
    else if (i < finished) item->MarkComplete();
    else item->MarkFuture();
  }
  for (size_t i = 0; i < LinesImg.size(); ++i) {
    engine::Image* line = LinesImg[i].Get();
    if (!line || i + 1 >= Items.size() || !Items[i + 1]) continue;
    const State next = Items[i + 1]->CurrentState;
    line->SetColor(next == State::Complete || next == State::Active ? LineBright : LineDim);
  }

  // Hidden first, so a warning from an earlier Show does not remain when the coming level has no
  // boss.
  hud::Show(IconView.Get(), false);
  hud::Show(TopMarkView.Get(), false);
  int32_t bossId = 0;
  if (GameConfig::IsBossLevel(GameConfig::NextLevelNumber(finished), bossId)) {
    hud::Show(BossAttackNotificationView.Get(), true);
    hud::Show(IconView.Get(), true);
    hud::Show(TopMarkView.Get(), true);
    if (BossIcon) {
      BossIcon->SetSprite(UIHelper::GetIcon(Halden::Excel2Json::Export::TableHelper::AllTables().FindTableBossById(bossId).Icon));
      BossIcon->GetTransform().SetLocalScale(engine::Vec3(GameConfig::GetBossIconScale(bossId)));
    }
    hud::PlayFirst(BossAttackIconBeatAnimation.Get());
  }
  hud::Show(NextBossView.Get(), false);
  // Sent last, so a handler finds the marks' numbers and states already set.
  Halden::EventCenter::Instance()->Notice(Halden::EventID::OnLevelProcessItemUpdate);
}

void LevelProcessInfo::Hide() {
  hud::Show(View.Get(), false);
  hud::Stop(BossAttackNotificationAnimation.Get());
  hud::Stop(BossAttackIconBeatAnimation.Get());
}

bool LevelProcessInfo::BossWarningShown() const { return hud::Shown(BossAttackNotificationView.Get()); }

void LevelProcessInfo::OnRemapAfterClone(const engine::CloneMap& map) {
  for (auto& item : Items) item = map.Map(item);
  for (auto& line : LinesImg) line = map.Map(line);
  View = map.Map(View);
  BossAttackNotificationView = map.Map(BossAttackNotificationView);
  IconView = map.Map(IconView);
  TopMarkView = map.Map(TopMarkView);
  BossIcon = map.Map(BossIcon);
  BossAttackNotificationAnimation = map.Map(BossAttackNotificationAnimation);
  BossAttackIconBeatAnimation = map.Map(BossAttackIconBeatAnimation);
  NextBossView = map.Map(NextBossView);
  NextBoss = map.Map(NextBoss);
  TxtNextBoss = map.Map(TxtNextBoss);
}

}  // namespace Korvane
