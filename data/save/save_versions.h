#pragma once
// The shapes the save has had, one class per version: each extends the one before it with
// the fields that version added. A stored save of an older version is brought forward one
// version at a time (OnUpgradeFrom: take over every field of the previous object, then fill
// what the version added); a new save runs the creation steps of every version in order
// (OnCreate).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/rules/game_config.h"
#include "data/save/save_records.h"

namespace Korvane {

enum class SaveDataVersion : int32_t {
  Version10 = 10,
  Version11 = 11,
  Version12 = 12,
  Version13 = 13,
  Version14 = 14,
  Version15 = 15,
  Version16 = 16,
};

// An upgrade step handed an object that is not of the version before it.
class SaveUpgradeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BaseSaveData;

class IOnCreate {
 public:
  virtual ~IOnCreate() = default;
  virtual void OnCreate() = 0;
};
class IUpgradeFrom {
 public:
  virtual ~IUpgradeFrom() = default;
  virtual void OnUpgradeFrom(BaseSaveData* lastData) = 0;
};
class ISaveData : public IOnCreate, public IUpgradeFrom {};

class BaseSaveData : public ISaveData {
 public:
  // The version this object's class holds, and the class's name as the save file records it.
  virtual SaveDataVersion GetSaveVersion() const = 0;
  std::string_view ClassName() const;

  // Copies every field of TParent's class, inherited fields included, from parent to child
  // (the child's class extends TParent's, so this is exactly the parent's part of it).
  template <typename TParent, typename TChild>
  static void CopyFieldFrom(const TParent& parent, TChild& child) {
    static_cast<TParent&>(child) = parent;
  }

 protected:
  // lastData as the class of `expected`; SaveUpgradeError when it is missing or of another
  // version.
  template <typename T>
  static const T& Expect(const BaseSaveData* lastData, SaveDataVersion expected);
};

// The class name of a version's save ("SaveDataV10" ... "SaveDataV16").
std::string_view SaveClassName(SaveDataVersion version);
// A new object of the version's class, with its constructor's initial values only.
std::unique_ptr<BaseSaveData> NewSaveData(SaveDataVersion version);

class SaveDataV10 : public BaseSaveData {
 public:
  int32_t Coin = 0;
  SaveDictionary<std::string, Korvane::MusicData> MusicData;
  SaveDictionary<int32_t, Korvane::MotoData> MotoData;
  SaveDictionary<int32_t, LvAwardData> AwardData;
  int32_t DriveMotoId = 0;
  int32_t Exp = 0;
  int64_t LastLoginDayStamp = 0;

  SaveDataVersion GetSaveVersion() const override { return SaveDataVersion::Version10; }
  void OnCreate() override;
  void OnUpgradeFrom(BaseSaveData* lastData) override;

  // One locked record per motor table row, in table order.
  static SaveDictionary<int32_t, Korvane::MotoData> CreateMotoData();
  // One record (not received) per level-award table row.
  static SaveDictionary<int32_t, LvAwardData> CreateLvAwardData();
};

class SaveDataV11 : public SaveDataV10 {
 public:
  SaveDataVersion GetSaveVersion() const override { return SaveDataVersion::Version11; }
  void OnCreate() override;
  void OnUpgradeFrom(BaseSaveData* lastData) override;

  bool HasMotorData(int32_t motorId) const;
  // A locked record for every motor table row without one.
  void AppendNewMotorData();
};

class SaveDataV12 : public SaveDataV11 {
 public:
  SaveDictionary<std::string, int32_t> LevelEnterTimes;  // level starts per song id

  SaveDataVersion GetSaveVersion() const override { return SaveDataVersion::Version12; }
  void OnCreate() override;
  void OnUpgradeFrom(BaseSaveData* lastData) override;

  virtual void AddLevelEnterTimes(const std::string& musicId);
  virtual int32_t GetLevelEnterTimes(const std::string& musicId) const;
};

class SaveDataV13 : public SaveDataV12 {
 public:
  SaveDictionary<int32_t, Korvane::RoleData> RoleData;  // empty once version 14 merged it
  int32_t CurrentSelectRole = GameConfig::FirstRoleID;

  SaveDataVersion GetSaveVersion() const override { return SaveDataVersion::Version13; }
  void OnCreate() override;
  void OnUpgradeFrom(BaseSaveData* lastData) override;

  Korvane::RoleData& GetRoleData(int32_t roleId);
  // A locked record for every role table row without one, in table order.
  void AppendRoleData();
  void UnlockRole(int32_t roleId);
  void ChangeSelectRole(int32_t roleId);
  std::vector<Korvane::RoleData> GetAllRoleData() const;
};

class SaveDataV14 : public SaveDataV13 {
 public:
  SaveDictionary<int32_t, RoleSkinData> RoleSkins;
  SaveDictionary<int32_t, RoleDataV2> RolesV2;

  SaveDataVersion GetSaveVersion() const override { return SaveDataVersion::Version14; }
  void OnCreate() override;
  void OnUpgradeFrom(BaseSaveData* lastData) override;

  // Each role with the same id and unlock state, wearing its role's default skin.
  static std::vector<RoleDataV2> RoleToRoleV2(const std::vector<Korvane::RoleData>& roles);
  // Moves every version-13 role into RolesV2 (replacing the same id), then empties RoleData.
  void MergeToRoleDataV2();
  // A skin record for every role-skin row, unlocked exactly when it is some role's default.
  void InitializeSkinData();
};

class SaveDataV15 : public SaveDataV14 {
 public:
  SaveDictionary<int32_t, PetData> Pets;
  int32_t EquipPet = -1;  // -1: no pet

  SaveDataVersion GetSaveVersion() const override { return SaveDataVersion::Version15; }
  void OnCreate() override;
  void OnUpgradeFrom(BaseSaveData* lastData) override;

  // A locked level-1 record for every pet table row without one.
  void InitializePets();
  void UnlockDefaultPets();
  void TryUnlockedPet(int32_t petId);
};

class SaveDataV16 : public SaveDataV15 {
 public:
  int32_t CurrentLevelReward = 0;  // highest level-reward id already settled

  SaveDataVersion GetSaveVersion() const override { return SaveDataVersion::Version16; }
  void OnCreate() override;
  void OnUpgradeFrom(BaseSaveData* lastData) override;
};

}  // namespace Korvane
