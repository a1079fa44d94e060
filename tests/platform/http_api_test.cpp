// The server-time and address chains against a loopback server: which endpoints are asked and
// in what order, what makes an answer usable, the failure text that reaches the caller, the
// address cache, the overseas date header (in a zone with daylight saving too), and the area
// lookup built on the address. Also the readers of dates and of the old endpoint's seconds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/platform_sdk.h"
#include "platform/sdk/sdk_texts.h"
#include "platform/web/http_api.h"
#include "tests/platform/facade_test_support.h"
#include "tests/support/step_until.h"

#ifdef TONERUN_HAVE_HTTPLIB
#include "tests/support/loopback_http.h"
#endif

namespace {

using namespace Orvex;
using platform_test::FacadeTest;

TEST(HttpApiDates, AnHttpDateIsReadAsGmtInEachOfItsThreeForms) {
  // Zone offsets are taken off to reach GMT: 09:49:37 +0100 and 03:49:37 -0500 are both 08:49:37
  // GMT. A date must exist in the calendar, so 29 February passes in 2024 and fails in 2023, and
  // text left over after the zone spoils the whole date. The start of 1970 gives 0, which is a
  // valid result, so callers have to test the optional and not its number.
  struct Case {
    const char* text;
    std::optional<int64_t> seconds;
  } cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
      {"Sunday, 06-Nov-94 08:49:37 GMT", 784111777},
      {"Sun Nov  6 08:49:37 1994", 784111777},  // asctime names no zone: still GMT
      {"06 Nov 1994 08:49:37 GMT", 784111777},   // no weekday
      {"Sun, 06 Nov 1994 08:49:37", 784111777},  // no zone
      {"Sun, 06 Nov 1994 09:49:37 +0100", 784111777},
      {"Sun, 06 Nov 1994 03:49:37 -0500", 784111777},
      {"sun, 06 nov 1994 08:49:37 utc", 784111777},
      {"Tue, 14 Nov 2023 22:13:20.750 GMT", 1700000000},  // a fraction is dropped
      {"Thu, 29 Feb 2024 00:00:00 GMT", 1709164800},
      {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
      {"Wed, 29 Feb 2023 00:00:00 GMT", std::nullopt},
      {"Sun, 32 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Noo 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:37 PST", std::nullopt},  // a zone this reader does not know
      {"Sun, 06 Nov 1994 08:49:37 GMT extra", std::nullopt},
      {"1700000000", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HttpApi::ParseHttpDate(c.text), c.seconds);
  }
}

TEST(HttpApiDates, TheOldEndpointsSecondsKeepTheirFractionExactlyAndTruncateTowardZero) {
  using Pair = std::pair<int64_t, int64_t>;
  // The pair holds whole seconds and then milliseconds, both from the same text. Digits past the
  // third decimal are cut, so .123456 gives 123 milliseconds. Cutting goes toward zero: -1.5 gives
  // -1 and -1500, where rounding down would give -2. A number too large for 64 bits, such as
  // 1e300, is refused like a word.
  struct Case {
    const char* text;
    std::optional<Pair> value;
  } cases[] = {
      {"1700000000.5", Pair{1700000000, 1700000000500}},
      {"1700000000", Pair{1700000000, 1700000000000}},
      {"1700000000.123456", Pair{1700000000, 1700000000123}},
      {" 17.9\n", Pair{17, 17900}},
      {"-1.5", Pair{-1, -1500}},
      {".25", Pair{0, 250}},
      {"1.7e9", Pair{1700000000, 1700000000000}},
      {"", std::nullopt},
      {"soon", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1e300", std::nullopt},
      {"-", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HttpApi::ParseSeconds(c.text), c.value);
  }
}

#ifdef TONERUN_HAVE_HTTPLIB

// The domestic chain asks these three paths in this order and goes on only while it has no usable
// answer.
const std::string kMini = "/api/game_content/server_info";
const std::string kApp = "/inner/user/server_info";
// This endpoint answers plain text, the address and the seconds with a bar between them, where the
// other two answer JSON.
const std::string kOld = "/info";

// Builds only the inner record; the tests wrap it in an object under "data". The address goes in
// unescaped, so it must not hold quotes or backslashes.
std::string InfoJson(const std::string& ip, int64_t seconds, int64_t millis) {
  return R"({"clientIp":")" + ip + R"(","serverTimeMillis":)" + std::to_string(millis) +
         R"(,"serverTimeSeconds":)" + std::to_string(seconds) + "}";
}

// Runs the chains against a real HTTP server in the same process. A test builds its facade,
// scripts the answers, runs a query and then compares the outcome and the paths asked. The
// server's handler and the test may run on different threads, so answers_ and asked_ are touched
// only under mutex_.
class HttpApiTest : public FacadeTest {
 protected:
  struct Answer {
    // The defaults let a table row write just a status and a body, or add headers when the case
    // needs them.
    Answer(int s = 200, std::string b = {}, std::map<std::string, std::string> h = {})
        : status(s), body(std::move(b)), headers(std::move(h)) {}
    int status;
    std::string body;
    std::map<std::string, std::string> headers;
  };

  void SetUp() override {
    FacadeTest::SetUp();
    http_.Server().Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      // Only the ip parameter is kept with the path, since that is the one the area lookup is
      // checked for.
      asked_.push_back(req.path + (req.has_param("ip") ? "?ip=" + req.get_param_value("ip") : ""));
      const auto it = answers_.find(req.path);
      // A path without a scripted answer is recorded first and then answered with 404, so leaving
      // an endpoint out of a row makes it fail but still shows that it was asked.
      if (it == answers_.end()) {
        res.status = 404;
        return;
      }
      res.status = it->second.status;
      res.set_content(it->second.body, "text/plain");
      for (const auto& [name, value] : it->second.headers) res.set_header(name, value);
    });
    // The handler is in place before the server starts, and the services are pointed at it only
    // afterwards, when its address can be read.
    http_.Start();
    PointWebServicesAt(http_.Url(""));
  }

  // Replaces the whole script and forgets earlier requests. The tests call it after building the
  // facade, so Asked() covers only the query that follows.
  void Answers(std::map<std::string, Answer> answers) {
    std::lock_guard lock(mutex_);
    answers_ = std::move(answers);
    asked_.clear();
  }
  std::vector<std::string> Asked() {
    std::lock_guard lock(mutex_);
    return asked_;
  }
  // A host where nothing listens.
  static std::string ClosedHost() {
    // Starting a server and stopping it again yields an address with a real port on which nobody
    // listens any more, so a connection to it is refused and no answer comes back.
    test_support::LoopbackHttp gone;
    gone.Start();
    const std::string url = gone.Url("");
    gone.Stop();
    return url;
  }

  // Runs a query to its end and answers its outcome: "success(...)" or "fail(...)". The frames
  // after the end show that it ended in one callback.
  template <typename Ask>
  std::string Outcome(Ask ask) {
    // The callbacks hold a reference to this local list, so a query has to be finished before the
    // function returns.
    std::vector<std::string> got;
    ask(got);
    // ASSERT can't be used in a function that returns a value. When the wait runs out, the test is
    // marked as failed and the caller gets "nothing".
    EXPECT_TRUE(test_support::StepUntil(*eng_, [&] { return !got.empty(); }));
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(got.size(), 1u);
    return got.empty() ? "nothing" : got.front();
  }
  std::string ServerInfoOutcome() {
    return Outcome([](std::vector<std::string>& got) {
      HttpApi::GetServerInfo(
          [&got](const ServerInfo& i) {
            got.push_back("success(" + i.clientIp.value_or("null") + "/" + std::to_string(i.serverTimeSeconds) + "/" +
                          std::to_string(i.serverTimeMillis) + ")");
          },
          [&got](const std::string& t) { got.push_back("fail(" + t + ")"); });
    });
  }

  test_support::LoopbackHttp http_;
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> asked_;
};

TEST_F(HttpApiTest, TheDomesticChainTakesTheFirstUsableAnswerAndEndsInOneCallback) {
  // Seconds and milliseconds differ in their last digits, so the outcome shows that each is read
  // from its own field and neither is worked out from the other.
  const std::string withData = R"({"code":0,"data":)" + InfoJson("1.2.3.4", 1700000000, 1700000000123) + "}";
  // The chain moves on after a refused connection, a 404, null data, broken JSON or a body over
  // the small cap; the 65 KiB of blanks leave that JSON valid, so only its size is refused. The
  // code and succeed fields don't count: a record under "data" is used even beside code 500. When
  // nothing is usable, the caller gets the failure of the last endpoint alone.
  struct Case {
    const char* name;
    std::map<std::string, Answer> answers;
    // The first host then refuses the connection, so its path is missing from the list of those
    // asked, unlike an endpoint that answers 404.
    bool miniDown;
    std::string outcome;  // "<url>" stands for the loopback address
    std::vector<std::string> asked;
  } cases[] = {
      {"the first down, the second with data: the third never asked", {{kApp, {200, withData}}, {kOld, {200, "9.9.9.9|1"}}},
       true, "success(1.2.3.4/1700000000/1700000000123)", {kApp}},
      {"data null: the next", {{kMini, {200, R"({"succeed":true,"code":0,"data":null})"}}, {kApp, {200, withData}}},
       false, "success(1.2.3.4/1700000000/1700000000123)", {kMini, kApp}},
      {"not JSON: the next", {{kMini, {200, "{\"data\":"}}, {kApp, {200, withData}}},
       false, "success(1.2.3.4/1700000000/1700000000123)", {kMini, kApp}},
      {"an answer over the small cap: the next", {{kMini, {200, withData + std::string(65 * 1024, ' ')}}, {kApp, {200, withData}}},
       false, "success(1.2.3.4/1700000000/1700000000123)", {kMini, kApp}},
      {"only data decides", {{kMini, {200, R"({"succeed":false,"code":500,"codeMsg":"busy","data":)" +
                                                  InfoJson("5.6.7.8", 1, 1000) + "}"}}},
       false, "success(5.6.7.8/1/1000)", {kMini}},
      {"the old endpoint's fraction", {{kOld, {200, "1.2.3.4|1700000000.5"}}},
       false, "success(1.2.3.4/1700000000/1700000000500)", {kMini, kApp, kOld}},
      {"no number after the bar: its own failure", {{kApp, {200, ""}}, {kOld, {200, "1.2.3.4|"}}},
       false, "fail(<url>/info" + std::string(WebTexts::OldNoSeconds) + ")", {kMini, kApp, kOld}},
      {"a word after the bar", {{kOld, {200, "1.2.3.4|soon"}}},
       false, "fail(<url>/info" + std::string(WebTexts::OldNoSeconds) + ")", {kMini, kApp, kOld}},
      {"an empty body", {{kOld, {200, ""}}}, false, "fail(<url>/info" + std::string(WebTexts::EmptyAnswer) + ")",
       {kMini, kApp, kOld}},
      {"every endpoint fails: the last one's text", {}, false, "fail(GET <url>/info answered 404", {kMini, kApp, kOld}},
  };
  for (AppChannel channel : {AppChannel::Tez, AppChannel::Test}) {  // the facade's client; the base SDK's
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " on " + Halden::EnumToString(channel));
      PlatformSdk::ResetForTests();
      // The addresses are set anew for each row, so the closed host of an earlier row doesn't
      // carry over.
      PointWebServicesAt(http_.Url(""));
      // This has to follow the line above, which points the services at the loopback server, and
      // to come before the query that reads the setting.
      if (c.miniDown)
        engine::Settings::Stored().SetString(std::string(WebTexts::MiniGameServerHost.key), ClosedHost());
      Facade(channel);
      Answers(c.answers);
      std::string expected = c.outcome;
      // Each search starts from the front again; it ends because the address put in holds no
      // "<url>" itself.
      for (size_t at = expected.find("<url>"); at != std::string::npos; at = expected.find("<url>"))
        expected.replace(at, 5, http_.Url(""));
      const std::string got = ServerInfoOutcome();
      // The rest of such a text is worded by the transport, so only its beginning is compared.
      if (expected.rfind("fail(GET", 0) == 0) {
        EXPECT_EQ(got.rfind(expected, 0), 0u) << got;  // the transport's text
      } else {
        EXPECT_EQ(got, expected);
      }
      // The list is compared whole, so an endpoint asked twice, out of order or after a usable
      // answer fails the row.
      EXPECT_EQ(Asked(), c.asked);
    }
  }
}

TEST_F(HttpApiTest, ADomesticAddressIsCachedAndAnsweredAtOnceWhileTheTimeIsAlwaysFetched) {
  PlatformSdk& facade = Facade(AppChannel::Tez);
  // An empty address fills nothing: the facade's answer is its placeholder.
  Answers({{kOld, {200, "|1700000000"}}});
  EXPECT_EQ(Outcome([&](std::vector<std::string>& got) {
              facade.GetIp([&got](const std::string& a) { got.push_back(a); }, nullptr);
            }),
            SdkTexts::PlaceholderAddress);
  // The placeholder goes only to the caller. Were it cached, later queries would be answered with
  // it and the real address never fetched.
  EXPECT_FALSE(HttpApi::hasCacheIp());

  // The next query asks only for the time, but the same answer carries an address, and that fills
  // the cache as well.
  Answers({{kMini, {200, R"({"data":)" + InfoJson("203.0.113.9", 1700000000, 1700000000000) + "}"}}});
  EXPECT_EQ(Outcome([&](std::vector<std::string>& got) {
              facade.GetNTP([&got](int64_t s) { got.push_back(std::to_string(s)); }, nullptr);
            }),
            "1700000000");
  EXPECT_TRUE(HttpApi::hasCacheIp());
  Answers({{kMini, {200, R"({"data":)" + InfoJson("203.0.113.10", 1700000100, 1700000100000) + "}"}}});
  std::optional<std::string> address;
  facade.GetIp([&](const std::string& a) { address = a; }, nullptr);
  EXPECT_EQ(address, "203.0.113.9") << "answered from the cache, before returning";
  EXPECT_TRUE(Asked().empty());
  // The time is never cached; its chain refreshes the address.
  EXPECT_EQ(Outcome([&](std::vector<std::string>& got) {
              facade.GetNTP([&got](int64_t s) { got.push_back(std::to_string(s)); }, nullptr);
            }),
            "1700000100");
  EXPECT_EQ(Asked(), std::vector<std::string>{kMini});
  // The cache now holds the address that came with the second time query, so each domestic fetch
  // overwrites it and not just the first.
  EXPECT_EQ(HttpApi::ip(), "203.0.113.10");
}

TEST_F(HttpApiTest, TheOverseasChainReadsTheDateHeaderAsGmtWhateverTheDevicesZone) {
  const char* previous = std::getenv("TZ");
  // The value is copied because the pointer from getenv may become invalid once setenv changes the
  // variable.
  const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
  // The zone rule is five hours behind GMT in winter and four in summer. Noon GMT on 15 July 2023
  // is 1689422400; read as local time it would come out 14400 seconds too high, and the December
  // date 18000. Having both seasons also catches a correction that uses one fixed offset. A
  // missing or unreadable date sends the chain on to the next of its four endpoints.
  struct Case {
    const char* name;
    const char* zone;  // the device's zone while the chain runs
    std::map<std::string, Answer> answers;
    std::string outcome;
    std::vector<std::string> asked;
  } cases[] = {
      {"no date header: the next", "UTC0",
       {{"/sea1", {200, "x"}}, {"/sea2", {200, "", {{"Date", "Tue, 14 Nov 2023 22:13:20 GMT"}}}}},
       "success(default/1700000000/1700000000000)", {"/sea1", "/sea2"}},
      {"summer time in the device's zone", "EST5EDT,M3.2.0,M11.1.0",
       {{"/sea1", {200, "", {{"Date", "Sat, 15 Jul 2023 12:00:00 GMT"}}}}},
       "success(default/1689422400/1689422400000)", {"/sea1"}},
      {"winter time in the device's zone", "EST5EDT,M3.2.0,M11.1.0",
       {{"/sea1", {200, "", {{"Date", "Fri, 15 Dec 2023 12:00:00 GMT"}}}}},
       "success(default/1702641600/1702641600000)", {"/sea1"}},
      {"a date that is none: the next", "UTC0",
       {{"/sea1", {200, "", {{"Date", "yesterday"}}}}, {"/sea2", {200, "", {{"Date", "Fri, 15 Dec 2023 12:00:00 GMT"}}}}},
       "success(default/1702641600/1702641600000)", {"/sea1", "/sea2"}},
      {"all four without: the last one's text", "UTC0",
       {{"/sea1", {200, ""}}, {"/sea2", {200, ""}}, {"/sea3", {200, ""}}, {"/sea4", {200, ""}}},
       "fail(<url>/sea4" + std::string(WebTexts::NoDateHeader) + "Date)", {"/sea1", "/sea2", "/sea3", "/sea4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::setenv("TZ", c.zone, 1);
    ::tzset();
    // Each row starts from a fresh facade, built after the zone has changed.
    PlatformSdk::ResetForTests();
    Facade(AppChannel::PavliGoogle);  // the overseas edition, no channel SDK in this build
    Answers(c.answers);
    std::string expected = c.outcome;
    if (const size_t at = expected.find("<url>"); at != std::string::npos) expected.replace(at, 5, http_.Url(""));
    // The address in each success is the text "default", since this chain learns only the time,
    // and the milliseconds are the header's whole seconds times 1000.
    EXPECT_EQ(ServerInfoOutcome(), expected);
    EXPECT_EQ(Asked(), c.asked);
    // That default text must not count as a known address, so the cache stays empty even after a
    // success.
    EXPECT_FALSE(HttpApi::hasCacheIp());
  }
  // A variable that wasn't set before is removed, not set to an empty text, which would be a
  // different state. The tzset after it makes the C library read the zone again.
  if (saved)
    ::setenv("TZ", saved->c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

TEST_F(HttpApiTest, OverseasTheAddressIsTheDefaultTextAndTheAreaTheFixedRecordWithoutARequest) {
  PlatformSdk& facade = Facade(AppChannel::PavliGoogle);
  // With an empty script a request would still be recorded, so the last check can prove that none
  // was made.
  Answers({});
  std::optional<std::string> address;
  facade.GetIp([&](const std::string& a) { address = a; }, nullptr);
  EXPECT_EQ(address, SdkTexts::SharedDefault);
  std::optional<AreaData> area;
  facade.GetArea([&](const AreaData& a) { area = a; }, nullptr);
  // The callback must have run before GetArea returned, and the checks below dereference the
  // record.
  ASSERT_TRUE(area) << "answered before returning";
  EXPECT_EQ(area->code, 200);
  EXPECT_EQ(area->country, SdkTexts::OverseasCountry);
  EXPECT_EQ(area->city, SdkTexts::SharedDefault);
  // The record carries the placeholder address, not the default text that GetIp has just answered;
  // the two are separate constants.
  EXPECT_EQ(area->ip, SdkTexts::PlaceholderAddress);
  EXPECT_FALSE(area->net);
  // A few frames give a request that was merely put off the chance to reach the server before the
  // list is read.
  Step(5);
  EXPECT_TRUE(Asked().empty());
}

TEST_F(HttpApiTest, TheAreaLookupAsksOnlyForAnAddressLiteral) {
  // The lookup needs two stages: the address chain runs first, and /area is asked only if its
  // result is an IPv4 or IPv6 literal. A host name with a path and the placeholder for an empty
  // address both fail before the second request. The lookup's own answer must be a JSON object,
  // but its fields may be missing.
  struct Case {
    const char* name;
    std::map<std::string, Answer> answers;
    std::string outcome;
    std::vector<std::string> asked;
  } cases[] = {
      {"a literal: one address query, one lookup",
       {{kMini, {200, R"({"data":)" + InfoJson("203.0.113.9", 1, 1000) + "}"}},
        {"/area", {200, R"({"country":"CN","city":"Hangzhou","code":200,"ip":"203.0.113.9"})"}}},
       "success(CN/Hangzhou)", {kMini, "/area?ip=203.0.113.9"}},
      {"an IPv6 literal", {{kOld, {200, "2001:db8::7|1"}}, {"/area", {200, R"({"country":"CN"})"}}},
       "success(CN/)", {kMini, kApp, kOld, "/area?ip=2001:db8::7"}},
      {"a forged address: no lookup", {{kMini, {200, R"({"data":)" + InfoJson("evil.example/x?a=", 1, 1000) + "}"}}},
       "fail(" + std::string(SdkTexts::AreaNotLiteral) + ")", {kMini}},
      {"no address: the placeholder, no lookup", {{kOld, {200, "|1700000000"}}},
       "fail(" + std::string(SdkTexts::AreaNotLiteral) + ")", {kMini, kApp, kOld}},
      {"a lookup answer that is no object", {{kOld, {200, "203.0.113.9|1"}}, {"/area", {200, "[1,2]"}}},
       "fail(" + std::string(SdkTexts::AreaNotObject) + ")", {kMini, kApp, kOld, "/area?ip=203.0.113.9"}},
      {"the address query fails", {}, "fail(GET <url>/info answered 404", {kMini, kApp, kOld}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row expects the address chain among its requests. An address still cached from the row
    // before would answer at once, and those paths would be missing.
    PlatformSdk::ResetForTests();
    PlatformSdk& facade = Facade(AppChannel::Tez);
    Answers(c.answers);
    std::string expected = c.outcome;
    if (const size_t at = expected.find("<url>"); at != std::string::npos) expected.replace(at, 5, http_.Url(""));
    // Missing fields are written as empty text, so an answer with only a country reads
    // "success(CN/)".
    const std::string got = Outcome([&](std::vector<std::string>& out) {
      facade.GetArea(
          [&out](const AreaData& a) { out.push_back("success(" + a.country.value_or("") + "/" + a.city.value_or("") + ")"); },
          [&out](const std::string& t) { out.push_back("fail(" + t + ")"); });
    });
    // When the address query fails, its own text reaches the caller of GetArea; as that text comes
    // from the transport, only its beginning is fixed.
    if (expected.rfind("fail(GET", 0) == 0) {
      EXPECT_EQ(got.rfind(expected, 0), 0u) << got;
    } else {
      EXPECT_EQ(got, expected);
    }
    // The lookup, where there is one, has to come last and carry the address that the chain has
    // just found.
    EXPECT_EQ(Asked(), c.asked);
  }
}

#endif  // TONERUN_HAVE_HTTPLIB

}  // namespace
