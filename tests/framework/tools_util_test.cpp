// Tool utilities: reachability and the network-time fallback, the city lookup, stopwatches,
// time stamps and duration texts, digests, id counters and the levelled logger.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/render/camera.h"
#include "framework/services/platform_services.h"
#include "framework/singleton/component_builder.h"
#include "framework/singleton/errors.h"
#include "framework/tools/tool_classes.h"
#include "framework/tools/tools_util.h"
#include "framework/utils/time_zone.h"

namespace {

using namespace Halden;

// Answers requests from a script, in order; records every URL asked for.
class ScriptedSdk : public IPlatformSdkService {
 public:
  // With ok false the request fails and the body is not used.
  struct Answer {
    bool ok;
    std::string body;
  };
  // Answers inside the call, so a lookup made of several chained requests finishes before the
  // tested function returns.
  void HttpGet(const std::string& url, std::function<void(const HttpGetSuccessResult&)> success,
               std::function<void(const std::string&)> fail, const std::map<std::string, std::string>*,
               int timeOut) override {
    // Recorded before answering, because the success callback may send the next request, and the
    // URLs have to stay in the order asked.
    urls.push_back(url);
    timeOuts.push_back(timeOut);
    // With an empty script neither callback runs, and the request simply stays unanswered.
    if (answers.empty()) return;
    Answer a = answers.front();
    // The answer is copied and removed before any callback runs, since a nested request must find
    // the next one at the front.
    answers.pop_front();
    if (a.ok)
      success(HttpGetSuccessResult{a.body, {}, 200});
    else if (fail)
      fail("refused");
  }
  void GetNTP(std::function<void(int64_t)> success, std::function<void(const std::string&)> fail) override {
    // Counted before the outcome is chosen, so failed queries are included.
    ++ntpCalls;
    if (ntpOk)
      success(1700000000000);
    else if (fail)
      fail("no time");
  }
  std::deque<Answer> answers;
  std::vector<std::string> urls;
  std::vector<int> timeOuts;
  bool ntpOk = false;
  int ntpCalls = 0;
};

class ToolsTest : public ::testing::Test {
 protected:
  // Each test gets a new scripted service. The skip flag is cleared as well because a successful
  // time query sets it, and it would otherwise carry over into the next test.
  void SetUp() override {
    sdk = std::make_shared<ScriptedSdk>();
    FrameworkServices::SetSdk(sdk);
    ToolsUtil::SkipNetworkConnect = false;
  }
  // Everything restored here is process-wide: the service, the device facts, the connection flag,
  // the clock, the zone and the named stopwatches.
  void TearDown() override {
    FrameworkServices::SetSdk(nullptr);
    engine::Device::ResetToHost();
    FrameworkServices::SetNetworkConnect(false);
    SystemTime::Reset();
    TimeZones::ResetLocal();
    ToolsUtil::ClearTimers();
  }
  // Changes a copy of the current facts and sets it back, so that only the reachability differs.
  static void Reach(engine::NetworkReachability r) {
    engine::DeviceFacts facts = engine::Device::Facts();
    facts.reachability = r;
    engine::Device::Set(facts);
  }
  std::shared_ptr<ScriptedSdk> sdk;
};

// Device reachability is asked first, and the time query serves only as a second opinion when the
// device says it is offline. Its success sets both the connection flag and the skip flag.
TEST_F(ToolsTest, ReachabilityTextsAndTheNetworkTimeFallback) {
  Reach(engine::NetworkReachability::ViaLocalAreaNetwork);
  EXPECT_TRUE(ToolsUtil::StringToBool(ToolsUtil::GetNetworkConnect()));
  ToolsUtil::ReloadNetworkConnect();
  EXPECT_TRUE(FrameworkServices::NetworkConnect());
  EXPECT_EQ(sdk->ntpCalls, 0) << "no time query while the device is reachable";

  Reach(engine::NetworkReachability::NotReachable);
  EXPECT_FALSE(ToolsUtil::StringToBool(ToolsUtil::GetNetworkConnect()));
  ToolsUtil::ReloadNetworkConnect();
  EXPECT_FALSE(FrameworkServices::NetworkConnect()) << "the time query failed";
  EXPECT_FALSE(ToolsUtil::SkipNetworkConnect);
  sdk->ntpOk = true;
  ToolsUtil::ReloadNetworkConnect();
  EXPECT_TRUE(FrameworkServices::NetworkConnect());
  EXPECT_TRUE(ToolsUtil::SkipNetworkConnect);
  // One failed and one successful query; the reachable case at the start added none.
  EXPECT_EQ(sdk->ntpCalls, 2);

  // The game constants may keep the flag themselves.
  bool stored = false;
  // From here the flag is read and written through these two functions instead of the built-in
  // storage.
  FrameworkServices::BindNetworkConnect([&] { return stored; }, [&](bool v) { stored = v; });
  ToolsUtil::ReloadNetworkConnect();
  EXPECT_TRUE(stored);
  // The functions refer to a local variable, so they have to be unbound before the test ends and
  // the variable disappears.
  FrameworkServices::BindNetworkConnect(nullptr, nullptr);
}

// The lookup takes two requests: the first asks for the device's own address, and the second puts
// that address into a URL to get the city.
TEST_F(ToolsTest, CityLookupUsesOnlyAnAddressLiteralAndLogsNoLocation) {
  engine::ScopedLogCapture log;
  std::vector<std::string> cities;
  // The line break at the end of the first body must be trimmed, or it would end up in the second
  // URL.
  sdk->answers = {{true, "203.0.113.7\n"}, {true, "Springfield"}};
  ToolsUtil::GetCityByIp([&](const std::string& c) { cities.push_back(c); });
  // An ASSERT, because the next line reads the second element.
  ASSERT_EQ(sdk->urls.size(), 2u);
  EXPECT_EQ(sdk->urls[1], "https://ipinfo.io/203.0.113.7");
  EXPECT_EQ(sdk->timeOuts, (std::vector<int>{60, 60}));
  EXPECT_EQ(cities, std::vector<std::string>{"Springfield"});
  for (const auto& r : log.sink().Records()) EXPECT_EQ(r.message.find("Springfield"), std::string::npos);

  // An answer that is not an address never reaches a URL.
  for (const char* body : {"203.0.113.7/../admin", "evil.example/x?y", "", "1.2.3", "::1 extra"}) {
    sdk->urls.clear();
    // The second answer is on offer each time and must stay unused: a single recorded URL shows
    // that the lookup stopped after the first reply.
    sdk->answers = {{true, body}, {true, "City"}};
    ToolsUtil::GetCityByIp([&](const std::string& c) { cities.push_back(c); });
    EXPECT_EQ(sdk->urls.size(), 1u) << body;
  }
  sdk->urls.clear();
  // A colon-separated address is accepted as a literal too, so the second request is sent and only
  // then fails.
  sdk->answers = {{true, "2001:db8::1"}, {false, ""}};
  ToolsUtil::GetCityByIp([&](const std::string& c) { cities.push_back(c); });
  EXPECT_EQ(sdk->urls.size(), 2u);
  sdk->answers = {{false, ""}};
  ToolsUtil::GetCityByIp([&](const std::string& c) { cities.push_back(c); });
  // The one city is from the first lookup; none of the rejected or failed ones called back.
  EXPECT_EQ(cities.size(), 1u) << "failures end the lookup silently";
}

TEST_F(ToolsTest, StopwatchesRunOnRealTime) {
  engine::Engine eng;
  // Passing true starts the named stopwatch and returns 0; passing false reads the time elapsed
  // since then.
  EXPECT_EQ(ToolsUtil::SetTimer("load", true), 0.f);
  eng.Time().SetTimeScale(0.0);  // real time, paused or not
  // Three frames of 0.5 s give 1.5 although the time scale is zero.
  eng.RunFrames(3, 0.5);
  EXPECT_FLOAT_EQ(ToolsUtil::SetTimer("load", false), 1.5f);
  eng.Step(0.25);
  EXPECT_FLOAT_EQ(ToolsUtil::SetTimer("load", false), 1.75f) << "the start stays";
  // Reading a name that was never started is an error, not a zero.
  EXPECT_THROW(ToolsUtil::SetTimer("never", false), KeyNotFoundError);
}

// A half goes to the nearest even second, so 0.5 becomes 0 while 1.5 and 2.5 both become 2.
TEST_F(ToolsTest, TimeStampSecondRoundsHalfToEven) {
  struct Case {
    double now;
    int64_t expected;
  };
  for (const Case& c : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{2.6, 3}, Case{1700000000.49, 1700000000}}) {
    SystemTime::SetFixed(c.now);
    EXPECT_EQ(ToolsUtil::GetTimeStampSecond(), c.expected) << c.now;
  }
  engine::ScopedLogCapture log;
  // Converting NaN to an integer is undefined in C++, so it has to be caught first; the result is
  // 0 with a single warning.
  SystemTime::SetFixed(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(ToolsUtil::GetTimeStampSecond(), 0);
  EXPECT_EQ(log.sink().Count(engine::LogLevel::Warning), 1u);
}

// The start point is the epoch as a local clock shows it, which is 01:00:00 at UTC+1. Wall time
// 01:00:30 is therefore 30 seconds, not 3630.
TEST_F(ToolsTest, LocalTimeStampCountsWallSeconds) {
  TimeZones::SetLocal(std::make_shared<FixedOffsetTimeZone>(3600));
  SystemTime::SetFixed(1000.0);
  EXPECT_EQ(ToolsUtil::GetTimeStamp(), 1000);
  EXPECT_EQ(ToolsUtil::GetTimeStamp(DateTime(1970, 1, 1, 1, 0, 30, 0, DateTimeKind::Local)), 30);
}

TEST_F(ToolsTest, SundayDateIsTheMondayThatEndsTheWeek) {
  struct Case {
    DateTime in, out;
  };
  // The result is midnight of the next Monday strictly after the date: one day on from a Sunday, a
  // full seven from a Monday. The time of day is dropped, and the last row crosses into the next
  // year.
  for (const Case& c : {Case{DateTime(2024, 6, 2, 10, 0), DateTime(2024, 6, 3)},    // Sunday
                        Case{DateTime(2024, 6, 1, 23, 0), DateTime(2024, 6, 3)},    // Saturday
                        Case{DateTime(2024, 6, 3, 0, 0), DateTime(2024, 6, 10)},    // Monday
                        Case{DateTime(2024, 12, 31, 8, 0), DateTime(2025, 1, 6)}}) {  // Tuesday
    EXPECT_EQ(ToolsUtil::GetSundayDate(c.in), c.out) << c.in.ToString();
  }
}

TEST_F(ToolsTest, DurationTexts) {
  // 3725 is 3600 + 2 * 60 + 5. The hour part appears only when it is not zero, as the next row
  // shows.
  EXPECT_EQ(ToolsUtil::Sec_to_hms(3725), "01:02:05");
  EXPECT_EQ(ToolsUtil::Sec_to_hms(125), "02:05");
  EXPECT_EQ(ToolsUtil::Sec_to_hms(59), "00:59");
  EXPECT_EQ(ToolsUtil::Sec_to_hms(0), "00:00");
  // 90061 is 86400 + 3661, and only the 3661 seconds beyond the whole day are shown.
  EXPECT_EQ(ToolsUtil::Sec_to_hms(90061), "01:01:01") << "whole days dropped";
  EXPECT_EQ(ToolsUtil::Sec_to_hms(-125), "00:00") << "negative minute or more: the initial text";
  // 2 to the 40th is far outside the 32-bit range and is refused rather than wrapped into a wrong
  // text.
  EXPECT_THROW(ToolsUtil::Sec_to_hms(int64_t{1} << 40), std::overflow_error);
}

TEST(ToolClassesTest, Md5OfAFileAndItsFailure) {
  const auto file = std::filesystem::temp_directory_path() / ("tonerun-md5-" + std::to_string(::getpid()));
  // "abc" is one of the standard MD5 test inputs, so the digest can be checked against the
  // published value.
  engine::WriteFile(file, "abc");
  EXPECT_EQ(MD5Code::GetMD5HashFromFile(file), "900150983cd24fb0d6963f7d28e17f72");
  std::filesystem::remove(file);
  // Written as try and catch because the message is examined too; the rfind at position 0 tests
  // that it begins with the fixed text.
  try {
    MD5Code::GetMD5HashFromFile(file);
    FAIL() << "a missing file is an error";
  } catch (const MD5Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("GetMD5HashFromFile() fail, error: ", 0), 0u);
  }
}

TEST(ToolClassesTest, IdCountersArePerPurpose) {
  engine::Engine eng;
  auto* ids = ComponentBuilder::BuildBind<IDCreator>(eng.CreateObject("Ids"));
  EXPECT_EQ(ids->GetId(IDCreator::UseFor::Unit), 0);
  EXPECT_EQ(ids->GetId(IDCreator::UseFor::Unit), 1);
  EXPECT_EQ(ids->GetId(IDCreator::UseFor::Unit), 2);
  // A second purpose starts at 0 again, unaffected by the three ids already given out for Unit.
  EXPECT_EQ(ids->GetId(IDCreator::UseFor::Buff), 0);
  // A value outside the enum is rejected; no new counter is made for it.
  EXPECT_THROW(ids->GetId(static_cast<IDCreator::UseFor>(77)), KeyNotFoundError);
}

TEST(ToolClassesTest, DebugLoggerWritesOnlyTheLevelledForm) {
  engine::ScopedLogCapture log;
  // Without a level the call writes nothing at all.
  DebugLogger::Log("routine");
  EXPECT_TRUE(log.sink().Records().empty());
  DebugLogger::Log("careful", DebugLogger::LogLevel::Warn);
  // An unknown level is dropped silently, so only the Warn message is counted below.
  DebugLogger::Log("ignored", static_cast<DebugLogger::LogLevel>(9));
  ASSERT_EQ(log.sink().Records().size(), 1u);
  // The record itself is written at Info even for Warn; the requested level appears only in the
  // text prefix.
  EXPECT_EQ(log.sink().Records()[0].level, engine::LogLevel::Info);
  EXPECT_EQ(log.sink().Records()[0].message, "[warn] careful");
}

TEST(OfflineSdkTest, RefusesOnALaterFrameNeverInsideTheCall) {
  engine::Engine eng;
  // With no service set, Sdk() still returns an object to call, one that refuses every request.
  FrameworkServices::SetSdk(nullptr);
  std::vector<std::string> failures;
  bool succeeded = false;
  FrameworkServices::Sdk().HttpGet(
      "https://example.invalid/", [&](const HttpGetSuccessResult&) { succeeded = true; },
      [&](const std::string& error) { failures.push_back("get: " + error); }, nullptr, 5);
  FrameworkServices::Sdk().GetNTP([&](int64_t) { succeeded = true; },
                                  [&](const std::string& error) { failures.push_back("ntp: " + error); });
  // A missing failure callback has to be tolerated when the refusal is delivered later.
  FrameworkServices::Sdk().GetNTP([&](int64_t) { succeeded = true; }, nullptr);
  EXPECT_TRUE(failures.empty()) << "nothing is answered inside the call";
  eng.RunFrames(2, 0.02);
  // Three requests were made, but the third had no failure callback, so two reports arrive, in the
  // order of the calls.
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].rfind("get: ", 0), 0u);
  EXPECT_EQ(failures[1].rfind("ntp: ", 0), 0u);
  EXPECT_FALSE(succeeded);
}

TEST(ToolClassesTest, SmallHooks) {
  EXPECT_TRUE(AndroidAssetLister::List("songs").empty());
  int exits = 0;
  SourceFormatTool::ExitHandler handler([&] { ++exits; });
  handler.Invoke();
  // The handler runs its callback once; the second Invoke does nothing.
  handler.Invoke();
  EXPECT_EQ(exits, 1);
  SourceFormatTool::ExitHandler cleared([&] { ++exits; });
  // Clearing before the first Invoke drops the callback, so the count stays at 1.
  cleared.Clear();
  cleared.Invoke();
  EXPECT_EQ(exits, 1);
  bool completed = false;
  SourceFormatTool::Format("x", [&] { completed = true; });
  // Format has returned without running the completion callback.
  EXPECT_FALSE(completed);
  EXPECT_NE(SourceFormatTool::BAT_PATH().find("format.sh"), std::string::npos);
}

}  // namespace

namespace {

// The last argument of AddCameraStak is a limit: a camera is appended only while the stack holds
// fewer than that many.
TEST(CameraStackTest, AddsBelowTheCountAndRemovesTheFirstOccurrence) {
  engine::Engine eng;
  auto* main = eng.CreateObject("Main")->Add<engine::Camera>();
  auto* ui = eng.CreateObject("UI")->Add<engine::Camera>();
  auto* other = eng.CreateObject("Other")->Add<engine::Camera>();
  Halden::ToolsUtil::AddCameraStak(main, ui, 999);
  Halden::ToolsUtil::AddCameraStak(main, ui, 999);  // no test for a camera already there
  EXPECT_EQ(main->StackCount(), 2u);
  Halden::ToolsUtil::AddCameraStak(main, other, 2);  // the stack is full for this count
  EXPECT_FALSE(main->StackContains(other));
  // The camera is in the stack twice and only one entry is removed, so the count falls from 2 to
  // 1.
  Halden::ToolsUtil::RemoveCameraStak(main, ui);
  EXPECT_EQ(main->StackCount(), 1u);
  Halden::ToolsUtil::RemoveCameraStak(main, other);  // not there: nothing happens
  // A null base camera is ignored, and the final comparison shows that the stack of the main
  // camera was not touched.
  Halden::ToolsUtil::AddCameraStak(nullptr, ui, 999);
  EXPECT_EQ(main->Stack(), std::vector<engine::Camera*>{ui});
}

}  // namespace
