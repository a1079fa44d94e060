// The SDK facade: the binding over every channel value, creation inside the channel SDK's
// hook, a hook that fails, the developer marker, the version code, the delayed call, the
// remote JSON, the remote configuration's race, the operations with and without a channel
// SDK, the fallback and test SDKs, and the static events.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/io/files.h"
#include "platform/archive/local_host_cloud_archive.h"
#include "platform/sdk/demo_sdk.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/sdk/platform_sdk_hooks.h"
#include "platform/sdk/sdk_texts.h"
#include "platform/sdk/toast_gui.h"
#include "tests/platform/facade_test_support.h"
#include "tests/support/loopback_http.h"
#include "tests/support/step_until.h"

namespace {

using namespace Orvex;
using platform_test::FacadeTest;
using test_support::Outcome;
using test_support::ScriptedChannelSdk;
namespace fs = std::filesystem;

// Compares the exact dynamic type, so a class derived from one of these would be reported as
// "other". The null check must come first, because typeid on a dereferenced null pointer throws.
const char* BoundClass(const PlatformSdk& facade) {
  const BaseSdk* sdk = facade.Sdk();
  if (!sdk) return "none";
  if (typeid(*sdk) == typeid(DemoSdk)) return "DemoSdk";
  if (typeid(*sdk) == typeid(OrvexTestSdk)) return "OrvexTestSdk";
  if (typeid(*sdk) == typeid(ScriptedChannelSdk)) return "Scripted";
  return "other";
}

// Walks the values 0 to 23, where 0 lies outside the enumeration. That value gets the fallback SDK
// and the in-process archive along with an error line. A row whose class is not available here
// leaves the facade without an SDK, and that alone is no error: apart from 0, PavliGoogle is the
// one value that logs one.
TEST_F(FacadeTest, EveryChannelValueBindsItsRowsClassAndArchive) {
  // Rows without an archive of their own: the in-process server serves them.
  const std::vector<int> localArchive = {12, 13, 14, 2, 1, 22, 3, 4, 20, 21, 6};
  for (int value = 0; value <= 23; ++value) {
    SCOPED_TRACE("channel value " + std::to_string(value));
    // Cleared before the facade is made, because the error lines counted below are written during
    // its creation.
    log_.sink().Clear();
    PlatformSdk::ResetForTests();
    PlatformSdk& facade = Facade(static_cast<AppChannel>(value));
    const char* expected = value == 0                                          ? "DemoSdk"
                           : value == Halden::EnumValue(AppChannel::Test)      ? "OrvexTestSdk"
                           : value == Halden::EnumValue(AppChannel::Google)    ? "Scripted"
                                                                               : "none";
    // Both sides are C strings, so their contents are compared and not their addresses.
    EXPECT_STREQ(BoundClass(facade), expected);
    // Value 0 has no row and so is missing from the list, but it is served in process all the
    // same.
    const bool local = value == 0 || std::find(localArchive.begin(), localArchive.end(), value) != localArchive.end();
    EXPECT_EQ(facade.LocalHostCloudArchive() != nullptr, local);
    // The query and the server object must agree: callers that ask the first may go on to use the
    // second.
    EXPECT_EQ(facade.UseLocalHostCloudArchiveServer(), local);
    // One error line, for the value outside the enumeration, naming it, and for PavliGoogle,
    // whose SDK cannot be created without its native side (none is installed here).
    const bool pavli = value == Halden::EnumValue(AppChannel::PavliGoogle);
    EXPECT_EQ(log_.sink().Count(engine::LogLevel::Error), value == 0 || pavli ? 1u : 0u);
    if (pavli) {
      EXPECT_TRUE(log_.sink().Contains(engine::LogLevel::Error, "\"Orvex.PavliGoogleSdk\" could not be created"));
    }
    if (value == 0) {
      // The space after the 0 makes the number complete, so a message about another value that
      // merely begins with 0 would not match.
      EXPECT_TRUE(log_.sink().Contains(engine::LogLevel::Error, "value 0 "));
    }
    EXPECT_TRUE(facade.Owner().SurvivesSceneLoads());
  }
}

// Walks the enumeration and not the table, so a channel value added without a row fails here under
// its own name.
TEST_F(FacadeTest, TheBindingTableHasOneRowPerChannelWithItsClassTexts) {
  const auto& rows = PlatformSdk::SdkBindings();
  for (const auto& entry : Halden::EnumTraits<AppChannel>::kEntries)
    EXPECT_TRUE(rows.count(entry.value)) << entry.name;
  EXPECT_EQ(rows.at(AppChannel::PavliGoogle).ClassFullName, "Orvex.PavliGoogleSdk");
  EXPECT_EQ(rows.at(AppChannel::Test).ClassFullName, std::string(SdkTexts::TestSdkClass));
  // Four pairs of rows share one class; every row has an abbreviation of its own.
  for (auto [a, b] : {std::pair{AppChannel::ByteDanceMiniGame, AppChannel::ByteDanceMiniGameIOS},
                      std::pair{AppChannel::Douyin_TREL_Android, AppChannel::Douyin_TREL_IOS},
                      std::pair{AppChannel::IOSInland, AppChannel::IOSOverseas},
                      std::pair{AppChannel::IOS_VOSK_China, AppChannel::IOS_VOSK_Sea}}) {
    EXPECT_EQ(rows.at(a).ClassFullName, rows.at(b).ClassFullName);
    // The abbreviation becomes part of the version code, so two rows that share a class can still
    // be told apart there.
    EXPECT_NE(rows.at(a).Abbreviation, rows.at(b).Abbreviation);
  }
}

// The hook runs while the facade is still being made, so two things must already be in place: the
// instance, or Instance() would start a second facade, and the binding, or Sdk() would be null
// inside the hook.
TEST_F(FacadeTest, InstanceInsideTheCreationHookIsTheFacadeUnderConstruction) {
  PlatformSdk* inside = nullptr;
  BaseSdk* boundInside = nullptr;
  // The hook is scripted before the facade exists, because creating the facade is what runs it.
  ScriptedChannelSdk::Script().onCreate = [&] {
    inside = PlatformSdk::Instance();
    boundInside = inside->Sdk();
  };
  PlatformSdk& facade = Facade(AppChannel::Google);
  EXPECT_EQ(inside, &facade);
  EXPECT_EQ(boundInside, facade.Sdk());
  // Finding exactly one facade shows that asking for the instance inside the hook made no other.
  EXPECT_EQ(eng_->FindAll<PlatformSdk>(true).size(), 1u);
  EXPECT_EQ(ScriptedChannelSdk::Calls(), (std::vector<std::string>{"OnCreate()"}));
}

// An exception from the hook does not leave the facade's creation. It is logged with its own
// message, the SDK is dropped, and the facade then behaves like one that has no channel SDK.
TEST_F(FacadeTest, AChannelSdkWhoseCreationHookFailsIsNotKept) {
  ScriptedChannelSdk::Script().onCreate = [] { throw std::runtime_error("the native side is missing"); };
  PlatformSdk& facade = Facade(AppChannel::Google);
  EXPECT_EQ(facade.Sdk(), nullptr);
  EXPECT_TRUE(log_.sink().Contains(engine::LogLevel::Error, "the native side is missing"));
  // The no-SDK paths: a login is answered, by its failure, on a later frame.
  int failed = 0;
  facade.Login([] { FAIL() << "no login without a channel SDK"; }, [&] { ++failed; });
  // Zero here and one after the step: the failure is put off to a later frame, so a caller can
  // finish its own setup before it is answered.
  EXPECT_EQ(failed, 0);
  Step();
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(facade.GetNetworkType(), NetworkType::UnKnown);
}

// The log goes on only when both conditions hold: the platform is Android and the marker lies
// directly in the persistent folder. The other cases place it at nearby paths, leave it out or
// change the platform, and each must leave the log off.
TEST_F(FacadeTest, TheDeveloperLogGoesOnOnlyForAMarkerInsideThePersistentFolderOnAndroid) {
  struct Case {
    const char* name;
    const char* platform;
    const char* where;  // "inside", "fourUp", "fourUpJoined", "beside", "none"
    bool on;
  } cases[] = {
      {"inside", "Android", "inside", true},
      {"noMarker", "Android", "none", false},
      {"fourLevelsUp", "Android", "fourUp", false},
      {"fourLevelsUpJoined", "Android", "fourUpJoined", false},
      {"besideTheFolder", "Android", "beside", false},
      {"notAndroid", "Linux", "inside", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformSdk::ResetForTests();
    // Each case has a folder tree of its own, so a marker written for one cannot be found by the
    // next.
    const fs::path top = root_ / c.name;
    const fs::path persistent = top / "a" / "b" / "c" / "d" / "files";
    fs::create_directories(persistent);
    engine::Paths::SetPersistentFolder(persistent);
    const std::string marker(SdkTexts::DeveloperMarkerFile);
    // Four steps up from top/a/b/c/d/files pass through d, c and b and end at top/a.
    const fs::path fourUp = persistent.parent_path().parent_path().parent_path().parent_path();
    const std::string where = c.where;
    if (where == "inside") engine::WriteFile(persistent / marker, "");
    if (where == "fourUp") engine::WriteFile(fourUp / marker, "");
    // Joined as plain text without a separator, the marker's name is glued to the folder's: the
    // file lands in `top` with a name starting with "a". The "beside" case does the same with
    // "files" and lands in d.
    if (where == "fourUpJoined") engine::WriteFile(fourUp.string() + marker, "");
    if (where == "beside") engine::WriteFile(persistent.string() + marker, "");
    // Works on a copy of the current facts and changes just the platform, so the rest of the
    // device stays as it was set up.
    engine::DeviceFacts facts = engine::Device::Facts();
    facts.platform = c.platform;
    engine::Device::Set(facts);
    // The folder, the marker and the platform are all in place by now, because the log mode is
    // checked right after creation with no further call.
    PlatformSdk& facade = Facade(AppChannel::Tez);
    EXPECT_EQ(PlatformSdk::LOG_MODE(), c.on);
    log_.sink().Clear();
    PlatformSdk::Log("probe");
    // Checks the effect as well as the flag: the same Log call writes one line when the mode is on
    // and none when it is off.
    EXPECT_EQ(PlatformLines().size(), c.on ? 1u : 0u);
    // Once on, it stays on.
    facade.TryOpenDebugMode();
    if (c.on) {
      EXPECT_TRUE(PlatformSdk::LOG_MODE());
    }
  }
}

// The form is version, underscore, build date, then the channel's abbreviation and the build type,
// each after a dot. Channel 1 with Beta gives "1.2.3_20240501-1200.tez.beta". A value without a
// row still yields a complete code.
TEST_F(FacadeTest, TheVersionCodeJoinsVersionDateAbbreviationAndBuildType) {
  struct Case {
    int channel;
    BuildType type;
    const char* expected;
  } cases[] = {
      {1, BuildType::Beta, "1.2.3_20240501-1200.tez.beta"},
      {6, BuildType::RC, "1.2.3_20240501-1200.test.rc"},
      {0, BuildType::Release, "1.2.3_20240501-1200.default.release"},  // no row: the default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    AppConfigAsset asset;
    asset.CHANNEL = static_cast<AppChannel>(c.channel);
    asset.VERSION = "1.2.3";
    asset.BUILD_DATE_TIME = "20240501-1200";
    asset.BUILD_TYPE = c.type;
    // The configuration is copied into a shared constant object, and it is set before the instance
    // is dropped and asked for again, so the new facade meets this case's values.
    AppConfigAsset::SetInstance(std::make_shared<const AppConfigAsset>(asset));
    PlatformSdk::SetInstanceNull();
    EXPECT_EQ(PlatformSdk::Instance()->GetVersionCode(), c.expected);
  }
}

// At 0.1 s a frame, 19 frames make 1.9 s and the call must still wait; two more make 2.1 s and it
// has run. Going a full frame past the 2 s keeps rounding in the summed frame times from deciding
// the result.
TEST_F(FacadeTest, WaitToRunsOnceOnScaledTime) {
  PlatformSdk& facade = Facade(AppChannel::Tez);
  int calls = 0;
  facade.WaitTo(2.f, [&] { ++calls; });
  facade.WaitTo(1.f, nullptr);  // nothing to call: nothing happens
  Step(19, 0.1);
  EXPECT_EQ(calls, 0);
  Step(2, 0.1);
  EXPECT_EQ(calls, 1);
  // Another 5 s of frames would show a call that repeats.
  Step(50, 0.1);
  EXPECT_EQ(calls, 1);

  // At scale 0 game time stands still: 100 frames pass, 10 s of unscaled time, and the wait does
  // not advance. Once the scale is 1 again the full 2 s still have to elapse, which the 21 frames
  // cover.
  engine::time::SetScale(0.0);
  facade.WaitTo(2.f, [&] { ++calls; });
  Step(100, 0.1);
  EXPECT_EQ(calls, 1);
  engine::time::SetScale(1.0);
  Step(21, 0.1);
  EXPECT_EQ(calls, 2);
}

#ifdef TONERUN_HAVE_HTTPLIB
// The callback gets a map in every case. An array, broken JSON, a 404 and an object over the size
// limit all come out as an empty one, so a caller cannot tell a failure from an empty object.
TEST_F(FacadeTest, RemoteJsonIsTheObjectOrAnEmptyMapOnAnyFailure) {
  test_support::LoopbackHttp http;
  std::string lastQuery;
  // One route serves all cases: the word in the path picks the answer, and the "t" parameter is
  // kept so the test can see that it was sent.
  http.Server().Get(R"(/(\w+))", [&](const httplib::Request& req, httplib::Response& res) {
    lastQuery = req.has_param("t") ? req.get_param_value("t") : "";
    const std::string what = req.matches[1];
    if (what == "object") res.set_content(R"({"switch":true,"ratio":0.5,"name":"x"})", "application/json");
    if (what == "array") res.set_content("[1,2,3]", "application/json");
    if (what == "broken") res.set_content("{\"a\":", "application/json");
    if (what == "missing") res.status = 404;
    // Valid, but longer than a remote configuration object may be.
    if (what == "huge") res.set_content(R"({"switch":true,"pad":")" + std::string(65 * 1024, 'x') + "\"}", "application/json");
  });
  http.Start();
  PlatformSdk& facade = Facade(AppChannel::Tez);
  struct Case {
    std::string path;
    // The object is asked for with 0 and with 30, and both must deliver it: a value of 0 must not
    // make the request fail at once.
    int timeOut;
    size_t members;
  } cases[] = {{"/object", 0, 3}, {"/object", 30, 3}, {"/array", 0, 0}, {"/broken", 0, 0}, {"/missing", 5, 0},
                 {"/huge", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Unset means no answer yet, which an empty map could not express, since that is the expected
    // answer for a failure.
    std::optional<std::map<std::string, std::any>> got;
    // Emptied so that a time stamp left from the request before cannot satisfy the check below.
    lastQuery.clear();
    facade.LoadCdnConfig(http.Url(c.path), [&](const std::map<std::string, std::any>& m) { got = m; }, c.timeOut);
    EXPECT_FALSE(got) << "never inside the call";
    // The answer arrives over a real loopback connection, so frames are stepped until it is there
    // instead of a fixed number. It is asserted because `got` is dereferenced next.
    ASSERT_TRUE(test_support::StepUntil(*eng_, [&] { return got.has_value(); }));
    EXPECT_EQ(got->size(), c.members);
    EXPECT_FALSE(lastQuery.empty()) << "the address carries the time stamp";
    if (c.members) {
      // any_cast throws unless the member holds exactly a bool, so this checks the type JSON true
      // was given as well as its value.
      EXPECT_EQ(std::any_cast<bool>(got->at("switch")), true);
    }
  }
}
#endif

// Whichever comes first, the channel's answer or the 8 s, completes the request, and the other is
// then ignored. An answer at 3 s gives "remote" near tenth 30, and the time-out at tenth 80 adds
// nothing. An answer at 9 s comes after the empty text was already delivered.
TEST_F(FacadeTest, RemoteConfigurationRacesTheChannelAgainstItsTimeOut) {
  // Without a channel SDK: the empty text before the call returns.
  {
    PlatformSdk& facade = Facade(AppChannel::Tez);
    std::optional<std::string> got;
    facade.RequestRemoteConfig([&](const std::string& t) { got = t; }, 8.f);
    EXPECT_EQ(got, std::string());
  }
  struct Case {
    const char* name;
    double answerAt;  // seconds of game time; < 0: never
    double scale;
    std::vector<std::string> expected;
    int tenthAnswered;  // when `complete` ran, in tenths of a second (-1: never)
  } cases[] = {
      {"answerFirst", 3.0, 1.0, {"remote"}, 30},
      {"timeOutFirst", 9.0, 1.0, {""}, 80},
      {"never", -1.0, 1.0, {""}, 80},
      {"pausedHoldsTheTimeOut", -1.0, 0.0, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedChannelSdk::Reset();
    PlatformSdk& facade = Facade(AppChannel::Google);
    engine::time::SetScale(c.scale);
    std::vector<std::string> got;
    int answered = -1;
    // Declared outside the loop because the callback reads it. It is still 0 while the request is
    // made, so a completion inside the call would be recorded as 0 and miss the expected tenth.
    int tenth = 0;
    facade.RequestRemoteConfig([&](const std::string& t) {
      got.push_back(t);
      answered = tenth;
    }, 8.f);
    // Runs 12 s, past both the time-out at 8 s and the late answer at 9 s, so a second completion
    // would have time to show.
    for (tenth = 1; tenth <= 120; ++tenth) {
      Step(1, 0.1);
      if (c.answerAt >= 0 && tenth == static_cast<int>(c.answerAt * 10)) ScriptedChannelSdk::AnswerRemoteConfig("remote");
    }
    // The whole list is compared, so completing twice fails just as a wrong text does.
    EXPECT_EQ(got, c.expected);
    // The time-out's frame: 8 s of scaled time, give or take the frame it falls in.
    EXPECT_NEAR(answered, c.tenthAnswered, 1);
    // The time scale is global, so it is put back before the next pass or test steps any frames.
    engine::time::SetScale(1.0);
  }
}

// Without an SDK three requests wait and then fail in the order they were made, all within one
// step. With an SDK the call is passed on directly and its outcome, success or failure, is there
// before the call returns.
TEST_F(FacadeTest, LoginAndInitWithoutAChannelSdkFailOnALaterFrame) {
  PlatformSdk& none = Facade(AppChannel::Tez);
  std::vector<std::string> got;
  none.InitSdk([&] { got.push_back("init ok"); }, [&] { got.push_back("init failed"); });
  none.Login([&] { got.push_back("login ok"); }, [&] { got.push_back("login failed"); });
  none.LoginGoogle([&](const std::string&, const std::string&) { got.push_back("google ok"); },
                   [&] { got.push_back("google failed"); });
  EXPECT_TRUE(got.empty());
  Step();
  EXPECT_EQ(got, (std::vector<std::string>{"init failed", "login failed", "google failed"}));

  got.clear();
  ScriptedChannelSdk::Script().login = Outcome::Fail;
  PlatformSdk& scripted = Facade(AppChannel::Google);
  scripted.InitSdk([&] { got.push_back("init ok"); }, [&] { got.push_back("init failed"); });
  scripted.Login([&] { got.push_back("login ok"); }, [&] { got.push_back("login failed"); });
  // No step lies between the calls and this check, so both answers must have come at once.
  EXPECT_EQ(got, (std::vector<std::string>{"init ok", "login failed"}));
}

TEST_F(FacadeTest, OperationsForwardTheirArgumentsOrTakeTheirOwnPath) {
  PlatformSdk& none = Facade(AppChannel::Tez);
  // Without an SDK the facade numbers its toasts itself, 1 and then 2. With one it hands back the
  // SDK's own number, 700 below.
  EXPECT_EQ(none.ShowToast("first", true, 1.f), 1);
  EXPECT_EQ(none.ShowToast("second", false, 1.f), 2);
  EXPECT_EQ(none.GetNetworkType(), NetworkType::UnKnown);
  EXPECT_EQ(none.GetChannelName(), ChannelName::Unknown);
  std::optional<std::string> failed;
  // The address has no scheme, so the request is refused without any network. The refusal is still
  // delivered on a later frame, through the failure callback.
  none.HttpGet("nowhere", nullptr, [&](const std::string& t) { failed = t; }, nullptr, 60);
  Step();
  ASSERT_TRUE(failed);
  EXPECT_NE(failed->find("not an absolute address"), std::string::npos);
  std::optional<std::string> ntp;
  none.GetNTP(nullptr, [&](const std::string& t) { ntp = t; });
  // Nothing may arrive inside the call. The single failure comes after all three endpoints have
  // been tried, one per frame.
  EXPECT_FALSE(ntp);
  Step(3);  // the chain's three endpoints, each refused on a frame of its own
  EXPECT_EQ(ntp, "GET offline:/info: not an absolute address");

  PlatformSdk& scripted = Facade(AppChannel::Google);
  ScriptedChannelSdk::Calls().clear();
  EXPECT_EQ(scripted.ShowToast("hello", true, 2.5f), 700);
  EXPECT_EQ(scripted.GetNetworkType(), NetworkType::WIFI);
  EXPECT_EQ(PlatformChannelName(), ChannelName::TapTap);
  // The headers are passed by pointer, so they are kept in a named object that outlives the call.
  const HttpRequestHeaders headers{{"X-A", "1"}, {"X-B", "2"}};
  scripted.HttpGet("https://example.invalid/q?a=1", nullptr, nullptr, &headers, 60);
  // Compares the complete list, so an extra, missing or reordered call fails. It also shows that
  // PlatformChannelName asks the channel SDK, and that absent callbacks are handed on as null.
  EXPECT_EQ(ScriptedChannelSdk::Calls(),
            (std::vector<std::string>{"ShowToast(hello, true, 2.5)", "GetNetworkType()", "GetChannelName()",
                                      "HttpGet(https://example.invalid/q?a=1, null, null, {\"X-A\":\"1\",\"X-B\":\"2\"}, 60)"}));
}

// Code that merely wants the sub-channel's name may run before the facade exists, so asking must
// not bring one into being.
TEST_F(FacadeTest, TheSubChannelIsUnknownWithoutAFacadeAndAskingMakesNone) {
  EXPECT_EQ(PlatformChannelName(), ChannelName::Unknown);
  EXPECT_FALSE(PlatformSdk::HasInstance());
}

// The same calls go to both SDKs, and the answers are joined in call order. They differ in the
// video, the two shares and whether a record can be shared; the logins match, and the interstitial
// reports its close although HasInters says false.
TEST_F(FacadeTest, TheFallbackAndTestSdksAnswerAsTheirTablesSay) {
  struct Case {
    int channel;
    std::string answers;
  } cases[] = {
      {0, "init ok; login ok; google offline-player/Player; video false; show fail; share record false; "
          "record false; inters false; inters closed; share app nothing; share record fail(A)"},
      {6, "init ok; login ok; google offline-player/Player; video true; show ok; share record true; "
          "record false; inters false; inters closed; share app done; share record ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    PlatformSdk& facade = Facade(static_cast<AppChannel>(c.channel));
    // Calls the bound SDK directly, past the facade's own rules. The reference relies on values 0
    // and 6 each binding an SDK.
    BaseSdk& sdk = *facade.Sdk();
    std::vector<std::string> got;
    auto note = [&](std::string s) { return [&got, s] { got.push_back(s); }; };
    sdk.InitSdk(note("init ok"), note("init failed"));
    sdk.Login(note("login ok"), note("login failed"));
    sdk.LoginGoogle([&](const std::string& id, const std::string& name) { got.push_back("google " + id + "/" + name); },
                    note("google failed"));
    got.push_back(std::string("video ") + (sdk.HasVideo() ? "true" : "false"));
    sdk.ShowVideo("home", note("show ok"), note("show fail"));
    got.push_back(std::string("share record ") + (sdk.CanShareRecord() ? "true" : "false"));
    got.push_back(std::string("record ") + (sdk.CanRecord() ? "true" : "false"));
    got.push_back(std::string("inters ") + (sdk.HasInters() ? "true" : "false"));
    sdk.ShowInters("home", note("inters closed"));
    // This call takes just one callback, so a flag is needed to record that it did not run.
    bool shared = false;
    sdk.ShareApp("t", "u", "i", [&] { shared = true; });
    got.push_back(shared ? "share app done" : "share app nothing");
    sdk.ShareRecord(note("share record ok"),
                    [&](const std::string& t) { got.push_back("share record fail(" + std::string(t == SdkTexts::DeclineA ? "A" : t) + ")"); },
                    note("share record cancel"), "t", {});
    // Uses "; " between entries, as the table does.
    std::string joined;
    for (const auto& g : got) joined += (joined.empty() ? "" : "; ") + g;
    EXPECT_EQ(joined, c.answers);
  }
}

TEST_F(FacadeTest, TheTestSdksLinesGoToTheLogButItsLoginWithoutACallbackWritesNone) {
  PlatformSdk& facade = Facade(AppChannel::Test);
  // Looked for before the sink is cleared, because the line is written while the facade is being
  // made.
  EXPECT_TRUE(log_.sink().Contains(engine::LogLevel::Info, SdkTexts::TestCreateLine1));
  log_.sink().Clear();
  facade.Sdk()->Login(nullptr, nullptr);
  EXPECT_TRUE(log_.sink().Records().empty());
  (void)facade.Sdk()->HasVideo();
  EXPECT_TRUE(log_.sink().Contains(engine::LogLevel::Info, SdkTexts::TestHasVideoLine));
  // The fallback writes through the developer log only.
  Facade(static_cast<AppChannel>(0));
  // Cleared after the facade is made, so that what creation logs does not count against InitSdk.
  // The call must then leave the sink empty, since the developer log has not been turned on here.
  log_.sink().Clear();
  PlatformSdk::Instance()->Sdk()->InitSdk(nullptr, nullptr);
  EXPECT_TRUE(log_.sink().Records().empty());
}

// Subscribers run in the order they subscribed: 1 before 2. The begin and end events have lists of
// their own, so neither pause subscriber hears them.
TEST_F(FacadeTest, StaticEventsCallTheirSubscribersInOrderAndOnlyWhenThereAreSome) {
  PlatformSdk::InvokeIOSPauseEvent(true);  // no subscriber: nothing happens
  std::vector<std::string> got;
  // The handle is kept in a variable because it is what ends this one subscription later on.
  auto first = PlatformSdk::OnIOSPauseGameEvent.Subscribe([&](bool p) { got.push_back(std::string("1:") + (p ? "pause" : "resume")); });
  auto second = PlatformSdk::OnIOSPauseGameEvent.Subscribe([&](bool p) { got.push_back(std::string("2:") + (p ? "pause" : "resume")); });
  auto begin = PlatformSdk::OnCloudArchiveSyncBeginEvent.Subscribe([&] { got.push_back("begin"); });
  auto end = PlatformSdk::OnCloudArchiveSyncEndEvent.Subscribe([&] { got.push_back("end"); });
  PlatformSdk::InvokeIOSPauseEvent(true);
  PlatformSdk::InvokeOnCloudArchiveSyncBegin();
  PlatformSdk::InvokeOnCloudArchiveSyncEnd();
  // Ends the first subscription alone: the resume that follows reaches just the second, as
  // "2:resume".
  first.Reset();
  PlatformSdk::InvokeIOSPauseEvent(false);
  EXPECT_EQ(got, (std::vector<std::string>{"1:pause", "2:pause", "begin", "end", "2:resume"}));
}

}  // namespace
