// The PavliGoogle channel's ads end to end (placement rules -> facade -> channel SDK -> a
// scripted native side), and the placement rules' want-tables and interstitial gate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/localisation/language_manager.h"
#include "data/services/ab_test.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "framework/prefs/player_prefs.h"
#include "framework/timers/timer_manager.h"
#include "platform/ads_analytics/orvex_sdk_extension.h"
#include "platform/sdk/toast_gui.h"
#include "tests/platform/google_test_support.h"

namespace platform_test {
namespace {

namespace G = Orvex::GoogleTexts;
using Orvex::OrvexSdkExtension;

// Builds the JSON that the native side sends for an ad event. The parts are joined without
// escaping, so kind and event must not contain quotes or backslashes.
std::string AdEvent(std::string_view kind, std::string_view event) {
  return std::string(R"({"adType":")") + std::string(kind) + R"(","eventType":")" + std::string(event) +
         R"(","adId":"a1"})";
}

// Drives the ad rules against a scripted device. The rules' static state and the remote values are
// reset inside the base fixture's lifetime: after its SetUp and before its TearDown.
class AdsTest : public GoogleTest {
 protected:
  void SetUp() override {
    GoogleTest::SetUp();
    OrvexSdkExtension::ResetForTests();
    Korvane::ABTest::ClearInstance();
  }
  void TearDown() override {
    OrvexSdkExtension::ResetForTests();
    Korvane::ABTest::ClearInstance();
    GoogleTest::TearDown();
  }
  // A rewarded video asked for the way a screen asks, with a loaded video.
  Orvex::PavliGoogleSdk& AskVideo() {
    // Marks a video as loaded before the request. Without it the rules show a toast and call
    // neither callback, as a test below checks.
    device_.adReady[std::string(G::IsRewardedVideoReady)] = true;
    Orvex::PavliGoogleSdk& sdk = Sdk();
    OrvexSdkExtension::ShowRewardedVideo(Orvex::PlatformSdk::Instance(), Orvex::RewardedVideoScene::Revive,
                                         [this] { outcomes_.push_back("success"); },
                                         [this] { outcomes_.push_back("fail"); });
    return sdk;
  }
  static void Video(std::string_view event) {
    ScriptedStoreDevice::Send(G::OnAdResult, AdEvent(Orvex::PavliAdResult::AD_TYPE_VIDEO, event));
  }
  // Collects the callbacks in order, so a second outcome shows up as an extra entry instead of
  // overwriting the first.
  std::vector<std::string> outcomes_;
};

TEST_F(AdsTest, ARewardedVideoHasOneOutcome) {
  using R = Orvex::PavliAdResult;
  // Delays are given relative to the grace, so the cases stay on their side of the limit if the
  // constant changes: a third of it is inside, three times it is outside.
  const double grace = G::VideoCloseGraceSeconds;
  struct Case {
    const char* name;
    std::vector<std::pair<std::string_view, double>> events;  // event, real seconds after the one before
    std::vector<std::string> outcomes;
  };
  const std::vector<Case> cases = {
      {"show, reward, close", {{R::AD_EVENT_SHOWED, 0}, {R::AD_EVENT_REWARDED, 0}, {R::AD_EVENT_CLOSED, 0}}, {"success"}},
      {"show, close", {{R::AD_EVENT_SHOWED, 0}, {R::AD_EVENT_CLOSED, 0}}, {"fail"}},
      {"close, then reward within the grace", {{R::AD_EVENT_CLOSED, 0}, {R::AD_EVENT_REWARDED, grace / 3}}, {"success"}},
      {"close, then reward after the grace", {{R::AD_EVENT_CLOSED, 0}, {R::AD_EVENT_REWARDED, grace * 3}}, {"fail"}},
      {"two rewards", {{R::AD_EVENT_SHOWED, 0}, {R::AD_EVENT_REWARDED, 0}, {R::AD_EVENT_REWARDED, 0},
                        {R::AD_EVENT_CLOSED, 0}, {R::AD_EVENT_CLOSED, 0}}, {"success"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    outcomes_.clear();
    AskVideo();
    // The request must reach the native side exactly once, with the scene's name as the last
    // argument.
    EXPECT_EQ(device_.CountOf(std::string(G::ShowRewardedVideo)), 1u);
    EXPECT_EQ(device_.ArgumentsOf(std::string(G::ShowRewardedVideo)).back(), "Revive");
    for (const auto& [event, after] : c.events) {
      // Turns seconds into frames at 60 a second. The extra frame gives an event with no delay one
      // step of its own, too.
      Step(static_cast<int>(after * 60.0) + 1);
      Video(event);
      Step(2);
    }
    Step(60);  // past any grace
    // Compares the whole list, so both a missing outcome and a second one fail. In the late-reward
    // case the failure stands and the reward adds nothing.
    EXPECT_EQ(outcomes_, c.outcomes);
    // The next case needs a device with no recorded calls, or the count of 1 above would become 2.
    // The new state has to be installed again before use.
    device_ = ScriptedStoreDevice{};
    device_.Install();
  }
}

// A new request while the last one waits out its close grace ends the last one at once, as the
// failure it was heading for; the last one's grace then ends nothing of the new one's.
TEST_F(AdsTest, ANewVideoDuringTheCloseGraceFailsTheLastOneAtOnce) {
  using R = Orvex::PavliAdResult;
  AskVideo();
  Step(1);
  Video(R::AD_EVENT_SHOWED);
  Step(2);
  Video(R::AD_EVENT_CLOSED);
  Step(2);
  // A close without a reward is not yet a failure, since the reward may still arrive; the outcome
  // stays open until the grace has run out.
  ASSERT_TRUE(outcomes_.empty()) << "within the grace";
  std::vector<std::string> second;
  // The second request reports into a list of its own, so an outcome delivered to the wrong
  // request can be told apart.
  OrvexSdkExtension::ShowRewardedVideo(Orvex::PlatformSdk::Instance(), Orvex::RewardedVideoScene::Revive,
                                       [&second] { second.push_back("success"); },
                                       [&second] { second.push_back("fail"); });
  // Checked without a step in between: the failure comes from within the new request, not from a
  // timer.
  EXPECT_EQ(outcomes_, (std::vector<std::string>{"fail"})) << "the last one ends at once";
  Video(R::AD_EVENT_SHOWED);
  // Lets the first request's grace run out while the second video shows. If that timer were still
  // tied to the current request, it would fail the new one here.
  Step(60);  // past the last one's grace
  EXPECT_TRUE(second.empty()) << "the new one is still showing";
  Video(R::AD_EVENT_REWARDED);
  Step(2);
  Video(R::AD_EVENT_CLOSED);
  Step(60);
  EXPECT_EQ(second, (std::vector<std::string>{"success"}));
  // The first request still has its single failure; the reward for the second one did not reach
  // it.
  EXPECT_EQ(outcomes_, (std::vector<std::string>{"fail"}));
}

TEST_F(AdsTest, WithoutAVideoThePlayerGetsTheToastAndNoCallback) {
  // The table is written before the language manager is cleared, so the next lookup loads this
  // file. The toast's text is taken from the English column.
  engine::WriteFile(Packaged() / "lang" / "Language.tsv",
                    "Key\tNote\tSimpleChinese\tTraditionalChinese\tEnglish\n"
                    "1024001\tno video\t-\t-\tNo video right now\n");
  Korvane::LanguageManager::ClearToNull();
  std::vector<std::pair<std::string, float>> toasts;
  // The handler refers to the local list, so it is unsubscribed below before that list goes out of
  // scope.
  const auto id = Orvex::ToastGUI::ToastShown.Connect(
      [&toasts](int, const std::string& text, float seconds) { toasts.emplace_back(text, seconds); });
  Sdk();
  OrvexSdkExtension::ShowRewardedVideo(Orvex::PlatformSdk::Instance(), Orvex::RewardedVideoScene::Revive,
                                       [this] { outcomes_.push_back("success"); },
                                       [this] { outcomes_.push_back("fail"); });
  Step(120);
  Orvex::ToastGUI::ToastShown.Unsubscribe(id);
  // Cleared a second time so that this one-row table does not stay loaded for other tests.
  Korvane::LanguageManager::ClearToNull();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].first, "No video right now");
  EXPECT_FLOAT_EQ(toasts[0].second, 1.5f);
  EXPECT_TRUE(outcomes_.empty());
  EXPECT_EQ(device_.CountOf(std::string(G::ShowRewardedVideo)), 0u);
}

TEST_F(AdsTest, PatchAdIsSentInPercentFromTheBottom) {
  struct Case {
    float x, y, w, h;
    double width, height, posx, posy;
  };
  // Height is measured from the top going in and from the bottom coming out: posy = (1 - y - h) *
  // 100. The first case gives 1 - 0.5 - 0.25 = 25 %. The second gives -20 %, which becomes 0,
  // while its width of 150 % is passed on uncut. In the third, x = -0.2 becomes 0 and posy is 90.
  for (const Case& c : {Case{0.25f, 0.5f, 0.5f, 0.25f, 50, 25, 25, 25}, Case{0.f, 0.9f, 1.5f, 0.3f, 150, 30, 0, 0},
                        Case{-0.2f, 0.f, 0.1f, 0.1f, 10, 10, 0, 90}}) {
    SCOPED_TRACE(c.x);
    // The ordered JSON type keeps the keys as they were written, so the comparison below covers
    // their order as well as their names.
    const engine::OrderedJson sent = engine::OrderedJson::parse(
        Orvex::PavliGoogleSdk::PatchAdPayload("shop", Orvex::PatchAdType::Custom, c.x, c.y, c.w, c.h));
    std::vector<std::string> keys;
    for (auto it = sent.begin(); it != sent.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"sceneId", "type", "width", "height", "posx", "posy"}));
    EXPECT_EQ(sent["sceneId"], "shop");
    EXPECT_EQ(sent["type"], 2);
    EXPECT_NEAR(sent["width"].get<double>(), c.width, 1e-4);
    EXPECT_NEAR(sent["height"].get<double>(), c.height, 1e-4);
    EXPECT_NEAR(sent["posx"].get<double>(), c.posx, 1e-4);
    EXPECT_NEAR(sent["posy"].get<double>(), c.posy, 1e-4);
  }
  Orvex::PavliGoogleSdk& sdk = Sdk();
  sdk.ShowPatchAd("shop", Orvex::PatchAdType::Bottom, 0.25f, 0.5f, 0.5f, 0.25f);
  ASSERT_EQ(device_.CountOf(std::string(G::ShowPatchAd)), 1u);
  // The same rectangle as in the first case, now through the real call; its fractions are exact in
  // binary, so plain equality works here.
  EXPECT_EQ(engine::Json::parse(device_.ArgumentsOf(std::string(G::ShowPatchAd))[0]).at("posy"), 25.0);
}

TEST_F(AdsTest, InterstitialCallbacks) {
  using R = Orvex::PavliAdResult;
  Orvex::PavliGoogleSdk& sdk = Sdk();
  EXPECT_TRUE(sdk.HasInters()) << "the native side has no readiness query";
  int shows = 0, closes = 0;
  sdk.ShowInterstitial("Win0", [&] { ++shows; }, [&] { ++closes; });
  // Both events are sent twice. The show callback runs for the first one only, whereas the close
  // callback runs for each close.
  for (std::string_view e : {R::AD_EVENT_SHOWED, R::AD_EVENT_SHOWED, R::AD_EVENT_CLOSED, R::AD_EVENT_CLOSED})
    ScriptedStoreDevice::Send(G::OnAdResult, AdEvent(R::AD_TYPE_INTERS, e));
  Step(6);
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(closes, 2);

  // The second request arrives before the first has shown and takes its place: the show event no
  // longer reaches the first caller, and the close goes to the second.
  int firstShows = 0, secondCloses = 0;
  sdk.ShowInterstitial("Win0", [&] { ++firstShows; }, nullptr);
  sdk.ShowInters("Lose0", [&] { ++secondCloses; });
  ScriptedStoreDevice::Send(G::OnAdResult, AdEvent(R::AD_TYPE_INTERS, R::AD_EVENT_SHOWED));
  ScriptedStoreDevice::Send(G::OnAdResult, AdEvent(R::AD_TYPE_INTERS, R::AD_EVENT_CLOSED));
  Step(4);
  EXPECT_EQ(firstShows, 0);
  EXPECT_EQ(secondCloses, 1);
}

TEST_F(AdsTest, BannerAndNativeAreAskedForOnlyWhenTheAnswerChanges) {
  using Orvex::BannerScene;
  Sdk();
  Orvex::PlatformSdk* sdk = Orvex::PlatformSdk::Instance();
  const std::string show(G::ShowBanner), hide(G::HideBanner);
  // Wants are kept per scene. Pause, asked twice, and then Setting lead to one native show, and
  // hiding Pause changes nothing because Setting still wants the banner.
  OrvexSdkExtension::ShowBanner(sdk, BannerScene::Pause);
  OrvexSdkExtension::ShowBanner(sdk, BannerScene::Pause);
  OrvexSdkExtension::ShowBanner(sdk, BannerScene::Setting);
  OrvexSdkExtension::HideBanner(sdk, BannerScene::Pause);
  EXPECT_EQ(device_.CountOf(show), 1u);
  EXPECT_EQ(device_.CountOf(hide), 0u);
  // The last scene lets go, so the native hide goes out; the repeated hide finds nothing wanted
  // and sends nothing.
  OrvexSdkExtension::HideBanner(sdk, BannerScene::Setting);
  OrvexSdkExtension::HideBanner(sdk, BannerScene::Setting);
  EXPECT_EQ(device_.CountOf(hide), 1u);

  // No native ad loaded: nothing marked, the caller falls back.
  EXPECT_FALSE(OrvexSdkExtension::ShowNative(sdk, Orvex::NativeAdScene::Pause));
  // A refused request must not be remembered as wanted, or the rules would take the ad for shown.
  EXPECT_FALSE(OrvexSdkExtension::NativeRequested());
  EXPECT_EQ(device_.CountOf(std::string(G::ShowNativeAd)), 0u);
  device_.adReady[std::string(G::IsNativeAdReady)] = true;
  EXPECT_TRUE(OrvexSdkExtension::ShowNative(sdk, Orvex::NativeAdScene::Pause));
  EXPECT_EQ(device_.CountOf(std::string(G::ShowNativeAd)), 1u);
  OrvexSdkExtension::HideNative(sdk, Orvex::NativeAdScene::Pause);
  EXPECT_EQ(device_.CountOf(std::string(G::HideNativeAd)), 1u);

  // A channel that never shows the in-game banner ignores that scene, not the others.
  Facade(Orvex::AppChannel::IOSOverseas);
  // Clears the wants left from the other channel, so that the two checks below depend on their own
  // requests alone.
  OrvexSdkExtension::ResetForTests();
  OrvexSdkExtension::ShowBanner(Orvex::PlatformSdk::Instance(), BannerScene::Game);
  EXPECT_FALSE(OrvexSdkExtension::BannerRequested());
  OrvexSdkExtension::ShowBanner(Orvex::PlatformSdk::Instance(), BannerScene::WinFail);
  EXPECT_TRUE(OrvexSdkExtension::BannerRequested());
}

TEST_F(AdsTest, InterstitialGate) {
  using Orvex::InterstitialScene;
  // The number of tries is a stored preference, so it survives ResetForTests and has to be deleted
  // with the settings.
  auto tries = [] { return Halden::IntPlayerPref::Get(Halden::IntPrefKey::inters_pop_up_times); };
  auto reports = [this] {
    size_t n = 0;
    for (const std::string& e : EventNames()) n += e == "inters_ad_try";
    return n;
  };
  struct Case {
    const char* name;
    int gap, newInstall;
    std::vector<size_t> shownTries;  // 1-based, of 7 tries
  };
  // With a gap of 2, a shown ad is followed by two tries without one: 1, 4, 7. With a new-install
  // value of 3, the first two tries are held back and ads run from the third on. The values 0 and
  // -1 leave the respective rule without effect.
  for (const Case& c : {Case{"every try", 0, -1, {1, 2, 3, 4, 5, 6, 7}}, Case{"gap 2", 2, -1, {1, 4, 7}},
                        Case{"new install 3", 0, 3, {3, 4, 5, 6, 7}}}) {
    SCOPED_TRACE(c.name);
    engine::Settings::Stored().DeleteAll();
    OrvexSdkExtension::ResetForTests();
    device_ = ScriptedStoreDevice{};
    device_.Install();
    Sdk();
    // Set afresh in each pass, because the remote values are not cleared between the cases.
    Korvane::ABTest::Instance().rc_inters_gap_times_show = c.gap;
    Korvane::ABTest::Instance().rc_ad_newuser_intershow = c.newInstall;
    std::vector<size_t> shown;
    for (size_t i = 1; i <= 7; ++i) {
      // Whether a try led to an ad is read from the change in native calls, before and after.
      const size_t before = device_.CountOf(std::string(G::ShowInterstitial));
      OrvexSdkExtension::TryShowInter(Orvex::PlatformSdk::Instance(), InterstitialScene::Win, true, "0");
      if (device_.CountOf(std::string(G::ShowInterstitial)) > before) shown.push_back(i);
    }
    EXPECT_EQ(shown, c.shownTries);
    // Tries that were held back count and are reported too, hence 7 in each case, whatever was
    // shown. The ad's name joins the scene and the suffix: "Win" + "0".
    EXPECT_EQ(tries(), 7);
    EXPECT_EQ(reports(), 7u);
    EXPECT_EQ(device_.ArgumentsOf(std::string(G::ShowInterstitial)).front(), "Win0");
  }

  // An excluded scene leaves no trace; a cancelled delayed try neither.
  engine::Settings::Stored().DeleteAll();
  OrvexSdkExtension::ResetForTests();
  Facade(Orvex::AppChannel::PavliGoogle);
  // The device still holds the reports of the last case, so the check compares against this number
  // instead of zero.
  const size_t reported = reports();
  OrvexSdkExtension::TryShowInter(Orvex::PlatformSdk::Instance(), InterstitialScene::Home, false, "");
  // The delay is 0.5 s and the 120 frames below last about 2 s, so an action that had not been
  // cancelled would have run by then.
  auto pending = OrvexSdkExtension::ShowInter(Orvex::PlatformSdk::Instance(), InterstitialScene::Win, 0.5f);
  pending->ClearAction();
  Step(120);
  EXPECT_EQ(tries(), 0);
  EXPECT_EQ(OrvexSdkExtension::InterGapCounter(), 0);
  EXPECT_EQ(reports(), reported);
  // Not cancelled, it runs after its delay.
  OrvexSdkExtension::ShowInter(Orvex::PlatformSdk::Instance(), InterstitialScene::Win, 0.5f);
  // About one second of frames, past the 0.5 s delay; the single try also shows that the two
  // attempts above left the counter at 0.
  Step(60);
  EXPECT_EQ(tries(), 1);
}

}  // namespace
}  // namespace platform_test
