// The judgement feedback of the HUD: perfect items stack and are interrupted newest first, live
// for the show clip in game time, and are all recycled by a great, a miss or switching off; the
// combo shown is the blackboard's, without a cap.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "framework/events/event_center.h"
#include "framework/singleton/component_builder.h"
#include "gameplay/chart/score_blackboard.h"
#include "tests/flow/flow_test_support.h"
#include "tests/ui/ui_test_support.h"
#include "ui/items/combo_view.h"

namespace flow_test {
namespace {

namespace views = Halden::UI::GenerateCode;
using Halden::EventID;

constexpr float kShow = 0.6f;
constexpr float kInterrupt = 0.15f;

void AddClip(engine::SceneObject& at, const char* name, float length) {
  engine::ClipPlayer* player = at.Get<engine::ClipPlayer>();
  ASSERT_NE(player, nullptr) << name;
  player->AddClip(std::make_shared<engine::AnimationClip>(name, length));
}

// An empty path stands for the root itself. Any other path has to exist below it, because the
// result of Find is used without a check.
engine::SceneObject& At(engine::SceneObject& root, const char* path) {
  return *path ? root.GetTransform().Find(path)->Owner() : root;
}

class ComboViewTest : public FlowTest {
 protected:
  // The clips are added to the PerfectItem template before the database goes to the manager, and
  // to the cloned root before BuildBind, so the mediators are built over objects that already hold
  // them.
  void SetUp() override {
    FlowTest::SetUp();
    UIManager::Reset();
    UIServices::Current().BindTable = ui_test::BindStandIns;
    auto db = ui_test::StandInDatabase(*engine_);
    // The minimal templates carry no clips: give them the ones the items play.
    engine::SceneObject& perfect = **db->Components.Get("PerfectItem");
    AddClip(perfect, PerfectItemMediator::ANIM_SHOW, kShow);
    AddClip(At(perfect, "Content"), PerfectItemMediator::ANIM_INTERRUPT, kInterrupt);
    UIManager::Instance().Initialize(db);

    engine::SceneObject* root = engine_->Clone(*views::ComboView::MakeTestTemplate(*engine_));
    AddClip(At(*root, "PerfectBg"), ComboViewMediator::ANIM_BG, 0.3f);
    AddClip(At(*root, "GreatItem"), GreatItemMediator::ANIM_SHOW, 0.5f);
    AddClip(At(*root, "MissItem"), MissItemMediator::ANIM_SHOW, 0.5f);
    view = Halden::ComponentBuilder::BuildBind<views::ComboView>(root);
    combo = Halden::ComponentBuilder::BuildBind<ComboViewMediator, views::ComboView*>(root, view);
  }
  // The combo is written before the notice because the any carries the shared pointer, not a copy
  // of the board. A great or a miss leaves c out and sends 0.
  void Judge(EventID id, int32_t c = 0) {
    // As the tone judge sends it: its shared board.
    board->Combo = c;
    Halden::EventCenter::Instance()->Notice(id, std::any(board));
  }
  // Rounds up to whole frames of 1/120 s, and the float sum may add one more, so the tests leave a
  // margin of some frames around each expected end.
  void Run(float seconds) {
    for (float t = 0.f; t < seconds; t += 1.f / 120.f) engine_->RunFrames(1, 1.0 / 120.0);
  }
  // Oldest item first, in the order in which the perfects were judged.
  std::vector<std::string> Combos() const {
    std::vector<std::string> out;
    for (PerfectItemMediator* item : combo->LiveItems()) out.push_back(item->m_TxtCombo_Text->GetText());
    return out;
  }
  // The interrupt clip has its own player on Content, apart from the show clip's player on the
  // item's root, so both can run at once.
  bool Interrupting(const PerfectItemMediator* item) const {
    return item->m_Content->IsPlaying(PerfectItemMediator::ANIM_INTERRUPT);
  }
  bool Shown(engine::CanvasGroup* g) const { return g->Alpha() > 0.f; }

  std::shared_ptr<ScoreBlackboard> board = std::make_shared<ScoreBlackboard>();
  views::ComboView* view = nullptr;
  ComboViewMediator* combo = nullptr;
};

// The perfects are judged at about 0, 0.1 and 0.2 s, so with a show of 0.6 s they are due to leave
// at 0.6, 0.7 and 0.8 s.
TEST_F(ComboViewTest, PerfectsStackInterruptingTheOlderOnesAndLeaveWhenTheirShowEnds) {
  Judge(EventID::TriggerPerfect, 1);
  Run(0.1f);
  Judge(EventID::TriggerPerfect, 2);
  Run(0.1f);
  Judge(EventID::TriggerPerfect, 123456789);
  ASSERT_EQ(combo->LiveItems().size(), 3u);
  EXPECT_EQ(Combos(), (std::vector<std::string>{"COMBO 1", "COMBO 2", "COMBO 123456789"}));
  EXPECT_TRUE(Interrupting(combo->LiveItems()[0]));
  EXPECT_TRUE(Interrupting(combo->LiveItems()[1]));
  EXPECT_FALSE(Interrupting(combo->LiveItems()[2]));
  EXPECT_EQ(combo->LiveItems()[2]->GetTransform().Parent(), &view->m_ItemRoot->GetTransform());
  // Each leaves at its own show time after its Play: the first at 0.6 s, the last at 0.8 s.
  Run(kShow - 0.2f + 0.02f);
  // The clock stands near 0.62 s, past the first end and short of the second. The next two runs
  // bring it to about 0.72 and 0.82 s, each just after one more end.
  EXPECT_EQ(Combos(), (std::vector<std::string>{"COMBO 2", "COMBO 123456789"}));
  Run(0.1f);
  EXPECT_EQ(Combos(), (std::vector<std::string>{"COMBO 123456789"}));
  Run(0.1f);
  EXPECT_TRUE(combo->LiveItems().empty());
}

TEST_F(ComboViewTest, AGreatOrAMissRecyclesEveryPerfectAndShowsItsOwnWord) {
  struct Case {
    EventID judgement;
    bool great;
  };
  for (const Case& c : std::vector<Case>{{EventID::TriggerGreat, true}, {EventID::TriggerMiss, false}}) {
    SCOPED_TRACE(c.great ? "great" : "miss");
    Judge(EventID::TriggerPerfect, 7);
    Judge(EventID::TriggerPerfect, 8);
    Judge(EventID::TriggerPerfect, 9);
    // A copy of the list, since the judgement empties the live one. The items are recycled, not
    // destroyed, so they can still be asked whether they are in use.
    std::vector<PerfectItemMediator*> items = combo->LiveItems();
    ASSERT_EQ(items.size(), 3u);
    Judge(c.judgement);
    EXPECT_TRUE(combo->LiveItems().empty());
    for (PerfectItemMediator* item : items) EXPECT_FALSE(item->IsUsing());
    EXPECT_FALSE(Shown(view->m_PerfectBg_CanvasGroup));
    EXPECT_EQ(view->m_GreatItem->m_GreatItem_Animation->IsPlaying(GreatItemMediator::ANIM_SHOW), c.great);
    EXPECT_EQ(view->m_MissItem->m_MissItem_Animation->IsPlaying(MissItemMediator::ANIM_SHOW), !c.great);
    // The recycled items' timers never fire into the fresh streak.
    Judge(EventID::TriggerPerfect, 1);
    EXPECT_FALSE(view->m_GreatItem->m_GreatItem_Animation->IsPlaying());
    EXPECT_FALSE(view->m_MissItem->m_MissItem_Animation->IsPlaying());
    EXPECT_TRUE(view->m_PerfectBg_Animation->IsPlaying(ComboViewMediator::ANIM_BG));
    Run(kShow / 2);
    EXPECT_EQ(Combos(), (std::vector<std::string>{"COMBO 1"}));
    Run(kShow);
    EXPECT_TRUE(combo->LiveItems().empty());
  }
}

TEST_F(ComboViewTest, AnInterruptAfterTheShowClipStoppedEndsTheItemAtOnce) {
  Judge(EventID::TriggerPerfect, 1);
  PerfectItemMediator* first = combo->LiveItems()[0];
  // Stopping the clip by hand leaves the item live with no show running, which is the state the
  // interrupt has to end without playing its own clip.
  first->m_PerfectItem_Animation->Stop();
  first->Interrupt();
  EXPECT_TRUE(combo->LiveItems().empty());
  EXPECT_FALSE(first->IsUsing());

  // A second interrupt does not restart the interrupt clip.
  Judge(EventID::TriggerPerfect, 2);
  PerfectItemMediator* item = combo->LiveItems()[0];
  item->Interrupt();
  Run(0.1f);
  // At 0.1 s the interrupt clip of 0.15 s is still running, so a restart would put its time back
  // to zero and show up in the comparison below.
  const float t = item->m_Content->Time();
  item->Interrupt();
  EXPECT_FLOAT_EQ(item->m_Content->Time(), t);
}

TEST_F(ComboViewTest, SwitchedOffItRecyclesAndHearsNothingUntilSwitchedOn) {
  Judge(EventID::TriggerPerfect, 3);
  Judge(EventID::TriggerPerfect, 4);
  combo->SwitchOff();
  EXPECT_TRUE(combo->LiveItems().empty());
  Judge(EventID::TriggerPerfect, 5);
  Judge(EventID::TriggerMiss);
  EXPECT_TRUE(combo->LiveItems().empty());
  EXPECT_FALSE(view->m_MissItem->m_MissItem_Animation->IsPlaying());
  // Judgements sent while it was off are lost, not queued: the 5 does not turn up after the
  // switch, and the next perfect starts a list of its own.
  combo->SwitchOn();
  EXPECT_TRUE(combo->LiveItems().empty());
  Judge(EventID::TriggerPerfect, 6);
  EXPECT_EQ(Combos(), (std::vector<std::string>{"COMBO 6"}));
}

}  // namespace
}  // namespace flow_test
