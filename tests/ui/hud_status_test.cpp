// The hit points on the HUD: the level's board (never below 0, Dead noticed once, a revival
// gives one heart back), the hearts that break from index hp upward with their clip and come
// back without it, and the boss bar with its integer percent and its bouncing trail.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "framework/events/event_center.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/player_board.h"
#include "gameplay/level/world_cache.h"
#include "tests/ui/widget_test_support.h"
#include "ui/screens/game/hud_group.h"
#include "ui/screens/game/status_widgets.h"

namespace {

using Halden::EventCenter;
using Halden::EventID;
using namespace Korvane;

// Records the order of the board's notices.
struct NoticeLog final : Halden::IHandleEvent {
  // Declared before the listener and so destroyed after it: while the listener can still call
  // back, the vector exists.
  std::vector<std::string> seen;
  std::unique_ptr<Halden::EventListener> listener{std::make_unique<Halden::EventListener>(this, true)};
  std::vector<EventID> EventList() override { return {EventID::OnPlayerHpChanged, EventID::Dead}; }
  // Whatever is not Dead is logged as "hp", which is enough because EventList asks for just these
  // two events.
  void HandleEvent(EventID id, const std::any&) override { seen.push_back(id == EventID::Dead ? "dead" : "hp"); }
};

class HudStatusTest : public widget_test::CanvasTest {
 protected:
  // The order matters: the event centre is reset before the board's Setup, so the board listens on
  // the new one, and LevelHp is set before it because the board starts from that value.
  void SetUp() override {
    CanvasTest::SetUp();
    EventCenter::Reset();
    GameManager::Instance()->LevelHp = 3;
    board = Node("Carrier")->Add<PlayerBoard>();
    WorldCache::Instance()->PlayerBoard = board;
    board->Setup();
  }
  void Damage(int times = 1) {
    for (int i = 0; i < times; ++i) EventCenter::Instance()->Notice(EventID::DamagePlayer);
  }
  engine::CanvasGroup* Group(engine::SceneObject* parent, const char* name) {
    return Node(name, parent)->Add<engine::CanvasGroup>();
  }
  // Hearts with a break clip each, under a board, as the game panel's template lays them out.
  HpBoard* Hearts(int count) {
    // The groups and clip of each heart are wired, and the hearts added in index order, before
    // Setup runs on the whole board.
    engine::SceneObject* root = Node("HpBoard");
    auto* hearts = root->Add<HpBoard>();
    for (int i = 0; i < count; ++i) {
      engine::SceneObject* at = Node("Hp" + std::to_string(i), root);
      auto* heart = at->Add<HpItemComponent>();
      heart->Animation = at->Add<engine::ClipPlayer>();
      heart->Animation->AddClip(std::make_shared<engine::AnimationClip>("UI_Hp_Break", 0.4f));
      heart->ViewBottom = Group(at, "Bottom");
      heart->ViewNormal = Group(at, "Normal");
      heart->ViewBroken = Group(at, "Broken");
      hearts->HpItems.emplace_back(heart);
    }
    hearts->Setup();
    return hearts;
  }
  // One character per slot: '_' for a slot not in use, 'O' for a whole heart, 'x' for one breaking
  // with its clip running, '.' for one broken and still. '?' marks a whole heart whose clip is
  // playing, which no test expects.
  static std::string Look(const HpBoard& hearts) {
    std::string out;
    for (const auto& h : hearts.HpItems) {
      if (!hud::Shown(h->ViewBottom.Get())) out += '_';
      else if (hud::Shown(h->ViewNormal.Get())) out += h->Animation->IsPlaying() ? '?' : 'O';
      else out += h->Animation->IsPlaying() ? 'x' : '.';
    }
    return out;
  }

  PlayerBoard* board = nullptr;
};

TEST_F(HudStatusTest, TheBoardStopsAtZeroNoticesDeadOnceAndARevivalGivesOneHeart) {
  NoticeLog log;
  EXPECT_EQ(board->Hp, 3);
  EXPECT_EQ(board->MaxHp, 3);
  board->SetHp(3);
  EXPECT_TRUE(log.seen.empty()) << "an equal value notices nothing";

  Damage(3);
  EXPECT_EQ(board->Hp, 0);
  EXPECT_EQ(log.seen, (std::vector<std::string>{"hp", "hp", "hp", "dead"})) << "the change before Dead";

  log.seen.clear();
  Damage(2);  // missiles still in flight after the crash
  EXPECT_EQ(board->Hp, 0);
  EXPECT_TRUE(log.seen.empty());
  // The value is cut to 0, which equals the current one, so nothing is noticed. The last check of
  // the log confirms it: it holds only the revival, the new loss and the death.
  board->SetHp(-4);
  EXPECT_EQ(board->Hp, 0) << "never below 0";

  board->SetHp(board->Hp + 1);  // the revival
  EXPECT_EQ(board->Hp, 1);
  Damage();
  EXPECT_EQ(log.seen, (std::vector<std::string>{"hp", "hp", "dead"})) << "the revived heart dies once more";
}

TEST_F(HudStatusTest, HeartsBreakFromHpUpwardAndComeBackWithoutTheClip) {
  HpBoard* hearts = Hearts(4);  // a spare slot past the level's three
  hearts->SwitchOn();
  EXPECT_EQ(Look(*hearts), "OOO_");

  Damage();
  EXPECT_EQ(Look(*hearts), "OOx_") << "index 2 breaks with its clip";
  Damage();
  // No frame passes between the two losses, so the clip at index 2 is still running when index 1
  // breaks.
  EXPECT_EQ(Look(*hearts), "Oxx_");

  board->SetHp(board->Hp + 1);
  EXPECT_EQ(Look(*hearts), "OOx_") << "the regained heart without a clip";

  hearts->SwitchOff();
  // Brings the board from 2 to 1 unheard. On switching on, indexes 1 and 2 are both at or above 1
  // and show as broken, with no clip playing, not even the one that was running at index 2.
  Damage();
  EXPECT_EQ(Look(*hearts), "OOx_") << "switched off, the hearts hear nothing";
  hearts->SwitchOn();
  EXPECT_EQ(Look(*hearts), "O.._") << "switching on sets every heart from the board at once";
}

class BossStatusTest : public HudStatusTest {
 protected:
  void SetUp() override {
    HudStatusTest::SetUp();
    engine::SceneObject* root = Node("BossStatus");
    status = root->Add<UIBossStatus>();
    status->View = root->Add<engine::CanvasGroup>();
    status->HpBarTween = Node("HpBarTween", root)->Add<engine::Image>();
    status->HpBar = Node("HpBar", root)->Add<engine::Image>();
    engine::SceneObject* beat = Node("Beat", root);
    status->Beat = beat->Add<engine::ClipPlayer>();
    status->Beat->AddClip(std::make_shared<engine::AnimationClip>("UI_Boss_Beat", 0.3f));
    status->BeatView = beat->Add<engine::CanvasGroup>();
    status->TxtHp = Node("TxtHp", root)->Add<engine::Text>();
    status->Setup();
    boss = Node("Boss")->Add<BossBlackboard>();
  }
  // The maximum goes in first, so that the change SetHp announces is measured against the right
  // one.
  void Boss(int32_t hp, int32_t max) {
    boss->MaxHp = max;
    boss->SetHp(hp);
  }
  float Bar() const { return status->HpBar->FillAmount(); }
  float Trail() const { return status->HpBarTween->FillAmount(); }
  std::string Text() const { return status->TxtHp->GetText(); }
  // Both have to hold: a clip running under a hidden view, or a visible view with its clip
  // stopped, is no beat.
  bool Beating() const { return hud::Shown(status->BeatView.Get()) && status->Beat->IsPlaying(); }

  UIBossStatus* status = nullptr;
  BossBlackboard* boss = nullptr;
};

TEST_F(BossStatusTest, ALossJumpsTheBarBeatsAndDrainsTheTrailWithABounce) {
  EXPECT_FALSE(hud::Shown(status->View.Get()));
  Boss(100, 100);
  status->Show(*boss);
  EXPECT_EQ(Text(), "100%");
  EXPECT_FALSE(Beating());

  boss->SetHp(90);
  EXPECT_FLOAT_EQ(Bar(), 0.9f);
  EXPECT_FLOAT_EQ(Trail(), 1.f) << "the trail starts where it was";
  EXPECT_TRUE(Beating());
  EXPECT_EQ(Text(), "90%");

  // An out-bounce drains past most of the way early, then settles at the end.
  Frame(0.25);
  // The trail has 0.1 to lose. Below 0.95 after 0.25 s means that more than half of it has gone;
  // by 0.51 s it rests on the bar at 0.9 and the tween has ended.
  EXPECT_GT(Trail(), 0.9f);
  EXPECT_LT(Trail(), 0.95f);
  EXPECT_TRUE(status->TrailRunning());
  Frame(0.26);
  EXPECT_FLOAT_EQ(Trail(), 0.9f);
  EXPECT_FALSE(status->TrailRunning());
}

TEST_F(BossStatusTest, AGainLiftsTheTrailAtOnceWithoutABeat) {
  Boss(40, 100);
  status->Show(*boss);
  boss->SetHp(30);
  // Long enough for the trail of the first loss to finish. The beat is then stopped by hand, so
  // that one seen after the gain could only come from the gain.
  Frame(0.6);
  status->Beat->Stop();
  boss->SetHp(70);
  EXPECT_FLOAT_EQ(Bar(), 0.7f);
  EXPECT_FLOAT_EQ(Trail(), 0.7f) << "never lags on a gain";
  EXPECT_FALSE(Beating());
  EXPECT_EQ(Text(), "70%");
}

TEST_F(BossStatusTest, PercentIsRoundedUpInWholeNumbers) {
  struct Case {
    // Rounding up keeps a boss with any hit points left from showing 0: 1 of 1000 gives 1, and 1
    // of 3 gives 34. 7 of 100 guards the whole-number arithmetic, since 0.07 * 100 in floating
    // point lands just above 7 and would round up to 8. A maximum of 0 and negative hit points
    // both give 0.
    int32_t hp, max, shown;
  } cases[] = {{1, 3, 34}, {7, 100, 7}, {0, 100, 0}, {100, 100, 100}, {1, 1000, 1}, {5, 0, 0}, {-1, 10, 0}};
  for (const Case& c : cases) EXPECT_EQ(UIBossStatus::Percent(c.hp, c.max), c.shown) << c.hp << " of " << c.max;

  Boss(7, 100);
  status->Show(*boss);
  EXPECT_EQ(Text(), "7%");
}

TEST_F(BossStatusTest, ABossWithoutHitPointsShowsAnEmptyBar) {
  Boss(5, 0);
  status->Show(*boss);
  EXPECT_FLOAT_EQ(Bar(), 0.f);
  EXPECT_EQ(Text(), "0%");
  // The first check goes through Show and this one through a change while shown; both have to cope
  // with a maximum of 0.
  boss->SetHp(3);
  EXPECT_FLOAT_EQ(Bar(), 0.f);
  EXPECT_EQ(Text(), "0%");
}

TEST_F(BossStatusTest, SwitchingIsIdempotentAndAHiddenBarHearsNothing) {
  Boss(100, 100);
  status->Show(*boss);
  boss->SetHp(50);
  // The bar is on already. Setting it from the boss again would end the running trail, which the
  // second check would notice.
  status->SwitchOn();
  EXPECT_FLOAT_EQ(Bar(), 0.5f) << "a second switch-on leaves the bar";
  EXPECT_TRUE(status->TrailRunning()) << "and its trail";
  status->SwitchOff();
  EXPECT_FALSE(hud::Shown(status->View.Get()));
  EXPECT_FALSE(status->TrailRunning());
  status->SwitchOff();
  // The bar is off, so this change must not reach it: fill and text stay at the 50 set before.
  boss->SetHp(20);
  EXPECT_FLOAT_EQ(Bar(), 0.5f);
  EXPECT_EQ(Text(), "50%");
}

}  // namespace
