// The UI framework over stub screens (the game's 21 rows and 14 item classes): how the manager
// builds the UI, opens and closes screens by layer, loads fixed texts, fills and grows pools,
// spins the loading spinner; the shortcuts; the game's button; the generated views bound
// from the shipped templates; the layout check.
#include <algorithm>
#include <cmath>

#include "data/localisation/language_manager.h"
#include "engine/assets/object_layout.h"
#include "engine/io/json.h"
#include "engine/device/device.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/ui/ui_system.h"
#include "framework/events/event_listener.h"
#include "tests/flow/flow_test_support.h"
#include "tests/ui/ui_test_support.h"
#include "ui/views/layout_check.h"
#include "engine/desktop/font_measurer.h"
#include "ui/views/multi_image_button.h"

namespace flow_test {
namespace {

using ui_stub::S;
using ui_stub::StubUI;
namespace views = Halden::UI::GenerateCode;

// Runs the UI manager over stub screens and compares its state and the stubs' shared log with what
// the test expects. The log in S() holds one text line per call, such as "init Main" or "close
// Game", in call order, so a test can check both how often and in which order screens were called.
// Tests that care about one step clear the log just before it. The manager is reached through its
// singleton, so a test that needs another set of templates or rows rebuilds it first.
class UIFrameworkTest : public FlowTest {
 protected:
  UIManager& UI() { return UIManager::Instance(); }
  // Only a match at position 0 counts, and the prefix is cut off: "init GetCoin" asked for with
  // "init " gives "GetCoin". Order and repeats are kept, so the size of the result is the number
  // of calls.
  std::vector<std::string> Logged(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : S().log)
      if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
  }
  // Lists the visible screens in the order of Panels(), not in the order they were opened.
  // Expected lists must be written that way: the network error case below opens NetworkErrorPanel
  // before Main and still expects Main first.
  std::vector<std::string> OpenScreens() {
    std::vector<std::string> out;
    for (const auto& [type, panel] : UI().Panels())
      if (panel->IsVisible()) out.push_back(PanelTypeName(type));
    return out;
  }
};

TEST_F(UIFrameworkTest, InitializeBuildsCanvasesAndScreensInTableOrderAllHidden) {
  std::vector<CanvasType> canvases;
  for (const auto& [type, canvas] : UI().Canvases()) {
    canvases.push_back(type);
    // The two canvases without this flag are the ones whose screens may stand side by side; the
    // layer cases further down rely on the same split.
    EXPECT_EQ(canvas->OnlyShowOne(), type != CanvasType::Notice && type != CanvasType::NetWorkError);
    EXPECT_TRUE(canvas->Owner().SurvivesSceneLoads());
  }
  EXPECT_EQ(canvases, (std::vector<CanvasType>{CanvasType::Cache, CanvasType::Low, CanvasType::Mid, CanvasType::Height,
                                               CanvasType::Top, CanvasType::Notice, CanvasType::NetWorkError}));
  EXPECT_EQ(UI().GetCanvas(CanvasType::Cache)->Canvas()->planeDistance, 600.f);
  EXPECT_EQ(UI().GetCanvas(CanvasType::NetWorkError)->Canvas()->planeDistance, 90.f);
  std::vector<std::string> names, expected, inits;
  for (const auto& row : ui_stub::GameRows()) expected.push_back(PanelTypeName(row.type));
  for (const auto& [type, panel] : UI().Panels()) {
    names.push_back(PanelTypeName(type));
    engine::SceneObject* view = panel->ViewObject();
    ASSERT_NE(view, nullptr);
    // Hiding works through the canvas group alone: alpha 0 and no raycasts. The object stays
    // active, so a check of its active state says nothing about whether the screen is shown.
    EXPECT_TRUE(view->ActiveInHierarchy()) << "hidden, never deactivated";
    EXPECT_EQ(panel->View()->Group()->Alpha(), 0.f);
    EXPECT_FALSE(panel->View()->Group()->BlocksRaycasts());
    EXPECT_EQ(&view->GetTransform().Parent()->Owner(), &UI().GetCanvas(panel->CanvasType())->Owner());
  }
  EXPECT_EQ(names, expected);
  // Every Init, then every LateInit, each in registry order.
  EXPECT_EQ(Logged("init "), expected);
  EXPECT_EQ(Logged("late "), expected);
  // Looks for an init line after Main's late line. If that line were missing, the range would be
  // empty and the count 0, but the comparison of the late lines above already fails in that case.
  const auto first = std::find(S().log.begin(), S().log.end(), "late Main");
  EXPECT_EQ(std::count_if(first, S().log.end(), [](const std::string& l) { return l.rfind("init ", 0) == 0; }), 0);
  // The registry cannot bind twice.
  EXPECT_THROW(UIBinder::Bind(), UIError);
}

// Checks the filled stock against the row counts, then takes one item more than the first pool
// holds: 20 free, 21 asked for, so Count() ends at 21. Count() includes the items handed out,
// while FreeCount() covers only those waiting in the pool.
TEST_F(UIFrameworkTest, PoolsAreFilledToTheirCountsAndGrowOneAtATime) {
  std::vector<size_t> free;
  for (const ComponentInfo& info : UIBinder::ComponentInfos()) free.push_back(UI().ComponentPool(info.ComponentType)->FreeCount());
  EXPECT_EQ(free, (std::vector<size_t>{20, 4, 50, 20, 3, 10, 10, 5, 20, 3, 3, 5, 5, 5}));
  EXPECT_EQ(UIBinder::ComponentInfos()[0].ComponentType, "ui_stub::StubItem<0>");
  EXPECT_EQ(UIBinder::ComponentInfos()[0].PoolName, "StubItem");
  Halden::MonoPool* rows = UI().ComponentPool("ui_stub::StubItem<0>");
  std::vector<ui_stub::StubItem<0>*> taken = UIComponent::CreateInstances<ui_stub::StubItem<0>>(21);
  EXPECT_EQ(rows->Count(), 21u) << "one new instance for the 21st";
  for (auto* item : taken) EXPECT_EQ(item->binds, 1) << "bound once, when made";
  // With the other 20 items still taken, this one is the only free instance, so the next request
  // has to return the very same pointer.
  taken.back()->RecycleToPool();
  auto* again = UIComponent::CreateInstance<ui_stub::StubItem<0>>();
  EXPECT_EQ(again, taken.back());
  EXPECT_TRUE(again->Owner().ActiveInHierarchy());
  // A reused item comes out active and without a parent, so whoever takes it has to place it in
  // the scene.
  EXPECT_EQ(again->GetTransform().Parent(), nullptr);
  Halden::MonoPool* coins = UI().ComponentPool("ui_stub::StubItem<2>");
  // The pool already has 50 free, and the argument is a stock to reach, not a number to add: 30
  // makes nothing, where adding would give 80.
  UI().PreLoadComponent("ui_stub::StubItem<2>", 30);
  EXPECT_EQ(coins->Count(), 50u) << "a fill at or below the free stock makes nothing";
  // A class without a pool, even once initialised.
  try {
    UIComponent::CreateInstance<ui_stub::StubItem<20>>();
    ADD_FAILURE() << "no pool, no instance";
  } catch (const UIError& e) {
    EXPECT_NE(std::string(e.what()).find("no item pool for StubItem"), std::string::npos) << e.what();
  }
}

// One case: screens open first, then the step, then what is open, with the close log.
struct OpenCase {
  const char* name;
  // Opened in this order before the step. These opens follow the layer rules too, so two screens
  // of one closing layer cannot both be listed here and stay open.
  std::vector<PanelType> before;
  std::function<void(UIManager&)> step;
  // In the order of Panels(), as OpenScreens returns them.
  std::vector<std::string> open;
  std::vector<std::string> closed;  // in order
};

// Each case checks two things: the screens left visible and the close calls made on the way. In
// the first case PausePanel pushes out SettingPanel, while Main, GetCoin and NoAd stay because
// they sit on other canvases.
TEST_F(UIFrameworkTest, OpeningAndClosingFollowTheLayers) {
  const std::vector<OpenCase> cases = {
      {"Mid closes Mid only", {PanelType::Main, PanelType::SettingPanel, PanelType::GetCoin, PanelType::NoAd},
       [](UIManager& ui) { ui.OpenPanel(PanelType::PausePanel); },
       {"Main", "PausePanel", "GetCoin", "NoAd"}, {"SettingPanel"}},
      {"Notice closes none", {PanelType::Message}, [](UIManager& ui) { ui.OpenPanel(PanelType::UIEffect); },
       {"Message", "UIEffect"}, {}},
      {"NetWorkError closes none", {PanelType::NetworkErrorPanel, PanelType::Main},
       [](UIManager& ui) { ui.OpenPanel(PanelType::NetworkErrorPanel); }, {"Main", "NetworkErrorPanel"}, {}},
      {"closing a hidden screen does nothing", {}, [](UIManager& ui) { ui.ClosePanel(PanelType::Revival, 1); }, {}, {}},
      {"closing an unregistered type does nothing", {PanelType::Main}, [](UIManager& ui) { ui.ClosePanel(PanelType::Test); },
       {"Main"}, {}},
      {"CloseAll closes in list order", {PanelType::LoadErrorPanel, PanelType::Game, PanelType::Message},
       [](UIManager& ui) { ui.CloseAll(); }, {}, {"Game", "Message", "LoadErrorPanel"}},
      {"CloseAllExceptNotice keeps the notices", {PanelType::Game, PanelType::Message},
       [](UIManager& ui) { ui.CloseAllExceptNotice(); }, {"Message"}, {"Game"}},
      {"closing a canvas spares the ignored", {PanelType::Message, PanelType::UIEffect},
       [](UIManager& ui) { ui.ClosePanel(CanvasType::Notice, {PanelType::UIEffect}); }, {"UIEffect"}, {"Message"}},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new UI for each case, so screens left open by one case cannot be closed by, or counted in,
    // the next.
    StubUI::Build();
    for (PanelType type : c.before) UI().OpenPanel(type);
    // Cleared after the preparing opens, so the close lines compared below come from the step
    // alone.
    S().log.clear();
    c.step(UI());
    EXPECT_EQ(OpenScreens(), c.open);
    EXPECT_EQ(Logged("close "), c.closed);
  }
}

// Opening a visible screen is a no-op: the second call neither replaces the data 1 with 2 nor logs
// another open. Callers that want new data shown must close the screen first.
TEST_F(UIFrameworkTest, AVisibleOpenKeepsItsDataAndClosesRunWithout) {
  UI().OpenPanel(PanelType::GetCoin, 1);
  UI().OpenPanel(PanelType::GetCoin, 2);
  EXPECT_EQ(std::any_cast<int>(StubUI::Panel(PanelType::GetCoin)->OpenData()), 1);
  EXPECT_EQ(Logged("open ").size(), 1u);
  // The screen the layer closes gets no close data.
  UI().OpenPanel(PanelType::GetMoto, 3);
  EXPECT_FALSE(StubUI::Panel(PanelType::GetCoin)->CloseData().has_value());
  UI().ClosePanel(PanelType::GetMoto, 4);
  // The close data can still be read after the screen is hidden. any_cast needs the exact stored
  // type, so an int passed in must be read back as an int.
  EXPECT_EQ(std::any_cast<int>(StubUI::Panel(PanelType::GetMoto)->CloseData()), 4);
}

TEST_F(UIFrameworkTest, CloseAllRaisesItsEventAfterClosing) {
  UI().OpenPanel(PanelType::Game);
  // Each flag starts at the value that fails its check, so the test also fails when the event is
  // never raised.
  bool gameOpenWhenRaised = true, noCanvases = false, emptyPanels = false;
  // The handler captures the flags by reference. The subscription is declared after them and is
  // therefore destroyed before them.
  engine::Subscription s = UIManager::OnCloseAllEvent().Subscribe(
      [&](const std::vector<CanvasType>* canvases, const std::vector<PanelType>* panels) {
        gameOpenWhenRaised = StubUI::IsOpen(PanelType::Game);
        // A plain CloseAll passes null for the canvases but a real, empty list for the panels.
        // Subscribers have to test the first pointer before using it.
        noCanvases = canvases == nullptr;
        emptyPanels = panels && panels->empty();
      });
  UI().CloseAll();
  EXPECT_FALSE(gameOpenWhenRaised);
  EXPECT_TRUE(noCanvases);
  EXPECT_TRUE(emptyPanels);
}

TEST_F(UIFrameworkTest, MisuseNamesTheType) {
  // Returns the text of a UIError. Any other exception type escapes and fails the test, and "no
  // error" contains none of the texts searched for below, so a call that does not throw fails its
  // check as well.
  const auto message = [](const std::function<void()>& fn) {
    try {
      fn();
    } catch (const UIError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_NE(message([&] { UI().OpenPanel(PanelType::Test); }).find("Test"), std::string::npos);
  EXPECT_NE(message([] { UIBinder::GetPanelInfo(PanelType::Download); }).find("Download"), std::string::npos);
  EXPECT_EQ(UIBinder::GetPanelInfo(PanelType::LoadErrorPanel).BindCanvas, CanvasType::Notice);
  // A shortcut to a screen whose controller lacks what it asks for.
  EXPECT_NE(message([] { UIHelper::PlayFlyCoinToMain(nullptr, 1); }).find("Main does not offer"), std::string::npos);
  // Before initialisation: opens and pool requests fail, closes do nothing.
  UIManager::Reset();
  // The rows are given but Initialize is not called, so the errors below are about the missing
  // initialisation and not about a missing table.
  UIServices::Current().BindTable = ui_stub::BindRows;
  EXPECT_NE(message([&] { UI().OpenPanel(PanelType::Main); }).find("not initialised"), std::string::npos);
  EXPECT_NE(message([&] { UI().CreateInstance<ui_stub::StubItem<0>>(); }).find("not initialised"), std::string::npos);
  UI().ClosePanel(PanelType::Main);
  UI().CloseAll();
  // The asynchronous open reports the same misuse through its task instead of throwing at the
  // call, so a caller that ignores the task never sees the failure.
  EXPECT_TRUE(UI().OpenPanelAsync(PanelType::Main).IsFaulted());
}

// Starts the UI from a database lacking one screen and one item, then loads a level database that
// has both. The level load must fill in only what is absent and leave existing screens as they
// are.
TEST_F(UIFrameworkTest, AMissingTemplateLeavesItsTypeUnregisteredUntilALevelDatabaseHasIt) {
  auto start = ui_stub::MakeDatabase(*engine_);
  auto level = std::make_shared<UIDatabase>();
  level->Panels.Add("GetCoinPanel", *start->Panels.Get("GetCoinPanel"));
  // A second MainPanel, different from the one used at start-up. It is there to show that a
  // level's template does not replace a screen that already exists.
  level->Panels.Add("MainPanel", ui_stub::BareScreen(*engine_, "MainPanel"));
  level->Components.Add("Item3", *start->Components.Get("Item3"));
  auto trimmed = std::make_shared<UIDatabase>();
  for (const auto& [name, t] : start->Basic.All()) trimmed->Basic.Add(name, t);
  for (const auto& [name, t] : start->Panels.All())
    if (name != "GetCoinPanel") trimmed->Panels.Add(name, t);
  for (const auto& [name, t] : start->Components.All())
    if (name != "Item3") trimmed->Components.Add(name, t);
  auto icon = std::make_shared<engine::Sprite>();
  trimmed->Icons.Add(UITexts::COVER_PLACEHOLDER, icon);
  StubUI::Build(trimmed);
  EXPECT_EQ(UI().Panel(PanelType::GetCoin), nullptr);
  EXPECT_THROW(UI().OpenPanel(PanelType::GetCoin), UIError);
  EXPECT_EQ(UI().ComponentPool("ui_stub::StubItem<3>"), nullptr);
  // Kept from before the level load, so the comparison below is one of identity: a rebuilt Main
  // would have another address.
  UIPanel* main = UI().Panel(PanelType::Main);
  S().log.clear();
  UI().InitializeLevelLoad(level);
  EXPECT_NE(UI().Panel(PanelType::GetCoin), nullptr);
  EXPECT_EQ(UI().Panel(PanelType::Main), main) << "a screen made at start-up is kept";
  EXPECT_EQ(UI().ComponentPool("ui_stub::StubItem<3>")->FreeCount(), 20u);
  // The whole log is compared, not just GetCoin's lines, so a second Init or LateInit of any
  // start-up screen would show up here.
  EXPECT_EQ(S().log, (std::vector<std::string>{"init GetCoin", "late GetCoin"}));
  UI().OpenPanel(PanelType::GetCoin);
  // The level's database has no icons: the manager goes back to the one it had, whose icons the
  // screens keep finding.
  EXPECT_EQ(UIHelper::GetCoverPlaceholder(), icon);
}

TEST_F(UIFrameworkTest, FixedTextsLoadAtTheFirstOpenAndAfterALanguageChangeOnly) {
  // The close matters: a screen that stays visible ignores the next open, and its texts would then
  // not be loaded even when they are due.
  const auto opens = [&](PanelType type) {
    UI().OpenPanel(type);
    UI().ClosePanel(type);
  };
  EXPECT_TRUE(Logged("texts ").empty()) << "not at creation";
  opens(PanelType::SettingPanel);
  opens(PanelType::SettingPanel);
  EXPECT_EQ(Logged("texts ").size(), 1u);
  // A change while hidden: the next open loads once.
  LanguageManager::OnLanguageChanged().Raise();
  opens(PanelType::SettingPanel);
  opens(PanelType::SettingPanel);
  EXPECT_EQ(Logged("texts ").size(), 2u);
  // A change while visible: the shown texts stay until the screen opens again.
  UI().OpenPanel(PanelType::SettingPanel);
  LanguageManager::OnLanguageChanged().Raise();
  EXPECT_EQ(Logged("texts ").size(), 2u);
  UI().ClosePanel(PanelType::SettingPanel);
  opens(PanelType::SettingPanel);
  EXPECT_EQ(Logged("texts ").size(), 3u);
}

// The spinner counts its starts and blocks touches until each has been matched by a done. Its
// turning follows scaled game time, so it stands still while the game is paused.
TEST_F(UIFrameworkTest, TheSpinnerNestsAndTurnsOnGameTime) {
  UILoadingTips& spinner = *UI().LoadingTips();
  engine::CanvasGroup& group = *spinner.Owner().Get<engine::CanvasGroup>();
  // A done without a start must leave the counter at 0. If it fell to -1, the next start would
  // only bring it back to 0 and the spinner would not show.
  spinner.LoadingDone();
  EXPECT_EQ(spinner.LoadingCounter(), 0);
  EXPECT_EQ(group.Alpha(), 0.f);
  spinner.LoadingStart();
  spinner.LoadingStart();
  spinner.LoadingDone();
  // Two starts and one done leave a count of 1, so the spinner is still up.
  EXPECT_TRUE(spinner.IsLoading());
  EXPECT_TRUE(group.BlocksRaycasts());
  // 30 frames of 1/60 s are half a second. The image turns by -60 degrees a second, so it stands
  // at -30, which is read back as 330.
  engine_->RunFrames(30, 1.0 / 60.0);
  EXPECT_NEAR(spinner.LoadingImg()->GetTransform().LocalEulerAngles().z, 360.f - 30.f, 0.05f);
  engine::time::SetScale(0.0);
  engine_->RunFrames(30, 1.0 / 60.0);
  EXPECT_NEAR(spinner.LoadingImg()->GetTransform().LocalEulerAngles().z, 330.f, 0.05f) << "paused, it stands";
  // The time scale is set through a free function, not on this test's objects, so it is put back
  // before the test goes on.
  engine::time::SetScale(1.0);
  spinner.LoadingDone();
  EXPECT_FALSE(spinner.IsLoading());
  EXPECT_FALSE(group.BlocksRaycasts());
}

// A view whose bind fails, for the asynchronous open.
class BrokenView : public UIPanelObject {
 public:
  void Bind() override { throw BindError("BrokenView: broken"); }
};

// An open that fails while its screen is being made must still take back its loading start. A
// count left behind would keep the spinner's group blocking raycasts, and no touch would reach the
// screens below.
TEST_F(UIFrameworkTest, AFailedAsynchronousCreationLeavesNoSpinnerBlockingTouches) {
  UIManager::Reset();
  UIServices::Current().BindTable = [] {
    ui_stub::BindRows();
    // Download is not among the stub rows, so this adds a new type. It borrows the existing
    // MainPanel template so that the failure comes from the view's Bind and not from a missing
    // template. The test also relies on Initialize getting past this row, with the bind error
    // surfacing at the open.
    UIBinder::BindPanel<ui_stub::StubPanel, BrokenView>(PanelType::Download, "MainPanel", CanvasType::Mid, false, true);
  };
  UI().Initialize(ui_stub::MakeDatabase(*engine_));
  const engine::Task<void> task = UI().OpenPanelAsync(PanelType::Download);
  EXPECT_TRUE(task.IsFaulted());
  EXPECT_EQ(UI().LoadingTips()->LoadingCounter(), 0);
  EXPECT_FALSE(UI().LoadingTips()->Owner().Get<engine::CanvasGroup>()->BlocksRaycasts());
  // The failed open must not spoil the manager: a good screen still opens, and its task is done
  // without a frame being run.
  EXPECT_TRUE(UI().OpenPanelAsync(PanelType::Main).IsDone());
  EXPECT_TRUE(StubUI::IsOpen(PanelType::Main));
}

// ---- The shortcuts ----

TEST_F(UIFrameworkTest, OfflineTheVideoWaitShowsTheToastAndRunsTheSecondHandlerOnce) {
  // Works on a copy of the current facts and changes the reachability alone, so the other device
  // facts stay as they were set up.
  engine::DeviceFacts facts = engine::Device::Facts();
  facts.reachability = engine::NetworkReachability::NotReachable;
  engine::Device::Set(facts);
  int first = 0, second = 0, third = 0;
  UIHelper::OpenNoAdPanel(RewardedVideoScene::Revive, [&] { ++first; }, [&] { ++second; }, [&] { ++third; });
  // Offline, the second handler alone runs, and it runs during the call itself: no frame passes
  // before this check.
  EXPECT_EQ(std::make_tuple(first, second, third), std::make_tuple(0, 1, 0));
  EXPECT_TRUE(StubUI::IsOpen(PanelType::Message));
  EXPECT_FALSE(StubUI::IsOpen(PanelType::NoAd));
  UIHelper::OpenNoAdPanel(RewardedVideoScene::Home, [&] { ++first; }, nullptr, nullptr);  // none given: nothing runs
  EXPECT_EQ(first, 0);
  // Online the video wait's controller is asked, and a stub that is none says so.
  facts.reachability = engine::NetworkReachability::ViaLocalAreaNetwork;
  engine::Device::Set(facts);
  EXPECT_THROW(UIHelper::OpenNoAdPanel(RewardedVideoScene::Home, nullptr, nullptr, nullptr), UIError);
}

TEST_F(UIFrameworkTest, ShortcutsPassTheirOpenData) {
  // Overwritten by each handled open, so it has to be read right after the shortcut it belongs to.
  // The any_cast also checks the type of the data, since it throws on any other.
  std::any shown;
  for (PanelType type : {PanelType::GetSkin, PanelType::GetMoto, PanelType::NPCTips})
    StubUI::Handle(type, [&](const std::any& data) { shown = data; });
  UIHelper::OpenGetSkinPanel(102, nullptr);
  // The call names no reason, yet the data carries shop: that is the value a caller gets when it
  // leaves the reason out.
  EXPECT_EQ(std::any_cast<GetSkinOpenData>(shown).Reason, SkinUnlockReason::shop);
  UIHelper::OpenGetMotoPanel(3, MotorUnlockReason::three_one, nullptr, 7);
  const auto moto = std::any_cast<GetMotoOpenData>(shown);
  EXPECT_EQ(std::make_tuple(moto.Motor, moto.Reason, moto.LevelRewardId), std::make_tuple(3, MotorUnlockReason::three_one, 7));
  UIHelper::ShowNpcTips("hello", -1.f, {TutorialNoticeType::OnResumeByRevival});
  EXPECT_EQ(S().npcTips, "hello");
  EXPECT_EQ(S().npcInterrupt, std::vector<TutorialNoticeType>{TutorialNoticeType::OnResumeByRevival});
}

TEST_F(UIFrameworkTest, CoinsFlyOnlyForACountAndPlaceablePoints) {
  struct Probe final : Halden::IHandleEvent {
    Probe() : listener(this, true) {}
    // The listener holds a pointer to this probe. Disposing it in the destructor's body ends the
    // listening while the flights vector still exists, as members are destroyed only after the
    // body.
    ~Probe() override { listener.Dispose(); }
    std::vector<EventID> EventList() override { return {EventID::PlayFlyCoin}; }
    void HandleEvent(EventID, const std::any& data) override { flights.push_back(std::any_cast<PlayFlyCoinMsg>(data)); }
    Halden::EventListener listener;
    std::vector<PlayFlyCoinMsg> flights;
  } probe;
  engine_->Step(1.0 / 60.0);  // the canvases placed before their camera
  engine::SceneObject* from = engine_->CreateObject("From", &UI().GetCanvas(CanvasType::Low)->GetTransform());
  engine::SceneObject* to = engine_->CreateObject("To", &UI().GetCanvas(CanvasType::Low)->GetTransform());
  auto* a = from->Add<engine::RectTransform>();
  auto* b = to->Add<engine::RectTransform>();
  // Both objects share a parent and default anchors, so this offset is the whole distance between
  // them. The flight must show the same distance: 100 across and 200 up from Center to End.
  b->SetAnchoredPosition(engine::Vec2(100.f, 200.f));
  // Brings the UI up to date with the position just set before the shortcut reads the points.
  engine::UiSystem::Of(*engine_).Refresh();
  UIHelper::PlayFlyCoin(a, b, 0);
  EXPECT_TRUE(probe.flights.empty());
  UIHelper::PlayFlyCoin(a, b, 5);
  ASSERT_EQ(probe.flights.size(), 1u);
  EXPECT_EQ(probe.flights[0].Count, 5);
  EXPECT_NEAR(probe.flights[0].End.x - probe.flights[0].Center.x, 100.f, 0.5f);
  EXPECT_NEAR(probe.flights[0].End.y - probe.flights[0].Center.y, 200.f, 0.5f);
  // Turned edge-on to the camera, the overlay's plane takes no point.
  UI().Panel(PanelType::UIEffect)->ViewTransform()->SetLocalEulerAngles(engine::Vec3(0.f, 90.f, 0.f));
  engine::UiSystem::Of(*engine_).Refresh();
  UIHelper::PlayFlyCoin(a, b, 5);
  // Still 1: when an end point cannot be placed on the overlay, no event is raised, just as for a
  // count of 0.
  EXPECT_EQ(probe.flights.size(), 1u);
}

TEST_F(UIFrameworkTest, IconsComeFromTheManagersDatabaseUntilTheFirstLevelSourcesAreThere) {
  auto db = ui_stub::MakeDatabase(*engine_);
  auto sprite = std::make_shared<engine::Sprite>();
  db->Icons.Add(UITexts::COVER_PLACEHOLDER, sprite);
  StubUI::Build(db);
  EXPECT_EQ(UIHelper::GetCoverPlaceholder(), sprite);
  // One win makes the finished-level total at least 1, the state in which the first-level database
  // is looked at. With none loaded yet, the lookup falls back to the manager's icons.
  SetWins(kNeonDrive, 1);
  ASSERT_GE(SaveData::GetTotalFinishLevelTimes(), 1);
  EXPECT_EQ(UIHelper::GetCoverPlaceholder(), sprite) << "no first-level sources loaded: the manager's, no raise";
  auto level = std::make_shared<UIDatabase>();
  auto other = std::make_shared<engine::Sprite>();
  level->Icons.Add(UITexts::COVER_PLACEHOLDER, other);
  // The lambda holds its own shared pointer, so the level database lives as long as the service
  // can return it.
  UIServices::Current().FirstLevelUIDatabase = [level] { return level; };
  EXPECT_EQ(UIHelper::GetCoverPlaceholder(), other);
  // Only the cover placeholder was added to the level's icons. An icon that is not there comes
  // back as null and not as an error, so callers have to allow for it.
  EXPECT_EQ(UIHelper::GetIconPlaceholder(), nullptr);
}

// ---- The game's button ----

TEST_F(UIFrameworkTest, TheButtonTintsTheGraphicsActiveAtFirstReadTogetherOnUnscaledTime) {
  engine::SceneObject* canvas = engine_->CreateObject("Canvas");
  canvas->Add<engine::Canvas>();
  engine::SceneObject* o = engine_->CreateObject("Btn", &canvas->GetTransform());
  auto* background = o->Add<engine::Image>();
  auto* label = engine_->CreateObject("Label", &o->GetTransform())->Add<engine::Text>();
  engine::SceneObject* hidden = engine_->CreateObject("Hidden", &o->GetTransform());
  auto* off = hidden->Add<engine::Image>();
  // Must happen before the first call of Graphics(), which collects the active graphics and keeps
  // that list. Background and label make the 2 expected below.
  hidden->SetActive(false);
  auto* button = o->Add<views::MultiImageButton>();
  button->targetGraphic = background;
  button->colors.fadeDuration = 0.5f;
  EXPECT_EQ(button->Graphics().size(), 2u);
  hidden->SetActive(true);
  EXPECT_EQ(button->Graphics().size(), 2u) << "kept from the first read";
  engine::time::SetScale(0.0);
  button->ColorTween(engine::Color(1.f, 0.f, 0.f, 0.5f), false);
  // 40 frames of 1/60 s are about 0.67 s, longer than the 0.5 s fade, so the tween has ended. With
  // the time scale at 0 it can only get there on unscaled time.
  engine_->RunFrames(40, 1.0 / 60.0);
  EXPECT_NEAR(background->FadeColor().g, 0.f, 1e-4f);
  EXPECT_NEAR(label->FadeColor().a, 0.5f, 1e-4f);
  // Active by now, but not in the kept list, so its green stays at 1 while the background's has
  // gone to 0.
  EXPECT_NEAR(off->FadeColor().g, 1.f, 1e-4f);
  engine::time::SetScale(1.0);
  button->transition = engine::Transition::None;
  // The button supports the colour tint only. Any other transition is accepted when set and throws
  // at the first pointer event, which is why the layout check looks for it in the templates.
  EXPECT_THROW(button->OnPointerEntered(*std::make_unique<engine::PointerEventData>()), views::NotSupportedError);
}

// ---- The generated views and the shipped templates ----

class ShippedUITest : public UIFrameworkTest {
 protected:
  // The order matters: component types and view parts have to be registered before the database is
  // read, because a layout naming an unknown component fails the whole read.
  void SetUp() override {
    UIFrameworkTest::SetUp();
    engine::Paths::SetPackagedFolder(TONERUN_CONTENT_DIR);
    LanguageManager::ClearToNull();
    engine::ObjectLayout::RegisterEngineComponents();
    engine::ObjectLayout::RegisterUiComponents();
    views::RegisterViewParts();
    engine::UiSystem& ui = engine::UiSystem::Of(*engine_);
    ui.SetSortingLayers(UIConfig::SortingLayers());
    ui.Sprites().LoadFile(std::string(TONERUN_CONTENT_DIR) + "/ui/sprites.json");
    database = ReadUIDatabase(*engine_, std::string(TONERUN_CONTENT_DIR) + "/catalog.json");
  }
  // Language data is static and would outlive the test, so it is cleared here before the base
  // fixture is taken down.
  void TearDown() override {
    LanguageManager::ClearToNull();
    UIFrameworkTest::TearDown();
  }
  std::shared_ptr<UIDatabase> database;
};

TEST_F(ShippedUITest, TheScreenViewsBindFromTheShippedTemplates) {
  UIManager::Reset();
  UIServices::Current().BindTable = ui_test::BindStandIns;
  UI().Initialize(database);
  EXPECT_EQ(UI().Panels().size(), 21u);
  for (const auto& [type, panel] : UI().Panels()) {
    for (const ViewField& field : panel->View()->Fields()) {
      // An empty path stands for the view's own root. Passing it to Find would look for a child
      // instead.
      const engine::Transform* at = *field.path ? panel->ViewTransform()->Find(field.path) : panel->ViewTransform();
      EXPECT_NE(at, nullptr) << panel->View()->ViewName() << "." << field.name;
    }
  }
  auto* error = dynamic_cast<views::NetWorkErrorPanel*>(UI().Panel(PanelType::NetworkErrorPanel)->View());
  ASSERT_NE(error, nullptr);
  // Bound is not enough: this checks that the retry text found is the one lying directly under the
  // retry button.
  EXPECT_EQ(&error->m_TxtBtnRetry->GetTransform().Parent()->Owner(), &error->m_BtnRetry->Owner());
  // The error and waiting screens block what is below; the toast, tips and effects do not.
  UI().OpenPanel(PanelType::NetworkErrorPanel);
  UI().OpenPanel(PanelType::Message);
  UI().OpenPanel(PanelType::UIEffect);
  UI().OpenPanel(PanelType::NPCTips);
  for (PanelType type : {PanelType::Message, PanelType::UIEffect, PanelType::NPCTips})
    for (engine::Graphic* g : UI().Panel(type)->ViewObject()->GetAllInChildren<engine::Graphic>())
      EXPECT_FALSE(g->raycastTarget) << PanelTypeName(type) << " " << g->Owner().Name();
  for (PanelType type : {PanelType::NetworkErrorPanel, PanelType::NoAd, PanelType::LoadingTips, PanelType::LoadErrorPanel}) {
    engine::Transform* shade = UI().Panel(type)->ViewTransform()->Find("Shade");
    ASSERT_NE(shade, nullptr) << PanelTypeName(type);
    EXPECT_TRUE(shade->Owner().Get<engine::Image>()->raycastTarget);
  }
}

TEST_F(ShippedUITest, AMissingPathFailsNamingTheViewAndThePath) {
  engine::SceneObject* t = views::NetWorkErrorPanel::MakeTestTemplate(*engine_);
  // Removed from the template before it is cloned, so the copy lacks the button from the start.
  // The immediate form is needed because the clone follows on the next line.
  engine_->DestroyImmediate(&t->GetTransform().Find("Window/BtnRetry")->Owner());
  engine::SceneObject* copy = engine_->Clone(*t);
  try {
    Halden::ComponentBuilder::BuildBind<views::NetWorkErrorPanel>(copy);
    // Reached only when the bind did not throw; without it a bind that wrongly succeeds would let
    // the test pass.
    ADD_FAILURE() << "bound without its button";
  } catch (const BindError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("NetWorkErrorPanel"), std::string::npos) << what;
    EXPECT_NE(what.find("m_BtnRetry"), std::string::npos) << what;
    EXPECT_NE(what.find("Window/BtnRetry"), std::string::npos) << what;
  }
  // A child without the component is named too.
  engine::SceneObject* u = views::LoadErrorPanel::MakeTestTemplate(*engine_);
  // Only the Text component goes and its object stays. The path therefore still resolves, and the
  // error has to be about the missing component, "no Text", rather than a missing element.
  engine_->DestroyImmediate(u->GetTransform().Find("Window/TxtTitle")->Owner().Get<engine::Text>());
  try {
    Halden::ComponentBuilder::BuildBind<views::LoadErrorPanel>(engine_->Clone(*u));
    ADD_FAILURE() << "bound without its title's text";
  } catch (const BindError& e) {
    const std::string what = e.what();
    for (const char* part : {"LoadErrorPanel", "m_TxtTitle", "\"Window/TxtTitle\"", "no Text"})
      EXPECT_NE(what.find(part), std::string::npos) << part << " missing in: " << what;
  }
}

// The layout check over every shipped template with the texts the code writes, one line per
// problem.
std::string ShippedLayoutReport(engine::Engine& eng, const UIDatabase& database) {
  views::LayoutCheckOptions options;
  options.views = views::ShippedViews();
  options.codeTexts = views::ShippedCodeTexts();
  std::string report;
  // An empty report means no problems. Comparing it with "" makes a failing test print every
  // problem at once.
  for (const auto& p : views::CheckLayouts(eng, database, options)) report += p.where + ": " + p.what + "\n";
  return report;
}

TEST_F(ShippedUITest, TheShippedTemplatesPassTheLayoutCheck) { EXPECT_EQ(ShippedLayoutReport(*engine_, *database), ""); }

// The window draws the texts in its own font, wider than the headless measure: every text the
// code can put in a box fits it as the window breaks and draws it too.
TEST_F(ShippedUITest, TheShippedTemplatesFitTheirTextsAsTheWindowDrawsThem) {
  std::string error;
  auto measurer = engine::desktop::FontMeasurer::Open(28, error);
  ASSERT_TRUE(measurer) << error;
  // Replaces the measure used by this engine's UI system, so the same check now breaks and sizes
  // the texts with the desktop font. It has to be set before the report is made.
  engine::UiSystem::Of(*engine_).SetMeasurer(measurer);
  EXPECT_EQ(ShippedLayoutReport(*engine_, *database), "");
}

// Each case builds one tiny template with a single planted fault and looks for its line in the
// report. For the overlap, A and B are both 300 wide and B is shifted by 100, so they share 200.
// The small target is 100x160: its height is enough, but one side under 120 is a fault.
TEST_F(ShippedUITest, TheLayoutCheckFindsEachFault) {
  struct Case {
    const char* name;
    const char* layout;
    const char* expected;
    // Text that must not be reported; null when the case has none. The last case uses it to show
    // that a button in a group with alpha 0 takes no part in the overlap check.
    const char* unexpected = nullptr;
  };
  const std::vector<Case> cases = {
      {"off the canvas",
       R"({"components": [{"type": "CanvasGroup"}], "children": [{"name": "Far", "components": [
           {"type": "RectTransform", "position": [700, 0], "size": [200, 200]}]}]})",
       "Far: reaches past"},
      {"a small touch target",
       R"({"components": [{"type": "CanvasGroup"}], "children": [{"name": "Tiny", "components": [
           {"type": "RectTransform", "size": [100, 160]}, {"type": "Image", "sprite": "button"},
           {"type": "MultiImageButton", "targetGraphic": "."}]}]})",
       "Tiny: a touch target under 120x120"},
      {"overlapping buttons",
       R"({"components": [{"type": "CanvasGroup"}], "children": [
           {"name": "A", "components": [{"type": "RectTransform", "size": [300, 150]}, {"type": "Button"}]},
           {"name": "B", "components": [{"type": "RectTransform", "position": [100, 0], "size": [300, 150]}, {"type": "Button"}]}]})",
       "B: overlaps the button A"},
      {"a key without texts",
       R"({"components": [{"type": "CanvasGroup"}], "children": [{"name": "T", "components": [
           {"type": "RectTransform", "size": [400, 100]}, {"type": "Text"}, {"type": "TextKey", "key": 999999}]}]})",
       "T: the key 999999 has no text"},
      {"a text too long for its box",
       R"({"components": [{"type": "CanvasGroup"}], "children": [{"name": "T", "components": [
           {"type": "RectTransform", "size": [200, 50]}, {"type": "Text", "fontSize": 44}, {"type": "TextKey", "key": 1008005}]}]})",
       "T: the text of key 1008005"},
      // The template's own text fits; the formatted text the code writes there does not.
      {"a code text too long for its box",
       R"({"components": [{"type": "CanvasGroup"}], "children": [{"name": "Progress", "components": [
           {"type": "RectTransform", "size": [120, 50]}, {"type": "Text", "fontSize": 30, "text": "1/5"}]}]})",
       "Progress: the text of key 1028001"},
      // The element the code writes into was renamed: its texts would be measured nowhere.
      {"a code text's element gone",
       R"({"components": [{"type": "CanvasGroup"}], "children": [{"name": "Progres", "components": [
           {"type": "RectTransform", "size": [400, 50]}, {"type": "Text", "fontSize": 30}]}]})",
       "LoadErrorPanel: Progress: no text element for the code's texts"},
      {"a view path missing", R"({"components": [{"type": "CanvasGroup"}]})", "LoadErrorPanel: Window/TxtTitle: no element for m_TxtTitle"},
      // A game button that would throw at its first touch.
      {"a button without the colour tint",
       R"({"components": [{"type": "CanvasGroup"}], "children": [{"name": "Plain", "components": [
           {"type": "RectTransform", "size": [300, 150]}, {"type": "Image", "sprite": "button"},
           {"type": "MultiImageButton", "targetGraphic": ".", "transition": "none"}]}]})",
       "Plain: a MultiImageButton with a transition other than the colour tint"},
      {"a hidden button over a shown one is fine, a shown one is not",
       R"({"components": [{"type": "CanvasGroup"}], "children": [
           {"name": "A", "components": [{"type": "RectTransform", "size": [300, 150]}, {"type": "Button"}]},
           {"name": "Hidden", "components": [{"type": "RectTransform", "size": [300, 150]}, {"type": "CanvasGroup", "alpha": 0},
             {"type": "Button"}]},
           {"name": "C", "components": [{"type": "RectTransform", "size": [300, 150]}, {"type": "Button"}]}]})",
       "C: overlaps the button A", "Hidden:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDatabase db;
    engine::SceneObject* t = engine_->CreateTemplate("LoadErrorPanel");
    // The case's name is passed as the source name, so an error in one of these layouts can be
    // traced to its case.
    engine::ObjectLayout::Fill(*t, engine::json::Parse(c.layout, c.name), {c.name, nullptr});
    db.Panels.Add("LoadErrorPanel", t);
    views::LayoutCheckOptions options;
    // Only the missing-path case gets the real field table. With it, the other small templates
    // would also be reported for the view's fields they do not have. The name is wrapped in
    // std::string because comparing two char pointers would compare addresses.
    options.views = {{"LoadErrorPanel", std::string(c.name) == "a view path missing"
                                            ? views::LoadErrorPanel::FieldTable()
                                            : std::span<const ViewField>{}}};
    // Given to every case: the text of key 1028001 with "99" for both arguments, measured in
    // Progress. Templates without such an element get an extra line about it, so the check below
    // searches for the expected line instead of comparing the whole report.
    options.codeTexts = {{"LoadErrorPanel: Progress", {{1028001, {"99", "99"}, {}}}}};
    std::string report;
    for (const auto& p : views::CheckLayouts(*engine_, db, options)) report += p.where + ": " + p.what + "\n";
    EXPECT_NE(report.find(c.expected), std::string::npos) << report;
    if (c.unexpected) {
      EXPECT_EQ(report.find(c.unexpected), std::string::npos) << report;
    }
  }
}

}  // namespace
}  // namespace flow_test
