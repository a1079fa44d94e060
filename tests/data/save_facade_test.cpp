// The save facade's economy and records: coins and analytics, buying, songs, motors, riders,
// skins, pets, the level reward, the counters with the tutorial bit and the login day.
#include <functional>
#include <limits>

#include "data/rules/game_config.h"
#include "engine/io/log.h"
#include "framework/prefs/player_prefs.h"
#include "tests/data/save_test_support.h"

namespace save_test {
namespace {

using Halden::IntPlayerPref;
using Halden::IntPrefKey;

// Starts each test from a freshly built save and counts the saves that follow. Tests read
// saveCount_ to check the save flag that most facade calls take as their last argument.
class SaveFacadeTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    SaveDataTool::Build();
    // Subscribed after Build(), so that nothing raised while the save is set up gets into the
    // count.
    saves_ = SaveDataTool::BeforeSaveEvent().Subscribe([this] { ++saveCount_; });
  }
  // Counts the events raised while the object lives.
  struct Counter {
    // The handler holds the address of this object, so a Counter has to stay where it was created
    // and must not be copied or moved.
    explicit Counter(engine::Event<>& e) : token(e.Subscribe([this] { ++count; })) {}
    // Declared before the token: members are built in order, so the count is zero before the
    // handler can run, and the token goes away first at the end.
    int count = 0;
    engine::Subscription token;
  };

  int saveCount_ = 0;
  engine::Subscription saves_;
};

// One coin change and all its visible effects. The value asked for and the amount reported differ
// as soon as the balance meets zero or the top of int32.
struct CoinCase {
  const char* name;
  int32_t start;
  int32_t value;
  CoinChangeReason reason;
  int32_t coins;            // the balance after
  // Never null, because the test looks at its first character to see whether a report is expected.
  const char* report;       // "obtain", "consume" or "" for none
  int64_t amount;           // what analytics is told
  // Signed, unlike the reported amount: a level loss moves the sum down. Cases that leave both
  // sums alone can omit these two fields.
  int32_t levelSum = 0;     // how far the running sums of level and shop coins move
  int32_t shopSum = 0;
};

class SaveCoinTest : public SaveFacadeTest, public ::testing::WithParamInterface<CoinCase> {};

TEST_P(SaveCoinTest, ClampsTheBalanceAndReportsTheRealChange) {
  const CoinCase& c = GetParam();
  // Set before the counter exists, so that this change is not taken for the one under test.
  SaveData::SetCoin(c.start);
  // Starting from 1000 leaves room to fall: LevelLossPastZero takes the level sum to 970.
  IntPlayerPref::Set(IntPrefKey::sum_coin_from_level, 1000, false);
  IntPlayerPref::Set(IntPrefKey::sum_coin_from_ad, 1000, false);
  Counter changed(SaveData::OnCoinValueChanged);

  SaveData::ModifyCoin(c.value, c.reason, true);

  EXPECT_EQ(IntPlayerPref::Get(IntPrefKey::sum_coin_from_level), 1000 + c.levelSum);
  EXPECT_EQ(IntPlayerPref::Get(IntPrefKey::sum_coin_from_ad), 1000 + c.shopSum);

  EXPECT_EQ(SaveData::Coin(), c.coins);
  // The event follows the balance, not the call. PaymentAtZero asks for -10 but 0 stays 0, so no
  // event is raised.
  EXPECT_EQ(changed.count, c.coins != c.start ? 1 : 0);
  // Both kinds go into one list, so a change reported as gain and loss at once, or as the wrong
  // kind, fails the checks below.
  std::vector<Call> reports = analytics_->Of("obtain");
  for (const Call& call : analytics_->Of("consume")) reports.push_back(call);
  if (*c.report) {
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].what, c.report);
    EXPECT_EQ(reports[0].amount, c.amount);
    EXPECT_EQ(reports[0].text, Halden::EnumToString(c.reason));
  } else {
    EXPECT_TRUE(reports.empty());
  }
  // Saving follows the flag alone; a change that moved nothing still saves once.
  EXPECT_EQ(saveCount_, 1);
}

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// A payment above the balance is not refused: 300 - 500 is held at 0 and reported as 300, what was
// really paid. At the top, kMax - 5 plus 100 is held at kMax and reported as 5. LargestPayment
// uses the one int32 value whose negation does not fit into int32, so the sum and the reported
// amount need wider arithmetic. The sums move only for level and shop reasons; purchases and
// unknown leave them alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveCoinTest,
    ::testing::Values(
        CoinCase{"PaymentAboveTheBalance", 300, -500, CoinChangeReason::buy_motor, 0, "consume", 300},
        CoinCase{"Payment", 300, -100, CoinChangeReason::buy_pet, 200, "consume", 100},
        CoinCase{"Gain", 300, 200, CoinChangeReason::grade_award, 500, "obtain", 200},
        CoinCase{"Nothing", 300, 0, CoinChangeReason::winsettle, 300, "", 0},
        // The sums move by what the balance really moved, not by the amount asked.
        CoinCase{"LevelGainAtTheTop", kMax - 5, 100, CoinChangeReason::winsettle, kMax, "obtain", 5, 5},
        CoinCase{"LevelLossPastZero", 30, -100, CoinChangeReason::failsettle, 0, "consume", 30, -30},
        CoinCase{"ShopLossPastZero", 30, -100, CoinChangeReason::goldshop_passive, 0, "consume", 30, 0, -30},
        CoinCase{"PaymentAtZero", 0, -10, CoinChangeReason::unlocksong, 0, "", 0},
        CoinCase{"GainAtTheTop", kMax - 5, 100, CoinChangeReason::goldshop_active, kMax, "obtain", 5, 0, 5},
        CoinCase{"LargestPayment", kMax, std::numeric_limits<int32_t>::min(), CoinChangeReason::unknown, 0,
                 "consume", kMax}),
    [](const auto& info) { return std::string(info.param.name); });

// Both settle reasons feed the level sum, 120 + 30 = 150, and the shop coins feed the other. The
// balance never meets a limit here, so each sum moves by the full amount.
TEST_F(SaveFacadeTest, LevelAndShopCoinsAddToTheirRunningSums) {
  SaveData::ModifyCoin(120, CoinChangeReason::winsettle, false);
  SaveData::ModifyCoin(30, CoinChangeReason::failsettle, false);
  SaveData::ModifyCoin(0, CoinChangeReason::winsettle, false);
  SaveData::ModifyCoin(300, CoinChangeReason::goldshop_passive, false);
  SaveData::ModifyCoin(-50, CoinChangeReason::buy_motor, false);

  EXPECT_EQ(IntPlayerPref::Get(IntPrefKey::sum_coin_from_level), 150);
  EXPECT_EQ(IntPlayerPref::Get(IntPrefKey::sum_coin_from_ad), 300);
  std::vector<std::pair<std::string, int64_t>> properties;
  // Each property carries the new total, not the step: 120, then 150, then 150 again for the zero
  // change. The motor purchase sends none, which leaves four entries for five calls.
  for (const Call& c : analytics_->Of("property")) properties.emplace_back(c.text, c.amount);
  const std::vector<std::pair<std::string, int64_t>> expected = {{"user_coin_num_level", 120},
                                                                 {"user_coin_num_level", 150},
                                                                 {"user_coin_num_level", 150},
                                                                 {"user_coin_num_buy", 300}};
  EXPECT_EQ(properties, expected) << "a zero change still sends the total";
  EXPECT_EQ(saveCount_, 0);
}

TEST_F(SaveFacadeTest, ExperienceClampsAtZero) {
  Counter changed(SaveData::OnExpChanged);
  SaveData::ModifyExp(40, false);
  SaveData::ModifyExp(-100, false);
  EXPECT_EQ(SaveData::Exp(), 0);
  SaveData::ModifyExp(-1, false);
  // 0 to 40 and 40 to 0 are two changes. The last call finds 0, stays at 0 and raises nothing.
  EXPECT_EQ(changed.count, 2);
}

// The call under test is stored as a function so that motors, pets and skins share one test body.
struct BuyCase {
  const char* name;
  std::function<void()> buy;
  int32_t price;
  const char* reason;
};

class SaveBuyTest : public SaveFacadeTest, public ::testing::WithParamInterface<BuyCase> {};

// Buying here is payment only; the unlock is a separate call that the caller has to make. Songs
// differ: BySong pays and unlocks in one step.
TEST_P(SaveBuyTest, PaysThePriceAndUnlocksNothing) {
  const BuyCase& c = GetParam();
  // The motor runs with 800 and then 799 coins. Both end at 0, because the price is held to the
  // balance instead of the purchase being refused. A caller that wants to refuse has to compare
  // the price first.
  for (int32_t balance : {c.price, c.price - 1}) {
    SCOPED_TRACE(balance);
    // Drops the report of the previous round, so exactly one payment must be found each time.
    analytics_->calls.clear();
    SaveData::SetCoin(balance);
    c.buy();
    EXPECT_EQ(SaveData::Coin(), 0);
    const auto consumed = analytics_->Of("consume");
    ASSERT_EQ(consumed.size(), 1u);
    EXPECT_EQ(consumed[0].amount, balance) << "one short pays only what there was";
    EXPECT_EQ(consumed[0].text, c.reason);
  }
  EXPECT_FALSE(SaveData::FindMotoData(1).IsUnlock);
  EXPECT_FALSE(SaveData::GetPetData(1001).IsUnlocked);
  EXPECT_FALSE(SaveData::GetSkinData(102).IsUnlocked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveBuyTest,
    ::testing::Values(BuyCase{"Motor", [] { SaveData::BuyMotor(1, true); }, 800, "buy_motor"},
                      BuyCase{"Pet", [] { SaveData::BuyPet(1001, true); }, 1200, "buy_pet"},
                      BuyCase{"Skin", [] { SaveData::BuySkin(102, true); }, 600, "buy_role_skin"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveFacadeTest, SongsAreAddedUnlockedBoughtLikedAndSettled) {
  // The first song is free and must start unlocked; the second costs 300 and must start locked.
  const std::vector<SongSaveInfo> songs = {{"free", true, 0}, {"paid", false, 300}};
  SaveData::UpdateData(songs);
  EXPECT_EQ(saveCount_, 1) << "always saves";
  ASSERT_EQ(SaveData::MusicDataList().size(), 2u);
  EXPECT_EQ(SaveData::MusicDataList()[0].MusicId, "free") << "in song-list order";
  EXPECT_TRUE(SaveData::FindMusicData("free").IsUnlock);
  EXPECT_FALSE(SaveData::FindMusicData("paid").IsUnlock);
  EXPECT_FALSE(SaveData::HasMusicData("other"));
  // HasMusicData is the way to ask about a song that may be absent; FindMusicData throws for it.
  EXPECT_THROW(SaveData::FindMusicData("other"), Halden::KeyNotFoundError);

  SaveData::SetCoin(500);
  // Takes 300 of the 500 coins and unlocks the song in the same call.
  SaveData::BySong(songs[1], false);
  EXPECT_EQ(SaveData::Coin(), 200);
  EXPECT_TRUE(SaveData::FindMusicData("paid").IsUnlock);
  EXPECT_EQ(analytics_->Of("consume").at(0).text, "unlocksong");

  // A toggle, not a setter: the second call takes the like back.
  SaveData::ChangeLikeState("free", false);
  EXPECT_TRUE(SaveData::FindMusicData("free").IsLike);
  SaveData::ChangeLikeState("free", false);
  EXPECT_FALSE(SaveData::FindMusicData("free").IsLike);

  EXPECT_TRUE(SaveData::SettleWinMusicData("free", 1000, 0.5f, false));
  // Score and progress are kept separately. The lower score 800 leaves the best at 1000, while the
  // progress still moves from 0.5 to 0.7 and the win is counted as the second.
  EXPECT_FALSE(SaveData::SettleWinMusicData("free", 800, 0.7f, false)) << "not a new best";
  EXPECT_EQ(SaveData::FindMusicData("free"), (MusicData{"free", true, 1000, false, 0.7f, 2}));
  // Equalling the best score is not a new best; only a higher one is. A failed run can set it, as
  // 1200 does next, without adding to the win count.
  EXPECT_FALSE(SaveData::SettleFailMusicData("free", 1000, false));
  EXPECT_TRUE(SaveData::SettleFailMusicData("free", 1200, false));
  EXPECT_EQ(SaveData::FindMusicData("free").FinishTime, 2) << "a fail is no win";
  EXPECT_EQ(SaveData::FindMusicData("free").Score, 1200);

  SaveData::AddLevelEnterTimes("free", false);
  SaveData::AddLevelEnterTimes("free", false);
  EXPECT_EQ(SaveData::GetLevelEnterTimes("free"), 2);
  // A song that was never entered reads as 0 instead of throwing.
  EXPECT_EQ(SaveData::GetLevelEnterTimes("paid"), 0);
}

TEST_F(SaveFacadeTest, UpdateDataUnlocksSongsMadeFreeAndAddsNewTableRows) {
  // Puts the song into the save as locked, so the second update meets an existing record and not a
  // new one.
  SaveData::UpdateData(std::vector<SongSaveInfo>{{"song", false, 100}});
  LoadEditedTables([](engine::OrderedJson& doc) {
    // Copies an existing row and changes only id and name, so the added rows stay complete
    // whatever other columns the table has.
    engine::OrderedJson pet = doc["pet"]["Data"][0];
    pet["Id"] = 1005;
    pet["Name"] = "Nimbus";
    doc["pet"]["Data"].push_back(pet);
    engine::OrderedJson motor = doc["moto"]["Data"][0];
    motor["Id"] = 30;
    motor["Name"] = "Zephyr";
    doc["moto"]["Data"].push_back(motor);
  });

  // The same song, now free. One call both unlocks the existing record and adds records for the
  // new table rows.
  SaveData::UpdateData(std::vector<SongSaveInfo>{{"song", true, 0}});

  EXPECT_TRUE(SaveData::FindMusicData("song").IsUnlock);
  EXPECT_EQ(SaveData::GetPetData(1005), (PetData{1005, 1, false})) << "pets added later get a record";
  EXPECT_FALSE(SaveData::FindMotoData(30).IsUnlock);
  // New motors go behind the existing ones, so the order of the records already saved does not
  // shift.
  EXPECT_EQ(SaveData::GetLockedMotors().back().MotoId, 30) << "appended at the end";
}

// UnlockMoto does not ask whether the motor is owned. Event and analytics are repeated on a second
// call, so a caller that wants them once has to check ownership first.
TEST_F(SaveFacadeTest, UnlockingAMotorRaisesItsEventEveryTime) {
  std::vector<int32_t> unlocked;
  auto token = SaveData::OnMotorDataUnlocked.Subscribe([&](int32_t id) { unlocked.push_back(id); });
  SaveData::UnlockMoto(5, MotorUnlockReason::shop, std::nullopt, false);
  // Only this call asks for saving, which is why one save is expected for two unlocks.
  SaveData::UnlockMoto(5, MotorUnlockReason::shop, std::nullopt, true);

  EXPECT_EQ(unlocked, (std::vector<int32_t>{5, 5}));
  // Motor 5 counts once although it was unlocked twice; the other one was owned from the start.
  EXPECT_EQ(SaveData::GetUnlockMotorCount(), 2);
  const auto motors = analytics_->Of("motor");
  ASSERT_EQ(motors.size(), 2u);
  EXPECT_EQ(motors[0].text, "shop");
  const auto properties = analytics_->Of("property");
  // Each unlock sends two properties, the number of motors and the mark for this motor, hence four
  // for two calls.
  ASSERT_EQ(properties.size(), 4u);
  EXPECT_EQ(properties[0].text, "motor_num");
  EXPECT_EQ(properties[0].amount, 2);
  EXPECT_EQ(properties[1].text, "motor_unlocked_5");
  EXPECT_EQ(saveCount_, 1);
  for (const MotoData& m : SaveData::GetLockedMotors()) EXPECT_NE(m.MotoId, 5);

  Counter drive(SaveData::OnDriveMotoChanged);
  SaveData::DriveMoto(2, false);
  EXPECT_EQ(drive.count, 0) << "already riding motor 2";
  SaveData::DriveMoto(5, false);
  EXPECT_EQ(drive.count, 1);
  EXPECT_EQ(SaveData::DriveMotoId(), 5);
}

TEST_F(SaveFacadeTest, RidersWearOnlyTheirOwnSkins) {
  SaveData::EquipSkin(1, 102, true);
  EXPECT_EQ(SaveData::GetRoleData(1).SkinId, 102);
  // The refusal is silent: no exception and no return value, the rider just keeps skin 102.
  // Callers that need to know have to read the skin back.
  SaveData::EquipSkin(1, 201, true);
  EXPECT_EQ(SaveData::GetRoleData(1).SkinId, 102) << "skin 201 belongs to rider 2";
  EXPECT_EQ(saveCount_, 2) << "saved in both cases";

  EXPECT_EQ(SaveData::GetUnlockRoles().size(), 3u) << "locked riders included";
  // One entry per rider, in rider order, with the locked ones included.
  EXPECT_EQ(SaveData::GetEquipSkins(), (std::vector<int32_t>{102, 201, 301}));
  Counter role(SaveData::OnRoleChanged);
  SaveData::UnlockRole(3, false);
  SaveData::ChangeRole(3, false);
  SaveData::ChangeRole(3, false);
  EXPECT_TRUE(SaveData::GetRoleData(3).Unlocked);
  // Unlocking raises no role event, and choosing the rider already chosen raises none either, so
  // three calls give one event.
  EXPECT_EQ(role.count, 1);
  EXPECT_EQ(SaveData::GetRoleData(3).GetRoleId(), 3);
  EXPECT_THROW(SaveData::GetRoleData(9), Halden::KeyNotFoundError);

  // Compares with the count before the unlock, so the test does not depend on how many skins the
  // tables hold.
  const size_t locked = SaveData::GetLockedSkins().size();
  SaveData::UnlockSkin(102, SkinUnlockReason::three_one, std::nullopt, false);
  EXPECT_EQ(SaveData::GetLockedSkins().size(), locked - 1);
  ASSERT_EQ(analytics_->Of("skin").size(), 1u);
  EXPECT_EQ(analytics_->Of("skin")[0].text, "three_one");
}

TEST_F(SaveFacadeTest, PetsAreUnlockedEquippedAndDropped) {
  std::vector<int32_t> unlocked;
  auto token = SaveData::OnPetUnlocked.Subscribe([&](int32_t id) { unlocked.push_back(id); });
  Counter changed(SaveData::OnPetChanged);
  SaveData::UnlockPet(1003, PetUnlockReason::ad, std::nullopt, false);
  SaveData::EquipPet(1003, false);
  // Equipping the pet that is already out changes nothing. The two events counted below are the
  // first equip and the drop.
  SaveData::EquipPet(1003, false);

  EXPECT_EQ(unlocked, (std::vector<int32_t>{1003}));
  EXPECT_EQ(SaveData::GetUnlockPets(), (std::vector<int32_t>{1003}));
  EXPECT_EQ(SaveData::GetTotalUnlockPet(), 1);
  EXPECT_EQ(SaveData::GetLockPets().size(), 3u);
  EXPECT_TRUE(SaveData::IsEquipPet(1003));
  SaveData::DropPet(false);
  // -1 stands for no pet, so it must never be used as a pet id.
  EXPECT_EQ(SaveData::CurrentEquipPet(), -1);
  EXPECT_EQ(changed.count, 2);
  EXPECT_EQ(analytics_->Of("pet").at(0).text, "ad");
}

// One attempt to settle a level's reward. The field granted is the return value and isOwn the out
// parameter; they are independent, since a reward the player already owns is still settled.
struct RewardCase {
  const char* name;
  int32_t settled;                 // CurrentLevelReward before
  std::function<void()> before;    // what the player owns already
  int32_t level;
  bool granted;
  bool isOwn;
  // Looks at what only this case changes, after the checks that all cases share.
  std::function<void()> check;
};

class SaveLevelRewardTest : public SaveFacadeTest,
                            public ::testing::WithParamInterface<RewardCase> {};

TEST_P(SaveLevelRewardTest, SettlesEachLevelRewardOnce) {
  const RewardCase& c = GetParam();
  // Written straight into the save data, so no event or save comes from placing the mark.
  SaveDataTool::Data().CurrentLevelReward = c.settled;
  c.before();
  // The preparation may itself unlock something, which reports and may save. Clearing after it
  // leaves only what the settling does.
  analytics_->calls.clear();
  saveCount_ = 0;

  // Starting values that no case expects from a refusal. They show that the call writes both out
  // parameters even then: -1 and false.
  int32_t rewardId = 99;
  bool isOwn = true;
  EXPECT_EQ(SaveData::TrySettleLevelReward(c.level, rewardId, isOwn), c.granted);

  EXPECT_EQ(rewardId, c.granted ? c.level : -1);
  EXPECT_EQ(isOwn, c.isOwn);
  // A refusal must leave the mark as it was; a grant moves it to the level just settled.
  EXPECT_EQ(SaveDataTool::Data().CurrentLevelReward, c.granted ? c.level : c.settled);
  if (c.granted) {
    // At least one, because the number of saves on the granting path is not part of the rule.
    EXPECT_GE(saveCount_, 1);
  } else {
    EXPECT_EQ(saveCount_, 0);
  }
  c.check();
}

// For cases that need no preparation or no check of their own; calling an empty std::function
// would throw.
void Nothing() {}

// Level 5 with the mark at 5 is refused, and with the mark at 3 it is granted, so the mark need
// not be exactly one level behind. Level 3 is refused because it has no reward, and that leaves
// the mark alone. OwnedMotor is granted too: the level counts as settled although the player gains
// no new motor.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveLevelRewardTest,
    ::testing::Values(
        RewardCase{"AlreadySettled", 5, Nothing, 5, false, false,
                   [] { EXPECT_FALSE(SaveData::FindMotoData(4).IsUnlock); }},
        RewardCase{"NoRewardAtThatLevel", 0, Nothing, 3, false, false, Nothing},
        RewardCase{"Coins", 0, Nothing, 2, true, false, [] { EXPECT_EQ(SaveData::Coin(), 150); }},
        RewardCase{"NewMotor", 3, Nothing, 5, true, false,
                   [] {
                     EXPECT_TRUE(SaveData::FindMotoData(4).IsUnlock);
                     // The reward needs no finished song; the level passed in is taken as given.
                     EXPECT_EQ(SaveData::GetTotalFinishLevelTimes(), 0);
                   }},
        RewardCase{"OwnedMotor", 3,
                   [] { SaveData::UnlockMoto(4, MotorUnlockReason::shop, std::nullopt, false); }, 5,
                   true, true, Nothing},
        RewardCase{"NewPet", 0, Nothing, 7, true, false,
                   [] { EXPECT_TRUE(SaveData::GetPetData(1001).IsUnlocked); }},
        RewardCase{"NewSkin", 0, Nothing, 4, true, false,
                   [] { EXPECT_TRUE(SaveData::GetSkinData(102).IsUnlocked); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveFacadeTest, ALevelRewardUnlockIsReportedWithItsLevel) {
  int32_t rewardId = 0;
  bool isOwn = false;
  std::vector<int32_t> unlocked;
  auto token = SaveData::OnMotorDataUnlocked.Subscribe([&](int32_t id) { unlocked.push_back(id); });
  // Level 5 gives motor 4. The event carries the motor's id, while analytics is told the level.
  ASSERT_TRUE(SaveData::TrySettleLevelReward(5, rewardId, isOwn));
  EXPECT_EQ(unlocked, (std::vector<int32_t>{4}));
  const auto motors = analytics_->Of("motor");
  ASSERT_EQ(motors.size(), 1u);
  EXPECT_EQ(motors[0].text, "level_reward");
  EXPECT_EQ(motors[0].levelReward, 5);
  // An owned motor is not unlocked again.
  ASSERT_TRUE(SaveData::TrySettleLevelReward(15, rewardId, isOwn));
  // Moves the mark back so that level 5 can be settled again, this time with motor 4 already
  // owned.
  SaveDataTool::Data().CurrentLevelReward = 4;
  ASSERT_TRUE(SaveData::TrySettleLevelReward(5, rewardId, isOwn));
  EXPECT_TRUE(isOwn);
  // Motor 6 came from level 15. The repeat of level 5 adds no third entry: settling checks
  // ownership before it unlocks, which UnlockMoto does not do by itself.
  EXPECT_EQ(unlocked, (std::vector<int32_t>{4, 6}));
}

TEST_F(SaveFacadeTest, CountersWalkTheRecordsAndAddTheTutorialBit) {
  auto& save = SaveDataTool::Data();
  // Win counts of 3, 0 and -2 cover the three ways a record can count. The total is 3 and only
  // song a counts as a song won.
  save.MusicData.Set("a", {"a", true, 0, false, 0.f, 3});
  save.MusicData.Set("b", {"b", true, 0, false, 0.f, 0});
  save.MusicData.Set("c", {"c", true, 0, false, 0.f, -2});
  save.LevelEnterTimes.Set("a", 2);
  save.LevelEnterTimes.Set("b", -1);
  bool tutorial = false;
  // Captures the local by reference, so the loop below can switch the tutorial on without
  // connecting again.
  SaveServices::Current().TutorialLevel1CompletedSource = [&] { return tutorial; };
  SaveServices::ConnectDataServices();

  for (int bit : {0, 1}) {
    tutorial = bit == 1;
    EXPECT_EQ(SaveData::GetTotalFinishLevelTimes(), 3 + bit) << "negative counts skipped";
    EXPECT_EQ(SaveData::GetTotalFinishLevelTimesWithDiffSong(), 1 + bit);
    EXPECT_EQ(SaveData::GetTotalEnterTimes(), 2 + bit);
    // Counts the entries themselves, not their values, so song b with -1 is included: 2, against a
    // total of 2 that comes from song a alone.
    EXPECT_EQ(SaveData::GetTotalEnterTimesWithDiffSong(), 2 + bit);
    EXPECT_EQ(GameConfig::GetCurrentFinishTimes(), 3 + bit);
  }
  save.MusicData.Set("d", {"d", true, 0, false, 0.f, kMax});
  // kMax + 3 wins and the tutorial bit are held at kMax instead of turning negative.
  EXPECT_EQ(SaveData::GetTotalFinishLevelTimes(), kMax) << "never overflows";
  EXPECT_EQ(GameConfig::GetComingLevelNumber(), kMax) << "the coming level is held, not overflowed";
}

// A stored id that names nothing (a damaged save, a content update that removed the row) is
// read as the default and logged once; the save keeps what it stored, and the rest of it.
TEST_F(SaveFacadeTest, ChoicesThatNameNothingReadAsTheDefaults) {
  SaveDataV16& save = SaveDataTool::Data();
  // Makes one pet owned, so the end of the test can show that a valid choice is not touched.
  save.Pets.At(1002, "pets").IsUnlocked = true;
  struct Case {
    const char* field;
    std::function<void()> spoil;
    std::function<int32_t()> read;
    int32_t fallback;
  };
  const Case cases[] = {
      {"DriveMotoId", [&] { save.DriveMotoId = 9999; }, [] { return SaveData::DriveMotoId(); },
       GameConfig::DEFAULT_UNLOCK_MOTO_ID},
      {"CurrentSelectRole", [&] { save.CurrentSelectRole = 9999; }, [] { return SaveData::CurrentSelectRole(); },
       GameConfig::FirstRoleID},
      {"EquipPet", [&] { save.EquipPet = 9999; }, [] { return SaveData::CurrentEquipPet(); }, -1},
      // A pet of the tables that the player does not own.
      {"EquipPet", [&] { save.EquipPet = 1003; }, [] { return SaveData::CurrentEquipPet(); }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    c.spoil();
    // A full copy, taken after the bad id is in place, to compare byte for byte once the reads are
    // done.
    const SaveDataV16 before = save;
    // A new capture for each case. EquipPet comes up twice, with 9999 and then 1003, and each must
    // log one warning: a different bad value is reported again, a repeated read of the same one is
    // not.
    engine::ScopedLogCapture log;
    EXPECT_EQ(c.read(), c.fallback);
    EXPECT_EQ(c.read(), c.fallback);
    EXPECT_EQ(log.sink().Count(engine::LogLevel::Warning), 1u) << "logged once";
    EXPECT_TRUE(log.sink().Contains(engine::LogLevel::Warning, c.field));
    EXPECT_EQ(WriteSaveBytes(save), WriteSaveBytes(before)) << "the save is left as it was";
  }
  save.EquipPet = 1002;
  EXPECT_EQ(SaveData::CurrentEquipPet(), 1002) << "an owned pet stays";
  save.DriveMotoId = 3;
  EXPECT_EQ(SaveData::DriveMotoId(), 3);
}

// The platform dictionary's change count wraps unchecked; a stored INT32_MAX must go on
// without undefined behaviour, and the save writes and reads back.
TEST_F(SaveFacadeTest, ADictionaryVersionAtItsLimitWraps) {
  SaveDataV16& save = SaveDataTool::Data();
  save.LevelEnterTimes.Version = kMax;
  // Adding an entry moves the count by one, from kMax to the lowest int32. Signed overflow is
  // undefined in C++, so the step cannot be a plain increment of the int32.
  SaveData::AddLevelEnterTimes("tr_neon_drive", false);
  EXPECT_EQ(save.LevelEnterTimes.Version, std::numeric_limits<int32_t>::min());
  save.RoleData.Set(1, {1, true});
  // Set after the entry is written, since Set would move the count itself. Clear is then the
  // single step that wraps.
  save.RoleData.Version = kMax;
  save.RoleData.Clear();
  EXPECT_EQ(save.RoleData.Version, std::numeric_limits<int32_t>::min());
  const auto back = ReadSaveBytes(WriteSaveBytes(save));
  // The negative count has to survive the round trip unchanged. The reader returns a pointer to a
  // base type, hence the cast.
  EXPECT_EQ(static_cast<SaveDataV16&>(*back).LevelEnterTimes.Version, std::numeric_limits<int32_t>::min());
}

TEST_F(SaveFacadeTest, ThePlayerLevelFollowsTheExperienceTable) {
  // Experience table: level 1 spans 100, level 2 spans 110.
  for (auto [exp, level] : {std::pair{0, 1}, {99, 1}, {100, 2}, {209, 2}, {210, 3}}) {
    SaveData::SetExp(exp);
    EXPECT_EQ(SaveData::GetPlayerLv(), level) << exp;
  }
  // Once a level source is set it replaces the table. The experience is still 210 from the loop,
  // and 210 / 10 gives 21, where the table gave 3.
  SaveServices::Current().PlayerLevelSource = [](int32_t exp) { return exp / 10; };
  EXPECT_EQ(SaveData::GetPlayerLv(), 21);
}

TEST_F(SaveFacadeTest, TheLoginDayMovesOnANewLocalDay) {
  Counter day(SaveData::OnLoginDayChanged);
  const int64_t created = SaveDataTool::Data().LastLoginDayStamp;
  now_ += 11 * 3600;  // 23:00, same day
  SaveData::TryUpgradeLoginToday(true);
  EXPECT_EQ(day.count, 0);

  now_ += 2 * 3600;  // 01:00 the next day
  // The event is raised on each call while the stored day is behind. Without the save flag the
  // stamp does not move, so the second call sees a new day again.
  SaveData::TryUpgradeLoginToday(false);
  SaveData::TryUpgradeLoginToday(false);
  EXPECT_EQ(day.count, 2) << "without saving the day stays behind";
  EXPECT_EQ(SaveDataTool::Data().LastLoginDayStamp, created);
  EXPECT_EQ(saveCount_, 0);

  SaveData::TryUpgradeLoginToday(true);
  EXPECT_EQ(day.count, 3);
  // The clock has moved 13 hours but the stamp moves a whole day, so it marks the day and not the
  // moment of the login.
  EXPECT_EQ(SaveDataTool::Data().LastLoginDayStamp, created + kDay);
  EXPECT_EQ(saveCount_, 1);
  SaveData::TryUpgradeLoginToday(true);
  // The stored day is now today, so a further call raises nothing.
  EXPECT_EQ(day.count, 3);
}

TEST_F(SaveFacadeTest, SettersRaiseOnlyOnAChange) {
  Counter coin(SaveData::OnCoinValueChanged);
  Counter role(SaveData::OnRoleChanged);
  // A new save has 0 coins and rider 1, so both calls set what is already there. Counts cannot be
  // negative, so a sum of 0 shows that neither event was raised.
  SaveData::SetCoin(0);
  SaveData::SetCurrentSelectRole(1);
  EXPECT_EQ(coin.count + role.count, 0);
  SaveData::SetCoin(3);
  EXPECT_EQ(coin.count, 1);
}

}  // namespace
}  // namespace save_test
