// Lookups that combine tables: skins and riders, bikes on offer and as level rewards, pet
// behaviours, shipped clips, conversions.
#include "tests/data/data_test_support.h"

namespace data_test {
namespace {

// Every test here reads the same small document. Its rows are chosen in pairs, one that a lookup
// must find and one that it must skip, so changing a row can change the expected ids in several
// tests.
class TableExtensionTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    DocBuilder doc;
    doc.Add("roleSkin", {{"Id", 11}, {"Name", "Kai_A"}});
    doc.Add("roleSkin", {{"Id", 12}, {"Name", "Kai_B"}});
    doc.Add("roleSkin", {{"Id", 21}, {"Name", "Mika_A"}});
    // No role lists this skin, so the owner lookup for id 99 has to fail.
    doc.Add("roleSkin", {{"Id", 99}, {"Name", "Orphan"}});
    // Kai_A is listed twice on purpose: the skin set must come out as 11, 12 and not 11, 12, 11.
    doc.Add("role", {{"Id", 1}, {"Name", "Kai"}, {"Skins", {{"Element", {"Kai_A", "Kai_B", "Kai_A"}}}}});
    // Kai_B is also on Kai's list, so skin 12 has two candidate riders and row order decides
    // between them.
    doc.Add("role", {{"Id", 2}, {"Name", "Mika"}, {"Skins", {{"Element", {"Mika_A", "Kai_B"}}}}});
    doc.Add("moto", {{"Id", 1}, {"Name", "Dart"}, {"IsValid", true}});
    doc.Add("moto", {{"Id", 2}, {"Name", "Rookie"}, {"IsValid", true}});
    // Not valid, so absent from the valid motors, yet still a level reward further down. It sits
    // before id 4, so the rows are not in id order.
    doc.Add("moto", {{"Id", 18}, {"Name", "Gift"}, {"IsValid", false}});
    doc.Add("moto", {{"Id", 4}, {"Name", "Viper"}, {"IsValid", true}});
    doc.Add("rewardType", {{"Id", 2}, {"Name", "Coin"}});
    doc.Add("rewardType", {{"Id", 3}, {"Name", "Motor"}});
    doc.Add("levelReward", {{"Id", 3}, {"Name", "L3"}, {"RewardType", "Coin"}, {"Arg1", "100"}});
    doc.Add("levelReward", {{"Id", 5}, {"Name", "L5"}, {"RewardType", "Motor"}, {"Arg1", "Viper"}});
    doc.Add("levelReward", {{"Id", 9}, {"Name", "L9"}, {"RewardType", "Motor"}, {"Arg1", "Viper"}});
    doc.Add("levelReward", {{"Id", 12}, {"Name", "L12"}, {"RewardType", "Motor"}, {"Arg1", "Gift"}});
    // A real row with an empty BehaviourId. A slot naming it resolves to a row and must still be
    // dropped.
    doc.Add("petBehaviour", {{"Id", 0}, {"Name", "None"}, {"BehaviourId", ""}});
    doc.Add("petBehaviour", {{"Id", 4}, {"Name", "CollectEnergy"}, {"BehaviourId", "CollectEnergy"}});
    doc.Add("petBehaviour", {{"Id", 8}, {"Name", "Shield"}, {"BehaviourId", "Shield"}});
    // Slot 2 names the row without a behaviour and slot 4 names nothing. Slots 1 and 3 remain, in
    // slot order: Shield, CollectEnergy.
    doc.Add("proto", {{"Id", 4}, {"Name", "Shield"}, {"Behaviour1", "Shield"}, {"Behaviour2", "None"},
                      {"Behaviour3", "CollectEnergy"}, {"Behaviour4", ""}});
    doc.Add("localClip", {{"Id", 1}, {"Name", "city.ogg"}, {"Folder", "pack1"}, {"LoadPath", "p1/city"}});
    doc.Add("localClip", {{"Id", 2}, {"Name", "ride.ogg"}, {"Folder", "base"}, {"LoadPath", "b/ride"}});
    doc.Add("localClip", {{"Id", 3}, {"Name", "city.ogg"}, {"Folder", "base"}, {"LoadPath", "b/city"}});
    doc.Add("bonusType", {{"Id", 1}, {"Name", "Moto"}});
    doc.Add("bonusType", {{"Id", 2}, {"Name", "Coin"}});
    doc.Add("lvAward", {{"Id", 2}, {"Name", "A2"}, {"Bonus", "Coin"}, {"Arg1", "250"}});
    doc.Add("lvAward", {{"Id", 5}, {"Name", "A5"}, {"Bonus", "Moto"}, {"Arg1", "Dart"}});
    // The amount is not a number, so reading it as coins must raise a format error.
    doc.Add("lvAward", {{"Id", 7}, {"Name", "A7"}, {"Bonus", "Coin"}, {"Arg1", "lots"}});
    doc.Add("channelSetting", {{"Id", 11}, {"Name", "PavliGoogle"}});
    // The builder is local and ends with SetUp, while the tables it loaded are used through this
    // pointer for the rest of the test.
    tables_ = &doc.Load();
  }
  const AllTables* tables_ = nullptr;
};

TEST_F(TableExtensionTest, SkinSetsKeepListOrderWithoutRepeats) {
  const IdSet kai = TableExtension::GetSkins(tables_->FindTableRoleById(1));
  EXPECT_EQ(kai.Items(), (std::vector<int32_t>{11, 12}));
  EXPECT_EQ(TableExtension::GetDefaultSkin(tables_->FindTableRoleById(2)).Id, 21);
  // One default per rider, in row order: the first skin of Kai, then the first of Mika.
  EXPECT_EQ(TableExtension::GetAllDefaultSkinId(tables_->role).Items(), (std::vector<int32_t>{11, 21}));
}

TEST_F(TableExtensionTest, TheFirstRiderListingASkinOwnsIt) {
  int32_t role = 0;
  EXPECT_TRUE(TableExtension::TryGetSkinMatchRole(tables_->FindTableRoleSkinById(12), role));
  EXPECT_EQ(role, 1);
  EXPECT_TRUE(TableExtension::TryGetSkinMatchRole(tables_->FindTableRoleSkinById(21), role));
  EXPECT_EQ(role, 2);
  EXPECT_FALSE(TableExtension::TryGetSkinMatchRole(tables_->FindTableRoleSkinById(99), role));
  // A miss overwrites the out parameter with -1, so the 2 from the lookup before does not linger.
  EXPECT_EQ(role, -1);
}

TEST_F(TableExtensionTest, ValidMotorsAndLevelMotorRewards) {
  std::vector<int32_t> valid;
  for (const TableMoto* m : TableExtension::GetValidMotors(tables_->moto)) valid.push_back(m->Id);
  EXPECT_EQ(valid, (std::vector<int32_t>{1, 2, 4}));

  // Two levels give the Viper: the earlier row wins.
  int32_t level = -1;
  EXPECT_TRUE(TableExtension::CanUnlockByLevelReward(tables_->FindTableMotoById(4), level));
  EXPECT_EQ(level, 5);
  EXPECT_TRUE(TableExtension::CanUnlockByLevelReward(tables_->FindTableMotoById(18), level));
  EXPECT_EQ(level, 12);
  EXPECT_FALSE(TableExtension::CanUnlockByLevelReward(tables_->FindTableMotoById(1), level));
  // A miss writes 0 here, not the -1 that the skin lookup uses.
  EXPECT_EQ(level, 0);
  // Three levels reward a motor (5, 9 and 12), but Viper is given twice, so only two entries
  // remain.
  EXPECT_EQ(TableExtension::LevelMotorRewards().size(), 2u);
}

TEST_F(TableExtensionTest, ProtoBehavioursSkipSlotsWithoutABehaviour) {
  std::vector<std::string> ids;
  for (const TablePetBehaviour* b :
       TableExtension::GetProtoValidBehaviourList(tables_->FindTableProtoById(4)))
    ids.push_back(b->BehaviourId);
  EXPECT_EQ(ids, (std::vector<std::string>{"Shield", "CollectEnergy"}));
}

TEST_F(TableExtensionTest, LocalClipsTakeTheFirstListedClipWhoseBundleIsPresent) {
  const TableLocalClip* match = nullptr;
  // The order of the bundle names does not matter: base is named first, yet the pack1 clip wins
  // because its row comes first.
  EXPECT_TRUE(TableExtension::HasLocalClip(*tables_, "city.ogg", {"base", "pack1"}, match));
  ASSERT_NE(match, nullptr);
  EXPECT_EQ(match->Id, 1);
  EXPECT_TRUE(TableExtension::HasLocalClip(*tables_, "city.ogg", {"base"}, match));
  EXPECT_EQ(match->LoadPath, "b/city");
  // The clip is listed, but its folder base is not among the bundles. The match left by the call
  // before must be cleared to null.
  EXPECT_FALSE(TableExtension::HasLocalClip(*tables_, "ride.ogg", {"pack1"}, match));
  EXPECT_EQ(match, nullptr);
  EXPECT_FALSE(TableExtension::HasLocalClip(*tables_, "unknown.ogg", {"base"}, match));
  EXPECT_EQ(TableExtension::LocalMusicClipsMap().at("city.ogg"), (std::vector<int32_t>{1, 3}));
}

TEST_F(TableExtensionTest, LevelAwardConversions) {
  EXPECT_EQ(TableExtension::GetCoin(tables_->FindTableLvAwardById(2)), 250);
  EXPECT_EQ(TableExtension::GetBonusType(tables_->FindTableLvAwardById(5)), EnumBonusType::Moto);
  // Arg1 holds a motor's name for a Moto bonus, so "Dart" leads to the row with id 1.
  EXPECT_EQ(TableExtension::GetMotoInfo(tables_->FindTableLvAwardById(5)).Id, 1);
  EXPECT_THROW(TableExtension::GetCoin(tables_->FindTableLvAwardById(7)), engine::FormatError);
  EXPECT_EQ(TableExtension::GetChannel(tables_->FindTableChannelSettingById(11)),
            Korvane::AppChannel::PavliGoogle);
  EXPECT_EQ(TableExtension::ToDifficultyType(EnumDifficultyType::Rookie), Korvane::LevelDifficulty::Rookie);
  const engine::Color c = TableExtension::_Color({255.f, 0.f, 51.f, 255.f});
  EXPECT_FLOAT_EQ(c.r, 1.f);
  // Components are scaled from 0..255 to 0..1: 51 / 255 = 0.2.
  EXPECT_FLOAT_EQ(c.b, 0.2f);
}

}  // namespace
}  // namespace data_test
