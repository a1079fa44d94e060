// The game panel on its shipped template, hosted by the game HUD: the level strip around
// the coming level, the pet skill widgets, and the widgets the screen switches and moves with
// the level's events (boss bar, hit flash).
#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/services/game_services.h"
#include "engine/io/files.h"
#include "engine/ui/rect_transform.h"
#include "framework/events/event_center.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/bosses/boss_ai.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/player_board.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/pets/pet.h"
#include "gameplay/pets/pet_messages.h"
#include "tests/flow/flow_test_support.h"
#include "tests/ui/ui_test_support.h"
#include "ui/items/stand_in_items.h"
#include "ui/screens/game/game_panel.h"
#include "ui/screens/game/game_widgets.h"
#include "ui/screens/game_ui.h"
#include "ui/screens/game/hud_group.h"
#include "ui/screens/game/level_process_info.h"
#include "ui/screens/game/pet_skill_widgets.h"
#include "ui/screens/game/status_widgets.h"
#include "ui/screens/headless_screens.h"
#include "ui/screens/home/moto_icons.h"
#include "ui/screens/result/level_reward_page.h"
#include "ui/widgets/pet_selector_page.h"
#include "ui/widgets/trail_particle_view.h"
#include "ui/views/game_views.h"

namespace flow_test {
namespace {

namespace views = Halden::UI::GenerateCode;
using Halden::EventCenter;
using Halden::EventID;
using State = LevelProcessItem::State;
// Step length of the simulated clock. Frames() advances the engine by this amount, so the waits in
// the tests are whole frames: 0.1 s is 6 steps and 0.25 s is 15.
constexpr double kFrame = 1.0 / 60.0;

// Fixture that builds the shipped UI on a headless engine and hands each test the game screen and
// its bound view. It replaces shared state (the finished-level source, the motor icon database),
// which TearDown must put back so that the next test starts unaffected.
class GamePanelTest : public FlowTest {
 protected:
  // The screens are reset before the base fixture starts, and the UI is built after it because
  // BuildShippedUI needs engine_. A fatal assertion here makes the test framework skip the test
  // body, so tests can use screen and view without null checks; TearDown still runs.
  void SetUp() override {
    HeadlessScreens::Reset();
    FlowTest::SetUp();
    ui_test::BuildShippedUI(*engine_);
    // The motor icons count as loaded (none of them): the strip's motor reward asks no catalogue.
    MotoIcons::Instance()->Database = &motorIcons_;
    // The old source is saved before it is replaced. The new one captures this and reads finished
    // at call time, so a test changes the coming level by assigning finished, with no need to
    // install the source again.
    finishedSource_ = DataServices::Current().TotalFinishLevelTimesSource;
    DataServices::Current().TotalFinishLevelTimesSource = [this] { return finished; };
    screen = dynamic_cast<GamePanelMediator*>(UIManager::Instance().Panel(PanelType::Game));
    ASSERT_NE(screen, nullptr);
    view = screen->Widgets().View();
    ASSERT_NE(view, nullptr);
  }
  // The source goes back first, because the installed lambda points into this fixture. The icon
  // singleton is dropped too, as it holds the address of motorIcons_, a member that dies with the
  // fixture.
  void TearDown() override {
    DataServices::Current().TotalFinishLevelTimesSource = finishedSource_;
    MotoIcons::SetInstanceNull();
    LanguageManager::ClearToNull();
    HeadlessScreens::Reset();
    FlowTest::TearDown();
  }
  // Runs enough whole frames to cover the given time. Adding 1/60 repeatedly can end a hair below
  // the target, and the 1e-9 margin keeps that rounding from costing an extra frame: 0.1 s stays 6
  // steps, not 7.
  void Frames(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) engine_->Step(kFrame);
  }
  // The marks as "8c 9c 10c [11] 12f": number (or B for a boss), c complete, f future.
  std::string Strip() const {
    std::string out;
    for (const auto& item : view->m_LevelProcessInfo->Items) {
      if (!out.empty()) out += ' ';
      // The boss letter comes from what the mark displays, not from the level rules, so a boss
      // level that wrongly showed its number would read "9" instead of "9B" and fail the
      // comparison.
      const std::string mark = std::to_string(item->LevelNumber) + (item->ShowsNumber() ? "" : "B");
      switch (item->CurrentState) {
        case State::Active: out += "[" + mark + "]"; break;
        case State::Complete: out += mark + "c"; break;
        case State::Future: out += mark + "f"; break;
        case State::Disable: out += mark + "d"; break;
      }
    }
    return out;
  }

  // The first tap on the screen's input node starts the run.
  void TapStart() {
    // Raises the input node's event directly with default pointer data, so no position or hit test
    // takes part.
    engine::PointerEventData data;
    screen->InputNode()->OnDown.Raise(data);
  }

  // Number of levels finished; the coming level is one more, so 10 means level 11 is next. A
  // change reaches the strip when it is next shown.
  int finished = 0;
  GamePanelMediator* screen = nullptr;
  views::GamePanel* view = nullptr;

 private:
  std::function<int()> finishedSource_;
  // Left empty on purpose; MotoIcons keeps a pointer to it, so it has to live until TearDown drops
  // that instance.
  SpriteDatabase motorIcons_;
};

// Checks the window of levels the strip picks, then the look of single marks, and that the update
// notice goes out after the marks are set.
TEST_F(GamePanelTest, TheStripCentresTheComingLevelAndNoticesLast) {
  LevelProcessInfo& strip = *view->m_LevelProcessInfo;
  ASSERT_EQ(strip.Items.size(), 7u);
  ASSERT_EQ(strip.LinesImg.size(), 6u);
  // The expected strips below depend on these two values: bosses start at 3 and recur each third
  // level, hence the B on 3, 6, 9 and 12.
  ASSERT_EQ(GameConfig::FirstBossLevelId, 3);
  ASSERT_EQ(GameConfig::BossLevelFactor, 3);

  // With 10 finished, level 11 takes index 3 (7 / 2 and 6 / 2 both give 3), so the strip starts at
  // 11 - 3 = 8. With none finished there are no levels before 1, so the strip starts at 1 and the
  // active mark is the first.
  struct Case {
    int finished;
    size_t marks;
    const char* strip;
  } cases[] = {
      {0, 7, "[1] 2f 3Bf 4f 5f 6Bf 7f"},
      {10, 7, "8c 9Bc 10c [11] 12Bf 13f 14f"},
      {10, 6, "8c 9Bc 10c [11] 12Bf 13f"},  // an even count: the coming level the fourth mark
  };
  for (const Case& c : cases) {
    finished = c.finished;
    // The cases go from seven marks to six and never back: growing the list would add default
    // entries with no item behind them, and Strip() dereferences each one.
    strip.Items.resize(c.marks);
    // The reward page re-reads the marks on the notice: they are all set by then.
    std::string atNotice;
    // Listens during a single case and captures the strip at the moment of the notice. If no
    // notice came, atNotice would stay empty and the comparison would fail.
    struct Reader final : Halden::IHandleEvent {
      std::function<void()> read;
      std::unique_ptr<Halden::EventListener> listener{std::make_unique<Halden::EventListener>(this, true)};
      std::vector<EventID> EventList() override { return {EventID::OnLevelProcessItemUpdate}; }
      void HandleEvent(EventID, const std::any&) override { read(); }
    } reader;
    // Must be set before Show(), since the notice arrives inside that call and calling an empty
    // std::function throws.
    reader.read = [&] { atNotice = Strip(); };
    strip.Show();
    EXPECT_EQ(atNotice, c.strip) << c.finished << " finished, " << c.marks << " marks";
  }
  // Finished 10 with six marks: 11 (index 3) active at full size, its neighbours small; the
  // line into a complete or active mark is bright, the one into the first future mark dim.
  EXPECT_FLOAT_EQ(strip.Items[3]->GetTransform().LocalScale().x, LevelProcessItem::ActiveScale);
  EXPECT_FLOAT_EQ(strip.Items[4]->GetTransform().LocalScale().x, LevelProcessItem::SmallScale);
  EXPECT_TRUE(hud::Shown(strip.Items[3]->Active.Get()));
  EXPECT_FALSE(hud::Shown(strip.Items[2]->Active.Get()));
  EXPECT_EQ(strip.LinesImg[2]->GetColor(), LevelProcessInfo::LineBright);
  EXPECT_EQ(strip.LinesImg[3]->GetColor(), LevelProcessInfo::LineDim);
  EXPECT_TRUE(hud::Shown(strip.Items[1]->BossView.Get())) << "9 is a boss level";
  EXPECT_FALSE(hud::Shown(strip.Items[1]->TxtNumberCanvasGroup.Get()));
  EXPECT_FALSE(strip.BossWarningShown()) << "11 is no boss level";
  EXPECT_FALSE(hud::Shown(strip.NextBossView.Get()));
}

TEST_F(GamePanelTest, AComingBossLevelShowsTheWarningWithTheBossIconScaled) {
  LevelProcessInfo& strip = *view->m_LevelProcessInfo;
  // A boss level whose boss has an icon scale other than 1, so the scale shows.
  int bossId = 0;
  // The loop ends as soon as finished is set, so bossId still belongs to the level found and is
  // not overwritten by a later call. Storing level - 1 makes that level the coming one.
  for (int level = 3; level <= 30 && finished == 0; level += 3)
    if (GameConfig::IsBossLevel(level, bossId) && GameConfig::GetBossIconScale(bossId) != 1.f) finished = level - 1;
  ASSERT_GT(finished, 0) << "no boss with an icon scale";
  strip.Show();
  EXPECT_TRUE(strip.BossWarningShown());
  EXPECT_TRUE(hud::Shown(strip.IconView.Get()));
  EXPECT_FLOAT_EQ(strip.BossIcon->GetTransform().LocalScale().x, GameConfig::GetBossIconScale(bossId));
  EXPECT_TRUE(strip.BossAttackIconBeatAnimation->IsPlaying());
  EXPECT_FALSE(hud::Shown(strip.NextBossView.Get())) << "the next-boss hint stays hidden";

  // The level after a boss level is an ordinary one, so showing the strip again has to take the
  // warning away.
  finished += 1;
  strip.Show();
  EXPECT_FALSE(strip.BossWarningShown());
  EXPECT_FALSE(hud::Shown(strip.IconView.Get()));
}

TEST_F(GamePanelTest, TheScreenSwitchesItsWidgetsAndMovesTheBossBarWithTheBoss) {
  UIManager::Instance().OpenPanel(PanelType::Game);
  EXPECT_TRUE(hud::Shown(view->m_LevelProcessInfo->View.Get()));
  EXPECT_TRUE(hud::Shown(view->m_HomeView));
  EXPECT_FALSE(view->m_BossStatus->IsShown());

  // A bare blackboard stands for the boss: the bar needs just its hit points. With MaxHp 100, a
  // value of 60 reads as "60%".
  BossBlackboard* boss = engine_->CreateObject("Boss")->Add<BossBlackboard>();
  boss->MaxHp = 100;
  boss->SetHp(100);
  EventCenter::Instance()->Notice(EventID::OnBossAppear, std::any(OnBossAppearMessage{boss}));
  EXPECT_TRUE(view->m_BossStatus->IsShown());
  boss->SetHp(60);
  EXPECT_EQ(view->m_BossStatus->TxtHp->GetText(), "60%");

  EventCenter::Instance()->Notice(EventID::DamagePlayer);
  EXPECT_TRUE(view->m_HitPanel->AnimHitView->IsPlaying());

  boss->SetHp(0);  // BossDead: the bar lingers a second
  // 0.9 s and then 0.2 s more bracket the one-second delay: still shown at 0.9, gone by 1.1.
  Frames(0.9);
  EXPECT_TRUE(view->m_BossStatus->IsShown());
  Frames(0.2);
  EXPECT_FALSE(view->m_BossStatus->IsShown());

  TapStart();
  EXPECT_FALSE(hud::Shown(view->m_LevelProcessInfo->View.Get())) << "the strip leaves at the start";
  EXPECT_FALSE(hud::Shown(view->m_BtnHome_CanvasGroup)) << "with the buttons of the pre-start view";
  EXPECT_FALSE(hud::Shown(view->m_BtnSkin_CanvasGroup));

  // The bar is already hidden here, so if the closed screen still handled the notice, the bar
  // would come back and the check below would catch it.
  UIManager::Instance().ClosePanel(PanelType::Game);
  EventCenter::Instance()->Notice(EventID::OnBossAppear, std::any(OnBossAppearMessage{boss}));
  EXPECT_FALSE(view->m_BossStatus->IsShown()) << "a hidden screen hears nothing";
}

// Looks twice at an unchanged screen and expects one set of lines, then changes several things at
// once and expects a line for each changed part.
TEST_F(GamePanelTest, TheWatchTellsEachChangeOnce) {
  std::vector<std::string> lines;
  HudWatch watch([&lines](const std::string& line) { lines.push_back(line); });
  // Two finished levels make boss level 3 the coming one, which gives both the "[3B]" mark and the
  // "boss ahead" note.
  finished = 2;
  GameManager::Instance()->LevelHp = 3;
  auto* board = engine_->CreateObject("Carrier")->Add<PlayerBoard>();
  WorldCache::Instance()->PlayerBoard = board;
  board->Setup();
  UIManager::Instance().OpenPanel(PanelType::Game);
  watch.Look(screen->Widgets());
  watch.Look(screen->Widgets());
  EXPECT_EQ(lines, (std::vector<std::string>{"strip 1 2 [3B] 4 5 6B 7, boss ahead",
                                             "rewards 2 taken, 4 skin, 5 motor, 7 pet", "pet selector closed",
                                             "hearts 3/3"}));

  // Emptied so that the next comparison holds what changed since the last look and nothing from
  // the opening.
  lines.clear();
  TapStart();
  EventCenter::Instance()->Notice(EventID::DamagePlayer);
  BossBlackboard* boss = engine_->CreateObject("Boss")->Add<BossBlackboard>();
  boss->MaxHp = 3;
  boss->SetHp(3);
  EventCenter::Instance()->Notice(EventID::OnBossAppear, std::any(OnBossAppearMessage{boss}));
  // One of three hit points is 33.3 percent, and the bar rounds up to 34. The watch looks after
  // this change, so the full bar before it is never reported.
  boss->SetHp(1);
  watch.Look(screen->Widgets());
  EXPECT_EQ(lines, (std::vector<std::string>{"strip gone", "rewards gone", "pet selector gone", "hearts 2/3",
                                             "boss 34%"}));
}

TEST_F(GamePanelTest, TheRewardPageLaysItsItemsOnTheStripsMarksAndFollowsThem) {
  std::vector<std::string> lines;
  HudWatch watch([&lines](const std::string& line) { lines.push_back(line); });
  LevelRewardPage& page = *view->m_LevelRewardPage;
  const auto& marks = view->m_LevelProcessInfo->Items;
  EXPECT_FALSE(hud::Shown(page.View.Get())) << "hidden until the screen shows";

  finished = 1;
  UIManager::Instance().OpenPanel(PanelType::Game);
  ASSERT_EQ(page.LevelRewards.size(), marks.size()) << "one item a mark";
  for (size_t i = 0; i < marks.size(); ++i)
    EXPECT_EQ(page.LevelRewards[i]->LinkProcessItem(), marks[i].Get()) << "item " << i;
  // Each item stands where the strip's layout put its mark (the layout moves the rectangles, so
  // the marks stand apart), and stays there over the frames.
  Frames(0.1);
  // Comparing neighbours as well matters: if the layout had not run, the marks could all share one
  // position and the item check would pass without proving anything.
  for (size_t i = 0; i < marks.size(); ++i) {
    const engine::Vec3 mark = engine::RectOf(marks[i]->Owner())->WorldPosition();
    EXPECT_EQ(engine::RectOf(page.LevelRewards[i]->Owner())->WorldPosition(), mark) << "item " << i;
    if (i > 0) {
      EXPECT_NE(mark, engine::RectOf(marks[i - 1]->Owner())->WorldPosition()) << "marks " << i - 1 << " and " << i;
    }
  }
  watch.Look(screen->Widgets());
  // Guards the two indexed reads below. The lines after them are not compared here.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "strip 1 [2] 3B 4 5 6B 7");
  EXPECT_EQ(lines[1], "rewards 2 coins x150, 4 skin, 5 motor, 7 pet") << "the coming level's coin count shows";

  // The strip re-lays its marks: the items read them again at its notice.
  lines.clear();
  // Assigning the count changes nothing on screen by itself; Show() re-reads it, and its notice
  // brings the reward items up to date. The pet selector did not change, so the watch reports two
  // lines.
  finished = 2;
  view->m_LevelProcessInfo->Show();
  watch.Look(screen->Widgets());
  EXPECT_EQ(lines, (std::vector<std::string>{"strip 1 2 [3B] 4 5 6B 7, boss ahead",
                                             "rewards 2 taken, 4 skin, 5 motor, 7 pet"}));

  EXPECT_TRUE(view->m_PetSelectorPage->IsOn());
  TapStart();
  EXPECT_FALSE(hud::Shown(page.View.Get())) << "the rewards leave at the start";
  EXPECT_FALSE(view->m_PetSelectorPage->IsOn()) << "with the pet selector";
}

// Adds a pet and an open game screen. The screen has to be open before Show() sends its message,
// because a closed one does not listen.
class PetSkillTest : public GamePanelTest {
 protected:
  void SetUp() override {
    GamePanelTest::SetUp();
    UIManager::Instance().OpenPanel(PanelType::Game);
    pet = engine_->CreateObject("Pet")->Add<PetBlackboard>();
  }
  void Show(SkillInfoStyle style) {
    EventCenter::Instance()->Notice(EventID::ShowPetSkillInfo,
                                    std::any(ShowPetSkillInfoMessage{static_cast<int32_t>(style), pet}));
  }
  UIPetSkillInfo& Skill() { return *view->m_SkillInfo; }
  // One character per block in row order, 'o' for lit and '.' for unlit, so the length also tells
  // how many blocks were built.
  std::string Lit() const {
    std::string out;
    for (CounterBlockItemMediator* b : view->m_SkillInfo->CounterSkillInfo->Blocks())
      out += hud::Shown(b->m_Active) ? 'o' : '.';
    return out;
  }
  // 'w' is a white mark (a charge held), 'b' an active mark of another colour (a spent one), '-'
  // an inactive one. Two charges of four read "wwbb".
  std::string Marks() const {
    std::string out;
    for (const auto& m : view->m_SkillInfo->ChargeCounterSkillInfo->Marks()) {
      if (!m->Owner().ActiveSelf()) out += '-';
      else out += m->GetColor() == engine::Color::White() ? 'w' : 'b';
    }
    return out;
  }
  PetBlackboard* pet = nullptr;
};

TEST_F(PetSkillTest, ChargesLightTheirBlocksAndTheRowIsRebuiltOnlyAtShow) {
  EXPECT_FALSE(hud::Shown(Skill().View.Get())) << "hidden until the run start names a style";
  pet->InitializeResidueCount(3, 3, false);
  Show(SkillInfoStyle::Counter);
  EXPECT_TRUE(hud::Shown(Skill().View.Get()));
  EXPECT_FALSE(hud::Shown(Skill().ChargeSkillInfo->View.Get()));
  EXPECT_EQ(Lit(), "ooo");
  EXPECT_EQ(Skill().CounterSkillInfo->TxtCount->GetText(), "3/3");

  // Charges are spent one at a time; at zero the text changes form to "EMPTY 0/3".
  for (int i = 0; i < 3; ++i) pet->AddResidueCount(-1, true);
  EXPECT_EQ(Lit(), "...");
  EXPECT_EQ(Skill().CounterSkillInfo->TxtCount->GetText(), "EMPTY 0/3");

  pet->SetTotalResidueCount(5, true);
  pet->SetResidueCount(5, true);
  EXPECT_EQ(Lit(), "ooo") << "only the blocks built at Show light";
  Show(SkillInfoStyle::Counter);
  EXPECT_EQ(Lit(), "ooooo");
}

TEST_F(PetSkillTest, CombinedMarksAreClonedOnceAndNeverShrink) {
  pet->InitializeResidueCount(4, 2, false);
  Show(SkillInfoStyle::ChargeCounter);
  EXPECT_EQ(Marks(), "wwbb");
  pet->AddResidueCount(1, true);
  EXPECT_EQ(Marks(), "wwwb");

  // The total drops from four to two, which leaves two marks over. They are switched off rather
  // than destroyed.
  pet->InitializeResidueCount(2, 2, false);
  Show(SkillInfoStyle::ChargeCounter);
  EXPECT_EQ(Marks(), "ww--") << "four images kept, two of them active";
  EXPECT_FALSE(Skill().ChargeCounterSkillInfo->CountPrefab->ActiveSelf()) << "the template mark stays hidden";
}

TEST_F(PetSkillTest, AGainTweensTheGaugeALossJumpsOnlyInTheBar) {
  pet->InitializeEnergy(10, 5, false);
  Show(SkillInfoStyle::Charge);
  engine::Image& bar = *Skill().ChargeSkillInfo->EnergyBar;
  EXPECT_FLOAT_EQ(bar.FillAmount(), 0.5f);
  pet->SetEnergy(8, true);
  EXPECT_FLOAT_EQ(bar.FillAmount(), 0.5f) << "from where it is";
  // The rise is from 0.5 to 0.8, with its midpoint at 0.65. The bounds ask for more than half of
  // it within 0.25 s without having arrived; the next wait, 0.55 s in total, must finish it.
  Frames(0.25);
  EXPECT_GT(bar.FillAmount(), 0.65f);
  EXPECT_LT(bar.FillAmount(), 0.8f);
  Frames(0.3);
  EXPECT_FLOAT_EQ(bar.FillAmount(), 0.8f);
  pet->SetEnergy(0, true);
  EXPECT_FLOAT_EQ(bar.FillAmount(), 0.f) << "a loss jumps";

  // The combined widget tweens losses too.
  pet->InitializeResidueCount(2, 1, false);
  pet->InitializeEnergy(10, 10, false);
  Show(SkillInfoStyle::ChargeCounter);
  engine::Image& both = *Skill().ChargeCounterSkillInfo->EnergyBar;
  pet->SetEnergy(0, true);
  EXPECT_FLOAT_EQ(both.FillAmount(), 1.f);
  EXPECT_TRUE(Skill().ChargeCounterSkillInfo->Filling());
  Frames(0.55);
  EXPECT_FLOAT_EQ(both.FillAmount(), 0.f);
}

// Zero energy out of a maximum of zero would divide to NaN. Both gauges are checked on showing,
// and the plain one also after an energy change.
TEST_F(PetSkillTest, APetWithoutEnergyShowsAnEmptyGauge) {
  pet->InitializeEnergy(0, 0, false);
  Show(SkillInfoStyle::Charge);
  EXPECT_FLOAT_EQ(Skill().ChargeSkillInfo->EnergyBar->FillAmount(), 0.f);
  pet->SetEnergy(0, true);
  EXPECT_FLOAT_EQ(Skill().ChargeSkillInfo->EnergyBar->FillAmount(), 0.f);
  Show(SkillInfoStyle::ChargeCounter);
  EXPECT_FLOAT_EQ(Skill().ChargeCounterSkillInfo->EnergyBar->FillAmount(), 0.f);
  EXPECT_FALSE(std::isnan(Skill().ChargeCounterSkillInfo->EnergyBar->FillAmount()));
}

TEST_F(PetSkillTest, APickedCubeFliesFromWhereItIsSeenToTheGaugeAndThenLands) {
  UITrailParticleView& trail = *view->m_EnergyCubeView->Trail;
  ASSERT_NE(trail.Pool.Get(), nullptr) << "the trail's pool is made with the screen";
  const engine::Vec3 gauge = trail.EndPoint->GetTransform().Position();
  EXPECT_EQ(gauge, view->m_SkillInfo->ChargeSkillInfo->Owner().GetTransform().Find("Bar")->Position());
  int landed = 0;
  PickEnergyCubeMessage cube;
  // Set before the message is wrapped, because std::any stores a copy of cube and a later change
  // would not reach it.
  cube.OnHit = [&landed] { ++landed; };  // no camera: the cube is seen in the middle of the view
  EventCenter::Instance()->Notice(EventID::PickEnergyCube, std::any(cube));
  std::vector<UITrailParticle*> flying;
  // The search can also return idle particles from the pool, so those in flight are picked out; a
  // single pick must launch exactly one.
  for (UITrailParticle* p : engine_->FindAll<UITrailParticle>())
    if (p->IsPlaying) flying.push_back(p);
  ASSERT_EQ(flying.size(), 1u);
  EXPECT_EQ(flying[0]->StartPoint, trail.StartPointOf(cube.WorldPoint, nullptr));
  EXPECT_NE(flying[0]->StartPoint, gauge);
  Frames(EnergyCubeFxController::FlightTime * 0.5);
  EXPECT_EQ(landed, 0) << "the energy lands with the cube, not at the pick";
  // Half a flight has already passed, so this ends at one and a half flight times, leaving room
  // for frame rounding.
  Frames(EnergyCubeFxController::FlightTime);
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(flying[0]->EndPoint, gauge) << "it flew to the gauge";
}

}  // namespace
}  // namespace flow_test
