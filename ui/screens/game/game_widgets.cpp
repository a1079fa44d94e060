/*
 * Prepares the HUD's widgets on the generated view and turns what they show into short text lines.
 * GamePanelWidgets keeps the view and the combo mediator, and has to be initialised before its
 * rewards are built or a watch can see anything. HudWatch then looks at the widgets from outside:
 * for each group it composes a line from the visible state and compares it with the line it
 * remembered, so only changes reach the callback. It changes no widget, only its own memory.
 */
#include "ui/screens/game/game_widgets.h"

#include <cstdio>

#include "framework/singleton/component_builder.h"
#include "ui/items/combo_view.h"
#include "ui/screens/result/level_reward_page.h"
#include "ui/screens/game/hud_group.h"
#include "ui/screens/game/level_process_info.h"
#include "ui/screens/game/pet_skill_widgets.h"
#include "ui/screens/game/status_widgets.h"
#include "ui/views/game_views.h"
#include "ui/widgets/pet_selector_page.h"

namespace Korvane {

namespace views = Halden::UI::GenerateCode;

// Only the combo view may be absent; the other widgets are used without a check and must be wired
// on the view. A second call would keep the existing combo mediator but set up and reset the
// others again.
void GamePanelWidgets::Init(views::GamePanel& view) {
  view_ = &view;
  if (view.m_ComboView && !combo_)
    combo_ = Halden::ComponentBuilder::BuildBind<ComboViewMediator, views::ComboView*>(&view.m_ComboView->Owner(),
                                                                                        view.m_ComboView);
  view.m_HpBoard->Setup();
  view.m_BossStatus->Setup();
  view.m_SkillInfo->Setup();
  view.m_EnergyCubeView->Setup();
  view.m_HitPanel->Reset();
  view.m_LevelProcessInfo->Hide();
  view.m_PetSelectorPage->Init();
  view.m_LevelRewardPage->SwitchOff();
}

void GamePanelWidgets::BuildRewards() {
  if (!view_) return;
  LevelRewardPage& page = *view_->m_LevelRewardPage;
  // A filled list means the page was built already, so later calls return here.
  if (!page.LevelRewards.empty()) return;
  // The page receives plain pointers to marks the strip holds, in strip order, with empty entries
  // left out.
  std::vector<const ILevelRewardMark*> marks;
  for (const auto& item : view_->m_LevelProcessInfo->Items)
    if (item) marks.push_back(item.Get());
  page.Build(marks);
}

// ---- The watch ----------------------------------------------------------------------------------

void HudWatch::Tell(std::string& last, std::string now) {
  if (now == last) return;
  last = std::move(now);
  // An empty text is remembered but not spoken. That rearms the line: "perfect 3", then nothing,
  // then "perfect 3" again is told twice.
  if (!last.empty() && say_) say_(last);
}

bool HudWatch::Started(const engine::ClipPlayer* clip, float& lastTime) {
  // -1 stands for a clip that is absent or not playing, so it cannot be confused with a clip at
  // time 0.
  const float now = clip && clip->IsPlaying() ? clip->Time() : -1.f;
  // Looks that read -1, 0.1, 0.3, 0.05 report a start at 0.1 and again at 0.05, where the time
  // fell back; 0.3 is just the same run going on.
  const bool started = now >= 0.f && (lastTime < 0.f || now < lastTime);
  lastTime = now;
  return started;
}

// Every section follows one pattern: build the text for what is visible now, leave it empty when
// there is nothing to tell, and pass it to Tell.
void HudWatch::Look(const GamePanelWidgets& widgets) {
  if (!widgets.View()) return;
  const views::GamePanel& view = *widgets.View();
  char line[160];
  // The strip: the marks' numbers with the coming level in brackets and bosses marked "B".
  const LevelProcessInfo& strip = *view.m_LevelProcessInfo;
  std::string marks;
  if (hud::Shown(strip.View.Get())) {
    marks = "strip";
    for (const auto& item : strip.Items) {
      if (!item) continue;
      // With level 5 active and a boss at 6 the line reads "strip 4 [5] 6B".
      std::string mark = std::to_string(item->LevelNumber) + (item->ShowsNumber() ? "" : "B");
      marks += item->CurrentState == LevelProcessItem::State::Active ? " [" + mark + "]" : " " + mark;
    }
    if (strip.BossWarningShown()) marks += ", boss ahead";
  } else if (!strip_.empty()) {
    // Said only if the strip was seen before. The remembered text is then "strip gone" itself, so
    // the next looks build the same line and stay silent.
    marks = "strip gone";
  }
  Tell(strip_, marks);

  // The rewards laid on the marks: the level, then what it gives or "taken" once finished.
  const LevelRewardPage& page = *view.m_LevelRewardPage;
  std::string rewards;
  if (hud::Shown(page.View.Get())) {
    for (const LevelRewardItemMediator* item : page.LevelRewards) {
      // Items not linked to a mark, or with their content hidden, are left out of the line.
      if (!item || !item->LinkProcessItem() || !hud::Shown(item->m_Content_CanvasGroup)) continue;
      std::string what;
      // Completion is tested first, so a finished level reads "taken" even if its reward view is
      // still visible.
      if (hud::Shown(item->m_StateComplete)) what = "taken";
      else if (hud::Shown(item->m_CoinReward)) what = "coins " + item->m_TxtCoinCount_Text->GetText();
      else if (hud::Shown(item->m_MotoReward)) what = "motor";
      else if (hud::Shown(item->m_PetReward)) what = "pet";
      else if (hud::Shown(item->m_SkinReward)) what = "skin";
      // The first entry brings the heading and later ones a comma: "rewards 3 coins 50, 5 pet".
      rewards += (rewards.empty() ? "rewards " : ", ") + std::to_string(item->LinkProcessItem()->RewardLevelNumber()) +
                 " " + what;
    }
    if (rewards.empty()) rewards = "rewards none";
  } else if (!rewards_.empty()) {
    rewards = "rewards gone";
  }
  Tell(rewards_, rewards);

  // The pet selector: the equipped pet's place among the owned ones, or the recommendation.
  const PetSelectorPage& pets = *view.m_PetSelectorPage;
  std::string selector;
  // An open page shows either the owned pet or a recommendation, tested in that order. The index
  // counts from 0, so index 0 of three owned pets reads "1/3".
  if (pets.IsOn()) {
    if (hud::Shown(pets.BtnPetView.Get()))
      selector = "pet selector " + std::to_string(pets.CurrentSelectPetIndex + 1) + "/" +
                 std::to_string(pets.UnlockPets.size()) +
                 (hud::Shown(pets.StateChange.Get()) ? ", press to change" : "");
    else if (pets.RecommandPetComponent && pets.RecommandPetComponent->IsShown())
      selector = "pet selector recommends a pet";
    else
      selector = "pet selector closed";
  } else if (!pets_.empty()) {
    selector = "pet selector gone";
  }
  Tell(pets_, selector);

  int alive = 0, slots = 0;
  for (const auto& heart : view.m_HpBoard->HpItems) {
    // A slot counts by its bottom view, not by its life, so a lost heart still adds to the total:
    // two alive of three gives "hearts 2/3".
    if (!heart || !hud::Shown(heart->ViewBottom.Get())) continue;
    ++slots;
    if (heart->IsAlive) ++alive;
  }
  std::snprintf(line, sizeof line, "hearts %d/%d", alive, slots);
  // Without visible slots the text is empty, so hiding the hearts is not announced but their
  // return is.
  Tell(hearts_, slots ? line : "");

  const UIBossStatus& boss = *view.m_BossStatus;
  std::string bar;
  if (boss.IsShown() && boss.TxtHp) bar = "boss " + boss.TxtHp->GetText();
  else if (!boss_.empty()) bar = "boss bar gone";
  Tell(boss_, bar);

  const UIPetSkillInfo& skill = *view.m_SkillInfo;
  std::string gauge;
  if (hud::Shown(skill.View.Get())) {
    const ChargeSkillInfo* charge = skill.ChargeSkillInfo.Get();
    const ChargeCounterSkillInfo* both = skill.ChargeCounterSkillInfo.Get();
    const CounterSkillInfo* counter = skill.CounterSkillInfo.Get();
    // At most one bar is read, the plain charge gauge before the combined one. A fill of 0.47
    // becomes 5.2, is cut to 5 and reads "gauge 50 %".
    const engine::Image* bar = nullptr;
    if (charge && hud::Shown(charge->View.Get())) bar = charge->EnergyBar.Get();
    else if (both && hud::Shown(both->View.Get())) bar = both->EnergyBar.Get();
    // The gauge in tenths, so a fill tween tells its steps and not every frame.
    if (bar) gauge = "gauge " + std::to_string(static_cast<int>(bar->FillAmount() * 10.f + 0.5f) * 10) + " %";
    // The counter is read apart from the bar, so both can share a line: "gauge 50 %, charges 2".
    if (counter && hud::Shown(counter->View.Get()) && counter->TxtCount) {
      gauge += gauge.empty() ? "" : ", ";
      gauge += "charges " + counter->TxtCount->GetText();
    }
  }
  Tell(gauge_, gauge);

  // The feedback: the newest perfect item with its combo, or the great or miss word played.
  std::string perfect;
  if (const ComboViewMediator* combo = widgets.Combo()) {
    // The newest item is the last in the list. Once no item is live the text empties, so the same
    // combo can be told again.
    if (!combo->LiveItems().empty()) perfect = "perfect " + combo->LiveItems().back()->m_TxtCombo_Text->GetText();
    // The words bypass Tell because the same word may come twice in a row; the clip's restart
    // tells them apart. Started is called before say_ is tested, so the stored time moves on even
    // without a callback.
    if (combo->View() && combo->View()->m_GreatItem &&
        Started(combo->View()->m_GreatItem->m_GreatItem_Animation, greatTime_) && say_)
      say_("great");
    if (combo->View() && combo->View()->m_MissItem &&
        Started(combo->View()->m_MissItem->m_MissItem_Animation, missTime_) && say_)
      say_("miss");
  }
  Tell(perfect_, perfect);
}

}  // namespace Korvane
