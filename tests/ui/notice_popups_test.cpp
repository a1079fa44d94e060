// The notice popups on the shipped templates: the toast, the loading tips, the guide's tips
// and the wait for a rewarded video, with the ads answered by a scripted double.
#include <optional>
#include <cmath>
#include <string>
#include <vector>

#include "data/localisation/language_manager.h"
#include "engine/device/device.h"
#include "engine/io/files.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_driver.h"
#include "engine/ui/ui_system.h"
#include "framework/events/event_center.h"
#include "tests/flow/flow_test_support.h"
#include "tests/ui/ui_test_support.h"
#include "ui/items/fly_coin.h"
#include "ui/items/ui_effect_panel.h"
#include "ui/items/ui_ads.h"
#include "ui/screens/result/notice_popups.h"
#include "ui/views/home_views.h"
#include "ui/views/item_views.h"

namespace flow_test {
namespace {

namespace views = Halden::UI::GenerateCode;
// Opens popups through UIHelper, UIManager and event notices, steps the engine in frames of this
// length, and then reads text, alpha and visibility from the views. The fixture builds the UI,
// puts the device online and logs the ad lines in calls. ScriptVideo replaces the video hooks with
// a double that keeps the success callback, so the test decides when a video ends. The ad hooks
// and the device facts are shared state outside the fixture, and TearDown puts them back.
constexpr double kFrame = 1.0 / 60.0;

class NoticePopupsTest : public FlowTest {
 protected:
  // The base set-up runs first because engine_ is dereferenced right after it. The subscription to
  // the ad lines starts after the UI is built, so calls holds nothing from the building itself.
  void SetUp() override {
    FlowTest::SetUp();
    ui_test::BuildShippedUI(*engine_);
    pictures_.emplace(*engine_);
    calls_ = UIAds::Calls().Subscribe([this](const std::string& line) { calls.push_back(line); });
    // The wait for a video does not open on an unreachable network, as OfflineTheWaitNeverOpens
    // checks. Forcing a local network makes the other tests independent of the machine that runs
    // them.
    engine::DeviceFacts facts = engine::Device::Facts();
    facts.reachability = engine::NetworkReachability::ViaLocalAreaNetwork;
    engine::Device::Set(facts);
  }
  // The video hooks set by ScriptVideo capture this fixture, so they are emptied before it goes
  // away. The pictures were made from engine_ and are released before the base tear-down.
  void TearDown() override {
    pictures_.reset();
    UIAdServices::Current() = {};
    engine::Device::ResetToHost();
    LanguageManager::ClearToNull();
    FlowTest::TearDown();
  }
  // T must be the mediator type that belongs to the panel type: dynamic_cast gives null for any
  // other, and the result is dereferenced unchecked.
  template <typename T>
  T& Screen(PanelType type) {
    return *dynamic_cast<T*>(UIManager::Instance().Panel(type));
  }
  bool Open(PanelType type) { return UIManager::Instance().Panel(type)->IsVisible(); }
  // The ads double: a video is ready or not; a video shown succeeds on the next frame.
  void ScriptVideo(bool ready) {
    UIAdServices& ads = UIAdServices::Current();
    // The flag is captured by value because the hook is called long after ScriptVideo has
    // returned.
    ads.HasVideo = [ready] { return ready; };
    // Showing a video records the time and stores the success callback; nothing is answered until
    // a test calls pendingVideo(). The failure callback is dropped, so this double cannot report a
    // failed video.
    ads.ShowRewardedVideo = [this](RewardedVideoScene, std::function<void()> onSuccess, std::function<void()>) {
      videoShownAt = engine_->Time().Now();
      pendingVideo = std::move(onSuccess);
    };
  }
  void Frames(double seconds) {
    // The small slack keeps rounding from adding a frame. For 0.2 s the loop runs 12 steps; if the
    // twelve additions end a hair under 0.2, the slack still stops a thirteenth.
    for (double t = 0; t < seconds - 1e-9; t += kFrame) engine_->Step(kFrame);
  }

  std::vector<std::string> calls;
  // Negative means that no video has been shown; engine time replaces it at the first showing.
  double videoShownAt = -1.0;
  // Empty until a video is shown, and calling an empty std::function throws, so a test first
  // asserts that videoShownAt is set.
  std::function<void()> pendingVideo;

 private:
  // Declared after calls, so it is destroyed before the vector its handler writes to.
  engine::Subscription calls_;
  // Optional because it needs engine_, which is first used in SetUp, and because TearDown must
  // release it at a chosen moment.
  std::optional<ui_test::BundledPictures> pictures_;
};

TEST_F(NoticePopupsTest, ASecondMessageRestartsTheToastWhichNeverBlocks) {
  UIManager::Instance().OpenPanel(PanelType::Main);
  UIHelper::ShowMessage("first");
  auto& toast = Screen<MessagePanelMediator>(PanelType::Message);
  auto* view = dynamic_cast<views::MessagePanel*>(toast.View());
  Frames(1.0);
  EXPECT_NEAR(view->m_MessaageItem->Time(), 1.0f, 0.05f);
  UIHelper::ShowMessage("second");
  EXPECT_TRUE(view->m_MessaageItem->IsPlaying(NoticeClips::MESSAGE));
  // The clip's time proves the restart: it read about 1.0 s before the second message and is back
  // under 0.05 s after it. A toast that merely changed its text would go on from 1.0.
  EXPECT_LT(view->m_MessaageItem->Time(), 0.05f);
  EXPECT_EQ(view->m_TxtInfo->GetText(), "second");
  size_t open = 0;
  // Adds one for each visible message panel in the whole panel list, so a second message that
  // opened a second toast would give 2.
  for (const auto& [type, panel] : UIManager::Instance().Panels()) open += type == PanelType::Message && panel->IsVisible();
  EXPECT_EQ(open, 1u);
  // The button under the toast still takes the click.
  engine::UiDriver driver(*engine_);
  driver.Advance(0.0);
  auto* main = dynamic_cast<views::MainPanel*>(UIManager::Instance().Panel(PanelType::Main)->View());
  EXPECT_EQ(driver.WhyNotClickable(main->m_BtnAddCoin->Owner()), "");
  // The game never closes it: the clip hides the text, the screen stays open.
  Frames(5.0);
  EXPECT_TRUE(Open(PanelType::Message));
}

// What the player sees of the toast: its box and text at full alpha from 0.2 s to 1.9 s after
// the message, faded out again by 2.2 s.
TEST_F(NoticePopupsTest, TheToastIsSeenAtFullAlphaWhileItsMessageShows) {
  UIManager::Instance().OpenPanel(PanelType::Main);
  UIHelper::ShowMessage("Vibration off");
  auto* view = dynamic_cast<views::MessagePanel*>(Screen<MessagePanelMediator>(PanelType::Message).View());
  const engine::SceneObject& text = view->m_TxtInfo->Owner();
  // An inactive text counts as alpha 0, so fading out and being switched off both read as unseen.
  auto seen = [&] { return text.ActiveInHierarchy() ? engine::ui::GroupStateOf(text).alpha : 0.f; };
  EXPECT_LT(seen(), 0.05f);
  Frames(0.2);
  // Samples at 0.2, 0.3 and so on up to 1.8 s. Each check comes before its 0.1 s of frames, so at
  // equals the time since the message, and the loop leaves the clock at 1.9 s.
  for (double at = 0.2; at < 1.9 - 1e-9; at += 0.1) {
    SCOPED_TRACE(at);
    EXPECT_NEAR(seen(), 1.f, 0.02f);
    Frames(0.1);
  }
  Frames(0.4);  // 2.3 s
  EXPECT_LT(seen(), 0.01f);
}

// Coins flying to the counter are seen on their way: most are at full alpha a quarter of a
// second after the flight starts, none is left once they have landed.
TEST_F(NoticePopupsTest, FlyingCoinsAreSeenAfterTheyAppear) {
  UIManager::Instance().OpenPanel(PanelType::Main);
  UIHelper::NoticePlayFlyCoin({0.f, -400.f}, {300.f, 800.f}, 20);
  auto* overlay = dynamic_cast<UIEffectPanelMediator*>(UIManager::Instance().Panel(PanelType::UIEffect));
  ASSERT_NE(overlay, nullptr);
  ASSERT_EQ(overlay->Controller()->LiveCoins(), 20u);
  auto shown = [&] {
    int n = 0;
    // A coin counts when it is active, nearly opaque and more than half its size. That is why 20
    // live coins can still give 0 shown at the start of the flight.
    for (UIFlyCoinMediator* coin : overlay->View()->Owner().GetAllInChildren<UIFlyCoinMediator>(true))
      n += coin->Owner().ActiveInHierarchy() && engine::ui::GroupStateOf(coin->Owner()).alpha > 0.9f &&
           coin->GetTransform().LocalScale().x > 0.5f;
    return n;
  };
  EXPECT_EQ(shown(), 0);
  Frames(0.25);
  // Fifteen of twenty leaves room for up to five coins that are still appearing or are already
  // gone.
  EXPECT_GE(shown(), 15) << "coins that appeared are invisible";
  Frames(3.0);
  EXPECT_EQ(shown(), 0);
}

// The search bar: shown by the Music tab's search button, gone (alpha 0) once its close button
// has played the hide clip.
TEST_F(NoticePopupsTest, TheSearchBarIsGoneAfterItsClose) {
  UIManager::Instance().OpenPanel(PanelType::Main);
  auto* main = dynamic_cast<views::MainPanel*>(UIManager::Instance().Panel(PanelType::Main)->View());
  views::SearchBar* bar = main->m_SearchBar;
  auto seen = [&] { return bar->Owner().ActiveInHierarchy() ? engine::ui::GroupStateOf(bar->m_InputSearch->Owner()).alpha : 0.f; };
  // The notice is raised directly, so the tab's search button is not part of this check; the close
  // below does go through a click on its button.
  Halden::EventCenter::Instance()->Notice(Halden::EventID::ShowSearchBar);
  Frames(0.3);
  EXPECT_NEAR(seen(), 1.f, 0.01f);
  engine::UiDriver driver(*engine_);
  driver.Advance(0.0);
  driver.Click(engine::UiDriver::PathOf(bar->m_BtnCloseSearchBar->Owner()));
  Frames(0.3);
  EXPECT_LT(seen(), 0.01f) << "the bar stays after its close";
}

TEST_F(NoticePopupsTest, LoadingTipsTwiceOnlyReplaceTheText) {
  UIHelper::ShowLoadingTips("one");
  UIHelper::ShowLoadingTips("two");
  auto& tips = Screen<LoadingTipsPanelMediator>(PanelType::LoadingTips);
  EXPECT_TRUE(tips.IsVisible());
  EXPECT_EQ(tips.Text(), "two");
  auto* view = dynamic_cast<views::LoadingTipsPanel*>(tips.View());
  EXPECT_TRUE(view->m_LoadingAnim->Owner().ActiveSelf());
  // The whole log is compared: two calls to show the tips gave one banner line, so the second call
  // did not open the screen again.
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowBanner LoadingTips"}));
  UIHelper::HideLoadingTips();
  EXPECT_FALSE(view->m_LoadingAnim->Owner().ActiveSelf());
  EXPECT_EQ(calls.back(), "HideBanner LoadingTips");
}

// With a duration of 3 s the checks fall at 0.5, 2.95, 3.25, 3.45 and 3.55 s. The tip is opaque up
// to 3.0, partly faded at 3.25, still visible at 3.45 and closed by 3.55, so the duration includes
// the fade-in but not the fade-out.
TEST_F(NoticePopupsTest, TipsWithADurationStayFullyVisibleThenFadeForHalfASecond) {
  UIHelper::ShowNpcTips("steer", 3.f, {});
  auto& tips = Screen<NpcTipsPanelMediator>(PanelType::NPCTips);
  auto* content = dynamic_cast<views::NpcTipsPanel*>(tips.View())->m_Content;
  Frames(0.5);
  EXPECT_FLOAT_EQ(content->Alpha(), 1.f);  // faded in
  Frames(2.45);
  EXPECT_FLOAT_EQ(content->Alpha(), 1.f);
  EXPECT_TRUE(tips.IsVisible());
  Frames(0.3);  // 3.25 s
  EXPECT_GT(content->Alpha(), 0.f);
  EXPECT_LT(content->Alpha(), 1.f);
  Frames(0.2);  // 3.45 s
  EXPECT_TRUE(tips.IsVisible());
  Frames(0.1);  // 3.55 s
  EXPECT_FALSE(tips.IsVisible());
}

TEST_F(NoticePopupsTest, TipsWithoutADurationCloseOnTheirNoticeOnly) {
  // The negative duration sets no time limit, which the 20 s of frames confirm. The list names the
  // tutorial notices that may close the tip; a notice outside it leaves the tip open.
  UIHelper::ShowNpcTips("wait", -1.f, {TutorialNoticeType::OnGameStart});
  auto& tips = Screen<NpcTipsPanelMediator>(PanelType::NPCTips);
  Frames(20.0);
  EXPECT_TRUE(tips.IsVisible());
  Halden::EventCenter::Instance()->Notice(Halden::EventID::TutorialNotice, TutorialNoticeType::OnResumeByRevival);
  EXPECT_TRUE(tips.IsVisible());
  Halden::EventCenter::Instance()->Notice(Halden::EventID::TutorialNotice, TutorialNoticeType::OnGameStart);
  EXPECT_FALSE(tips.IsVisible());
  // Hidden, its listener is muted: a new tip without that notice is not closed by it.
  UIHelper::ShowNpcTips("again", -1.f, {});
  Halden::EventCenter::Instance()->Notice(Halden::EventID::TutorialNotice, TutorialNoticeType::OnGameStart);
  EXPECT_TRUE(tips.IsVisible());
  // A new tip while one is open closes it first and shows the new text.
  UIHelper::ShowNpcTips("third", 1.f, {});
  EXPECT_EQ(dynamic_cast<views::NpcTipsPanel*>(tips.View())->m_TxtDesc->GetText(), "third");
}

TEST_F(NoticePopupsTest, AReadyVideoIsShownAtTheFirstWholeSecond) {
  ScriptVideo(true);
  int success = 0, fail = 0, cancel = 0;
  const double start = engine_->Time().Now();
  UIHelper::OpenNoAdPanel(RewardedVideoScene::Revive, [&] { ++success; }, [&] { ++fail; }, [&] { ++cancel; });
  EXPECT_TRUE(Open(PanelType::NoAd));
  Frames(0.95);
  // The video was ready from the start, yet at 0.95 s it has not been asked for. The next 0.1 s
  // crosses the one-second mark where the wait looks for it.
  EXPECT_LT(videoShownAt, 0.0);
  Frames(0.1);
  ASSERT_GE(videoShownAt, 0.0);
  EXPECT_NEAR(videoShownAt - start, 1.0, 2 * kFrame);
  EXPECT_FALSE(Open(PanelType::NoAd));  // closed before the video
  // The test plays the end of the video here. The callback still has to work although its panel is
  // already closed.
  pendingVideo();
  EXPECT_EQ(success, 1);
  EXPECT_EQ(fail + cancel, 0);
}

TEST_F(NoticePopupsTest, WithoutAVideoTheRewardIsGrantedWhenTheWaitRunsOut) {
  ScriptVideo(false);
  int success = 0, fail = 0, cancel = 0;
  UIHelper::OpenNoAdPanel(RewardedVideoScene::Revive, [&] { ++success; }, [&] { ++fail; }, [&] { ++cancel; });
  auto& wait = Screen<NoAdPanelMediator>(PanelType::NoAd);
  auto* text = dynamic_cast<views::NoAdPanel*>(wait.View())->m_TxtLoading;
  // Seeded with the text right after opening, so the count must already show 10 before the first
  // frame.
  std::vector<std::string> shown = {text->GetText()};
  double closedAt = -1.0;
  const double start = engine_->Time().Now();
  // The cap of 1000 frames, about 16.7 s, turns a wait that never closes into a failed check
  // instead of an endless loop.
  for (int i = 0; i < 1000 && wait.IsVisible(); ++i) {
    engine_->Step(kFrame);
    if (text->GetText() != shown.back()) shown.push_back(text->GetText());
    if (!wait.IsVisible()) closedAt = engine_->Time().Now() - start;
  }
  std::vector<std::string> expected;
  // Eleven texts, from 10 down to 0. Since shown gains an entry at each change, a skipped or
  // repeated second makes the lists differ.
  for (int s = 10; s >= 0; --s) expected.push_back(LanguageManager::Instance().GetValueToFormat(1014005, {std::to_string(s)}));
  EXPECT_EQ(shown, expected);
  EXPECT_NEAR(closedAt, 10.0, 2 * kFrame);
  EXPECT_EQ(success, 1);
  EXPECT_EQ(fail + cancel, 0);
  EXPECT_EQ(videoShownAt, -1.0);
  // Another second after the close shows that the reward is not granted twice.
  Frames(1.0);
  EXPECT_EQ(success, 1);
  EXPECT_EQ(calls.front(), "ShowBanner NoAd");
  EXPECT_EQ(calls.back(), "HideBanner NoAd");
}

TEST_F(NoticePopupsTest, OfflineTheWaitNeverOpens) {
  engine::DeviceFacts facts = engine::Device::Facts();
  facts.reachability = engine::NetworkReachability::NotReachable;
  engine::Device::Set(facts);
  int second = 0;
  // The second callback stands in the failure place. No frame is stepped before the checks, so it
  // must run inside this call, and the two null callbacks must not be needed on this path.
  UIHelper::OpenNoAdPanel(RewardedVideoScene::Home, nullptr, [&] { ++second; }, nullptr);
  EXPECT_FALSE(Open(PanelType::NoAd));
  EXPECT_EQ(second, 1);
  auto* toast = dynamic_cast<views::MessagePanel*>(UIManager::Instance().Panel(PanelType::Message)->View());
  EXPECT_EQ(toast->m_TxtInfo->GetText(), LanguageManager::Instance().GetValue(1005010));
}

}  // namespace
}  // namespace flow_test
