// The game HUD and the screens of a level on their shipped templates: the show and the first
// tap, the home and skin buttons, the boss phase, the in-game shop's previews and purchases,
// pause, revival, the boss notice and the network error screen.
#include <algorithm>
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/services/ab_test.h"
#include "data/tables/table_helper.h"
#include "engine/device/device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_driver.h"
#include "engine/ui/ui_system.h"
#include "framework/events/event_center.h"
#include "framework/events/event_listener.h"
#include "framework/services/platform_services.h"
#include "gameplay/chart/score_blackboard.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_messages.h"
#include "gameplay/pets/pet_messages.h"
#include "startup/loading_task.h"
#include "startup/scene_loader.h"
#include "tests/flow/flow_test_support.h"
#include "tests/gameplay/actors_event_log.h"
#include "tests/ui/ui_test_support.h"
#include "ui/framework/pointer_handle_event.h"
#include "ui/framework/ui_open_data.h"
#include "ui/items/combo_view.h"
#include "ui/items/shop_items.h"
#include "ui/items/ui_ads.h"
#include "ui/screens/errors/network_error.h"
#include "ui/screens/game/game_panel.h"
#include "ui/screens/game/hud_group.h"
#include "ui/screens/game/in_level_panels.h"
#include "ui/screens/game/screen_reports.h"
#include "ui/screens/headless_screens.h"
#include "ui/screens/home/game_shop.h"
#include "ui/screens/home/moto_icons.h"
#include "ui/views/game_views.h"
#include "ui/views/notice_views.h"
#include "ui/widgets/layout_fitters.h"
#include "ui/widgets/pet_selector_page.h"

namespace flow_test {
namespace {

namespace views = Halden::UI::GenerateCode;
using actors_test::EventLog;
using Halden::EventCenter;
using Halden::EventID;
using namespace Halden::Excel2Json::Export;
constexpr double kFrame = 1.0 / 60.0;

// The base for every test of the HUD and its level screens. Much of what it sets is process-wide
// (device facts, services, time scale, singletons), so whatever a test changes there has to be put
// back in TearDown or by the test itself.
class GameHudTest : public FlowTest {
 protected:
  // The screen size is set before the UI is built, and Tap relies on it: (540, 960) is the middle
  // of 1080 by 1920. The network counts as connected, so a test that wants the start held must
  // switch it off itself.
  void SetUp() override {
    HeadlessScreens::Reset();
    FlowTest::SetUp();
    engine::Screen::SetSize(1080, 1920);
    ui_test::BuildShippedUI(*engine_);
    // The motor icons count as loaded (none of them): the strip's motor reward asks no catalogue.
    MotoIcons::Instance()->Database = &motorIcons_;
    hud = dynamic_cast<GamePanelMediator*>(UIManager::Instance().Panel(PanelType::Game));
    // A fatal failure in SetUp keeps the test body from running, so the tests use hud and view
    // without checking them again.
    ASSERT_NE(hud, nullptr);
    view = hud->view();
    ASSERT_NE(view, nullptr);
    GameConfig::NetworkConnect = true;
    // Kept so that TearDown can put back whatever Online changes.
    facts_ = engine::Device::Facts();
    Halden::FrameworkServices::BindNetworkConnect([] { return GameConfig::NetworkConnect; },
                                                  [](bool connected) { GameConfig::NetworkConnect = connected; });
    calls_ = ScreenReports::Calls().Subscribe([this](const std::string& line) { reports.push_back(line); });
  }
  // The report subscription goes first, so nothing is added to the list while the rest is taken
  // down. The time scale returns to 1 because the pause and network tests can leave it at 0.
  void TearDown() override {
    calls_.Reset();
    engine::Device::Set(facts_);
    MotoIcons::SetInstanceNull();
    Halden::FrameworkServices::BindNetworkConnect(nullptr, nullptr);
    ScreenReportServices::Current() = {};
    UIAdServices::Current() = {};
    ABTest::Instance().rc_network_check_time = std::string(ABTestTexts::NetworkCheckDefault);
    engine_->Time().SetTimeScale(1.0);
    LanguageManager::ClearToNull();
    HeadlessScreens::Reset();
    FlowTest::TearDown();
  }
  // Runs whole frames of 1/60 s. The slack of 1e-9 keeps a rounding error in the sum from adding a
  // frame, so 0.5 s is 30 steps. The seconds are unscaled: with a time scale of 0 the frames still
  // run, but game time stands.
  void Frames(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) engine_->Step(kFrame);
  }
  // A finger on the middle of the screen, through the event system, as the driver taps.
  void Tap() {
    engine::EventSystem& events = engine::UiSystem::Of(*engine_).Events();
    const engine::Vec2 middle(540.f, 960.f);
    // Down and Up share one pointer id, so they form a single press, and both are processed with
    // no frame stepped between them. What the tap starts can be checked as soon as Tap returns.
    events.Process(engine::PointerInput{7, engine::PointerPhase::Down, middle});
    events.Process(engine::PointerInput{7, engine::PointerPhase::Up, middle});
  }
  // Starts from the current facts and replaces the reachability alone. This is separate from
  // GameConfig::NetworkConnect, which a test sets directly.
  void Online(bool online) {
    engine::DeviceFacts facts = engine::Device::Facts();
    facts.reachability =
        online ? engine::NetworkReachability::ViaLocalAreaNetwork : engine::NetworkReachability::NotReachable;
    engine::Device::Set(facts);
  }
  // Entries add up in the save under the first valid song, so a test that needs a given total
  // passes the difference from what it has entered before.
  void Enter(int times) {
    for (int i = 0; i < times; ++i) SaveData::AddLevelEnterTimes(MusicCenter::Instance()->ValidMusic.front().musicId, false);
  }
  static bool Active(const engine::Component* part) { return part && part->Owner().ActiveInHierarchy(); }
  // Which preset the combo view stands on, by its position.
  int ComboLayout() const {
    // The position must equal a preset's exactly, and the first match wins. The tests read 0 as
    // the ordinary place and 1 as the place during a boss.
    const RectTransformLayoutSelector& selector = *view->m_ComboView->m_ComboView_RectTransformLayoutSelector;
    const engine::Vec2 at = view->m_ComboView->m_ComboView_RectTransform->AnchoredPosition();
    for (size_t i = 0; i < selector.Layouts.size(); ++i)
      if (selector.Layouts[i].AnchorPosition == at) return static_cast<int>(i);
    // No preset matches, for instance while the view stands somewhere between two of them.
    return -1;
  }

  GamePanelMediator* hud = nullptr;
  views::GamePanel* view = nullptr;
  std::vector<std::string> reports;

 private:
  engine::Subscription calls_;
  // MotoIcons keeps a pointer to this empty database, so TearDown drops that singleton before the
  // fixture and its members go.
  SpriteDatabase motorIcons_;
  engine::DeviceFacts facts_;
};

// The cases run on one save whose entry count grows from 1 to 2 to 3. The panel is closed and
// opened again each time, so that its show reads the new count.
TEST_F(GameHudTest, HomeAndSkinButtonsComeFromTheThirdEntryAndLeaveWhileTheShopIsOpen) {
  struct Case {
    int entries;
    bool buttons;
  } cases[] = {{1, false}, {2, false}, {3, true}};
  int entered = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    // Adds just the missing entries: 1 - 0, then 2 - 1, then 3 - 2.
    Enter(c.entries - entered);
    entered = c.entries;
    UIManager::Instance().OpenPanel(PanelType::Game);
    EXPECT_EQ(hud::Shown(view->m_BtnHome_CanvasGroup), c.buttons);
    EXPECT_EQ(hud::Shown(view->m_BtnSkin_CanvasGroup), c.buttons);
    EXPECT_TRUE(hud::Shown(view->m_HomeView));
    UIManager::Instance().ClosePanel(PanelType::Game);
  }
  UIManager::Instance().OpenPanel(PanelType::Game);
  hud->OpenSubPanel(GamePanelMediator::SubPanelType::Skin);
  EXPECT_TRUE(hud->Shop()->IsVisible());
  EXPECT_FALSE(hud::Shown(view->m_BtnHome_CanvasGroup));
  EXPECT_FALSE(hud::Shown(view->m_HomeView));
  EventCenter::Instance()->Notice(EventID::OnClaimNewMotorDelivery);
  hud->Shop()->Close();
  // Sent by hand after the shop is closed, as the HUD is expected to show the skin button again in
  // answer to this notice.
  EventCenter::Instance()->Notice(EventID::OnCloseGameSkinSub);
  EXPECT_TRUE(hud::Shown(view->m_BtnSkin_CanvasGroup)) << "the next refresh brings them back";
}

// "Something new to buy" comes in over the skin button (its entrance raises its alpha) only
// when a locked motorbike is within the player's coins; otherwise it stays hidden.
TEST_F(GameHudTest, ThePurchasableTipComesInOnlyWhenALockedMotorbikeIsAffordable) {
  Enter(3);
  for (const bool rich : {false, true}) {
    SCOPED_TRACE(rich ? "rich" : "poor");
    SaveData::SetCoin(rich ? 1'000'000 : 0);
    // Checks the balance against the game's own rule first, so a failure of the alpha below points
    // at the tip and not at the prices in the table.
    ASSERT_EQ(GameLogic::CanAffordLockedMotor(), rich);
    UIManager::Instance().OpenPanel(PanelType::Game);
    // One second gives the entrance time to bring the alpha up to 1. In the poor case the same
    // wait shows that nothing comes in late.
    Frames(1.0);
    ASSERT_NE(view->m_PurchasableTips_CanvasGroup, nullptr);
    EXPECT_FLOAT_EQ(view->m_PurchasableTips_CanvasGroup->Alpha(), rich ? 1.f : 0.f);
    UIManager::Instance().ClosePanel(PanelType::Game);
  }
}

// Home covers the level with the loading view before it leaves: the view is up (with no task
// of its own) when the way back to the main scene begins.
TEST_F(GameHudTest, HomeShowsTheLoadingViewBeforeGoingBackToTheMainScene) {
  // Copies the overlay's state from inside the OnBackMain notice. Reading it after the click has
  // returned would not show whether the view was up before the way back began.
  struct OverlayAtBackMain final : Halden::IHandleEvent {
    std::optional<LoadingOverlay> seen;
    Halden::EventListener listener{this, true};
    std::vector<EventID> EventList() override { return {EventID::OnBackMain}; }
    void HandleEvent(EventID, const std::any&) override { seen = LoadingView::Overlay(); }
  } backMain;
  Enter(3);
  UIManager::Instance().OpenPanel(PanelType::Game);
  ASSERT_TRUE(hud::Shown(view->m_BtnHome_CanvasGroup));
  ASSERT_FALSE(LoadingView::Overlay().ViewVisible);
  hud->OnBtnClick(view->m_BtnHome_MultiImageButton);
  ASSERT_TRUE(backMain.seen.has_value()) << "BackMain notices OnBackMain";
  EXPECT_TRUE(backMain.seen->CameraOn);
  EXPECT_TRUE(backMain.seen->ViewVisible);
  EXPECT_FLOAT_EQ(backMain.seen->Alpha, 1.f);
  EXPECT_TRUE(backMain.seen->BlocksInput);
  EXPECT_EQ(LoadingView::CurrentTask(), nullptr);
  EXPECT_TRUE(SceneLoader::Instance()->IsLoading()) << "on its way to the main scene";
  EXPECT_NE(std::find(reports.begin(), reports.end(), "game ui click_btn_home"), reports.end());
}

// The world rectangle of a control (the HUD's parts all lie on its canvas's plane).
struct Box {
  float x0, y0, x1, y1;
  // Strict comparisons: boxes that only share an edge do not overlap. One ending at x = 100 and
  // another starting at x = 100 are clear of each other.
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
// Starts from an inverted box, so the first corner sets all four sides and the others widen it.
// The part's object must carry a RectTransform.
Box BoxOf(const engine::Component& part) {
  const auto corners = part.Owner().Get<engine::RectTransform>()->WorldCorners();
  Box b{1e30f, 1e30f, -1e30f, -1e30f};
  for (const engine::Vec3& c : corners)
    b = {std::min(b.x0, c.x), std::min(b.y0, c.y), std::max(b.x1, c.x), std::max(b.y1, c.y)};
  return b;
}

// Both forms of the selector go through the same checks: its icon, its distance from the other
// controls, and a real tap through the driver that must act on the pet and leave the run
// unstarted.
TEST_F(GameHudTest, ThePetSelectorStandsClearOfThePreStartControlsAndAFingerOnItActs) {
  struct Case {
    const char* what;
    bool ownPets;
  };
  const Case cases[] = {{"no pet: the recommendation, whose press asks for the video", false},
                        {"two pets: the pet's button, whose press equips the next", true}};
  const std::string song = MusicCenter::Instance()->ValidMusic.front().musicId;
  SetWins(song, 3);
  Enter(3);  // the home and skin buttons show too
  std::vector<RewardedVideoScene> asked;
  // Stands in for a skipped video: it notes the scene and answers with the failure call at once,
  // so the outcome can be read right after the tap.
  PetServices::Current().ShowRewardedVideo = [&asked](RewardedVideoScene scene, std::function<void()>,
                                                      std::function<void()> fail) {
    asked.push_back(scene);
    fail();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    asked.clear();
    // Clears the pets first, so each case starts without any and does not depend on the one
    // before. The second case then unlocks 1001 and 1003 and equips 1001.
    for (int32_t id : {1001, 1002, 1003, 1004}) SaveData::GetPetData(id).IsUnlocked = false;
    SaveData::DropPet(false);
    if (c.ownPets) {
      for (int32_t id : {1001, 1003}) SaveData::UnlockPet(id, PetUnlockReason::normal, std::nullopt, false);
      SaveData::EquipPet(1001, false);
    }
    // Made after the pets are set up, and anew for each case, so its counts cover just the opening
    // of the panel and the tap.
    EventLog log({EventID::StartGame, EventID::ChangePet});
    UIManager::Instance().OpenPanel(PanelType::Game);
    PetSelectorPage& page = *view->m_PetSelectorPage;
    ASSERT_EQ(page.RecommandPetComponent->IsShown(), !c.ownPets);
    ASSERT_EQ(hud::Shown(page.BtnPetView.Get()), c.ownPets);
    engine::Component& target = c.ownPets ? static_cast<engine::Component&>(*page.BtnPet)
                                          : static_cast<engine::Component&>(*page.RecommandPetComponent->Btn);
    const engine::Image* icon = c.ownPets ? page.IconPet.Get() : page.RecommandPetComponent->Icon.Get();
    ASSERT_NE(icon->GetSprite(), nullptr);
    // With pets of one's own the icon is that of the equipped 1001. Without any it is the
    // recommended pet's.
    EXPECT_EQ(icon->GetSprite()->name, c.ownPets ? "icon_pet_01" : "icon_pet_02");
    const Box box = BoxOf(target);
    const std::pair<const char*, const engine::Component*> others[] = {
        {"home button", view->m_BtnHome_MultiImageButton}, {"skin button", view->m_BtnSkin_MultiImageButton},
        {"start tip", view->m_StartTips},                  {"level strip", view->m_LevelProcessInfo},
        {"reward page", view->m_LevelRewardPage},          {"song info", view->m_NameInfo}};
    for (const auto& [name, other] : others) EXPECT_FALSE(box.Overlaps(BoxOf(*other))) << name;

    engine::UiDriver driver(*engine_);
    // The driver is asked for its reason before the tap, so a covered or disabled target fails
    // here with that reason and not later as a missing event.
    EXPECT_EQ(driver.WhyNotClickable(target.Owner()), "");
    driver.Tap(driver.CentreOf(target.Owner()));
    driver.Advance(0.0);
    EXPECT_EQ(log.Count(EventID::StartGame), 0u) << "the finger did not reach the start's input node";
    if (c.ownPets) {
      EXPECT_TRUE(asked.empty());
      // The next owned pet after 1001 is 1003, because the locked 1002 is passed over.
      EXPECT_EQ(SaveData::CurrentEquipPet(), 1003);
      EXPECT_EQ(log.Count(EventID::ChangePet), 1u);
    } else {
      EXPECT_EQ(asked, std::vector<RewardedVideoScene>{RewardedVideoScene::ad_pet});
      EXPECT_EQ(log.Count(EventID::ChangePet), 0u) << "a skipped video changes nothing";
    }
    UIManager::Instance().ClosePanel(PanelType::Game);
  }
  PetServices::Current() = {};
}

// Compares the same parts before and after the tap: the start tip, the level strip and the song
// info give way to the battle view and its pause button. A second tap then shows that the start
// does not run twice.
TEST_F(GameHudTest, TheFirstTapRunsTheStartOnceAndClearsThePreStartView) {
  EventLog log({EventID::StartGame});
  UIManager::Instance().OpenPanel(PanelType::Game);
  EXPECT_FALSE(hud::Shown(view->m_BattleView));
  EXPECT_TRUE(Active(view->m_StartTips));
  EXPECT_FALSE(Active(view->m_BtnPause));
  EXPECT_TRUE(hud::Shown(view->m_LevelProcessInfo->View.Get()));

  Tap();
  EXPECT_EQ(log.Count(EventID::StartGame), 1u);
  EXPECT_TRUE(hud::Shown(view->m_BattleView));
  EXPECT_FALSE(Active(view->m_StartTips));
  EXPECT_TRUE(Active(view->m_BtnPause)) << "the run has its pause button";
  EXPECT_FALSE(hud::Shown(view->m_LevelProcessInfo->View.Get()));
  EXPECT_FALSE(hud::Shown(view->m_NameInfo));

  Tap();
  EXPECT_EQ(log.Count(EventID::StartGame), 1u) << "the tap handler is gone after the start";
}

// A perfect during the run shows its word and its combo (at full alpha, inside the screen)
// while its show plays, and both are gone once it ends.
TEST_F(GameHudTest, APerfectsWordAndComboAreSeenDuringItsShow) {
  UIManager::Instance().OpenPanel(PanelType::Game);
  Tap();
  auto board = std::make_shared<ScoreBlackboard>();
  board->Combo = 7;
  EventCenter::Instance()->Notice(EventID::TriggerPerfect, std::any(board));
  ComboViewMediator* combo = hud->Widgets().Combo();
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->LiveItems().size(), 1u);
  PerfectItemMediator* item = combo->LiveItems().front();
  // What the player would see of a part: zero if it or a parent is inactive, otherwise the alpha
  // from the canvas groups that apply to it.
  auto seen = [](const engine::Component* part) {
    return part->Owner().ActiveInHierarchy() ? engine::ui::GroupStateOf(part->Owner()).alpha : 0.f;
  };
  // The waits add up: the item is looked at 0.05, 0.25 and 0.45 s after the judgement, and the
  // last wait of 0.3 s brings it to 0.75 s, by when the shipped show has ended.
  for (const double at : {0.05, 0.2, 0.2}) {
    Frames(at);
    EXPECT_GT(seen(item->m_Perfect), 0.95f) << "the word PERFECT";
    EXPECT_GT(seen(item->m_TxtCombo_Text), 0.95f) << "its combo";
    EXPECT_EQ(item->m_TxtCombo_Text->GetText(), "COMBO 7");
  }
  Frames(0.3);
  EXPECT_TRUE(combo->LiveItems().empty());
}

// A streak reuses the pooled items: each one comes back at full size, though its interrupt
// clip shrank it to 0.8 when the next perfect came.
TEST_F(GameHudTest, APooledPerfectComesBackAtFullSize) {
  UIManager::Instance().OpenPanel(PanelType::Game);
  Tap();
  auto board = std::make_shared<ScoreBlackboard>();
  ComboViewMediator* combo = hud->Widgets().Combo();
  ASSERT_NE(combo, nullptr);
  std::vector<const PerfectItemMediator*> used;
  for (int32_t streak = 1; streak <= 10; ++streak) {
    board->Combo = streak;
    EventCenter::Instance()->Notice(EventID::TriggerPerfect, std::any(board));
    ASSERT_FALSE(combo->LiveItems().empty());
    const PerfectItemMediator* item = combo->LiveItems().back();
    used.push_back(item);
    // Checked right after the notice, before a frame runs, so a scale left over from the item's
    // last use would still be there to see.
    EXPECT_FLOAT_EQ(item->m_Content->Owner().GetTransform().LocalScale().x, 1.f) << "perfect " << streak;
    // After a quarter of a second the item's show is still running, so the next perfect interrupts
    // it and starts its shrinking clip.
    Frames(0.25);
  }
  std::sort(used.begin(), used.end());
  // Sorting brings equal pointers together and unique counts the distinct ones. With ten different
  // items the scale check above would have seen no item a second time and proved nothing about
  // reuse.
  EXPECT_LT(std::unique(used.begin(), used.end()) - used.begin(), 10) << "the streak reused an item";
}

TEST_F(GameHudTest, ASecondStartTipReplacesTheActionAndHidingDropsIt) {
  std::vector<std::string> ran;
  UIManager::Instance().OpenPanel(PanelType::Game);
  Tap();
  // The std::function is spelled out because an any gives its value back only under the exact type
  // it holds. A bare lambda would be stored as its own closure type.
  EventCenter::Instance()->Notice(EventID::ShowStartTips, std::function<void()>([&] { ran.push_back("first"); }));
  EventCenter::Instance()->Notice(EventID::ShowStartTips, std::function<void()>([&] { ran.push_back("second"); }));
  Tap();
  EXPECT_EQ(ran, std::vector<std::string>{"second"});

  EventCenter::Instance()->Notice(EventID::ShowStartTips, std::function<void()>([&] { ran.push_back("dropped"); }));
  // Closing the HUD discards the waiting action, so the tap below, on a closed panel, leaves the
  // list as it was.
  UIManager::Instance().ClosePanel(PanelType::Game);
  EXPECT_FALSE(hud->HasPendingStart());
  Tap();
  EXPECT_EQ(ran, std::vector<std::string>{"second"});
}

TEST_F(GameHudTest, WithTheNetworkCheckAndNoNetworkTheErrorScreenHoldsTheStart) {
  EventLog log({EventID::StartGame});
  // The start is held when the check is switched on and the connection is missing. Both are set
  // before the panel opens, since its show brings up the error screen.
  ABTest::Instance().rc_network_check_time = "30";
  GameConfig::NetworkConnect = false;
  UIManager::Instance().OpenPanel(PanelType::Game);
  EXPECT_TRUE(UIManager::Instance().Panel(PanelType::NetworkErrorPanel)->IsVisible());
  hud->HandleEvent(EventID::DamagePlayer, {});  // the HUD itself still answers
  // The error screen is in front; a tap on the HUD's node itself is ignored too.
  engine::PointerEventData data;
  hud->InputNode()->OnDown.Raise(data);
  EXPECT_EQ(log.Count(EventID::StartGame), 0u);
  EXPECT_TRUE(Active(view->m_StartTips));

  // The ignored press did not use up the start: with the connection back, the same handler runs it
  // on the next press, though the panel has not been opened again.
  GameConfig::NetworkConnect = true;
  hud->InputNode()->OnDown.Raise(data);
  EXPECT_EQ(log.Count(EventID::StartGame), 1u);
}

// Both the boss's leaving and its death start a timer of about a second that moves the combo view
// back. With the leaving at 0 s and the death at 0.5 s, the view is still at 1 after 1.2 s and
// back at 0 after 1.6 s.
TEST_F(GameHudTest, WhenTheBossLeavesAndDiesWithinASecondOnlyTheLastTimerActs) {
  UIManager::Instance().OpenPanel(PanelType::Game);
  ASSERT_EQ(ComboLayout(), 0);
  // The payload is written as int32_t because the any must hold exactly the type that is read from
  // it.
  EventCenter::Instance()->Notice(EventID::OnBossAppearWarn, int32_t{1});
  EXPECT_EQ(ComboLayout(), 1);
  EventCenter::Instance()->Notice(EventID::OnBossDisappear);
  Frames(0.5);
  EventCenter::Instance()->Notice(EventID::BossDead);
  Frames(0.7);  // 1.2 s after the disappearance: its timer was cancelled
  EXPECT_EQ(ComboLayout(), 1);
  Frames(0.4);  // 1.1 s after the death
  EXPECT_EQ(ComboLayout(), 0);

  // A late timer never reaches the next level: the show cancels it.
  EventCenter::Instance()->Notice(EventID::OnBossAppearWarn, int32_t{1});
  EventCenter::Instance()->Notice(EventID::BossDead);
  UIManager::Instance().ClosePanel(PanelType::Game);
  UIManager::Instance().OpenPanel(PanelType::Game);
  // A new warning puts the view back at preset 1. If the timer from the death before the close
  // were still alive, it would move the view to 0 within the 1.2 s that follow.
  EventCenter::Instance()->Notice(EventID::OnBossAppearWarn, int32_t{1});
  Frames(1.2);
  EXPECT_EQ(ComboLayout(), 1);
}

// Length is counted in UTF-16 units, not bytes. With 29 letters the two-unit character makes 31,
// so the text is cut, and cut after 29 to keep the pair whole. With 28 letters it makes exactly 30
// and stays.
TEST_F(GameHudTest, SongInfosAreCutAtThirtyUnitsWithoutSplittingACharacter) {
  const std::string thirty(30, 'a');
  struct Case {
    std::string text, shown;
  } cases[] = {
      {thirty, thirty},
      {thirty + "b", thirty + "..."},
      // A character outside the basic plane takes two units: at units 30 and 31 it stays out.
      {std::string(29, 'a') + "\xF0\x9F\x8E\xB5", std::string(29, 'a') + "..."},
      {std::string(28, 'a') + "\xF0\x9F\x8E\xB5", std::string(28, 'a') + "\xF0\x9F\x8E\xB5"},
  };
  for (const Case& c : cases) EXPECT_EQ(GamePanelMediator::CutSongInfo(c.text), c.shown);
}

TEST_F(GameHudTest, TheSongInfoShowsTheCataloguesSongAndLeavesAnUnknownOneAlone) {
  const MusicInfo& song = MusicCenter::Instance()->ValidMusic.front();
  PlayAs(song.musicId);
  UIManager::Instance().OpenPanel(PanelType::Game);
  EXPECT_EQ(view->m_TxtSongInfo->GetText(), GamePanelMediator::CutSongInfo(song.musicName + " - " + song.singerName));
  UIManager::Instance().ClosePanel(PanelType::Game);
  // A song missing from the catalogue gives the show nothing to write, so the label keeps the text
  // of the showing before.
  PlayAs("no_such_song");
  UIManager::Instance().OpenPanel(PanelType::Game);
  EXPECT_EQ(view->m_TxtSongInfo->GetText(), GamePanelMediator::CutSongInfo(song.musicName + " - " + song.singerName));
}

TEST_F(GameHudTest, APetChangeBlocksTouchesUntilItsEndAndAShowLiftsAnyBlock) {
  UIManager::Instance().OpenPanel(PanelType::Game);
  EventCenter::Instance()->Notice(EventID::OnChangedPetLoadingStart);
  EXPECT_TRUE(hud->TouchBlocked());
  EventCenter::Instance()->Notice(EventID::OnChangedPetLoadingEnd);
  EXPECT_FALSE(hud->TouchBlocked());
  // This start gets no matching end, so the reopening below is the one thing left that can lift
  // the block.
  EventCenter::Instance()->Notice(EventID::OnChangedPetLoadingStart);
  UIManager::Instance().ClosePanel(PanelType::Game);
  UIManager::Instance().OpenPanel(PanelType::Game);
  EXPECT_FALSE(hud->TouchBlocked());
}

// ---- The in-game shop ----

class GameShopTest : public GameHudTest {
 protected:
  // Three entries are what the skin button needs to be shown, and the HUD has to be open before
  // its sub panel is.
  void SetUp() override {
    GameHudTest::SetUp();
    Enter(3);
    UIManager::Instance().OpenPanel(PanelType::Game);
  }
  // A locked motorbike of the table.
  static int32_t LockedMotor() {
    // Takes the first valid row with a price that the save has not unlocked, and 0 when there is
    // none. The answer follows the save: once that motorbike is bought another call gives a
    // different one, so a test that buys keeps the id.
    for (const TableMoto& row : TableHelper::AllTables().moto.Data)
      if (row.IsValid && row.Price > 0 && !SaveData::FindMotoData(row.Id).IsUnlock) return row.Id;
    return 0;
  }
  static int32_t WornSkin() { return SaveData::GetRoleData(SaveData::CurrentSelectRole()).SkinId; }
};

TEST_F(GameShopTest, OpeningDressesTheWornSkinOnlyAndARepeatedPreviewSendsNothing) {
  EventLog log({EventID::TryMotor, EventID::ChangeRoleSkin, EventID::ChangePet});
  hud->OpenSubPanel(GamePanelMediator::SubPanelType::Skin);
  // Opening sends the skin alone, with no motorbike or pet event. The size is asserted first
  // because the lines below index the list.
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].id, EventID::ChangeRoleSkin);
  EXPECT_EQ(std::any_cast<int32_t>(log.entries[0].data), WornSkin());
  EXPECT_FALSE(hud->Shop()->Motors().empty());

  const int32_t motor = LockedMotor();
  ASSERT_NE(motor, 0);
  // Drops the skin event of the opening, so that the counts below belong to the previews.
  log.Clear();
  EventCenter::Instance()->Notice(EventID::PreviewMotor, motor);
  EventCenter::Instance()->Notice(EventID::PreviewMotor, motor);
  // Previewing what is already worn is no change, so neither this nor the pet below reaches the
  // log, which still holds the single TryMotor.
  EventCenter::Instance()->Notice(EventID::PreviewSkin, WornSkin());
  EventCenter::Instance()->Notice(EventID::PreviewPet, SaveData::CurrentEquipPet());
  ASSERT_EQ(log.Count(EventID::TryMotor), 1u);
  EXPECT_EQ(std::any_cast<TryMotorMsg>(log.entries[0].data).MotorId, motor);
  EXPECT_EQ(log.entries.size(), 1u) << "the worn skin and the pet along are no change";
}

// The shop as the player's finger meets it: the shown tab's list takes touches and its items
// answer a tap; the lists of the other tabs, lying over it, let touches through.
TEST_F(GameShopTest, TouchesReachTheItemsOfTheShownTabOnly) {
  hud->OpenSubPanel(GamePanelMediator::SubPanelType::Skin);
  engine::UiDriver driver(*engine_);
  driver.Advance(0.0);
  const int32_t locked = LockedMotor();
  const auto& motors = hud->Shop()->Motors();
  const auto item = std::find_if(motors.begin(), motors.end(), [&](const MotoItem_v2Mediator* m) { return m->Data().MotoId == locked; });
  ASSERT_NE(item, motors.end());
  // Keeps the button's object, so the same one is tested before and after the change of tab.
  engine::SceneObject& motorButton = (*item)->m_BtnSelect->Owner();
  ASSERT_EQ(driver.WhyNotClickable(motorButton), "");
  EventLog log({EventID::TryMotor});
  driver.Tap(driver.CentreOf(motorButton));
  // A frame is run after the tap, before its result is read.
  driver.Advance(kFrame);
  ASSERT_EQ(log.Count(EventID::TryMotor), 1u);
  EXPECT_EQ(std::any_cast<TryMotorMsg>(log.entries[0].data).MotorId, locked);

  EventCenter::Instance()->Notice(EventID::ChangeShopTab, ShopTabType::Pet);
  EXPECT_NE(driver.WhyNotClickable(motorButton), "") << "the hidden motor list lets touches through";
  ASSERT_FALSE(hud->Shop()->Pets().empty());
  EXPECT_EQ(driver.WhyNotClickable(hud->Shop()->Pets().front()->m_BtnSelect->Owner()), "");
}

TEST_F(GameShopTest, BackPutsTheSavedLookOnInOrderAndSoDoesAFirstTapOverTheShop) {
  hud->OpenSubPanel(GamePanelMediator::SubPanelType::Skin);
  EventCenter::Instance()->Notice(EventID::PreviewMotor, LockedMotor());
  // Made after the preview, so it records just what the back button sends.
  EventLog log({EventID::TryMotor, EventID::ChangeRoleSkin, EventID::ChangePet, EventID::StartGame});
  auto* shopView = dynamic_cast<views::SkinSubPanel*>(hud->Shop()->View());
  shopView->m_BtnBack->onClick.Raise();
  ASSERT_EQ(log.entries.size(), 3u);
  // The order is part of the check: pet, then motorbike, then skin, each with the saved value in
  // place of the previewed one.
  EXPECT_EQ(log.entries[0].id, EventID::ChangePet);
  EXPECT_EQ(log.entries[1].id, EventID::TryMotor);
  EXPECT_EQ(std::any_cast<TryMotorMsg>(log.entries[1].data).MotorId, SaveData::DriveMotoId());
  EXPECT_EQ(log.entries[2].id, EventID::ChangeRoleSkin);
  EXPECT_TRUE(hud::Shown(view->m_BtnSkin_CanvasGroup));

  hud->OpenSubPanel(GamePanelMediator::SubPanelType::Skin);
  EventCenter::Instance()->Notice(EventID::PreviewMotor, LockedMotor());
  log.Clear();
  // The shop covers the screen; a tap that still reaches the start tip (its node) starts the run.
  engine::PointerEventData data;
  hud->InputNode()->OnDown.Raise(data);
  EXPECT_FALSE(hud->Shop()->IsVisible());
  // The same three events as for the back button, and then the start. StartGame has to come last,
  // so that the saved look is on again before the run begins.
  ASSERT_EQ(log.entries.size(), 4u);
  EXPECT_EQ(log.entries[1].id, EventID::TryMotor);
  EXPECT_EQ(std::any_cast<TryMotorMsg>(log.entries[1].data).MotorId, SaveData::DriveMotoId())
      << "the run rides the saved motorbike, not the previewed one";
  EXPECT_EQ(log.entries[3].id, EventID::StartGame);
}

TEST_F(GameShopTest, APurchaseTestsTheBalanceFirstAndTheCoinLabelFollows) {
  hud->OpenSubPanel(GamePanelMediator::SubPanelType::Skin);
  auto* shopView = dynamic_cast<views::SkinSubPanel*>(hud->Shop()->View());
  const int32_t motor = LockedMotor();
  const int32_t price = TableHelper::AllTables().FindTableMotoById(motor).Price;
  // One coin short of the price, so the first attempt must fail: nothing is unlocked, no coin is
  // taken, and the panel for getting coins opens.
  SaveData::SetCoin(price - 1);
  // The label follows this signal, which the test raises by hand after setting the balance.
  SaveData::OnCoinValueChanged.Raise();
  EXPECT_EQ(shopView->m_TxtCoin->GetText(), std::to_string(price - 1));
  EventCenter::Instance()->Notice(EventID::BuyMotor, motor);
  EXPECT_FALSE(SaveData::FindMotoData(motor).IsUnlock);
  EXPECT_EQ(SaveData::Coin(), price - 1);
  EXPECT_TRUE(UIManager::Instance().Panel(PanelType::GetCoin)->IsVisible());
  UIManager::Instance().ClosePanel(PanelType::GetCoin);

  // The balance now equals the price exactly, which is enough. The purchase takes it to 0 and also
  // makes the new motorbike the one being driven.
  SaveData::ModifyCoin(1, CoinChangeReason::unknown, false);
  EventCenter::Instance()->Notice(EventID::BuyMotor, motor);
  EXPECT_TRUE(SaveData::FindMotoData(motor).IsUnlock);
  EXPECT_EQ(SaveData::DriveMotoId(), motor);
  EXPECT_EQ(SaveData::Coin(), 0);
  EXPECT_EQ(shopView->m_TxtCoin->GetText(), "0");
}

// No pet has two forms: the shop's notices carry 0 for it, while the ChangePet message sent on
// carries -1. Previewing 0 after the drop must therefore count as no change.
TEST_F(GameShopTest, TakingThePetOffSendsNoPet) {
  const int32_t pet = TableHelper::AllTables().pet.Data.front().Id;
  SaveData::UnlockPet(pet, PetUnlockReason::shop, std::nullopt, false);
  SaveData::EquipPet(pet, false);
  hud->OpenSubPanel(GamePanelMediator::SubPanelType::Skin);
  EventLog log({EventID::ChangePet});
  EventCenter::Instance()->Notice(EventID::DropPet, int32_t{0});
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(std::any_cast<ChangePetMessage>(log.entries[0].data).Pet, -1);
  EventCenter::Instance()->Notice(EventID::PreviewPet, int32_t{0});
  EXPECT_EQ(log.entries.size(), 1u) << "0 is no pet as well";
}

// ---- Pause, revival, boss notice ----

TEST_F(GameHudTest, PauseStopsTimeAndContinueResumesAfterItsHideClip) {
  EventLog log({EventID::GameResume});
  auto* pause = dynamic_cast<PausePanelMediator*>(UIManager::Instance().Panel(PanelType::PausePanel));
  UIManager::Instance().OpenPanel(PanelType::PausePanel);
  EXPECT_EQ(engine_->Time().TimeScale(), 0.0);
  pause->OnContinue();
  // The hide clip runs on unscaled time. It is still playing after 0.1 s and over by 0.4 s, and
  // the time scale and GameResume wait for its end.
  Frames(0.1);
  EXPECT_TRUE(pause->IsVisible()) << "the hide clip plays while time stands";
  EXPECT_EQ(engine_->Time().TimeScale(), 0.0);
  EXPECT_EQ(log.Count(EventID::GameResume), 0u);
  Frames(0.3);
  EXPECT_FALSE(pause->IsVisible());
  EXPECT_EQ(log.Count(EventID::GameResume), 1u);
  EXPECT_EQ(engine_->Time().TimeScale(), 1.0);
}

TEST_F(GameHudTest, ReplayRetriesFromThePauseAndIsNotOfferedInTheTutorial) {
  EventLog log({EventID::OnPauseRetry, EventID::GameRetry});
  auto* pause = dynamic_cast<PausePanelMediator*>(UIManager::Instance().Panel(PanelType::PausePanel));
  auto* pauseView = dynamic_cast<views::PausePanel*>(pause->View());
  UIManager::Instance().OpenPanel(PanelType::PausePanel);
  EXPECT_TRUE(pauseView->m_BtnReplay->Interactable());
  pause->OnReplay();
  // Unlike continue, replay sends its events at once, without a frame being run: first the pause's
  // own notice, then the retry with where it came from. Time runs again by then too.
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[0].id, EventID::OnPauseRetry);
  EXPECT_EQ(std::any_cast<RetryFrom>(log.entries[1].data), RetryFrom::Pause);
  EXPECT_EQ(engine_->Time().TimeScale(), 1.0);

  // The second argument makes this the tutorial. The panel is opened again because the replay
  // button's state is set as it shows.
  PlayAs(MusicCenter::Instance()->ValidMusic.front().musicId, true);
  UIManager::Instance().OpenPanel(PanelType::PausePanel);
  EXPECT_FALSE(pauseView->m_BtnReplay->Interactable());
}

class RevivalTest : public GameHudTest {
 protected:
  void SetUp() override {
    GameHudTest::SetUp();
    revival = dynamic_cast<RevivalPanelMediator*>(UIManager::Instance().Panel(PanelType::Revival));
    ASSERT_NE(revival, nullptr);
    revivalView = dynamic_cast<views::RevivalPanel_v2*>(revival->View());
  }
  // A stand-in video: ready or not, answering `watched` a frame after it is shown.
  void Video(bool ready, bool watched) {
    // Both calls are replaced, the question whether a video is there and the showing of it. The
    // fixture's TearDown clears the service again.
    UIAdServices& ads = UIAdServices::Current();
    ads.HasVideo = [ready] { return ready; };
    ads.ShowRewardedVideo = [watched](RewardedVideoScene, std::function<void()> ok, std::function<void()> fail) {
      // The answer comes a frame later, so a test can look at the held count in between. The
      // callbacks are captured by copy because the parameters are gone by then.
      Halden::TimerManager::Instance()->WaitFrameToDo(1, [=] { (watched ? ok : fail)(); });
    };
  }
  void PressVideo() { revival->OnBtnClick(revivalView->m_BtnVideo_MultiImageButton); }

  RevivalPanelMediator* revival = nullptr;
  views::RevivalPanel_v2* revivalView = nullptr;
};

// The count lasts 3 s and the bar shows the share left, so it is half full at 1.5 s. At 3.1 s the
// panel has closed, and one more second shows that the failure is not sent twice.
TEST_F(RevivalTest, UntouchedItFailsTheLevelOnceAfterThreeSeconds) {
  EventLog log({EventID::GameFail, EventID::GameRevivel});
  UIManager::Instance().OpenPanel(PanelType::Revival);
  Frames(1.5);
  EXPECT_NEAR(revivalView->m_Bar->FillAmount(), 0.5f, 0.02f);
  EXPECT_TRUE(revival->IsVisible());
  Frames(1.6);
  EXPECT_FALSE(revival->IsVisible());
  Frames(1.0);
  EXPECT_EQ(log.Count(EventID::GameFail), 1u);
  EXPECT_EQ(log.Count(EventID::GameRevivel), 0u);
  EXPECT_NE(std::find(reports.begin(), reports.end(), "ui revive time_out"), reports.end());
}

// The press at 1 s holds the count with 2 s left. After the failed answer 1.9 s more are not
// enough to end it, and 2.1 s are, so it goes on from the held value and neither restarts nor
// skips ahead.
TEST_F(RevivalTest, AFailedVideoLetsTheCountRunOnFromWhereItHeld) {
  EventLog log({EventID::GameFail});
  Video(true, false);
  UIManager::Instance().OpenPanel(PanelType::Revival);
  Frames(1.0);
  PressVideo();
  EXPECT_FALSE(revival->IsRunning());
  const float held = revival->TimeLeft();
  EXPECT_NEAR(held, 2.f, 0.02f);
  engine_->Step(kFrame);  // the video's answer: failed
  EXPECT_TRUE(revival->IsRunning());
  Frames(1.9);
  EXPECT_TRUE(revival->IsVisible());
  EXPECT_EQ(log.Count(EventID::GameFail), 0u);
  Frames(0.2);
  EXPECT_EQ(log.Count(EventID::GameFail), 1u);
}

TEST_F(RevivalTest, AWatchedVideoRevivesOnce) {
  EventLog log({EventID::GameFail, EventID::GameRevivel});
  Video(true, true);
  UIManager::Instance().OpenPanel(PanelType::Revival);
  PressVideo();
  PressVideo();  // held already: a second press asks nothing
  // Longer than the full count of 3 s, so a count still running beside the video would have sent
  // its GameFail by now.
  Frames(4.0);
  EXPECT_FALSE(revival->IsVisible());
  EXPECT_EQ(log.Count(EventID::GameRevivel), 1u);
  EXPECT_EQ(log.Count(EventID::GameFail), 0u);
}

TEST_F(RevivalTest, WithoutAVideoOfflineThePressShowsTheMessageAndTheCountGoesOn) {
  EventLog log({EventID::GameFail});
  Video(false, false);
  Online(false);
  UIManager::Instance().OpenPanel(PanelType::Revival);
  Frames(1.0);
  PressVideo();
  EXPECT_TRUE(revival->IsRunning()) << "no handler would resume a held count";
  // With the first second this makes 3.1 s, just past the count, so the press cost no time. A hold
  // during the message would push the failure beyond this point.
  Frames(2.1);
  EXPECT_EQ(log.Count(EventID::GameFail), 1u);
}

TEST_F(GameHudTest, TheBossNoticeClosesThenRunsItsNextOnce) {
  int next = 0;
  bool closedFirst = false;
  auto* notice = UIManager::Instance().Panel(PanelType::BossNotification);
  // The callback reads the notice's visibility while it runs, which shows that the panel was
  // closed before its next step was called.
  UIManager::Instance().OpenPanel(PanelType::BossNotification, BossNotificationOpenData{[&] {
                                    ++next;
                                    closedFirst = !notice->IsVisible();
                                  }});
  auto* noticeView = dynamic_cast<views::BossNotificationPanel*>(notice->View());
  engine::Button* button = noticeView->m_YellowHighlightedButton->Btn.Get();
  button->onClick.Raise();
  // A second press on the closed notice must not run the callback again.
  button->onClick.Raise();
  EXPECT_EQ(next, 1);
  EXPECT_TRUE(closedFirst);
  // Open data without a callback is allowed, and the button then just closes the panel.
  UIManager::Instance().OpenPanel(PanelType::BossNotification, BossNotificationOpenData{});
  button->onClick.Raise();
  EXPECT_FALSE(notice->IsVisible());
}

// ---- The network error screen ----

class NetworkErrorTest : public GameHudTest {
 protected:
  void SetUp() override {
    GameHudTest::SetUp();
    screen = dynamic_cast<NetWorkErrorPanelMediator*>(UIManager::Instance().Panel(PanelType::NetworkErrorPanel));
    ASSERT_NE(screen, nullptr);
    errorView = dynamic_cast<views::NetWorkErrorPanel*>(screen->View());
  }
  NetWorkErrorPanelMediator* screen = nullptr;
  views::NetWorkErrorPanel* errorView = nullptr;
};

// The first callback runs on each press of retry, the second when the screen closes. The first
// press is made offline, so its check leaves the screen open with the button back. The second is
// made online and closes it.
TEST_F(NetworkErrorTest, RetryChecksAgainAfterThreeSecondsOfGameTime) {
  Online(false);
  int clicked = 0, done = 0;
  UIHelper::OpenNetworkErrorPanel([&] { ++clicked; }, [&] { ++done; });
  errorView->m_BtnRetry->onClick.Raise();
  EXPECT_EQ(clicked, 1);
  EXPECT_TRUE(Active(errorView->m_LoadTips));
  EXPECT_FALSE(Active(errorView->m_BtnRetry));
  EXPECT_NE(std::find(reports.begin(), reports.end(), "open Wi-Fi settings"), reports.end());
  Frames(3.1);
  EXPECT_TRUE(screen->IsVisible()) << "still offline: retry again";
  EXPECT_TRUE(Active(errorView->m_BtnRetry));

  Online(true);
  errorView->m_BtnRetry->onClick.Raise();
  // With the time scale at 0, 4 s of frames add nothing to the wait. The full 3 s still have to
  // pass once it is back at 1, which the 3.1 s below cover.
  engine_->Time().SetTimeScale(0.0);
  Frames(4.0);
  EXPECT_TRUE(screen->IsVisible()) << "the wait counts game time";
  engine_->Time().SetTimeScale(1.0);
  Frames(3.1);
  EXPECT_FALSE(screen->IsVisible());
  // The first, failed check did not count as a close, so the callback ran once over both attempts.
  EXPECT_EQ(done, 1);
}

TEST_F(NetworkErrorTest, ClosedFromOutsideBeforeTheCheckItRunsItsCloseOnceAndCancelsTheCheck) {
  Online(true);
  int done = 0;
  UIHelper::OpenNetworkErrorPanel(nullptr, [&] { ++done; });
  errorView->m_BtnRetry->onClick.Raise();
  Frames(1.0);
  // Closed 1 s into the wait of 3 s. The close callback runs here, and the pending check has to be
  // cancelled along with it.
  UIManager::Instance().ClosePanel(PanelType::NetworkErrorPanel);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(screen->IsChecking());
  UIHelper::OpenNetworkErrorPanel(nullptr, nullptr);
  // With the 1 s before the close this makes 3.5 s since the press, so a check left alive would
  // have fired by now and, being online, closed this second showing.
  Frames(2.5);
  EXPECT_TRUE(screen->IsVisible()) << "the cancelled check does not close the next showing";
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace flow_test
