// Saves of versions 10 to 15, written in their own class shapes by an earlier build, are
// brought forward to version 16 when loaded; a new save runs every creation step.
#include "tests/data/save_test_support.h"

namespace save_test {
namespace {

// One stored version for the parameterised test. store runs inside the test body, after SetUp has
// cleared the save state, and writes the old data and version files. check then holds only what
// differs by starting version, since the shared expectations live in ExpectProgressKept.
struct UpgradeCase {
  const char* name;
  std::function<void()> store;
  std::function<void(const SaveDataV16&)> check;
};

class SaveUpgradeTest : public SaveTest, public ::testing::WithParamInterface<UpgradeCase> {};

// What every upgrade keeps of the stored progress.
void ExpectProgressKept(const SaveDataV16& save) {
  // These numbers mirror OldProgress, so a change there must be repeated here.
  EXPECT_EQ(save.Coin, 1234);
  EXPECT_EQ(save.Exp, 567);
  EXPECT_EQ(save.DriveMotoId, 3);
  // Ten days before the fixed clock: 1718452800 - 864000 = 1717588800. Loading must leave the
  // stored day alone rather than move it to now.
  EXPECT_EQ(save.LastLoginDayStamp, kNoon - 10 * kDay);
  ASSERT_EQ(save.MusicData.size(), 2u);
  // 0.75 has an exact binary form, so the float can be compared for equality after its trip
  // through the file.
  EXPECT_EQ(save.MusicData.At("song_a", "songs"), (MusicData{"song_a", true, 900, true, 0.75f, 4}));
  EXPECT_TRUE(save.AwardData.At(2, "awards").IsReceive);
  EXPECT_FALSE(save.MotoData.At(1, "motors").IsUnlock);
  EXPECT_TRUE(save.MotoData.At(3, "motors").IsUnlock);
  EXPECT_EQ(save.CurrentLevelReward, 0);
}

// Fits only saves whose skins the upgrade itself creates. A save from version 14 already has 102
// unlocked by OldProgress and would fail here.
void ExpectSkinsMadeFromTheTable(const SaveDataV16& save) {
  ASSERT_EQ(save.RoleSkins.size(), 8u);
  for (const auto& [id, skin] : save.RoleSkins)
    EXPECT_EQ(skin.IsUnlocked, id == 101 || id == 201 || id == 301) << id;
}

// Fits starting versions below 15, where the step into 15 creates the pets: each is locked and
// none is equipped, which EquipPet shows as -1.
void ExpectNewPets(const SaveDataV16& save) {
  ASSERT_EQ(save.Pets.size(), 4u);
  for (const auto& [id, pet] : save.Pets) EXPECT_EQ(pet, (PetData{id, 1, false}));
  EXPECT_EQ(save.EquipPet, -1);
}

TEST_P(SaveUpgradeTest, BringsTheStoredSaveToVersion16) {
  // The files must exist before Data() is called, because that call loads and upgrades them.
  GetParam().store();

  const SaveDataV16& save = SaveDataTool::Data();

  ExpectProgressKept(save);
  GetParam().check(save);
  // Both files now hold the upgraded save.
  EXPECT_EQ(VersionInfo::ReadVersion(Bytes(VersionPath())), 16);
  auto stored = ReadSaveBytes(Bytes(DataPath()));
  ASSERT_EQ(stored->GetSaveVersion(), SaveDataVersion::Version16);
  // Comparing the written bytes covers every field the writer stores, without listing them here.
  EXPECT_EQ(WriteSaveBytes(*stored), WriteSaveBytes(save));
  EXPECT_FALSE(SaveDataTool::LastRecovery());
}

INSTANTIATE_TEST_SUITE_P(
    Versions, SaveUpgradeTest,
    ::testing::Values(
        UpgradeCase{"From10", [] { SaveTest::Store(*OldProgress<SaveDataV10>()); },
                    [](const SaveDataV16& save) {
                      // The step into 11 adds the motors the save lacks, locked.
                      EXPECT_EQ(save.MotoData.size(), 9u);
                      // OldProgress stores motors 1 to 3, so these six bring the total to 9.
                      for (int32_t id : {4, 5, 6, 7, 8, 18})
                        EXPECT_FALSE(save.MotoData.At(id, "motors").IsUnlock) << id;
                      EXPECT_TRUE(save.LevelEnterTimes.empty());
                      EXPECT_TRUE(save.RoleData.empty());
                      EXPECT_EQ(save.CurrentSelectRole, 1);
                      // No roles were stored, so all three come from the upgrade steps. From13
                      // ends with two because it keeps the two it stored.
                      ASSERT_EQ(save.RolesV2.size(), 3u);
                      EXPECT_EQ(save.RolesV2.At(1, "roles"), RoleDataV2(1, true, 101));
                      EXPECT_EQ(save.RolesV2.At(2, "roles"), RoleDataV2(2, false, 201));
                      ExpectSkinsMadeFromTheTable(save);
                      ExpectNewPets(save);
                    }},
        UpgradeCase{"From12", [] { SaveTest::Store(*OldProgress<SaveDataV12>()); },
                    [](const SaveDataV16& save) {
                      EXPECT_EQ(save.MotoData.size(), 3u) << "only the step into 11 adds motors";
                      EXPECT_EQ(save.LevelEnterTimes.At("song_a", "starts"), 6);
                      EXPECT_EQ(save.CurrentSelectRole, 1);
                      EXPECT_TRUE(save.RolesV2.At(1, "roles").Unlocked);
                    }},
        UpgradeCase{"From13", [] { SaveTest::Store(*OldProgress<SaveDataV13>()); },
                    [](const SaveDataV16& save) {
                      EXPECT_EQ(save.MotoData.size(), 3u);
                      EXPECT_EQ(save.LevelEnterTimes.At("song_a", "starts"), 6);
                      EXPECT_TRUE(save.RoleData.empty()) << "merged into RolesV2";
                      // Clearing counts as a change and does not reset the counter: 1, 2, then 3.
                      EXPECT_EQ(save.RoleData.Version, 3) << "two adds and the clear";
                      ASSERT_EQ(save.RolesV2.size(), 2u);
                      EXPECT_EQ(save.RolesV2.At(1, "roles"), RoleDataV2(1, true, 101));
                      EXPECT_EQ(save.RolesV2.At(2, "roles"), RoleDataV2(2, true, 201));
                      EXPECT_EQ(save.CurrentSelectRole, 2) << "kept: the role step is not rerun";
                      ExpectSkinsMadeFromTheTable(save);
                      ExpectNewPets(save);
                    }},
        UpgradeCase{"From14", [] { SaveTest::Store(*OldProgress<SaveDataV14>()); },
                    [](const SaveDataV16& save) {
                      // A new skin 102 starts locked, so finding it unlocked shows that the skin
                      // step did not run again over the stored skins.
                      EXPECT_TRUE(save.RoleSkins.At(102, "skins").IsUnlocked) << "skins as stored";
                      EXPECT_EQ(save.RolesV2.At(1, "roles").SkinId, 102);
                      ExpectNewPets(save);
                    }},
        UpgradeCase{"From15", [] { SaveTest::Store(*OldProgress<SaveDataV15>()); },
                    [](const SaveDataV16& save) {
                      EXPECT_TRUE(save.Pets.At(1002, "pets").IsUnlocked) << "pets as stored";
                      // Rerunning the pet step would show here as -1.
                      EXPECT_EQ(save.EquipPet, 1002);
                      EXPECT_EQ(save.RolesV2.At(1, "roles").SkinId, 102);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveUpgradeSteps, AStepRefusesAnObjectOfAnotherVersion) {
  SaveDataV14 v14;
  SaveDataV16 v16;
  EXPECT_THROW(v16.OnUpgradeFrom(&v14), SaveUpgradeError) << "16 takes a 15";
  EXPECT_THROW(v16.OnUpgradeFrom(nullptr), SaveUpgradeError);
  SaveDataV12 v12;
  SaveDataV11 v11;
  // An object of the step's own version is refused too; 12 accepts only an 11.
  EXPECT_THROW(v12.OnUpgradeFrom(&v12), SaveUpgradeError);
  EXPECT_NO_THROW(v12.OnUpgradeFrom(&v11));
}

TEST_F(SaveTest, TheUpgradePlanRunsEveryStepAfterTheStoredVersion) {
  auto v13 = OldProgress<SaveDataV13>();
  // The plan takes ownership of the save, so v13 is null from here on. Going from 13 to 15 runs
  // the steps into 14 and 15 in memory.
  SaveDataUpgrade upgrade(SaveDataVersion::Version13, std::move(v13), SaveDataVersion::Version15);
  auto result = upgrade.Upgrade();
  // The casts below rely on this check, which ends the test if the type is another one.
  ASSERT_EQ(result->GetSaveVersion(), SaveDataVersion::Version15);
  EXPECT_EQ(static_cast<SaveDataV15&>(*result).Pets.size(), 4u);
  EXPECT_EQ(static_cast<SaveDataV15&>(*result).Coin, 1234);
}

TEST_F(SaveTest, ANewSaveNeedsMotor2AndWritesNothingWithoutIt) {
  // Replaces the tables SetUp loaded, so it has to come before Data() creates the save.
  LoadEditedTables([](engine::OrderedJson& doc) {
    auto& rows = doc["moto"]["Data"];
    for (auto it = rows.begin(); it != rows.end(); ++it) {
      if ((*it)["Id"] == 2) {
        rows.erase(it);
        // erase invalidates the iterator, so the loop must end before its increment.
        break;
      }
    }
  });
  EXPECT_THROW(SaveDataTool::Data(), Halden::KeyNotFoundError);
  // The failed creation must leave neither an instance in memory nor either file on disk.
  EXPECT_FALSE(SaveDataTool::HasInstance());
  EXPECT_FALSE(fs::exists(DataPath()));
  EXPECT_FALSE(fs::exists(VersionPath()));
}

}  // namespace
}  // namespace save_test
