// The facade's rules beyond forwarding: one outcome per rewarded video, the interstitial's
// remembered close, the readiness lines, the custom ad's pivots, the pair lists of analytics,
// the user-property switch, the club values, the fallbacks for answers a channel leaves out,
// the rank copies and where the cloud archive lives.
#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "framework/singleton/errors.h"
#include "platform/ads_analytics/analytics_vocabulary.h"
#include "platform/archive/local_host_cloud_archive.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/sdk/sdk_texts.h"
#include "tests/platform/facade_test_support.h"

namespace {

using namespace Orvex;
using platform_test::FacadeTest;
using platform_test::kDeviceId;
using platform_test::Probe;
using test_support::Outcome;
using test_support::ScriptedChannelSdk;

// The separator is written only once the text has content, so {"s2", "event"} gives "s2,event" and
// an empty list gives "". The expected texts below compare the order and the number of entries as
// well as their wording.
std::string Joined(const std::vector<std::string>& items, const char* separator = ",") {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : separator) + i;
  return out;
}

// Every case replays native reports against requests and reads one ordered list. In the first,
// show2 takes the place of show1, so the first "yes" runs s2 and then the event. That report ends
// the wait, and the later "yes" and "no" add nothing, which leaves "s2,event" with no trace of s1
// or f1.
TEST_F(FacadeTest, ARewardedVideoHasOneOutcomeAndOnlyTheNativeReportRaisesTheEvent) {
  // Steps: "show1"/"show2" (ShowVideo with s1/f1 or s2/f2), "show1-nofail" (s1, no failure),
  // "yes"/"no" (the native side's report).
  struct Case {
    const char* name;
    AppChannel channel;
    Outcome sdkAnswers;  // what the channel SDK does with the callbacks it is handed
    // Steps are matched by their exact text in the loop below, so a misspelled step would run
    // nothing and raise no error of its own.
    std::vector<std::string> steps;
    const char* expected;
  } cases[] = {
      {"the latest request's success, then the event; a second report grants nothing", AppChannel::Google,
       Outcome::None, {"show1", "show2", "yes", "yes", "no"}, "s2,event"},
      {"the same without a channel SDK", AppChannel::Tez, Outcome::None, {"show1", "show2", "yes", "yes"}, "s2,event"},
      {"a failure ends the wait", AppChannel::Google, Outcome::None, {"show1", "no", "yes", "no"}, "f1"},
      {"no failure callback: nothing, and no event", AppChannel::Google, Outcome::None, {"show1-nofail", "no", "yes"}, ""},
      {"the channel SDK's own success raises no event, and a native report after it nothing",
       AppChannel::Google, Outcome::Success, {"show1", "yes"}, "s1"},
      {"the channel SDK's own failure, then a native success: nothing more", AppChannel::Google, Outcome::Fail,
       {"show1", "yes"}, "f1"},
      {"a report with no request at all", AppChannel::Google, Outcome::None, {"yes", "no"}, ""},
      {"a new request waits again", AppChannel::Google, Outcome::None, {"show1", "yes", "show2", "yes"},
       "s1,event,s2,event"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformSdk::ResetForTests();
    ScriptedChannelSdk::Reset();
    // The outcome is scripted after the reset and before the facade is made, so the reset cannot
    // undo it and the first ShowVideo already meets it.
    ScriptedChannelSdk::Script().nextVideo = c.sdkAnswers;
    PlatformSdk& facade = Facade(c.channel);
    std::vector<std::string> got;
    // The event is static while the lambda writes to this pass's list. The handle is declared
    // after `got` and is therefore destroyed before it.
    auto event = PlatformSdk::OnVideoRewardSuccessEvent.Subscribe([&] { got.push_back("event"); });
    // The label is captured by value because the callback may run in a later step, when the string
    // passed to `note` is gone. The list is captured by reference so that all callbacks of a case
    // write to the same one.
    auto note = [&](std::string s) -> Action { return [&got, s] { got.push_back(s); }; };
    for (const std::string& step : c.steps) {
      if (step == "show1") facade.ShowVideo("home", note("s1"), note("f1"));
      // With no failure callback a "no" has nothing to run, yet it still ends the wait: the "yes"
      // after it adds neither s1 nor the event.
      if (step == "show1-nofail") facade.ShowVideo("home", note("s1"), nullptr);
      if (step == "show2") facade.ShowVideo("home", note("s2"), note("f2"));
      if (step == "yes") facade.OnRewardVideoCallBack(true);
      if (step == "no") facade.OnRewardVideoCallBack(false);
    }
    EXPECT_EQ(Joined(got), c.expected);
  }
}

// Both show calls remember their close callback, and the later one wins: c2 replaces c1 before the
// first notice arrives. Running the callback does not forget it, so two notices give c2 twice.
// This holds on Tez, which has no channel SDK here, as well as on Google.
TEST_F(FacadeTest, TheRememberedCloseRunsOnEveryCloseNoticeAndOtherCodesAreIgnored) {
  for (AppChannel channel : {AppChannel::Tez, AppChannel::Google}) {
    SCOPED_TRACE(Halden::EnumToString(channel));
    ScriptedChannelSdk::Reset();
    ScriptedChannelSdk::Script().closeInterstitial = false;  // only the native notice closes
    PlatformSdk& facade = Facade(channel);
    std::vector<std::string> got;
    facade.OnExtraCallBack(CallBackCode::IntersOnClose, "");  // nothing remembered yet
    facade.ShowInters("pause", [&] { got.push_back("c1"); });
    facade.ShowInterstitial("pause", [&] { got.push_back("shown"); }, [&] { got.push_back("c2"); });
    // The data text plays no part in a close notice: this call and the next, with an empty text,
    // each add one c2.
    facade.OnExtraCallBack(CallBackCode::IntersOnClose, "any data");
    facade.OnExtraCallBack(CallBackCode::IntersOnClose, "");
    // A code other than the close code must leave the list alone. If it were taken for a close, a
    // third c2 would appear.
    facade.OnExtraCallBack(static_cast<CallBackCode>(1), "");
    const bool sdk = channel == AppChannel::Google;
    // "shown" comes from the channel SDK, so it is expected on Google and missing on Tez. The
    // close entries are the same on both, since the facade itself holds that callback.
    EXPECT_EQ(Joined(got), sdk ? "shown,c2,c2" : "c2,c2");
  }
}

// Six queries are asked on two channels. The three Has queries write one info line whether the
// answer is true or false, and the three Get...Flag queries give the same answers silently.
TEST_F(FacadeTest, TheReadinessQueriesWriteTheirLineWithOrWithoutAChannelSdkAndTheFlagsNever) {
  struct Case {
    const char* name;
    std::function<bool(PlatformSdk&)> ask;
    std::string_view line;  // empty: no line
  } cases[] = {
      {"HasVideo", [](PlatformSdk& f) { return f.HasVideo(); }, SdkTexts::HasVideoLine},
      {"HasInters", [](PlatformSdk& f) { return f.HasInters(); }, SdkTexts::HasIntersLine},
      {"HasBigNative", [](PlatformSdk& f) { return f.HasBigNative(); }, SdkTexts::HasBigNativeLine},
      {"GetVideoFlag", [](PlatformSdk& f) { return f.GetVideoFlag(); }, {}},
      {"GetIntersFlag", [](PlatformSdk& f) { return f.GetIntersFlag(); }, {}},
      {"GetBigNativeFlag", [](PlatformSdk& f) { return f.GetBigNativeFlag(); }, {}},
  };
  for (AppChannel channel : {AppChannel::Tez, AppChannel::Google}) {
    PlatformSdk& facade = Facade(channel);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " on " + Halden::EnumToString(channel));
      // Cleared just before the question, so that lines written while the facade was made, or by
      // the query before, are not counted.
      log_.sink().Clear();
      // The scripted SDK says yes to all six, and without a channel SDK the facade says no, so the
      // channel alone decides the expected value.
      EXPECT_EQ(c.ask(facade), channel == AppChannel::Google);
      EXPECT_EQ(log_.sink().Count(engine::LogLevel::Info), c.line.empty() ? 0u : 1u);
      if (!c.line.empty()) {
        EXPECT_TRUE(log_.sink().Contains(engine::LogLevel::Info, c.line));
      }
    }
  }
}

// The nine values run row by row, three to a row: x is (pivot % 3) / 2 and y is (pivot / 3) / 2
// with a whole-number quotient. Pivot 5 has column 2 and row 1, which gives "1, 0.5"; pivot 7 has
// column 1 and row 2, which gives "0.5, 1". The position 10, 20 passes through unchanged.
TEST_F(FacadeTest, ACustomAdsPivotIsAFractionOfItsSizeAndAValueOutsideTheNineIsRefused) {
  PlatformSdk& facade = Facade(AppChannel::Google);
  const char* expected[] = {"0, 0", "0.5, 0", "1, 0", "0, 0.5", "0.5, 0.5", "1, 0.5", "0, 1", "0.5, 1", "1, 1"};
  for (int pivot = 0; pivot <= 8; ++pivot) {
    SCOPED_TRACE(Halden::EnumToString(static_cast<PivotType>(pivot)));
    ScriptedChannelSdk::Calls().clear();
    facade.ShowCustomAdPos("slot", static_cast<PivotType>(pivot), 10.f, 20.f);
    EXPECT_EQ(Joined(ScriptedChannelSdk::Calls()), std::string("ShowCustomAdPos(slot, ") + expected[pivot] + ", 10, 20)");
  }
  // These are the nearest values outside 0 to 8, one past each end, so a range check that is off
  // by one shows up here.
  for (int pivot : {9, -1}) {
    ScriptedChannelSdk::Calls().clear();
    try {
      facade.ShowCustomAdPos("slot", static_cast<PivotType>(pivot), 10.f, 20.f);
      ADD_FAILURE() << "pivot " << pivot << " was taken";
    } catch (const Halden::ArgumentError& e) {
      // The space after the number is part of the search: "pivot 9 " would not be satisfied by a
      // message about pivot 90.
      EXPECT_NE(std::string(e.what()).find("pivot " + std::to_string(pivot) + " "), std::string::npos) << e.what();
    }
    // The refusal must come before anything is forwarded, so the channel SDK has no call on
    // record.
    EXPECT_TRUE(ScriptedChannelSdk::Calls().empty());
  }
}

// Elements are taken two at a time from index 0. In {"a", 1, "b", 2, "c"} the pairs are a/1 and
// b/2, and "c" has no partner. An absent key takes its value away with it, so the pairs behind it
// keep their alignment and "b" is still read as a key.
TEST(FacadePairs, APairListBecomesABagFromTheStart) {
  struct Case {
    const char* name;
    ObjectArray pairs;
    const char* bag;
  } cases[] = {
      {"a trailing key is dropped", {"a", 1, "b", 2, "c"}, R"({"a":1,"b":2})"},
      {"nothing", {}, "{}"},
      {"a lone key", {"a"}, "{}"},
      {"an absent key drops its pair", {KVValue(), 1, "b", 2}, R"({"b":2})"},
      {"an absent value stays", {"a", KVValue()}, R"({"a":null})"},
      {"a later equal key replaces the earlier in its place", {"a", 1, "b", 2, "a", 3}, R"({"a":3,"b":2})"},
      {"a vocabulary member goes as its name", {AnalyticsParam::revive_num, 2}, R"({"revive_num":2})"},
      {"other keys by their text", {5, "five", true, "yes"}, R"({"5":"five","True":"yes"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bag is compared as JSON text, so the order of its members counts too: the repeated "a"
    // must show 3 while still standing before "b".
    EXPECT_EQ(Extension::ToXJson(PlatformSdk::ObjectsToKvItems(c.pairs)), c.bag);
  }
}

// All four forms end in the same channel call, TrackUserProperty({"coins":40}), while the switch
// is on. While it is off none of them reaches the channel SDK, and three of them say so in the
// log; the pairs form stays silent.
TEST_F(FacadeTest, UserPropertiesGoOutOnlyWhileTheyAreOnAndTheBagFormsSayWhenTheyAreNot) {
  struct Case {
    const char* form;
    std::function<void(PlatformSdk&)> send;
    bool lineWhenOff;
  } cases[] = {
      {"pairs", [](PlatformSdk& f) { f.SetUserProperty(ObjectArray{"coins", 40}); }, false},
      {"bag", [](PlatformSdk& f) { f.SetUserProperty(KVItems{{"coins", 40}}); }, true},
      {"one property", [](PlatformSdk& f) { f.TrackUserProperty("coins", 40); }, true},
      {"TrackUserProperty(bag)", [](PlatformSdk& f) { f.TrackUserProperty(KVItems{{"coins", 40}}); }, true},
  };
  PlatformSdk& facade = Facade(AppChannel::Google);
  // The line is looked for in the developer log, so that log is turned on first; otherwise its
  // absence would prove nothing.
  PlatformSdk::SetLogModeForTests(true);
  for (const Case& c : cases) {
    for (bool on : {true, false}) {
      SCOPED_TRACE(std::string(c.form) + (on ? " on" : " off"));
      // The switch is static and outlasts a pass, so each pass sets it explicitly instead of
      // relying on what the last one left.
      PlatformSdk::SetUserPropertyIsEnable(on);
      ScriptedChannelSdk::Calls().clear();
      log_.sink().Clear();
      c.send(facade);
      EXPECT_EQ(Joined(ScriptedChannelSdk::Calls()), on ? R"(TrackUserProperty({"coins":40}))" : "");
      const std::vector<std::string> lines = PlatformLines();
      // With the switch on, no line at all is expected, even though the developer log is on.
      EXPECT_EQ(Joined(lines), !on && c.lineWhenOff ? std::string(SdkTexts::UserPropertyOffLine) : "");
    }
  }
}

// The like count is read from elements of type 4. From {1,100}, {4,7}, {4,9} the answer is 7: the
// element of type 1 is passed over and the second one of type 4 is not reached. A missing list and
// a list without the type are different failures, marked A and B.
TEST_F(FacadeTest, AClubValueIsTheFirstElementOfItsTypeAndItsFailuresAreNamed) {
  struct Case {
    const char* name;
    ClubDataList answer;
    std::optional<std::string> failure;
    const char* expected;
  } cases[] = {
      {"the first of its type", std::vector<GameClubDataByType>{{1, 100}, {4, 7}, {4, 9}}, {}, "success(7)"},
      {"none of its type", std::vector<GameClubDataByType>{{1, 100}, {6, 2}}, {}, "fail(B)"},
      {"an empty list", std::vector<GameClubDataByType>{}, {}, "fail(B)"},
      {"no list", std::nullopt, {}, "fail(A)"},
      {"the club's own failure, unchanged", {}, "club is busy", "fail(club is busy)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedChannelSdk::Reset();
    ScriptedChannelSdk::Script().clubData = c.answer;
    ScriptedChannelSdk::Script().clubFailure = c.failure;
    PlatformSdk& facade = Facade(AppChannel::Google);
    Probe probe;
    facade.GetWeChatClubDataPostLikeNumber(probe.Of<int64_t>("success"), probe.Text("fail"));
    std::string got = probe.Take();
    // The long failure texts are swapped for their marks to keep the table short. A text that
    // matches neither stays as it is and is compared word for word, as with "club is busy".
    for (auto [text, mark] : {std::pair{SdkTexts::ClubDataMissing, "A"}, std::pair{SdkTexts::ClubDataNoSuchType, "B"}})
      if (const size_t at = got.find(text); at != std::string::npos) got.replace(at, text.size(), mark);
    EXPECT_EQ(got, c.expected);
    // Missing callbacks are skipped.
    facade.GetWeChatClubDataPostLikeNumber(nullptr, nullptr);
  }
}

// The scripted SDK is bound but answers with nothing. The three identity queries then fall back to
// the device id and the country to the shared default, so callers get a usable text.
TEST_F(FacadeTest, AnswersAChannelSdkLeavesOutAreFilledByTheFacade) {
  ScriptedChannelSdk::Script().emptyAnswers = true;
  PlatformSdk& facade = Facade(AppChannel::Google);
  EXPECT_EQ(facade.GetSdkUID(), kDeviceId);
  EXPECT_EQ(facade.GetSDKUserID(), kDeviceId);
  EXPECT_EQ(facade.GetDeviceUniqueID(), kDeviceId);
  EXPECT_EQ(facade.GetNetWorkCountryIso(), SdkTexts::SharedDefault);
  // The button must be an object even when the channel supplies none, because callers use it
  // without a null check, as the three calls below do.
  const auto button = facade.CreateWeChatClubButton(0, 0, 10, 10, "img");
  ASSERT_NE(button, nullptr);
  button->Show();
  button->Hide();
  button->Destroy();
  // With a channel SDK the address is the channel's own answer: no placeholder.
  std::optional<std::string> address;
  facade.GetIp([&](const std::string& a) { address = a; }, nullptr);
  // The optional tells an empty answer from no answer: it would stay unset, and unequal to "", if
  // the callback had not run before GetIp returned.
  EXPECT_EQ(address, std::string());
}

// The second record has only its user id set, so the comparison covers fields left at their
// defaults too. Changing the copy's score to "0" must leave the input at "90".
TEST(FacadeRanks, ConvertToRankDataMakesNewRecordsInOrder) {
  EXPECT_TRUE(PlatformSdk::ConvertToRankData({}).empty());
  std::vector<RankResponseInfo> input(2);
  input[0].userId = "u1";
  input[0].score = "90";
  input[0].rankId = "weekly";
  input[0].extra = "x";
  input[1].userId = "u2";
  std::vector<RankResponseInfo> copies = PlatformSdk::ConvertToRankData(input);
  // The size is asserted, not just expected, because copies[0] is accessed below.
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(Extension::ToXJson(copies), Extension::ToXJson(input));
  copies[0].score = "0";
  EXPECT_EQ(input[0].score, "90");
}

TEST_F(FacadeTest, TheArchiveIsInProcessOnRowsWithoutOneSdkOrNotAndForwardedOnTheOthers) {
  // The scripted SDK also serves a channel whose row keeps the archive with its SDK.
  registry_->Register<ScriptedChannelSdk>("Orvex.WeChatSdk").As<BaseSdk>();
  // `answers` lists what the callbacks received, and `reached` the calls the channel SDK saw. In
  // process, a slot reads version 0 with "default" until version 4 is saved and read back. The
  // scripted SDK answers version 3 both times, so a save does not change what it returns.
  struct Case {
    AppChannel channel;
    const char* answers;
    const char* reached;
  } cases[] = {
      {AppChannel::Tez, "init,slot/0/default,slot/4/saved,1 keys", ""},
      {AppChannel::Google, "init,slot/0/default,slot/4/saved,1 keys", ""},
      {AppChannel::Test, "init,slot/0/default,slot/4/saved,1 keys", ""},
      {AppChannel::WeChat, "init,slot/3/scripted,slot/3/scripted,0 keys",
       "CloudArchive_Initialize(fn, null); CloudArchive_GetData(slot, fn, null); CloudArchive_SetData(slot, 4, saved); "
       "CloudArchive_GetData(slot, fn, null); CloudArchive_GetKeys(fn, null); CloudArchive_UploadSync()"},
      {AppChannel::PavliGoogle, "", ""},  // keeps it with a channel SDK this build lacks: nothing answers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Halden::EnumToString(c.channel));
    PlatformSdk::ResetForTests();
    engine::Settings::Stored().DeleteAll();
    std::filesystem::remove(LocalHostCloudArchiveServer::FilePath());  // each channel starts with no archive
    ScriptedChannelSdk::Reset();
    PlatformSdk& facade = Facade(c.channel);
    // Making the facade already records the SDK's OnCreate(), which is dropped here so that just
    // the archive calls are compared.
    ScriptedChannelSdk::Calls().clear();
    std::vector<std::string> got;
    auto entry = [&](const CloudArchiveGetDateResult& r) {
      got.push_back(r.Key + "/" + std::to_string(r.Version) + "/" + r.Content);
    };
    // Everything answers before it returns.
    facade.CloudArchive_Initialize([&] { got.push_back("init"); }, nullptr);
    facade.CloudArchive_GetData("slot", entry, nullptr);
    facade.CloudArchive_SetData("slot", 4, "saved");
    facade.CloudArchive_GetData("slot", entry, nullptr);
    facade.CloudArchive_GetKeys([&](const CloudArchiveGetKeysResult& r) {
      got.push_back(std::to_string(r.KeyVersion.size()) + " keys");
    }, nullptr);
    // The upload has no callback, so it shows up in the list of calls reached and not among the
    // answers.
    facade.CloudArchive_UploadSync();
    EXPECT_EQ(Joined(got), c.answers);
    // Joined with "; " because the recorded calls contain commas of their own.
    EXPECT_EQ(Joined(ScriptedChannelSdk::Calls(), "; "), c.reached);
  }
}

}  // namespace
