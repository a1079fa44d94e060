// The result screen and the screens after it on their shipped templates: the count-up, the
// popup queue run through the real popups, the first levels moving on by themselves, the
// failure's Replay, the load-error wait, the new-motorbike offer and the three-choose-one
// take-all.
#include <algorithm>
#include <string>
#include <vector>

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/tables/table_helper.h"
#include "engine/render/camera.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "framework/events/event_listener.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_messages.h"
#include "tests/ui/bundled_ui_test.h"
#include "ui/framework/ui_open_data.h"
#include "ui/framework/ui_panel.h"
#include "ui/items/reward_items.h"
#include "ui/items/ui_ads.h"
#include "ui/screens/errors/load_error_panel.h"
#include "ui/screens/home/moto_icons.h"
#include "ui/screens/headless_screens.h"
#include "ui/screens/result/get_item_popups.h"
#include "ui/screens/result/new_motor_delivery.h"
#include "ui/screens/result/result_sdk.h"
#include "ui/screens/result/reward_screens.h"
#include "ui/screens/result/win_fail_panel.h"

namespace flow_test {
namespace {

namespace views = Halden::UI::GenerateCode;
namespace TableColumns = Halden::Excel2Json::Export::TableColumns;
using Halden::Excel2Json::Export::TableHelper;

// Records the notices a screen raises.
struct Notices final : Halden::IHandleEvent {
  // Recording starts with construction and ends with Dispose in the destructor, so an object made
  // inside a loop hears one pass and no more.
  Notices() : listener(this, true) {}
  ~Notices() override { listener.Dispose(); }
  std::vector<EventID> EventList() override {
    // Acts as the filter: just these four notices are asked for, and seen keeps them in the order
    // they arrive.
    return {EventID::GameRetry, EventID::TryMotor, EventID::OnClaimNewMotorDelivery, EventID::PlayFlyCoin};
  }
  void HandleEvent(EventID id, const std::any& data) override {
    seen.push_back(id);
    // The pointer form of any_cast gives null for another payload type instead of throwing. A
    // notice that carries neither payload is therefore listed in seen and nothing else.
    if (const auto* fly = std::any_cast<PlayFlyCoinMsg>(&data)) flown.push_back(fly->Count);
    if (const auto* from = std::any_cast<RetryFrom>(&data)) retryFrom = *from;
  }
  Halden::EventListener listener;
  std::vector<EventID> seen;
  std::vector<int32_t> flown;
  // Stays empty until a notice with this payload arrives, and an empty optional never equals a
  // value.
  std::optional<RetryFrom> retryFrom;
};

class ResultScreensTest : public BundledUITest {
 protected:
  void SetUp() override {
    BundledUITest::SetUp();
    HeadlessScreens::Reset();
    HeadlessScreens::Install({});
    // Emptying the hooks means that no video is scripted until a test asks for one through
    // VideosWatched or its own hook.
    UIAdServices::Current() = {};
    ResultSdkServices::Current() = {};
    // The motor icons count as loaded (none of them): no catalogue is asked.
    MotoIcons::Instance()->Database = &motorIcons_;
    toasts_ = UIAds::Calls().Subscribe([this](const std::string& line) {
      // Finding the text at position 0 tests the prefix, so the toast's wording does not matter to
      // the count.
      if (line.rfind("ShowToast", 0) == 0) ++toasts;
    });
  }
  // The toast counter is unsubscribed first, so lines raised while the UI goes down are not
  // counted. The icon singleton is dropped because it points at motorIcons_, a member of this
  // fixture.
  void TearDown() override {
    toasts_.Reset();
    MotoIcons::SetInstanceNull();
    driver_.reset();
    UIManager::Reset();
    HeadlessScreens::Reset();
    UIAdServices::Current() = {};
    ResultSdkServices::Current() = {};
    GameConfig::FirstBossLevelId = 3;
    // The load-error test sets this to false. Config values are static, so without the reset the
    // change would reach the next test.
    GameConfig::IsLoadResourceError = true;
    BundledUITest::TearDown();
  }
  template <typename T>
  T& Screen(PanelType type) {
    return *dynamic_cast<T*>(UIManager::Instance().Panel(type));
  }
  bool Open(PanelType type) { return UIManager::Instance().Panel(type)->IsVisible(); }
  WinFailPanelMediator& Result() { return Screen<WinFailPanelMediator>(PanelType::WinFaill); }
  // A won run of the first song with the next one offered, and the queue given.
  WinFailData Won(std::shared_ptr<RewardPopupQueue> queue, int32_t percent = 100) {
    WinFailData data;
    data.GameWinFlag = true;
    data.PerfectNum = 12;
    data.GreatNum = 3;
    data.MissNum = 1;
    data.CoinNum = 40;
    data.ExpNum = 10;
    data.Score = 1500;
    data.TpRatio = 0.9f;
    data.PercentNum = percent;
    data.CurentMusicID = kFirstRide;
    data.NextSong = kNeonDrive;
    // The data shares the queue with the test, which can still ask HasPending after the screens
    // have worked through it. A null queue is allowed and means no popups.
    data.PopUpQueue = std::move(queue);
    return data;
  }
  void ShowResult(const WinFailData& data) {
    UIManager::Instance().OpenPanel(PanelType::WinFaill, data);
    // Advancing by zero uses up no time, so the 0.6 s entrance that CountUp allows for still
    // starts from here.
    driver_->Advance(0.0);
  }
  // The entrance and the count-up of a percentage, a frame over.
  void CountUp(int32_t percent = 100) { driver_->Advance(0.6 + WinFailPanelMediator::CountUpSeconds(percent) + 0.05); }
  // Checks that the button is active but not that it can be reached by touch; covering is tested
  // with WhyNotClickable instead. A failed ASSERT leaves this helper, not the calling test.
  void Press(engine::Button* btn) {
    ASSERT_NE(btn, nullptr);
    ASSERT_TRUE(btn->Owner().ActiveInHierarchy());
    btn->onClick.Raise();
    driver_->Advance(0.0);
  }
  void CloseItemPopup(PanelType type) {
    auto& popup = Screen<GetItemPanel>(type);
    ASSERT_TRUE(popup.IsVisible()) << PanelTypeName(type);
    // The close button appears a second after the popup opens, so the wait goes slightly past
    // that.
    driver_->Advance(1.05);
    Press(popup.CloseButton());
  }
  // Videos are ready and watched through.
  void VideosWatched(bool success) {
    UIAdServices::Current().HasVideo = [] { return true; };
    // The answer comes inside the call, so a press has its full effect at once. Either callback
    // may be empty and is checked before it is called.
    UIAdServices::Current().ShowRewardedVideo = [success](RewardedVideoScene, std::function<void()> ok,
                                                          std::function<void()> fail) {
      if (success && ok) ok();
      if (!success && fail) fail();
    };
  }
  int toasts = 0;
  engine::Subscription toasts_;
  // An empty database that MotoIcons refers to by pointer, so it must outlive that use.
  SpriteDatabase motorIcons_;
};

TEST_F(ResultScreensTest, TheCountUpLastsBetweenHalfASecondAndOneBySharePlayed) {
  struct Case {
    int32_t percent;
    float seconds;
  };
  // The values follow half a second plus half the played share: 50 percent gives 0.5 + 0.25 = 0.75
  // s. The share is clamped, so 140 counts as 100 and -5 as 0.
  for (const Case c : {Case{0, 0.5f}, Case{50, 0.75f}, Case{100, 1.f}, Case{140, 1.f}, Case{-5, 0.5f}})
    EXPECT_FLOAT_EQ(WinFailPanelMediator::CountUpSeconds(c.percent), c.seconds) << c.percent;
  Build();
  for (const int32_t percent : {0, 50, 100}) {
    WinFailData data = Won(nullptr, percent);
    // A failed run does not move on by itself, so the screen stays open to be read.
    data.GameWinFlag = false;
    ShowResult(data);
    auto* v = Result().view();
    // Touches stay blocked through the entrance and the count-up, then the buttons come.
    driver_->Advance(0.6 + WinFailPanelMediator::CountUpSeconds(percent) - 0.05);
    EXPECT_TRUE(v->m_TouchForbid->BlocksRaycasts()) << percent;
    EXPECT_FALSE(Result().CountedUp()) << percent;
    driver_->Advance(0.1);
    EXPECT_FALSE(v->m_TouchForbid->BlocksRaycasts()) << percent;
    EXPECT_EQ(v->m_TxtPerfectScore->GetText(), "12");
    EXPECT_EQ(v->m_TxtPercentNum2_Text->GetText(), std::to_string(percent) + "%");
    UIManager::Instance().ClosePanel(PanelType::WinFaill);
    driver_->Advance(0.0);
  }
}

TEST_F(ResultScreensTest, TheResultHidesTheLevelAndTakesEveryTouchOverIt) {
  Build();
  ShowResult(Won(nullptr));
  CountUp();
  const engine::Transform& root = Result().View()->GetTransform();
  // Climbs the parents until it meets the result's root, so any depth counts as part of the
  // screen. A null object belongs to nothing and gives false.
  auto onResult = [&root](const engine::SceneObject* o) {
    for (const engine::Transform* t = o ? &o->GetTransform() : nullptr; t; t = t->Parent())
      if (t == &root) return true;
    return false;
  };
  engine::UiSystem& ui = engine::UiSystem::Of(*engine_);
  // The first thing the screen draws is opaque, so the level does not show through.
  const engine::DrawList& list = ui.Draw();
  // Items without a graphic are skipped, since they cannot be traced back to an object.
  const auto first = std::find_if(list.items.begin(), list.items.end(), [&](const engine::DrawItem& item) {
    return item.graphic && onResult(&item.graphic->Owner());
  });
  ASSERT_NE(first, list.items.end());
  EXPECT_GE(first->color.a, 0.999f);
  // Corners and edges, where no widget of the screen lies, reach the screen, not what is under it.
  const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
  for (const engine::Vec2 p : {engine::Vec2{4.f, 4.f}, engine::Vec2{w - 4.f, 4.f}, engine::Vec2{4.f, h - 4.f},
                               engine::Vec2{w - 4.f, h * 0.5f}}) {
    engine::UiHit hit;
    ASSERT_TRUE(engine::ui::Raycast(ui, p, hit)) << p.x << "," << p.y;
    EXPECT_TRUE(onResult(hit.Object())) << p.x << "," << p.y << " reached " << hit.Object()->Name();
  }
}

// The screen's fixed texts (its title, the score's label, the buttons') come from the language
// table at its first showing; a screen that skipped them would show empty labels.
TEST_F(ResultScreensTest, EveryKeyedTextOfTheResultShowsItsLanguageText) {
  Build();
  ShowResult(Won(nullptr));
  const LanguageManager& lang = LanguageManager::Instance();
  // An explicit stack walks the whole tree. Children are pushed before the key is looked up, so
  // the continue for an unkeyed object does not cut off the branch beneath it.
  std::vector<const engine::Transform*> open{&Result().View()->GetTransform()};
  size_t keyed = 0;
  while (!open.empty()) {
    const engine::Transform* t = open.back();
    open.pop_back();
    for (size_t i = 0; i < t->ChildCount(); ++i) open.push_back(t->Child(i));
    const TextKey* key = t->Owner().Get<TextKey>();
    if (!key) continue;
    ++keyed;
    const engine::Text* text = t->Owner().Get<engine::Text>();
    ASSERT_NE(text, nullptr) << t->Owner().Name();
    EXPECT_EQ(text->GetText(), lang.GetValue(key->key)) << t->Owner().Name();
    EXPECT_FALSE(text->GetText().empty()) << t->Owner().Name();
  }
  // Without this the test would pass on a template that has no keyed text at all.
  EXPECT_GT(keyed, 0u);
}

// The bounds of an object's rectangle on the screen.
engine::UiRect ScreenBounds(const engine::Transform& t) {
  const auto corners = t.Owner().Get<engine::RectTransform>()->WorldCorners();
  // Starts as a point on the first corner and grows over all four, so the order of the corners and
  // a rotation do not matter. Corners with x between 10 and 50 give x 10 and width 40. The object
  // must have a RectTransform.
  engine::UiRect r{corners[0].x, corners[0].y, 0.f, 0.f};
  float right = r.x, top = r.y;
  for (const engine::Vec3& c : corners) {
    r.x = std::min(r.x, c.x);
    r.y = std::min(r.y, c.y);
    right = std::max(right, c.x);
    top = std::max(top, c.y);
  }
  r.width = right - r.x;
  r.height = top - r.y;
  return r;
}

// A won run's grade lands in its light, clear of the top bar's coin counter and buttons.
TEST_F(ResultScreensTest, TheGradeStandsInItsLightClearOfTheTopBar) {
  Build();
  ShowResult(Won(nullptr));
  CountUp();
  const engine::Transform& root = Result().View()->GetTransform();
  const engine::UiRect grade = ScreenBounds(*root.Find("main/ImgGrade"));
  const engine::UiRect light = ScreenBounds(*root.Find("main/ImgBgLight"));
  // The centres are compared, not the edges, because the two pictures may differ in size; one unit
  // of rounding is allowed.
  EXPECT_NEAR(grade.x + grade.width / 2, light.x + light.width / 2, 1.f);
  EXPECT_NEAR(grade.y + grade.height / 2, light.y + light.height / 2, 1.f);
  for (const char* widget : {"Top/CoinInfo", "Top/BtnReturn", "Top/BtnShare", "main/TxtResultTitle"}) {
    // Two upright rectangles are apart when one ends before the other begins on either axis.
    // Touching counts as apart: a grade ending at x 300 is clear of a widget that starts at 300.
    const engine::UiRect r = ScreenBounds(*root.Find(widget));
    const bool apart = grade.x + grade.width <= r.x || r.x + r.width <= grade.x || grade.y + grade.height <= r.y ||
                       r.y + r.height <= grade.y;
    EXPECT_TRUE(apart) << widget;
  }
}

TEST_F(ResultScreensTest, TheQueueRunsThroughTheRealPopupsAndAPickedMotorbikeComesFirst) {
  Build();
  const int32_t motor = 6, pet = 1001;
  // The card must be what unlocks this motorbike, so it has to be locked beforehand.
  ASSERT_FALSE(SaveData::FindMotoData(motor).IsUnlock);
  auto queue = RewardPopupQueue::Create();
  queue->AddGetMotor(kViper, MotorUnlockReason::career_reward, true, 5, false);
  // After the type come the motorbike id, the coin amount and the pet id. Each card fills the slot
  // of its own type and leaves the others 0.
  ThreeOneRewardModel motorCard{ThreeOneRewardType::Motor, motor, 0, 0, 0};
  ThreeOneRewardModel coinCard{ThreeOneRewardType::Coin, 0, 200, 0, 0};
  ThreeOneRewardModel petCard{ThreeOneRewardType::Pet, 0, 0, pet, 0};
  queue->AddThreeOne({motorCard, coinCard, petCard}, false);
  queue->AddBossAttack(false);
  queue->AddRateUs();
  SetWins(kFirstRide, 5);  // past the first levels: the result waits when the queue is done
  SaveData::UnlockMoto(kViper, MotorUnlockReason::career_reward, 5, false);
  ShowResult(Won(queue));
  CountUp();
  // The get-motor popup first; its close button shows only after a second.
  auto& getMoto = Screen<GetMotoPanelMediator>(PanelType::GetMoto);
  ASSERT_TRUE(getMoto.IsVisible());
  EXPECT_EQ(getMoto.ItemId(), kViper);
  EXPECT_FALSE(getMoto.CloseShown());
  driver_->Advance(0.9);
  EXPECT_FALSE(getMoto.CloseShown());
  driver_->Advance(0.15);
  EXPECT_TRUE(getMoto.CloseShown());
  // The popup is modal: the result's coin button beneath cannot be hit.
  EXPECT_FALSE(driver_->WhyNotClickable(Result().view()->m_CoinInfo->Owner()).empty());
  Press(getMoto.CloseButton());
  // Three-choose-one: the motorbike card.
  auto& three = Screen<ThreeChooseOnePanelMediator>(PanelType::ThreeOneReward);
  ASSERT_TRUE(three.IsVisible());
  // Cards keep the order in which they were queued, so index 0 is the motorbike.
  Press(three.Cards()[0]->m_BtnGet);
  EXPECT_FALSE(three.IsVisible());
  EXPECT_TRUE(SaveData::FindMotoData(motor).IsUnlock);
  EXPECT_EQ(toasts, 1);
  // The picked motorbike's popup comes before the boss notice, which comes before rate-us.
  ASSERT_TRUE(getMoto.IsVisible());
  EXPECT_EQ(getMoto.ItemId(), motor);
  // Picking the card also makes the motorbike the one being driven, not just an unlocked one.
  EXPECT_EQ(SaveData::DriveMotoId(), motor);
  CloseItemPopup(PanelType::GetMoto);
  // The boss notice is a headless screen that is merely recorded. It does not hold up the queue,
  // so rate-us is already open at this point.
  EXPECT_EQ(HeadlessScreens::Opened(), std::vector<std::string>{"BossNotification"});
  auto& rate = Screen<RateUsPanelMediator>(PanelType::RateUs);
  ASSERT_TRUE(rate.IsVisible());
  // The result does not count as waiting while a popup of the queue is open, even when that popup
  // is the last.
  EXPECT_FALSE(Result().WaitsForPlayer());
  Press(rate.view()->m_BtnClose);
  EXPECT_FALSE(rate.IsVisible());
  EXPECT_FALSE(queue->HasPending());
  EXPECT_TRUE(Result().WaitsForPlayer());
}

TEST_F(ResultScreensTest, AnItemPopupRunsItsCallbackOnceAndOnlyThroughItsCloseButton) {
  Build();
  int calls = 0;
  // The motorbike's callback adds 1 and the pet's adds 10, so the total tells which of them ran.
  UIHelper::OpenGetMotoPanel(kViper, MotorUnlockReason::shop, [&] { ++calls; }, -1);
  driver_->Advance(0.0);
  // Another popup of the canvas closes it: no callback, then or later.
  UIHelper::OpenGetPetPanel(1001, [&] { calls += 10; });
  driver_->Advance(0.0);
  EXPECT_FALSE(Open(PanelType::GetMoto));
  EXPECT_EQ(calls, 0);
  // Press raises the click directly, so the second before the close button appears does not have
  // to pass.
  Press(Screen<GetPetPanelMediator>(PanelType::GetPet).CloseButton());
  EXPECT_EQ(calls, 10);
  UIHelper::OpenGetPetPanel(1001, [&] { ++calls; });
  driver_->Advance(0.0);
  UIManager::Instance().ClosePanel(PanelType::GetPet);
  driver_->Advance(0.0);
  // Closing the panel from code skips its callback; had it run, the count would be 11.
  EXPECT_EQ(calls, 10);
}

TEST_F(ResultScreensTest, RateUsRewardsOnlyFiveStarsAndTheReturnFromTheReviewPage) {
  Build();
  // The motorbike's price is also the number of coins paid to a player who already owns it.
  const int32_t price = TableHelper::AllTables().moto(TableColumns::Id, RateUsPanelMediator::RewardMotor).Price;
  ASSERT_FALSE(SaveData::FindMotoData(RateUsPanelMediator::RewardMotor).IsUnlock);
  std::vector<std::string> calls;
  engine::Subscription watch = UIAds::Calls().Subscribe([&](const std::string& line) { calls.push_back(line); });
  // The order of the passes matters. Nothing here unlocks the motorbike for the second pass: it is
  // owned because the first pass was rewarded with it.
  for (const bool owned : {false, true}) {
    int closed = 0;
    Notices notices;
    const int32_t coins = SaveData::Coin();
    UIManager::Instance().OpenPanel(PanelType::RateUs, RateUsOpenData{[&] { ++closed; }});
    driver_->Advance(0.0);
    auto& rate = Screen<RateUsPanelMediator>(PanelType::RateUs);
    // Four stars only move the bar; coming back without the review page grants nothing.
    rate.OnStarClick(4);
    driver_->Advance(1.0);
    EXPECT_FALSE(rate.Checker().IsOn);
    // Losing and regaining the focus stands for leaving the game and coming back. It earns a
    // reward only after the checker has been switched on.
    driver_->Focus(false);
    driver_->Focus(true);
    EXPECT_TRUE(rate.IsVisible());
    rate.OnStarClick(5);
    // The checker comes on between 0.65 and 0.75 s after the fifth star, so the review is not
    // counted as begun at the click itself.
    driver_->Advance(0.65);
    EXPECT_FALSE(rate.Checker().IsOn);
    driver_->Advance(0.1);
    EXPECT_TRUE(rate.Checker().IsOn);
    driver_->Focus(false);
    driver_->Focus(true);
    driver_->Advance(0.0);
    EXPECT_FALSE(rate.IsVisible());
    if (!owned) {
      EXPECT_TRUE(SaveData::FindMotoData(RateUsPanelMediator::RewardMotor).IsUnlock);
      EXPECT_EQ(SaveData::DriveMotoId(), RateUsPanelMediator::RewardMotor);
      // The close callback is held back until the get-motor popup is closed too, so whoever opened
      // rate-us does not go on under that popup.
      EXPECT_EQ(closed, 0);
      CloseItemPopup(PanelType::GetMoto);
      EXPECT_EQ(SaveData::Coin(), coins);
    } else {
      // The coins granted are the coins that fly.
      EXPECT_EQ(SaveData::Coin(), coins + price);
      EXPECT_EQ(notices.flown, std::vector<int32_t>{price});
    }
    EXPECT_EQ(closed, 1) << owned;
  }
}

TEST_F(ResultScreensTest, TheFirstLevelsMoveOnByThemselvesAndTheThirdWaits) {
  Build();
  for (const int32_t finished : {1, 2, 3}) {
    SetWins(kFirstRide, finished);
    ASSERT_EQ(GameConfig::GetCurrentFinishTimes(), finished);
    // Set to a known value, so that WinNext below can only come from the result moving on.
    GameManager::Instance()->StartFromType = StartFromType::MusicList;
    ShowResult(Won(RewardPopupQueue::Create()));
    CountUp();
    // With 1 or 2 finished levels the result closes and starts the next song. At 3 it stays open,
    // and so it has to be closed by hand for the next step.
    if (finished < 3) {
      EXPECT_FALSE(Open(PanelType::WinFaill)) << finished;
      EXPECT_EQ(GameManager::Instance()->StartFromType, StartFromType::WinNext) << finished;
    } else {
      EXPECT_TRUE(Result().WaitsForPlayer());
      EXPECT_EQ(GameManager::Instance()->StartFromType, StartFromType::MusicList);
      UIManager::Instance().ClosePanel(PanelType::WinFaill);
    }
    // Moving on starts a level load. The task and its view are dropped so that the next pass does
    // not run into them.
    LevelLoadingTask::ForgetCurrent();
    LoadingView::Reset();
    driver_->Advance(0.0);
  }
  // A locked next song leaves the screen open.
  SetWins(kFirstRide, 1);
  WinFailData data = Won(RewardPopupQueue::Create());
  data.NextSong = kCityLights;
  ASSERT_FALSE(SaveData::FindMusicData(kCityLights).IsUnlock);
  ShowResult(data);
  CountUp();
  EXPECT_TRUE(Result().WaitsForPlayer());
  // The ad mark is shown because the locked song is offered for a video.
  EXPECT_EQ(Result().view()->m_ImgAD->Group->Alpha(), 1.f);
}

TEST_F(ResultScreensTest, AFailureOffersReplayWhichRetriesAndNoNext) {
  Build();
  Notices notices;
  WinFailData data = Won(nullptr, 40);
  data.GameWinFlag = false;
  ShowResult(data);
  CountUp(40);
  auto* v = Result().view();
  // Both layouts are present and alpha picks the visible one, so the test reads the groups instead
  // of looking for missing objects.
  EXPECT_EQ(v->m_BtnReplayLayout->Group->Alpha(), 1.f);
  EXPECT_EQ(v->m_BtnVideoNextLayout->Group->Alpha(), 0.f);
  EXPECT_TRUE(Result().WaitsForPlayer());
  Press(v->m_BtnReplay_MultiImageButton);
  // An empty optional differs from Fail, so this also proves that a notice with that payload was
  // raised.
  EXPECT_EQ(notices.retryFrom, RetryFrom::Fail);
  // The retry restarts the level in its own scene: nothing else would take the result away.
  EXPECT_FALSE(Open(PanelType::WinFaill));
}

// Next on an unlocked song closes the result as the next level's load starts.
TEST_F(ResultScreensTest, NextOnAnUnlockedSongClosesTheResultAndLoadsIt) {
  Build();
  // Five wins keep the result from moving on by itself, so the close below is the work of the
  // press.
  SetWins(kFirstRide, 5);
  SaveData::UnlockSong(kNeonDrive, false);
  WinFailData data = Won(nullptr);
  data.NextSong = kNeonDrive;
  ShowResult(data);
  CountUp();
  Press(Result().view()->m_BtnVideoNext_MultiImageButton);
  EXPECT_FALSE(Open(PanelType::WinFaill));
  // The next level's song is handed over through this static value.
  EXPECT_EQ(GameConfig::nextMusicId, kNeonDrive);
}

TEST_F(ResultScreensTest, NextIsLockedForThreeSecondsAfterEachPress) {
  Build();
  SetWins(kFirstRide, 5);
  WinFailData data = Won(RewardPopupQueue::Create());
  // A locked song keeps the result open after the press, so the button can still be watched.
  data.NextSong = kCityLights;
  ShowResult(data);
  CountUp();
  engine::Button* next = Result().view()->m_BtnVideoNext_MultiImageButton;
  Press(next);  // no video here: the video wait opens
  EXPECT_FALSE(next->Interactable());
  // The checks fall at 2.9 and 3.05 s after the press, on either side of the three seconds.
  driver_->Advance(2.9);
  EXPECT_FALSE(next->Interactable());
  driver_->Advance(0.15);
  EXPECT_TRUE(next->Interactable());
}

TEST_F(ResultScreensTest, RingEffectsAlternateTwoOneOverTheScreensLife) {
  Build();
  auto* v = Result().view();
  std::vector<int> played;
  for (int i = 0; i < 5; ++i) {
    driver_->Advance(0.7);  // the last pulse has ended
    Result().PlayRingEffect();
    // Ring 1 is inferred from ring 2 standing still. A pulse of ring 2 left over from the previous
    // round would be read as a new one, hence the pause before each play.
    played.push_back(v->m_RingEffect2_Animation->IsPlaying() ? 2 : 1);
    if (i == 2) {  // across a showing
      ShowResult(Won(nullptr));
      UIManager::Instance().ClosePanel(PanelType::WinFaill);
      driver_->Advance(0.0);
    }
  }
  // The fourth entry follows a full showing and closing and is still 1, so opening the screen does
  // not restart the alternation.
  EXPECT_EQ(played, (std::vector<int>{2, 1, 2, 1, 2}));
}

TEST_F(ResultScreensTest, TheLoadErrorWaitOpensTheResultWithItsOwnData) {
  Build();
  GameConfig::IsLoadResourceError = true;
  const WinFailData data = Won(RewardPopupQueue::Create(), 100);
  auto& wait = Screen<LoadErrorPanelMediator>(PanelType::LoadErrorPanel);
  // Hidden: the notice changes nothing.
  EventCenter::Instance()->Notice(EventID::LoadResourceSucceed);
  driver_->Advance(0.0);
  EXPECT_FALSE(Open(PanelType::WinFaill));
  // The queue is compared by pointer: the same queue object has to arrive, not an equal copy,
  // because the result goes on working through it.
  auto same = [&](const WinFailData& shown) {
    return shown.Score == data.Score && shown.PerfectNum == data.PerfectNum && shown.CoinNum == data.CoinNum &&
           shown.NextSong == data.NextSong && shown.PopUpQueue == data.PopUpQueue;
  };
  // Shown while loading: the notice opens the result.
  UIManager::Instance().OpenPanel(PanelType::LoadErrorPanel, data);
  driver_->Advance(0.0);
  EXPECT_TRUE(wait.IsVisible());
  EventCenter::Instance()->Notice(EventID::LoadResourceSucceed);
  driver_->Advance(0.0);
  EXPECT_FALSE(wait.IsVisible());
  ASSERT_TRUE(Open(PanelType::WinFaill));
  EXPECT_TRUE(same(Result().Data()));
  UIManager::Instance().ClosePanel(PanelType::WinFaill);
  // Without the notice: after 10 s anyway.
  UIManager::Instance().OpenPanel(PanelType::LoadErrorPanel, data);
  // 9.9 s is still inside the wait, and the next 0.2 s reaches 10.1 s, past its end.
  driver_->Advance(9.9);
  EXPECT_FALSE(Open(PanelType::WinFaill));
  driver_->Advance(0.2);
  ASSERT_TRUE(Open(PanelType::WinFaill));
  EXPECT_TRUE(same(Result().Data()));
  UIManager::Instance().ClosePanel(PanelType::WinFaill);
  // Resources in place at the show: at once.
  GameConfig::IsLoadResourceError = false;
  UIManager::Instance().OpenPanel(PanelType::LoadErrorPanel, data);
  driver_->Advance(0.0);
  EXPECT_TRUE(Open(PanelType::WinFaill));
}

TEST_F(ResultScreensTest, TheOfferTimesOutOnceOrIsClaimedNeverBoth) {
  Build();
  const int32_t motor = 6;
  struct Case {
    const char* name;
    int video;  // 0 none pressed, 1 watched, 2 failed
    int callbacks;
    int32_t coins;
    bool claimed;
  };
  for (const Case c : {Case{"time-out", 0, 1, 0, false}, Case{"claim", 1, 0, 300, true},
                       Case{"failed video", 2, 1, 0, false}}) {
    Notices notices;
    int calls = 0;
    // Read again for each case, since the claimed offer adds 300 coins that the next case starts
    // with.
    const int32_t coins = SaveData::Coin();
    UIManager::Instance().OpenPanel(PanelType::NewMotorDelivery, NewMotorDeliveryOpenData{motor, [&] { ++calls; }});
    driver_->Advance(0.0);
    auto& offer = Screen<NewMotorDeliveryPanelMediator>(PanelType::NewMotorDelivery);
    // One second of the count passes before any press. Without a video, the 2.1 s further down
    // bring the total to 3.1 s, when the offer has closed.
    driver_->Advance(1.0);
    if (c.video) {
      // The video holds the count while it plays: it answers a second later.
      UIAdServices::Current().HasVideo = [] { return true; };
      std::function<void()> answer;
      // Keeps the success or the failure callback, whichever the case needs, so the test can
      // answer later and leave the video running meanwhile.
      UIAdServices::Current().ShowRewardedVideo = [&](RewardedVideoScene, std::function<void()> ok,
                                                      std::function<void()> fail) { answer = c.video == 1 ? ok : fail; };
      Press(offer.view()->m_BtnVideo_MultiImageButton);
      driver_->Advance(2.5);
      // 3.5 s have passed since the opening, longer than the offer lives without a video, so the
      // count must have stood still.
      EXPECT_TRUE(offer.IsVisible()) << c.name;
      answer();
      driver_->Advance(0.0);
    }
    driver_->Advance(2.1);
    EXPECT_FALSE(offer.IsVisible()) << c.name;
    // More time after the close shows that neither the callback nor the coins come a second time.
    driver_->Advance(3.0);
    EXPECT_EQ(calls, c.callbacks) << c.name;
    EXPECT_EQ(SaveData::Coin(), coins + c.coins) << c.name;
    // A claim needs both notices exactly once, so a doubled one fails as well.
    const bool claimed = std::count(notices.seen.begin(), notices.seen.end(), EventID::TryMotor) == 1 &&
                         std::count(notices.seen.begin(), notices.seen.end(), EventID::OnClaimNewMotorDelivery) == 1;
    EXPECT_EQ(claimed, c.claimed) << c.name;
    UIAdServices::Current() = {};
  }
}

TEST_F(ResultScreensTest, TakeAllGrantsEveryCardAndOpensTheirPopupsInReverseCardOrder) {
  Build();
  const int32_t motor = 6, pet = 1002;
  const int32_t coins = SaveData::Coin();
  auto queue = RewardPopupQueue::Create();
  queue->AddThreeOne({{ThreeOneRewardType::Motor, motor, 0, 0, 0},
                      {ThreeOneRewardType::Pet, 0, 0, pet, 0},
                      {ThreeOneRewardType::Coin, 0, 150, 0, 0}},
                     false);
  // Past the first levels, so the result stays and waits once the popups are done.
  SetWins(kFirstRide, 5);
  ShowResult(Won(queue));
  CountUp();
  auto& three = Screen<ThreeChooseOnePanelMediator>(PanelType::ThreeOneReward);
  ASSERT_TRUE(three.IsVisible());
  // A failed video leaves the cards open.
  VideosWatched(false);
  three.TakeAllByVideo();
  // The failed video must grant nothing either: the exact coin and toast totals below would show
  // it.
  EXPECT_TRUE(three.IsVisible());
  VideosWatched(true);
  three.TakeAllByVideo();
  driver_->Advance(0.0);
  EXPECT_TRUE(SaveData::FindMotoData(motor).IsUnlock);
  EXPECT_TRUE(SaveData::GetPetData(pet).IsUnlocked);
  EXPECT_EQ(SaveData::Coin(), coins + 150);
  // One toast for each of the three cards, the coins included.
  EXPECT_EQ(toasts, 3);
  // The cards were queued as motorbike, pet and coins, so the pet's popup opens first and the
  // motorbike's follows when it is closed. The coins open none.
  EXPECT_TRUE(Open(PanelType::GetPet));
  CloseItemPopup(PanelType::GetPet);
  EXPECT_TRUE(Open(PanelType::GetMoto));
  CloseItemPopup(PanelType::GetMoto);
  EXPECT_TRUE(Result().WaitsForPlayer());
}

TEST_F(ResultScreensTest, GetCoinsPaysThreeHundredActiveFromACoinButtonElsePassive) {
  Build();
  VideosWatched(true);
  // The source decides the reason that is recorded: the coin button counts as active, the song
  // list and the motorbike purchase as passive. The amount is 300 in all three cases.
  for (const auto& [from, reason] : {std::pair{GetCoinSource::GetCoinBtn, CoinChangeReason::goldshop_active},
                                     std::pair{GetCoinSource::SongList, CoinChangeReason::goldshop_passive},
                                     std::pair{GetCoinSource::BuyMoto, CoinChangeReason::goldshop_passive}}) {
    // The coins add up over the loop, so the comparison needs a fresh starting value in each pass.
    const int32_t coins = SaveData::Coin();
    UIHelper::OpenGetCoinPanel(from, nullptr);
    driver_->Advance(0.0);
    auto& popup = Screen<GetCoinPanelMediator>(PanelType::GetCoin);
    Press(popup.view()->m_BtnAd);
    EXPECT_FALSE(popup.IsVisible());
    EXPECT_EQ(SaveData::Coin(), coins + 300);
    EXPECT_EQ(popup.LastReason(), reason);
  }
}

}  // namespace
}  // namespace flow_test
