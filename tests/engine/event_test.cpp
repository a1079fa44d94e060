// Multicast events with tokens.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/event.h"

namespace {

TEST(Event, RaiseCallsInSubscriptionOrderAndTokensUnsubscribe) {
  engine::Event<int> e;
  std::vector<int> calls;
  auto a = e.Subscribe([&](int v) { calls.push_back(v * 10 + 1); });
  auto b = e.Subscribe([&](int v) { calls.push_back(v * 10 + 2); });
  e.Raise(1);
  EXPECT_EQ(calls, (std::vector<int>{11, 12}));
  a.Reset();
  e.Raise(2);
  EXPECT_EQ(calls, (std::vector<int>{11, 12, 22}));
  { auto scoped = e.Subscribe([&](int) { calls.push_back(0); }); }
  e.Raise(3);
  EXPECT_EQ(calls.back(), 32) << "a destroyed token is gone";
}

TEST(Event, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
  engine::Event<> e;
  std::vector<char> calls;
  engine::Subscription late, self;
  self = e.Subscribe([&] {
    calls.push_back('s');
    self.Reset();  // removing itself while running is safe
    late = e.Subscribe([&] { calls.push_back('l'); });
  });
  auto other = e.Subscribe([&] { calls.push_back('o'); });
  e.Raise();
  EXPECT_EQ(calls, (std::vector<char>{'s', 'o'}));
  e.Raise();
  EXPECT_EQ(calls, (std::vector<char>{'s', 'o', 'o', 'l'}));
}

TEST(Event, ATokenMayOutliveItsEventAndAThrowStopsTheRaise) {
  engine::Subscription token;
  {
    engine::Event<> e;
    token = e.Subscribe([] {});
    int after = 0;
    auto thrower = e.Subscribe([] { throw std::runtime_error("x"); });
    auto next = e.Subscribe([&] { ++after; });
    EXPECT_THROW(e.Raise(), std::runtime_error);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(e.Count(), 3u);
  }
  EXPECT_FALSE(token.Active()) << "its event is gone";
  // A new event numbers its subscriptions from 1 again, as the dead one did (and may sit in
  // its memory): the old token must not reach it.
  engine::Event<> fresh;
  int called = 0;
  auto kept = fresh.Subscribe([&] { ++called; });
  token.Reset();
  fresh.Raise();
  EXPECT_EQ(called, 1);
  EXPECT_EQ(fresh.Count(), 1u);
}

}  // namespace
