// The loose-value conversions, the analytics bag and its flattening, the one-shot callback
// holders, the ad-event hub and the native session registries.
#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/json.h"
#include "platform/ads_analytics/analytics_vocabulary.h"
#include "platform/sdk/action_handler.h"
#include "platform/sdk/ad_result_handler.h"
#include "platform/sdk/extension.h"
#include "platform/sdk/kv_items.h"
#include "platform/sdk/platform_sdk_hooks.h"
#include "platform/sdk/sdk_records.h"
#include "platform/sdk/session_invoker.h"

namespace {

using namespace Orvex;

// A device whose language writes "2,5": the C++ global locale (and the C one, where the
// machine has such a locale) use a comma as the decimal mark for the test's lifetime.
class ScopedCommaDecimalLocale {
 public:
  // Sets both locales, because C++ streams follow the global std::locale while functions such as
  // strtod and printf follow the C one.
  ScopedCommaDecimalLocale() {
    // The locale takes ownership of the facet and frees it, so there is no delete. A locale built
    // from a facet like this has no name, and making it global leaves the C locale alone; that is
    // why the C side is set separately.
    previous_ = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const char* c = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the text the pointer refers to.
    previousC_ = c ? c : "C";
    // The first locale installed on the machine wins. If none is, the C locale stays as it was and
    // only the C++ half of the check applies.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
      if (std::setlocale(LC_NUMERIC, name)) break;
  }
  ~ScopedCommaDecimalLocale() {
    // Comes before the C call because restoring a named global locale also sets the whole C
    // locale; LC_NUMERIC gets its saved value last.
    std::locale::global(previous_);
    std::setlocale(LC_NUMERIC, previousC_.c_str());
  }

 private:
  struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3 means groups of three digits, so a stream would write 3000000 as
    // 3.000.000.
    std::string do_grouping() const override { return "\3"; }
  };
  std::locale previous_;
  std::string previousC_;
};

// Turns a refused conversion into nullopt so the table can state refusals as plain values. Other
// exceptions pass through and fail the test. T has to be named by the caller, since it cannot be
// deduced from F.
template <typename T, typename F>
std::optional<T> OrNothing(F convert) {
  try {
    return convert();
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

TEST(Extension, ConvertsByTheBoxedTypeOrTheInvariantText) {
  ScopedCommaDecimalLocale locale;
  std::ostringstream probe;
  probe << 2.5;
  // Without the comma in force the conversions below would pass without proving that they ignore
  // the locale.
  ASSERT_EQ(probe.str(), "2,5") << "the test's locale is in force";

  struct Case {
    const char* name;
    std::any value;
    // A plain double, because ToXDouble does not refuse: absent, unreadable and boolean values all
    // give 0, where the other conversions throw.
    double asDouble;
    // A whole value held as a double converts, so 2.0 gives 2, but 2.5 is refused rather than
    // rounded. Text is stricter: "1e3" is 1000 as a double or float, yet not an integer.
    // 3000000000 does not fit here but does fit asLong.
    std::optional<int32_t> asInt;
    std::optional<int64_t> asLong;
    std::optional<float> asFloat;
    // Only a real boolean converts, whether boxed or held in JSON; the text "true" and the numbers
    // do not.
    std::optional<bool> asBool;
  } cases[] = {
      {"absent", std::any(), 0, {}, {}, {}, {}},
      {"emptyText", std::string(), 0, {}, {}, {}, {}},
      {"pointText", std::string("2.5"), 2.5, {}, {}, 2.5f, {}},
      {"commaText", std::string("2,5"), 0, {}, {}, {}, {}},
      {"boxedLong5", int64_t{5}, 5, 5, 5, 5.f, {}},
      {"boxedLongBeyondInt", int64_t{3000000000}, 3e9, {}, 3000000000, 3e9f, {}},
      {"boxedInt7", int32_t{7}, 7, 7, 7, 7.f, {}},
      {"text7", std::string("7"), 7, 7, 7, 7.f, {}},
      {"spacedText", std::string(" -12 "), -12, -12, -12, -12.f, {}},
      {"beyondInt", std::string("3000000000"), 3e9, {}, 3000000000, 3e9f, {}},
      {"exponent", std::string("1e3"), 1000, {}, {}, 1000.f, {}},
      {"boxedDouble2", 2.0, 2, 2, 2, 2.f, {}},
      {"boxedDouble2.5", 2.5, 2.5, {}, {}, 2.5f, {}},
      {"boxedFloat", 1.5f, 1.5, {}, {}, 1.5f, {}},
      {"x", std::string("x"), 0, {}, {}, {}, {}},
      {"textTrue", std::string("true"), 0, {}, {}, {}, {}},
      {"boxedTrue", true, 0, {}, {}, {}, true},
      {"jsonFalse", engine::Json(false), 0, {}, {}, {}, false},
      {"jsonNumber", engine::Json(42), 42, 42, 42, 42.f, {}},
      {"nullText", static_cast<const char*>(nullptr), 0, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Extension::ToXDouble(c.value), c.asDouble);
    EXPECT_EQ(OrNothing<int32_t>([&] { return Extension::ToXInt(c.value); }), c.asInt);
    EXPECT_EQ(OrNothing<int64_t>([&] { return Extension::ToXLong(c.value); }), c.asLong);
    EXPECT_EQ(OrNothing<float>([&] { return Extension::ToXFloat(c.value); }), c.asFloat);
    EXPECT_EQ(OrNothing<bool>([&] { return Extension::ToXBool(c.value); }), c.asBool);
  }
  EXPECT_EQ(Extension::ToXJson(std::any(std::string("a"))), "\"a\"");
  // Unset members are written as null rather than left out, so the record has the same keys
  // whatever it holds.
  EXPECT_EQ(Extension::ToXJson(RankData{"r", {}, {}, 3}),
            R"({"rankId":"r","rankCategory":null,"groupId":null,"maxRank":3})");
}

TEST(KVItems, KeepsTheOrderOfAddingAndTellsKeysApartByKind) {
  KVItems items{{AnalyticsParam::scene, "win"}, {"level", 3}};
  items.Set("level", 4);  // keeps its place
  items.Add(AnalyticsParam::level_id, "10");
  items["note"];  // added as absent
  std::vector<std::string> keys;
  for (const auto& [key, value] : items) keys.push_back(key.Text());
  // The keys come in order of first insertion: setting "level" again changed its value to 4 but
  // not its place.
  EXPECT_EQ(keys, (std::vector<std::string>{"scene", "level", "level_id", "note"}));
  EXPECT_EQ(items.Find("level")->Text(), "4");
  EXPECT_TRUE(items.Find("note")->IsAbsent());

  // Add refuses a key that is already there, whereas Set replaces its value.
  EXPECT_THROW(items.Add(AnalyticsParam::scene, "fail"), Halden::ArgumentError);
  EXPECT_NO_THROW(items.Add("scene", "text key")) << "a text is another key than the member";
  EXPECT_FALSE(items.ContainsKey(UserPropertyKey::none)) << "same value, other enumeration";
  EXPECT_TRUE(items.Remove("level"));
  EXPECT_FALSE(items.Remove("level"));
  // The text "scene" joined the four earlier entries to make five, and removing "level" leaves
  // four.
  EXPECT_EQ(items.Count(), 4u);
}

TEST(KVItems, FlattensForMapTakingChannels) {
  // One entry for each kind of value, because each is flattened by its own rule: booleans become
  // texts, enumeration members become their names, and numbers keep their type.
  const KVItems items{{"level", 3}, {"win", true}, {"note", nullptr},
                      {"name", CoinChangeReason::rete_us}, {"lost", false},
                      {"big", int64_t{1} << 40}, {"ratio", 0.25f}, {"time", 1.5},
                      {AnalyticsParam::ue_action, AnalyticsParam::open}};
  const TrackDictionary flat = KVItemsExtension::ToTrackDictionaryData(items);
  ASSERT_EQ(flat.Count(), items.Count());
  EXPECT_EQ(*flat.Find("level"), TrackValue(int32_t{3}));
  EXPECT_EQ(*flat.Find("win"), TrackValue(std::string(SdkTexts::TrackTrue)));
  EXPECT_EQ(*flat.Find("lost"), TrackValue(std::string(SdkTexts::TrackFalse)));
  EXPECT_EQ(*flat.Find("note"), TrackValue(int32_t{1})) << "absent counts once";
  EXPECT_EQ(*flat.Find("name"), TrackValue(std::string("rete_us")));
  // 1 << 40 is beyond 32 bits, so the value has to stay an int64.
  EXPECT_EQ(*flat.Find("big"), TrackValue(int64_t{1} << 40));
  EXPECT_EQ(*flat.Find("ratio"), TrackValue(0.25f));
  EXPECT_EQ(*flat.Find("time"), TrackValue(1.5));
  EXPECT_EQ(*flat.Find("ue_action"), TrackValue(std::string("open")));
  EXPECT_EQ(flat.begin()->first, "level") << "in the bag's order";

  // A text and a member with the same name meet here: one entry, the later value.
  const KVItems twice{{"scene", "first"}, {"other", 1}, {AnalyticsParam::scene, "second"}};
  const TrackDictionary merged = KVItemsExtension::ToTrackDictionaryData(twice);
  ASSERT_EQ(merged.Count(), 2u);
  // The merged entry keeps the place of the first key while taking the value of the second.
  EXPECT_EQ(merged.begin()->first, "scene");
  EXPECT_EQ(*merged.Find("scene"), TrackValue(std::string("second")));
}

TEST(ActionHandler, WithClearItDeliversOnceWithoutItEveryTime) {
  struct Case {
    bool clear;
    int calls;
  } cases[] = {{true, 1}, {false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clear);
    std::vector<std::string> got;
    ActionHandler<std::string> handler([&](std::string s) { got.push_back(s); });
    // Imitates an answer followed by a late time-out: with clear set the second call finds the
    // holder empty and is dropped, without it both arrive.
    handler.Invoke("answer", c.clear);
    handler.Invoke("time-out", c.clear);
    ASSERT_EQ(static_cast<int>(got.size()), c.calls);
    EXPECT_EQ(got[0], "answer");

    int plain = 0;
    ActionHandler<> box([&] { ++plain; });
    box.Invoke(c.clear);
    box.Invoke(c.clear);
    EXPECT_EQ(plain, c.calls);
  }
  int calls = 0;
  ActionHandler<int> cleared([&](int) { ++calls; });
  cleared.Clear();
  cleared.Invoke(1, false);
  EXPECT_EQ(calls, 0);
  // A callback that invokes its own holder again is not called twice.
  ActionHandler<int> reentrant;
  // Assigned after construction because the callback has to refer to the holder itself.
  reentrant.Complete = [&](int v) {
    ++calls;
    reentrant.Invoke(v + 1, true);
  };
  // The holder must let go of the callback before running it. The outer call raises calls to 1,
  // and the nested Invoke(1, true) then finds nothing to run; clearing afterwards would recurse
  // without end.
  reentrant.Invoke(0, true);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(static_cast<bool>(reentrant.Complete));
}

class AdHubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformSdkHooks::Current().Log = [this](std::string_view line) { lines_.emplace_back(line); };
  }
  // The hook installed in SetUp refers to this fixture, so it has to be removed before the fixture
  // is destroyed.
  void TearDown() override { PlatformSdkHooks::Current() = {}; }
  std::vector<std::string> lines_;
};

TEST_F(AdHubTest, RaisingWritesOneLineAndCallsSubscribersInOrder) {
  ADResultHandler hub("VideoHub");
  // Raising with no subscribers must still write its line.
  hub.InvokeOnAdClosed();
  EXPECT_EQ(lines_, (std::vector<std::string>{"VideoHub OnAdClosed"}));

  // Two views of the same hub: one side may only subscribe, the other only raise.
  IADResultHandler& subscribe = hub;
  IADResultHandlerInvoker& raise = hub;
  std::string order;
  const uint64_t a = subscribe.SubscribeOnShowSuccess([&] { order += "a"; });
  subscribe.SubscribeOnShowSuccess([&] { order += "b"; });
  subscribe.SubscribeOnShowFail([&] { order += "F"; });
  subscribe.SubscribeOnAdClicked([&] { order += "C"; });
  raise.InvokeOnShowSuccess();
  subscribe.UnsubscribeOnShowSuccess(a);
  raise.InvokeOnShowSuccess();
  raise.InvokeOnAdClicked();
  raise.InvokeOnShowFail();
  // The first success gives "ab"; after the first subscriber leaves, the second gives just "b";
  // the click adds "C" and the failure "F". With the earlier close that makes five raises and five
  // lines.
  EXPECT_EQ(order, "abbCF");
  EXPECT_EQ(lines_.back(), "VideoHub OnShowFail");
  EXPECT_EQ(lines_.size(), 5u);
}

TEST_F(AdHubTest, SubscriptionsFromManyThreadsAreNeverLost) {
  ADResultHandler hub("Threads");
  constexpr int kThreads = 8;
  constexpr int kEach = 300;
  std::atomic<int> calls{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        hub.SubscribeOnAdClosed([&] { ++calls; });
        // Churn on the same list: a subscription that comes and goes.
        hub.UnsubscribeOnAdClosed(hub.SubscribeOnAdClosed([&] { calls += 1000000; }));
      }
    });
  for (auto& t : threads) t.join();
  // 8 threads with 300 lasting subscriptions each make 2400; lost updates would leave fewer, and
  // failed removals more.
  EXPECT_EQ(hub.OnAdClosed.Count(), static_cast<size_t>(kThreads * kEach));
  hub.InvokeOnAdClosed();
  EXPECT_EQ(calls.load(), kThreads * kEach);
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformSdkHooks::Current().Log = [this](std::string_view line) { lines_.emplace_back(line); };
  }
  // Drops the hook that refers to this fixture, so no later test writes into a destroyed object.
  void TearDown() override { PlatformSdkHooks::Current() = {}; }
  std::vector<std::string> lines_;
};

TEST_F(SessionTest, TheInvokerDeliversToTheSessionNamedLastOnce) {
  std::vector<int32_t> got;
  // The pending sessions are shared by the whole process, so the test compares against the count
  // it started with instead of expecting zero.
  const size_t before = SessionInvoker::PendingCount();
  auto first = SessionInvoker::Bind<RankData>([&](RankData d) { got.push_back(d.maxRank); });
  // Stores the negated rank, so the sign of a result tells which of the two sessions received it.
  auto second = SessionInvoker::Bind<RankData>([&](RankData d) { got.push_back(-d.maxRank); });
  EXPECT_EQ(second->Session(), first->Session() + 1) << "ids only grow";

  SessionInvoker::Invoke(R"({"maxRank":1})");  // no session named: nothing
  // The session is named in one call and its answer arrives in the next; the name is used up by
  // that one Invoke.
  SessionInvoker::ReceiveSession(second->Session());
  SessionInvoker::Invoke(R"({"maxRank":2})");
  SessionInvoker::Invoke(R"({"maxRank":3})");  // named once, used once
  SessionInvoker::ReceiveSession(second->Session());
  SessionInvoker::Invoke(R"({"maxRank":4})");  // already answered
  EXPECT_EQ(got, (std::vector<int32_t>{-2}));
  // The line is written even though no session was named and nothing was delivered.
  EXPECT_EQ(lines_.front(), std::string(SdkTexts::SessionInvokePrefix) + R"({"maxRank":1})");

  SessionInvoker::ReceiveSession(first->Session());
  // The session must be unbound even when its answer cannot be read and the exception leaves
  // Invoke; otherwise the count below would be one too high.
  EXPECT_THROW(SessionInvoker::Invoke("not json"), JsonReadError);
  EXPECT_EQ(SessionInvoker::PendingCount(), before) << "a failed answer does not stay bound";
}

TEST_F(SessionTest, ItemsAreRegisteredOnlyWithACallbackAndAnsweredOnce) {
  std::vector<std::string> got;
  auto item = SessionItem::Create("Login", std::string("payload"),
                                  [&](const std::string& json) { got.push_back(json); });
  auto silent = SessionItem::Create("Ping", 5, nullptr);
  // An id is handed out even to an item that is not registered for lack of a callback.
  EXPECT_GT(silent->GetSession(), item->GetSession());
  EXPECT_TRUE(SessionItem::IsRegistered(item->GetSession()));
  EXPECT_FALSE(SessionItem::IsRegistered(silent->GetSession())) << "no callback, no registration";
  EXPECT_EQ(std::any_cast<std::string>(item->SendData()), "payload");
  EXPECT_EQ(item->MethodName, "Login");

  // An id this far ahead has not been handed out, so the answer is silently dropped.
  SessionItem::Invoke(item->GetSession() + 1000, "{}");  // unknown: nothing
  SessionItem::Invoke(item->GetSession(), "{\"ok\":1}");
  SessionItem::Invoke(item->GetSession(), "{\"ok\":2}");
  EXPECT_EQ(got, (std::vector<std::string>{"{\"ok\":1}"}));
  EXPECT_FALSE(SessionItem::IsRegistered(item->GetSession()));
  EXPECT_FALSE(item->SendData().has_value()) << "forgotten once answered";

  auto abandoned = SessionItem::Create("Share", 1, [&](const std::string&) { got.push_back("no"); });
  // Killing a session forgets its callback without running it: the answer that follows adds
  // nothing, and the item no longer holds anything to execute.
  SessionItem::KillSession(abandoned->GetSession());
  SessionItem::Invoke(abandoned->GetSession(), "{}");
  EXPECT_EQ(got.size(), 1u);
  EXPECT_FALSE(static_cast<bool>(abandoned->OnExecute()));
}

}  // namespace
