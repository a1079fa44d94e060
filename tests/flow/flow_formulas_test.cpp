// The level's score, coins and experience, the player level from experience, and the offers of
// the three-choose-one reward.
#include <cmath>

#include "tests/flow/flow_test_support.h"

namespace flow_test {
namespace {

using data_test::DocBuilder;

// Checks the numbers that follow a ride, and each expected value is worked out by hand from small
// inputs. Score, coins and experience run through one table of cases, where a ratio of score to
// maximum feeds both payouts. Player levels are read from experience rows built inside the tests,
// so cached values have to be cleared before new rows count. The reward offers and the price check
// work on the shared save and tables, which the tests change first to fix what is locked, valid or
// affordable.
struct ResultCase {
  const char* name;
  ScoreBlackboard board;
  NoteJson notes;
  // Share of the song ridden. Values outside 0 to 1 are legal input and count as the nearer end.
  float progress;
  int32_t score, maxScore, coin, exp;
};

class FlowFormulas : public FlowTest {};

// A judgement of the first kind scores 10, of the second 6, of the third 0, so Board(40, 10, 10)
// gives 400 + 60 = 460. The maximum is 10 for each note in the chart's first four counts; the
// fifth count, the rush notes, is left out. Coins are the ratio times 400, truncated. Experience
// is two parts truncated separately: up to 66 for distance and up to 44 for score, so half a song
// played perfectly gives 33 + 44 = 77.
TEST_F(FlowFormulas, ScoreCoinsAndExperience) {
  const ResultCase cases[] = {
      // 460 of 600: ratio 0.7666..., coins trunc(306.67), experience 66 + trunc(33.73).
      {"mixed", Board(40, 10, 10), Chart(30, 10, 10, 10), 1.f, 460, 600, 306, 99},
      {"full combo", Board(60, 0, 0), Chart(60), 1.f, 600, 600, 400, 110},
      {"misses score nothing", Board(0, 0, 20), Chart(20), 1.f, 0, 200, 0, 66},
      {"half the song", Board(20, 0, 0), Chart(20), 0.5f, 200, 200, 400, 33 + 44},
      {"progress beyond the end", Board(20, 0, 0), Chart(20), 1.7f, 200, 200, 400, 110},
      {"progress before the start", Board(0, 0, 0), Chart(20), -0.3f, 0, 200, 0, 0},
      {"rush notes do not count", Board(10, 0, 0), Chart(10, 0, 0, 0, 25), 1.f, 100, 100, 400, 110},
      // More judgements than notes: the ratio stays at 1.
      {"more than the chart", Board(30, 0, 0), Chart(20), 1.f, 300, 200, 400, 110},
      // No counted note: the ratio is 0, never 0/0.
      {"no counted notes", Board(5, 0, 0), Chart(0, 0, 0, 0, 3), 1.f, 50, 0, 0, 66},
      {"nothing at all", Board(0, 0, 0), Chart(0), 1.f, 0, 0, 0, 66},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GameLogic::CalculateScore(c.board), c.score);
    EXPECT_EQ(GameLogic::GetMaxScore(c.notes), c.maxScore);
    const float ratio = GameLogic::ScoreRatio(c.board, c.notes);
    // A NaN would fail the range checks below as well; testing for it first names the cause.
    EXPECT_FALSE(std::isnan(ratio));
    EXPECT_GE(ratio, 0.f);
    EXPECT_LE(ratio, 1.f);
    EXPECT_EQ(GameLogic::CalculateCoin(c.board, c.notes), c.coin);
    EXPECT_EQ(GameLogic::CalculateExp(c.board, c.notes, c.progress), c.exp);
  }
  // The two parts must add up to the configured maximum, here 66 + 44 = 110, or a perfect full
  // ride would miss it.
  EXPECT_EQ(GameLogic::DistanceExp() + GameLogic::ScoreExp(), GameConfig::MAX_EXP_LEVEL);
}

TEST_F(FlowFormulas, CoinsFollowTheRemoteFactor) {
  // The factor is read at each calculation, not fixed at 400: 460 / 600 x 1000 = 766.67, truncated
  // to 766.
  GameConfig::SettleCoinFactor = 1000;
  EXPECT_EQ(GameLogic::CalculateCoin(Board(40, 10, 10), Chart(60)), 766);
}

// UpExp is the experience needed to leave a level, so each threshold is the sum of the rows before
// it: 0, then 100, then 100 + 150 = 250. The last row's 200 opens no further level.
TEST_F(FlowFormulas, PlayerLevelFromTheExperienceTable) {
  DocBuilder doc;
  doc.Add("exp", {{"Id", 1}, {"Name", "Lv1"}, {"UpExp", 100}})
      .Add("exp", {{"Id", 2}, {"Name", "Lv2"}, {"UpExp", 150}})
      .Add("exp", {{"Id", 3}, {"Name", "Lv3"}, {"UpExp", 200}});
  doc.Load();
  // The maximum level is cached, so a value left from earlier tables would survive the load
  // without this call.
  GameLogic::ClearCaches();
  const std::map<int32_t, int32_t> expected{{1, 0}, {2, 100}, {3, 250}};
  EXPECT_EQ(GameLogic::GetLevelExpThresholds(), expected);
  // Pairs on both sides of each threshold: reaching it exactly is enough for the new level.
  // Experience past the last one stays at level 3, and a negative amount still gives level 1.
  const std::pair<int32_t, int32_t> levels[] = {{0, 1}, {99, 1}, {100, 2}, {249, 2}, {250, 3}, {10000, 3}, {-5, 1}};
  for (auto [exp, level] : levels) EXPECT_EQ(GameLogic::GetPlayerLevel(exp), level) << "exp " << exp;
  EXPECT_EQ(GameLogic::GetMaxPlayerLevel(), 3);

  // The maximum is worked out once; the thresholds follow the tables on every request.
  DocBuilder bigger;
  // The Ids jump from 1 to 4 to show that a level is the row's Id, not its position: 10 experience
  // passes the first row and lands on level 4.
  bigger.Add("exp", {{"Id", 1}, {"Name", "Lv1"}, {"UpExp", 10}})
      .Add("exp", {{"Id", 4}, {"Name", "Lv4"}, {"UpExp", 10}});
  bigger.Load();
  // No ClearCaches came before this, so the maximum is still 3 while the level below it already
  // reads 4.
  EXPECT_EQ(GameLogic::GetMaxPlayerLevel(), 3);
  EXPECT_EQ(GameLogic::GetPlayerLevel(10), 4);
}

// With no rows the two answers differ: a player is still level 1, but the maximum is 0. Code that
// compares them must allow for a level above the maximum.
TEST_F(FlowFormulas, PlayerLevelOfAnEmptyTableIsOne) {
  DocBuilder().Load();
  GameLogic::ClearCaches();
  EXPECT_EQ(GameLogic::GetPlayerLevel(500), 1);
  EXPECT_EQ(GameLogic::GetMaxPlayerLevel(), 0);
}

TEST_F(FlowFormulas, ACoinOfferIsThreeCoinModels) {
  const auto models = GameLogic::CalculateThreeOneRewardModels(ThreeOneRewardType::Coin);
  ASSERT_EQ(models.size(), 3u);
  for (const ThreeOneRewardModel& m : models) {
    EXPECT_EQ(m.Type, ThreeOneRewardType::Coin);
    EXPECT_EQ(m.Coin, 200);
    EXPECT_EQ(m.MotorId, 0);
  }
}

TEST_F(FlowFormulas, AMotorOfferWithOneLockedMotorIsPaddedWithCoins) {
  // Every motorbike but Viper is owned.
  for (const MotoData& m : SaveData::GetLockedMotors())
    if (m.MotoId != kViper) SaveData::UnlockMoto(m.MotoId, MotorUnlockReason::shop, std::nullopt, false);
  const auto models = GameLogic::CalculateThreeOneRewardModels(ThreeOneRewardType::Motor);
  ASSERT_EQ(models.size(), 3u);
  EXPECT_EQ(models[0].Type, ThreeOneRewardType::Motor);
  EXPECT_EQ(models[0].MotorId, kViper);
  // The padding entry has to match in every field, so no motorbike id may be left in it.
  EXPECT_EQ(models[1], (ThreeOneRewardModel{ThreeOneRewardType::Coin, 0, 200, 0, 0}));
  EXPECT_EQ(models[2], models[1]);
}

TEST_F(FlowFormulas, LevelRewardMotorsAreOfferedLast) {
  // Two locked valid motorbikes: Viper (a level reward) and Dart (id 1, not one).
  for (const MotoData& m : SaveData::GetLockedMotors())
    if (m.MotoId != kViper && m.MotoId != 1) SaveData::UnlockMoto(m.MotoId, MotorUnlockReason::shop, std::nullopt, false);
  for (uint64_t seed : {1u, 7u, 1000u, 99999u}) {
    // A new seed for each round changes the ids the offer can draw on, so Dart has to come first
    // by rule and not by one lucky order.
    engine::SetGuidSource(engine::SequentialGuidSource(seed));
    const auto models = GameLogic::CalculateMotorThreeOneRewardModels();
    // This function returns just the motorbikes it found; the filling up to three with coins is
    // seen only through CalculateThreeOneRewardModels.
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].MotorId, 1) << "seed " << seed;
    EXPECT_EQ(models[1].MotorId, kViper) << "seed " << seed;
  }
}

TEST_F(FlowFormulas, OffersHoldOnlyLockedOnesAndAtMostTwo) {
  // Motors: a motor row that is not on offer is never offered.
  auto& motors = Halden::Excel2Json::Export::TableHelper::AllTables().moto.Data;
  // Edits the loaded table in place. Other motorbikes are still locked in the save, yet only row 3
  // may be offered, so being locked is not enough.
  for (auto& row : motors) row.IsValid = row.Id == 3;
  auto only = GameLogic::CalculateMotorThreeOneRewardModels();
  ASSERT_EQ(only.size(), 1u);
  EXPECT_EQ(only[0].MotorId, 3);

  SaveData::UnlockPet(1001, PetUnlockReason::shop, std::nullopt, false);
  // Repeated so that a wrong pick that turns up only in some draws is still likely to be caught.
  for (int round = 0; round < 20; ++round) {
    const auto pets = GameLogic::CalculatePetThreeOneRewardModels();
    ASSERT_EQ(pets.size(), 2u);
    for (const auto& m : pets) {
      EXPECT_EQ(m.Type, ThreeOneRewardType::Pet);
      EXPECT_NE(m.PetId, 1001);
      EXPECT_FALSE(SaveData::GetPetData(m.PetId).IsUnlocked);
    }
    // Two different pets are required, as a repeated one would leave the player with less choice
    // than the offer shows.
    EXPECT_NE(pets[0].PetId, pets[1].PetId);
    const auto skins = GameLogic::CalculateSkinThreeOneRewardModels();
    ASSERT_EQ(skins.size(), 2u);
    for (const auto& m : skins) EXPECT_FALSE(SaveData::GetSkinData(m.SkinId).IsUnlocked);
  }
}

TEST_F(FlowFormulas, CanAffordALockedMotor) {
  EXPECT_FALSE(GameLogic::CanAffordLockedMotor());  // the cheapest locked one costs 800
  SaveData::ModifyCoin(799, CoinChangeReason::unknown, false);
  EXPECT_FALSE(GameLogic::CanAffordLockedMotor());
  // ModifyCoin adds to the balance, so this makes 799 + 1 = 800: having exactly the price is
  // enough.
  SaveData::ModifyCoin(1, CoinChangeReason::unknown, false);
  EXPECT_TRUE(GameLogic::CanAffordLockedMotor());
}

// An unset count and a count of 1 both mean not returning; the answer turns true at 2.
TEST_F(FlowFormulas, AReturningUserHasPlayedOnTwoDays) {
  EXPECT_FALSE(GameLogic::IsReturningUser());
  Halden::LocalSettings::SetInt(Halden::IntPrefKey::user_lifenum, 1, false);
  EXPECT_FALSE(GameLogic::IsReturningUser());
  Halden::LocalSettings::SetInt(Halden::IntPrefKey::user_lifenum, 2, false);
  EXPECT_TRUE(GameLogic::IsReturningUser());
}

}  // namespace
}  // namespace flow_test
