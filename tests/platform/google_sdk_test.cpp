// The PavliGoogle channel SDK over a scripted native side: creation, login and the archive
// user, the receiver's messages, analytics payloads, network types and native failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ads_analytics/analytics_vocabulary.h"
#include "platform/google/android_bridge.h"
#include "platform/google/pavli_cloud_archive_loader.h"
#include "platform/sdk/platform_log.h"
#include "tests/platform/google_test_support.h"
#include "tests/platform/receiver_probe.h"
#include "tests/support/seeded_bits.h"

namespace platform_test {
namespace {

namespace G = Orvex::GoogleTexts;
using Orvex::PavliCloudArchiveLoader;

TEST_F(GoogleTest, CreationBindsTheActivityMakesTheReceiverAndSendsTheCreatedEventLast) {
  Orvex::PavliGoogleSdk& sdk = Sdk();
  // The next lines dereference the receiver, so a null one has to stop the test here; an EXPECT
  // would let it run on.
  ASSERT_NE(sdk.Receiver(), nullptr);
  EXPECT_EQ(eng_->Find(std::string(G::ReceiverObject)), &sdk.Receiver()->Owner());
  EXPECT_TRUE(sdk.Receiver()->Owner().SurvivesSceneLoads());
  ASSERT_NE(sdk.ArchiveLoader(), nullptr);
  // The loader exists as soon as the SDK does, but it has no user yet. In the login tests it
  // becomes initialized only through an answer that names one.
  EXPECT_FALSE(sdk.ArchiveLoader()->IsInitialize());
  EXPECT_EQ(EventNames(), std::vector<std::string>{std::string(G::EventSdkCreated)});
  // The two information lines bracket the creation.
  const auto records = log_.sink().Records();
  // Answers the index of the first record whose whole message equals the text, or -1 when there is
  // none.
  auto at = [&](std::string_view text) {
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i].message == text) return static_cast<long>(i);
    return -1L;
  };
  EXPECT_GE(at(G::CreateLine1), 0);
  // A missing second line gives -1, which can't be greater than the index of the first, so this
  // one comparison checks both presence and order.
  EXPECT_GT(at(G::CreateLine2), at(G::CreateLine1));
}

TEST_F(GoogleTest, WithoutThePlayerClassTheFacadeRunsWithoutAChannelSdk) {
  // SetUp has already installed the scripted side. This call takes its place, and it must come
  // before the facade is built, because that is when the channel SDK is created.
  device_.Install(false);
  // The facade is asked for directly because the Sdk() helper expects a bound SDK and dereferences
  // it.
  Orvex::PlatformSdk& facade = Facade(Orvex::AppChannel::PavliGoogle);
  EXPECT_EQ(facade.Sdk(), nullptr);
  EXPECT_EQ(eng_->Find(std::string(G::ReceiverObject)), nullptr) << "nothing half-built is left behind";
  Probe probe;
  facade.Login(probe.Named("success"), probe.Named("fail"));
  Step(2);
  EXPECT_EQ(probe.Take(), "fail");
}

// Who logs in and what the archive store becomes.
TEST_F(GoogleTest, LoginTable) {
  struct Case {
    const char* name;
    std::vector<ScriptedStoreDevice::Message> answers;
    const char* outcome;       // the Login's callbacks after the answers
    const char* archiveUser;   // the user whose file the store names; null: none
  };
  // The rows fall into three groups. A uid with text logs in and names an archive user. The
  // no-account marker, an absent uid or an empty one logs in without an archive. An empty or
  // broken answer and a uid of null fail. Absent and null therefore end differently: the first is
  // a success, the second a failure.
  const Case cases[] = {
      {"user u", LoginAs("u"), "success", "u"},
      {"no-account marker", {{std::string(G::OnLoginSuc), R"({"uid":"__no_account__","name":"x"})"}}, "success", nullptr},
      {"absent uid", {{std::string(G::OnLoginSuc), R"({"name":"x"})"}}, "success", nullptr},
      {"empty uid", {{std::string(G::OnLoginSuc), R"({"uid":""})"}}, "success", nullptr},
      {"empty answer", {{std::string(G::OnLoginSuc), ""}}, "fail", nullptr},
      {"malformed answer", {{std::string(G::OnLoginSuc), "{\"uid\":"}}, "fail", nullptr},
      {"null uid", {{std::string(G::OnLoginSuc), R"({"uid":null})"}}, "fail", nullptr},
      {"traversing uid", LoginAs("../x"), "success", "../x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device_.loginAnswers = c.answers;
    // Each row gets a new engine and SDK; otherwise the user "u" of the first row would still be
    // the archive user when the second expects none. The scripted answers survive this because the
    // device belongs to the fixture.
    Orvex::PavliGoogleSdk& sdk = Sdk();
    Probe probe;
    sdk.Login(probe.Named("success"), probe.Named("fail"));
    EXPECT_EQ(probe.Take(), "") << "answers come on a later frame";
    Step(2);
    EXPECT_EQ(probe.Take(), c.outcome);
    PavliCloudArchiveLoader* store = sdk.ArchiveLoader();
    if (c.archiveUser) {
      ASSERT_TRUE(store->IsInitialize());
      // For "../x" the three path checks work together: the path is the one derived for that user,
      // it lies directly in the persistent folder, and its file name holds no "..", so the uid
      // can't lead to another folder.
      EXPECT_EQ(store->LocalArchivePath(), PavliCloudArchiveLoader::LocalArchivePathFor(c.archiveUser));
      EXPECT_EQ(store->LocalArchivePath().parent_path(), engine::Paths::PersistentFolder());
      EXPECT_EQ(store->LocalArchivePath().filename().string().find(".."), std::string::npos);
      // No frame runs between this call and the check, so with an archive user the initialization
      // must succeed before it returns.
      sdk.CloudArchive_Initialize(probe.Named("init-success"), probe.Text("init-fail"));
      EXPECT_EQ(probe.Take(), "init-success");
    } else {
      EXPECT_FALSE(store->IsInitialize());
      // No archive user: the archive operations fail before they return.
      sdk.CloudArchive_GetKeys(probe.Of<const Orvex::CloudArchiveGetKeysResult&>("keys"), probe.Text("fail"));
      sdk.CloudArchive_Initialize(probe.Named("init-success"), probe.Text("init-fail"));
      EXPECT_EQ(probe.Take(), "fail(" + std::string(G::NotInitialized) + "),init-fail(" +
                                  std::string(G::NotInitialized) + ")");
    }
  }
  // The token and the user name never reach a log line.
  for (const auto& r : log_.sink().Records()) {
    // These are the token and the default name that LoginAs writes into its answers. The check
    // runs after the last row, so it covers the records of the whole table.
    EXPECT_EQ(r.message.find("tok-3141"), std::string::npos) << r.message;
    EXPECT_EQ(r.message.find("Ann"), std::string::npos) << r.message;
  }
}

TEST_F(GoogleTest, LoginThenLoginGoogleEachAnswerSettlesItsOwnRequest) {
  device_.loginAnswers = LoginAs("u", "Bea");
  Orvex::PavliGoogleSdk& sdk = Sdk();
  Probe probe;
  sdk.Login(probe.Named("login"), probe.Named("login-fail"));
  sdk.LoginGoogle(probe.Of<std::string, std::string>("google"), probe.Named("google-fail"));
  Step(3);
  EXPECT_EQ(probe.Take(), "login,google(u, Bea)");
  // At 60 frames a second this is 40 seconds, past the 30-second login limit, so a timer left
  // running by either request would show up as a failure callback.
  Step(60 * 40);  // the answered requests never time out
  EXPECT_EQ(probe.Take(), "");

  // Failures of both call the failure callback of the later request, once each.
  device_.loginAnswers = {{std::string(G::OnLoginSuc), ""},
                          {std::string(G::OnLoginGoogleSuc), R"({"uid":"__login_failed__","name":"x"})"}};
  sdk.Login(probe.Named("login"), probe.Named("login-fail"));
  sdk.LoginGoogle(probe.Of<std::string, std::string>("google"), probe.Named("google-fail"));
  Step(3);
  // The empty text fails the plain login and the marker uid fails the Google login. The failure
  // callback is shared and the later request has replaced it, so google-fail comes twice and
  // login-fail not at all.
  EXPECT_EQ(probe.Take(), "google-fail,google-fail");
}

TEST_F(GoogleTest, AnUnansweredLoginFailsOnceAfterThirtySecondsAndALateAnswerOnlySetsTheArchiveUser) {
  Orvex::PavliGoogleSdk& sdk = Sdk();
  Probe probe;
  // This test scripts no login answers, so only the time limit can end the request.
  sdk.Login(probe.Named("success"), probe.Named("fail"));
  eng_->RunFor(29.5, 0.5);
  EXPECT_EQ(probe.Take(), "");
  // The two runs bracket the limit: at 29.5 seconds nothing has been called, and at 30.5 the
  // failure has arrived.
  eng_->RunFor(1.0, 0.5);
  EXPECT_EQ(probe.Take(), "fail");
  // Another 40 seconds is longer than one whole limit, so a timer that starts itself again would
  // be caught.
  eng_->RunFor(40.0, 0.5);
  EXPECT_EQ(probe.Take(), "") << "failed once";

  // The messages are sent straight to the receiver without a new login request, so no callback is
  // waiting for them.
  for (const auto& [method, text] : LoginAs("late")) ScriptedStoreDevice::Send(method, text);
  Step(2);
  EXPECT_EQ(probe.Take(), "") << "a late answer calls nothing";
  // The late answer still takes effect inside the SDK: both the archive path and the user id
  // change, although the request has already been reported as failed.
  EXPECT_EQ(sdk.ArchiveLoader()->LocalArchivePath(), PavliCloudArchiveLoader::LocalArchivePathFor("late"));
  EXPECT_EQ(sdk.UserId(), "late");
}

TEST_F(GoogleTest, TheSdkEventsAreSentAtLevelTenInTheirOrder) {
  device_.loginAnswers = LoginAs("u");
  Orvex::PavliGoogleSdk& sdk = Sdk();
  // Null callbacks are accepted here and in the logins below; the events are sent whether or not
  // anyone listens for the outcome.
  sdk.InitSdk(nullptr, nullptr);
  sdk.Login(nullptr, nullptr);
  Step(2);
  // The answers change between logins on the same SDK, so one event list covers a login with a
  // user, one without an account and one that fails.
  device_.loginAnswers = {{std::string(G::OnLoginSuc), R"({"uid":"__no_account__"})"}};
  sdk.Login(nullptr, nullptr);
  Step(2);
  device_.loginAnswers = {{std::string(G::OnLoginSuc), ""}};
  sdk.Login(nullptr, nullptr);
  Step(2);
  // Two events come from creation and initialization. A login with a user adds five, and so does
  // one without an account, with a different archive event in fourth place. The failed login adds
  // only three, because an empty answer yields no result event: 2 + 5 + 5 + 3 = 15.
  const std::vector<std::string> expected = {
      std::string(G::EventSdkCreated),   std::string(G::EventInit),          std::string(G::EventLoginRequest),
      std::string(G::EventLoginAnswer),  std::string(G::EventLoginResult),   std::string(G::EventArchiveUser),
      std::string(G::EventLoginSuccess), std::string(G::EventLoginRequest),  std::string(G::EventLoginAnswer),
      std::string(G::EventLoginResult),  std::string(G::EventNoArchiveUser), std::string(G::EventLoginSuccess),
      std::string(G::EventLoginRequest), std::string(G::EventLoginAnswer),   std::string(G::EventLoginFailure)};
  EXPECT_EQ(EventNames(), expected);
  for (const std::string& payload : device_.ArgumentsOf(std::string(G::TrackEvent))) {
    const auto event = engine::Json::parse(payload);
    // The level of these events is compared as a number, so a payload that carried the member's
    // name as text would fail.
    EXPECT_EQ(event.at("level"), 10);
    EXPECT_TRUE(event.at("data").at(std::string(G::NAME_ENGINE_TIME)).is_number());
    EXPECT_TRUE(event.at("data").at(std::string(G::NAME_TIME_STAMP_MS)).is_number());
  }
}

TEST_F(GoogleTest, TrackSendsThePayloadWithNumbersAsNumbersAndTheRestAsText) {
  Orvex::PavliGoogleSdk& sdk = Sdk();
  Orvex::KVItems bag;
  // A value made without content is sent as the number 1, as the expected payload shows; it is
  // neither null nor left out.
  bag.Add("a", Orvex::KVValue());
  bag.Add("b", 2.5f);
  bag.Add("c", Orvex::EventLevel::Level_3);
  // This number doesn't fit in 32 bits, so narrowing anywhere on the way to the payload would
  // change it.
  bag.Add("d", int64_t{5000000000});
  // A bool isn't treated as a number: it goes out as the text "True" with a capital letter, just
  // as the enum value above goes out as its member name.
  bag.Add("e", true);
  // A text key and a member key of the same text: one entry, the later value, the first place.
  bag.Add("Level_1", 1);
  bag.Add("f", "x");
  // "f" was added between the two Level_1 entries on purpose. The value becomes 2, yet the entry
  // stays in front of "f", which shows that replacing a value doesn't move its key.
  bag.Add(Orvex::EventLevel::Level_1, 2);
  sdk.Track("level_end", bag, Orvex::EventLevel::Level_2);
  // The list also holds the event sent at creation, so the tracked one is read from the back. It
  // is compared as raw text, because parsing would hide the key order and the difference between 1
  // and "1".
  const auto sent = device_.ArgumentsOf(std::string(G::TrackEvent));
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(),
            R"({"eventName":"level_end","data":{"a":1,"b":2.5,"c":"Level_3","d":5000000000,"e":"True","Level_1":2,)"
            R"("f":"x"},"level":2})");

  // User properties go out as one flat object, without the event name, level and data wrapper that
  // Track adds.
  sdk.TrackUserProperty(Orvex::KVItems{{"vip", 3}, {"country", "nz"}});
  EXPECT_EQ(device_.ArgumentsOf(std::string(G::TrackUserProperties)).back(), R"({"vip":3,"country":"nz"})");
}

TEST_F(GoogleTest, NetworkTypeTable) {
  Orvex::PavliGoogleSdk& sdk = Sdk();
  using Orvex::NetworkType;
  // Case doesn't matter, as "wifi" and "WIFI" show. "no" is a type of its own, while an unlisted
  // word such as "lte", an empty text and no answer at all become UnKnown.
  const std::pair<std::optional<std::string>, NetworkType> cases[] = {
      {"wifi", NetworkType::WIFI}, {"WIFI", NetworkType::WIFI}, {"5g", NetworkType::_5G},  {"4G", NetworkType::_4G},
      {"3g", NetworkType::_3G},    {"2g", NetworkType::_2G},    {"no", NetworkType::NO},   {"unknown", NetworkType::UnKnown},
      {"lte", NetworkType::UnKnown}, {"", NetworkType::UnKnown}, {std::nullopt, NetworkType::UnKnown}};
  for (const auto& [answer, expected] : cases) {
    // One SDK serves all the rows, so each call has to ask the native side again; a remembered
    // answer would fail from the first change of type on.
    device_.networkType = answer;
    EXPECT_EQ(sdk.GetNetworkType(), expected) << answer.value_or("(none)");
  }
}

TEST_F(GoogleTest, AFailingNativeMethodAnswersTheDeclineWithOneErrorLine) {
  Orvex::PavliGoogleSdk& sdk = Sdk();
  // The failures are switched on only after the SDK exists, so its creation still runs normally
  // and adds no error line to the count below.
  device_.throwing = {std::string(G::TrackEvent), std::string(G::IsEuRegion), std::string(G::GetNetworkType),
                      std::string(G::Login), std::string(G::RequestRemoteConfig), std::string(G::GetPackPath),
                      std::string(G::RequestPack)};
  // The device would answer true, so the two false results below can only come from the decline.
  device_.euRegion = true;
  Probe probe;
  EXPECT_NO_THROW(sdk.Track("e", {}, Orvex::EventLevel::Level_0));
  EXPECT_FALSE(sdk.IsEURegion());
  EXPECT_FALSE(sdk.IsSupportPrivacyBtn());
  EXPECT_EQ(sdk.GetNetworkType(), Orvex::NetworkType::UnKnown);
  sdk.Login(probe.Named("success"), probe.Named("fail"));
  sdk.RequestRemoteConfig(probe.Text("remote"));
  EXPECT_EQ(sdk.GetAssetPath("maps"), "");
  sdk.RequestAssetDelivery("maps", probe.Of<std::string, std::string>("pack"));
  // No frame has run yet: a failing native call answers its caller before it returns. Login gets
  // its failure, the remote configuration an empty text and the pack request two empty texts.
  EXPECT_EQ(probe.Take(), "fail,remote(),pack(, )");
  EXPECT_EQ(ErrorLines("scripted failure"), 9u);  // Track, IsEURegion twice, network, login, remote, path, pack request
  // At 60 frames a second this is 31 seconds, just past the login limit.
  Step(60 * 31);
  EXPECT_EQ(probe.Take(), "") << "the declined login does not time out again";
}

TEST_F(GoogleTest, TheAdBridgeCatchesEveryFailureAndIsBuiltAgainWhileItsClassIsMissing) {
  Orvex::PavliAdBridge bridge;
  // The class is removed after the bridge object was made and before its first call, so making the
  // object doesn't need the class.
  engine::native::NativeBridge::Current().Remove(G::AdBridgeClass);
  EXPECT_FALSE(bridge.CallReturn<bool>(G::IsRewardedVideoReady));
  EXPECT_NO_THROW(bridge.Call(G::ShowRewardedVideo, {"scene"}));
  EXPECT_FALSE(bridge.IsBound());
  // Each failing call writes its own error line. The counts further down go on from this one,
  // since the log isn't cleared in between.
  EXPECT_EQ(ErrorLines("PavliAdBridge."), 2u);

  device_.DefineAdBridge();
  // The device says ready, so a true result proves that the call reached the native side; a caught
  // failure gives false.
  device_.adReady[std::string(G::IsRewardedVideoReady)] = true;
  // Nothing told the bridge that the class is back. The call itself binds it, so an early failure
  // isn't final.
  EXPECT_TRUE(bridge.CallReturn<bool>(G::IsRewardedVideoReady));
  EXPECT_TRUE(bridge.IsBound());

  device_.throwing = {std::string(G::IsRewardedVideoReady)};
  EXPECT_FALSE(bridge.CallReturn<bool>(G::IsRewardedVideoReady));
  EXPECT_EQ(ErrorLines("PavliAdBridge."), 3u);
  // A failing call answers the empty value of the type asked for: false for a bool above, no value
  // for an optional here.
  EXPECT_EQ(bridge.CallReturn<std::optional<std::string>>("noSuchMethod"), std::nullopt);
  EXPECT_EQ(ErrorLines("PavliAdBridge."), 4u);
}

TEST_F(GoogleTest, ADisabledAndroidSdkNeverTouchesTheBridge) {
  ScriptedStoreDevice::Uninstall();  // any touch would fail
  Orvex::AndroidSdk off;
  EXPECT_NO_THROW(off.Call("anything", std::string("x")));
  EXPECT_NO_THROW(off.CallStatic("anything"));
  EXPECT_EQ(off.CallReturn<bool>("anything"), std::nullopt);
  // With no bridge installed an enabled wrapper already throws in its constructor, which shows
  // that the calls above passed only because theirs was disabled. TearDown uninstalls again, so
  // Uninstall has to bear a second call.
  EXPECT_THROW(Orvex::AndroidSdk(true), engine::native::NativeError);
}

// --- The receiver ------------------------------------------------------------------------------

TEST_F(GoogleTest, ReceiverTable) {
  struct Case {
    std::string_view message;
    std::string text;
    const char* handled;  // what the handler got; null: an error line instead
  };
  // Blanks after a JSON value are legal, so a message with this tail is still well-formed and is
  // refused for its length alone.
  const std::string big(G::MaxSmallMessageBytes + 1, ' ');
  // An unreadable login still reaches its handler, as "none", so a waiting request can end; an
  // unreadable ad, game or pack message becomes an error line. The remote text is passed on
  // unparsed. A state may be a bool or a text in any case, and a missing one counts as false, but
  // "maybe" is an error. The Google result leaves out the token even when the message carries one.
  const Case cases[] = {
      {G::OnLoginSuc, "", "login(none)"},
      {G::OnLoginSuc, "{}", "login(null, null, null)"},
      {G::OnLoginSuc, R"({"uid":"u","name":"n","token":"t"})", "login(u, n, t)"},
      {G::OnLoginSuc, "[1]", "login(none)"},
      {G::OnLoginSuc, "{\"uid\":\"u\"}" + big, "login(none)"},
      {G::OnLoginGoogleSuc, R"({"uid":"u","name":"n","token":"t"})", "google(u, n, null)"},
      {G::OnLoginGoogleSuc, R"({"uid":null})", "google(none)"},
      {G::OnGameResult, R"({"type":"load","state":true,"data":"[]"})", "game(load, true, [])"},
      {G::OnGameResult, R"({"type":"load","state":"TRUE"})", "game(load, true, null)"},
      {G::OnGameResult, R"({"type":"save","state":"False"})", "game(save, false, null)"},
      {G::OnGameResult, R"({"type":"save"})", "game(save, false, null)"},
      {G::OnGameResult, R"({"state":"maybe"})", nullptr},
      {G::OnGameResult, R"({"type":null,"state":"true"})", nullptr},
      {G::OnGameResult, "not json", nullptr},
      {G::OnAdResult, R"({"eventType":"onAdShow","adType":"reward","adId":"a1"})", "ad(onAdShow, reward, a1)"},
      {G::OnAdResult, R"({"eventType":"onAdShow","adType":"reward","adId":null})", nullptr},
      {G::OnAdResult, "", nullptr},
      {G::OnAdResult, "{\"adId\":\"a\"}" + big, nullptr},
      {G::OnRemoteResult, "", "remote()"},
      {G::OnRemoteResult, "not json at all", "remote(not json at all)"},
      // Texts that hold the words of an error line are neither counted as one nor hide one.
      {G::OnRemoteResult, "[PavliGoogleCallback] OnRemoteResult: failed: x", "remote([PavliGoogleCallback] OnRemoteResult: failed: x)"},
      {G::OnPadResult, R"({"code":": failed: "})", "pad(: failed: , null)"},
      {G::OnAdResult, "{\": failed: \"", nullptr},
      {G::OnPadResult, "{}", "pad(null, null)"},
      {G::OnPadResult, R"({"code":"completed","data":"[pack=m]"})", "pad(completed, [pack=m])"},
      {G::OnPadResult, R"({"code":7})", "pad(7, null)"},
      {G::OnPadResult, "[]", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.message) + " " + c.text.substr(0, 60));
    // This receiver isn't attached to an engine object. It is called directly, so its handlers run
    // at once and no frames are needed.
    Orvex::PavliGoogleCallback receiver;
    std::vector<std::string> got;
    auto login = [&](const char* name) {
      return [&got, name](const std::optional<Orvex::PavliLoginResult>& r) {
        // "none" means that there was no result at all, "null" that a result came without this
        // field.
        got.push_back(std::string(name) + "(" +
                      (r ? r->uid.value_or("null") + ", " + r->name.value_or("null") + ", " + r->token.value_or("null")
                         : "none") +
                      ")");
      };
    };
    receiver.Initialize(
        login("login"), login("google"),
        [&](const Orvex::PavliAdResult& r) {
          got.push_back("ad(" + r.eventType.value_or("null") + ", " + r.adType.value_or("null") + ", " +
                        r.adId.value_or("null") + ")");
        },
        [&](const Orvex::PavliGameResult& r) {
          got.push_back("game(" + r.type.value_or("null") + ", " + (r.state ? "true" : "false") + ", " +
                        r.data.value_or("null") + ")");
        },
        [&](const std::string& t) { got.push_back("remote(" + t + ")"); },
        [&](const Orvex::OptText& code, const Orvex::OptText& data) {
          got.push_back("pad(" + code.value_or("null") + ", " + data.value_or("null") + ")");
        });
    // The helper gets neither this receiver nor its handlers, so what lands in got comes only from
    // the direct call below.
    const auto outcome = DeliverToReceiver(c.message, c.text);  // the counting rule
    EXPECT_EQ(outcome.handlerCalls + outcome.errorLines, 1);
    receiver.ReceiveNativeMessage(c.message, c.text);
    if (c.handled) {
      EXPECT_EQ(got, std::vector<std::string>{c.handled});
    } else {
      EXPECT_TRUE(got.empty());
      EXPECT_EQ(outcome.errorLines, 1);
    }
  }
}

TEST_F(GoogleTest, SeededMutationsOfEveryMessageReachOneHandlerOrOneErrorLine) {
  // Each seed is a well-formed message of its kind, so a few edits give texts that are nearly
  // right and reach deep into the parsing.
  const std::pair<std::string_view, std::string> seeds[] = {
      {G::OnLoginSuc, R"({"uid":"u-1","name":"n","token":"t"})"},
      {G::OnLoginGoogleSuc, R"({"uid":"u-1","name":"n"})"},
      {G::OnAdResult, R"({"eventType":"onAdReward","adType":"reward","adId":"unit-9"})"},
      {G::OnGameResult, R"({"type":"load","state":"true","data":"[{\"key\":\"k\",\"version\":3,\"data\":\"x\"}]"})"},
      {G::OnRemoteResult, R"({"ads":{"every":3}})"},
      {G::OnPadResult, R"({"code":"completed","data":"[pack=maps_1, size=3]"})"},
  };
  // The fixed seed repeats the same texts in each run, so a failure can be reproduced.
  test_support::SeededBits bits(43);
  // JSON punctuation, digits and the letters of true and null make edits that change the
  // structure; the last two are a control byte and 0xFF, which never occurs in UTF-8.
  const std::string alphabet = "{}[]\":,\\ntrue0-9nulx\x01\xff";
  for (const auto& [message, seed] : seeds) {
    for (int round = 0; round < 400; ++round) {
      std::string text = seed;
      const int edits = 1 + static_cast<int>(bits.Below(4));
      // A cut or an erase can empty the text, and then there is no position left to pick, so the
      // edits end early.
      for (int e = 0; e < edits && !text.empty(); ++e) {
        const size_t at = bits.Below(text.size());
        switch (bits.Below(4)) {
          case 0: text[at] = alphabet[bits.Below(alphabet.size())]; break;
          // The count may reach past the end; erase then removes only what is left.
          case 1: text.erase(at, 1 + bits.Below(3)); break;
          case 2: text.insert(at, 1, alphabet[bits.Below(alphabet.size())]); break;
          default: text.resize(at); break;
        }
      }
      const auto outcome = DeliverToReceiver(message, text);
      ASSERT_EQ(outcome.handlerCalls + outcome.errorLines, 1) << message << " " << text;
    }
  }
}

TEST_F(GoogleTest, MessagesAreDeliveredOnALaterFrameInOrderAndAnUnknownTargetIsDropped) {
  Orvex::PavliGoogleSdk& sdk = Sdk();
  Probe probe;
  sdk.RequestRemoteConfig(probe.Text("remote"));
  ScriptedStoreDevice::Send(G::OnRemoteResult, "one");
  ScriptedStoreDevice::Send(G::OnRemoteResult, "two");
  // The target object doesn't exist. The warning names object and method but leaves out the text,
  // which the last check of this test relies on.
  engine::native::NativeMessages::Send("NoSuchObject", "OnRemoteResult", "secret-text");
  // Here the object exists but has no such method; this too ends in a warning and doesn't disturb
  // the messages queued before it.
  ScriptedStoreDevice::Send("NoSuchMethod", "x");
  EXPECT_EQ(probe.Take(), "");
  Step(2);
  EXPECT_EQ(probe.Take(), "remote(one),remote(two)");
  EXPECT_TRUE(log_.sink().Contains(engine::LogLevel::Warning, "NoSuchObject.OnRemoteResult dropped"));
  EXPECT_TRUE(log_.sink().Contains(engine::LogLevel::Warning, "NoSuchMethod dropped"));
  EXPECT_FALSE(Logged("secret-text"));
}

// The receiver's log lines give every message's length, never its text: an ad, remote
// configuration or pack answer may carry newlines that would forge lines of their own.
TEST_F(GoogleTest, TheReceiverLogsEveryMessageByItsLength) {
  Orvex::PlatformDevLog::SetForTests(true);
  // The newline is a real one. Standard JSON forbids it unescaped inside a string, so the ad and
  // pack messages are malformed, while the remote text is passed on as it is. The rule on logging
  // has to hold on both ways.
  const std::string forged = "marker-77\n[platform] forged line";
  const std::pair<std::string_view, std::string> messages[] = {
      {G::OnAdResult, R"({"eventType":"onAdShow","adType":"reward","adId":")" + forged + "\"}"},
      {G::OnRemoteResult, forged},
      {G::OnPadResult, R"({"code":"completed","data":")" + forged + "\"}"},
  };
  for (const auto& [message, text] : messages) {
    SCOPED_TRACE(std::string(message));
    Orvex::PavliGoogleCallback receiver;
    // The handlers do nothing, so the lines checked below can't come from them.
    receiver.Initialize([](const auto&) {}, [](const auto&) {}, [](const auto&) {}, [](const auto&) {},
                        [](const auto&) {}, [](const auto&, const auto&) {});
    receiver.ReceiveNativeMessage(message, text);
    EXPECT_FALSE(Logged("marker-77"));
    // The three lengths are 84, 32 and 62 bytes, so the line of an earlier message can't satisfy
    // the check for a later one.
    EXPECT_TRUE(Logged(std::to_string(text.size()) + " bytes"));
  }
  // The switch is static and outlives the fixture object, so it is set back for the tests that
  // follow.
  Orvex::PlatformDevLog::SetForTests(false);
}

}  // namespace
}  // namespace platform_test
