// Flying coins over the game's UI table: how many fly, what the counters show as they land,
// the carry of a flight cut short by a new one, the coin sounds, and the order of the random
// draws.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/random.h"
#include "tests/flow/flow_test_support.h"
#include "tests/ui/ui_test_support.h"
#include "ui/items/fly_coin.h"
#include "ui/items/ui_effect_panel.h"
#include "ui/items/ui_sound.h"

namespace flow_test {
namespace {

constexpr double kFrame = 1.0 / 600.0;  // small steps: coins land one by one

class FlyCoinTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    ui_test::BuildStandInUI();
    shown_ = FlyCoinController::OnCoinModifyEvent().Subscribe([this](int32_t v) { shown.push_back(v); });
    sounds_ = UISound::Requested().Subscribe([this](SoundNames name) {
      if (name == SoundNames::GetCoin) coinSounds.push_back(engine_->Time().Now());
      if (name == SoundNames::CoinAppear) ++appearSounds;
    });
  }
  UIEffectPanelMediator& Overlay() { return *dynamic_cast<UIEffectPanelMediator*>(UIManager::Instance().Panel(PanelType::UIEffect)); }
  FlyCoinController& Controller() { return *Overlay().Controller(); }
  // Earns the coins (the save holds them first), then flies them.
  void Earn(int32_t coins) {
    SaveData::ModifyCoin(coins, CoinChangeReason::three_one, false);
    UIHelper::NoticePlayFlyCoin({0.f, -400.f}, {300.f, 800.f}, coins);
  }
  void SetBalance(int32_t coins) { SaveData::ModifyCoin(coins - SaveData::Coin(), CoinChangeReason::three_one, false); }
  void RunUntilLanded(int32_t arrived) {
    for (int i = 0; i < 20000 && Controller().Arrived() < arrived; ++i) engine_->Step(kFrame);
  }
  void RunUntilDone() {
    for (int i = 0; i < 20000 && Controller().LiveCoins() > 0; ++i) engine_->Step(kFrame);
  }

  std::vector<int32_t> shown;
  std::vector<double> coinSounds;
  int appearSounds = 0;

 private:
  engine::Subscription shown_, sounds_;
};

TEST_F(FlyCoinTest, TheCounterCountsUpAsTheCoinsLand) {
  struct Case {
    int32_t earned;
    int32_t coins;
  };
  for (const Case& c : std::vector<Case>{{300, 50}, {3, 5}, {0, 5}, {20, 20}}) {
    SCOPED_TRACE(c.earned);
    SetBalance(1000);
    RunUntilDone();
    shown.clear();
    Earn(c.earned);
    const int32_t balance = SaveData::Coin();
    EXPECT_EQ(Controller().Total(), c.coins);
    EXPECT_EQ(Controller().Pending(), c.earned);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), balance - c.earned);
    RunUntilDone();
    EXPECT_EQ(Controller().Arrived(), c.coins);
    // One value per landing (the last one twice: at its landing and at the end), cut toward zero.
    ASSERT_EQ(shown.size(), static_cast<size_t>(c.coins) + 2);
    for (int32_t k = 1; k <= c.coins; ++k)
      EXPECT_EQ(shown[static_cast<size_t>(k)], balance - c.earned + c.earned * k / c.coins) << "landing " << k;
    EXPECT_EQ(shown.back(), balance);
  }
}

TEST_F(FlyCoinTest, ANewFlightCarriesWhatTheOldOneHadNotShown) {
  SetBalance(500);
  Earn(100);
  RunUntilLanded(15);
  ASSERT_EQ(Controller().Arrived(), 15);
  const int32_t before = shown.back();
  EXPECT_EQ(before, SaveData::Coin() - 100 + 30);
  Earn(100);
  EXPECT_EQ(Controller().Pending(), 170);  // 100 + a carry of 70
  EXPECT_EQ(shown.back(), SaveData::Coin() - 170);
  EXPECT_EQ(shown.back(), before);  // no jump
  // The old coins go on unheard: only the new flight's 50 landings count.
  RunUntilDone();
  EXPECT_EQ(Controller().Arrived(), 50);
  EXPECT_EQ(shown.back(), SaveData::Coin());
}

TEST_F(FlyCoinTest, ABalanceBelowThePendingAmountStartsAtZero) {
  SetBalance(0);
  SaveData::ModifyCoin(100, CoinChangeReason::three_one, false);
  UIHelper::NoticePlayFlyCoin({0.f, 0.f}, {0.f, 500.f}, 300);  // more than the balance
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), 0);
  RunUntilDone();
  EXPECT_EQ(shown.back(), 100);
}

TEST_F(FlyCoinTest, CoinSoundsAreAtMostOneAFrameAndApart) {
  SetBalance(0);
  engine_->Step(0.2);  // past the gap since the overlay was made
  Earn(300);
  EXPECT_EQ(appearSounds, 1);
  // Big frames: many coins land in one.
  for (int i = 0; i < 40 && Controller().LiveCoins() > 0; ++i) {
    const size_t before = coinSounds.size();
    engine_->Step(0.05);
    EXPECT_LE(coinSounds.size() - before, 1u);
  }
  ASSERT_GT(coinSounds.size(), 1u);
  EXPECT_LT(coinSounds.size(), 50u);
  for (size_t i = 1; i < coinSounds.size(); ++i) EXPECT_GT(coinSounds[i] - coinSounds[i - 1], 0.08 - 1e-9);
}

TEST_F(FlyCoinTest, TheOverlayOpensItselfAndTheDrawsFollowTheFlightsOrder) {
  UIManager::Instance().ClosePanel(PanelType::UIEffect);
  ASSERT_FALSE(Overlay().IsVisible());
  engine::Random::Shared().InitState(77);
  engine::Random expected(77);
  std::vector<float> draws;
  for (int i = 0; i < 10; ++i) draws.push_back(expected.Value());
  Earn(5);
  EXPECT_TRUE(Overlay().IsVisible());
  // Per coin: appear delay, fly duration, fly delay, then the coin's appear offset x and y.
  std::vector<UIFlyCoinMediator*> coins;
  for (UIFlyCoinMediator* coin : Overlay().ViewObject()->GetAllInChildren<UIFlyCoinMediator>()) coins.push_back(coin);
  ASSERT_EQ(coins.size(), 5u);
  // Each coin's flight time, as it takes off.
  std::vector<float> durations;
  for (int i = 0; i < 2000 && durations.size() < coins.size(); ++i) {
    engine_->Step(kFrame);
    for (UIFlyCoinMediator* coin : coins)
      if (coin->IsFlying && std::find(durations.begin(), durations.end(), coin->Duration) == durations.end())
        durations.push_back(coin->Duration);
  }
  const auto drawn = [&](size_t at, float lo, float hi) { return lo + (hi - lo) * draws[at]; };
  for (size_t coin = 0; coin < 2; ++coin) {
    const float expectedDuration = drawn(5 * coin + 1, 0.3f, 0.5f);
    EXPECT_NE(std::find_if(durations.begin(), durations.end(), [&](float d) { return std::abs(d - expectedDuration) < 1e-6f; }),
              durations.end())
        << "coin " << coin;
  }
}

}  // namespace
}  // namespace flow_test
