/*
 * Builds and upgrades the save objects of versions 10 to 16, where each class extends the one
 * before it. OnCreate runs the previous version's OnCreate and then adds what is new.
 * OnUpgradeFrom, from version 11 on, checks through Expect that it was given exactly the preceding
 * version, copies the fields over and then fills in its own additions from the game tables. Both
 * routes share the same helpers, and a step can't skip a version.
 */
#include "data/save/save_versions.h"

#include "data/save/save_services.h"
#include "data/tables/table_extension.h"
#include "data/tables/table_helper.h"

namespace Korvane {

using Halden::Excel2Json::Export::TableExtension;
using Halden::Excel2Json::Export::TableHelper;

namespace {

// The position is the version number minus 10, so the entries have to stay in version order
// without gaps.
constexpr std::string_view kClassNames[] = {"SaveDataV10", "SaveDataV11", "SaveDataV12",
                                            "SaveDataV13", "SaveDataV14", "SaveDataV15",
                                            "SaveDataV16"};

}  // namespace

std::string_view SaveClassName(SaveDataVersion version) {
  const auto index = static_cast<int32_t>(version) - 10;
  // Version 13 gives index 3 and "SaveDataV13"; a number outside 10 to 16 gives an empty name.
  if (index < 0 || index >= static_cast<int32_t>(std::size(kClassNames))) return {};
  return kClassNames[index];
}

std::string_view BaseSaveData::ClassName() const { return SaveClassName(GetSaveVersion()); }

std::unique_ptr<BaseSaveData> NewSaveData(SaveDataVersion version) {
  switch (version) {
    case SaveDataVersion::Version10: return std::make_unique<SaveDataV10>();
    case SaveDataVersion::Version11: return std::make_unique<SaveDataV11>();
    case SaveDataVersion::Version12: return std::make_unique<SaveDataV12>();
    case SaveDataVersion::Version13: return std::make_unique<SaveDataV13>();
    case SaveDataVersion::Version14: return std::make_unique<SaveDataV14>();
    case SaveDataVersion::Version15: return std::make_unique<SaveDataV15>();
    case SaveDataVersion::Version16: return std::make_unique<SaveDataV16>();
  }
  // Reached only when the value was cast from a number that no enumerator has; callers get null,
  // not an exception.
  return nullptr;
}

template <typename T>
const T& BaseSaveData::Expect(const BaseSaveData* lastData, SaveDataVersion expected) {
  const std::string wanted(SaveClassName(expected));
  if (!lastData) throw SaveUpgradeError("an upgrade step expected a " + wanted + " and got none");
  const T* typed = dynamic_cast<const T*>(lastData);
  // The cast alone isn't enough: a SaveDataV12 is also a SaveDataV11, so it would pass the cast in
  // the step to version 12. Comparing the version number rejects it.
  if (!typed || lastData->GetSaveVersion() != expected) {
    throw SaveUpgradeError("an upgrade step expected a " + wanted + " and got a " +
                           std::string(lastData->ClassName()));
  }
  return *typed;
}

// ---- Version 10 ----

SaveDictionary<int32_t, Korvane::MotoData> SaveDataV10::CreateMotoData() {
  // Qualified because the member MotoData hides the type of the same name inside the class.
  SaveDictionary<int32_t, Korvane::MotoData> motors;
  for (const auto& row : TableHelper::AllTables().moto.Data) motors.Set(row.Id, {row.Id, false});
  return motors;
}

SaveDictionary<int32_t, LvAwardData> SaveDataV10::CreateLvAwardData() {
  SaveDictionary<int32_t, LvAwardData> awards;
  for (const auto& row : TableHelper::AllTables().lvAward.Data) awards.Set(row.Id, {row.Id, false});
  return awards;
}

void SaveDataV10::OnCreate() {
  Coin = 0;
  MotoData = CreateMotoData();
  DriveMotoId = GameConfig::DEFAULT_UNLOCK_MOTO_ID;
  // Looks up an entry made by CreateMotoData two lines above, so the table has to contain the
  // default motor.
  MotoData.At(DriveMotoId, "the motor table").IsUnlock = true;
  AwardData = CreateLvAwardData();
  Exp = 0;
  LastLoginDayStamp = LocalMidnight(SaveServices::Now());
}

// Version 10 is the first of the chain: there is nothing before it to take over.
void SaveDataV10::OnUpgradeFrom(BaseSaveData* /*lastData*/) {}

// ---- Version 11 ----

bool SaveDataV11::HasMotorData(int32_t motorId) const { return MotoData.Contains(motorId); }

void SaveDataV11::AppendNewMotorData() {
  for (const auto& row : TableHelper::AllTables().moto.Data) {
    // Only missing ids are added, so motors that are already unlocked stay unlocked. Entries whose
    // row has left the table are kept.
    if (!HasMotorData(row.Id)) MotoData.Set(row.Id, {row.Id, false});
  }
}

void SaveDataV11::OnCreate() { SaveDataV10::OnCreate(); }

void SaveDataV11::OnUpgradeFrom(BaseSaveData* lastData) {
  // The check comes before the copy, so a wrong object throws before any field of this one
  // changes.
  CopyFieldFrom(Expect<SaveDataV10>(lastData, SaveDataVersion::Version10), *this);
  AppendNewMotorData();
}

// ---- Version 12 ----

void SaveDataV12::AddLevelEnterTimes(const std::string& musicId) {
  // A level not entered before counts as 0, so its first call stores 1. At 2147483647 the next
  // call stores -2147483648.
  const int32_t* times = LevelEnterTimes.Find(musicId);
  // Wraps like the 32-bit counter it is, never undefined.
  const int32_t next =
      static_cast<int32_t>(static_cast<uint32_t>(times ? *times : 0) + 1u);
  LevelEnterTimes.Set(musicId, next);
}

int32_t SaveDataV12::GetLevelEnterTimes(const std::string& musicId) const {
  const int32_t* times = LevelEnterTimes.Find(musicId);
  // Asking about an unknown level doesn't add an entry for it.
  return times ? *times : 0;
}

void SaveDataV12::OnCreate() { SaveDataV11::OnCreate(); }

void SaveDataV12::OnUpgradeFrom(BaseSaveData* lastData) {
  CopyFieldFrom(Expect<SaveDataV11>(lastData, SaveDataVersion::Version11), *this);
}

// ---- Version 13 ----

Korvane::RoleData& SaveDataV13::GetRoleData(int32_t roleId) {
  // Refers into RoleData itself, so changes through it are stored. From version 14 on,
  // MergeToRoleDataV2 has emptied that dictionary and the roles are in RolesV2.
  return RoleData.At(roleId, "the version-13 roles");
}

void SaveDataV13::AppendRoleData() {
  for (const auto& row : TableHelper::AllTables().role.Data) {
    if (!RoleData.Contains(row.Id)) RoleData.Set(row.Id, {row.Id, false});
  }
}

void SaveDataV13::UnlockRole(int32_t roleId) { GetRoleData(roleId).Unlocked = true; }

// Stores the id as given, without checking that such a role exists or is unlocked.
void SaveDataV13::ChangeSelectRole(int32_t roleId) { CurrentSelectRole = roleId; }

std::vector<Korvane::RoleData> SaveDataV13::GetAllRoleData() const {
  std::vector<Korvane::RoleData> roles;
  roles.reserve(RoleData.size());
  // Returns copies, which lets MergeToRoleDataV2 clear RoleData afterwards without losing them.
  for (const auto& [id, role] : RoleData) roles.push_back(role);
  return roles;
}

void SaveDataV13::OnCreate() {
  SaveDataV12::OnCreate();
  // The entries have to exist before UnlockRole, which looks the first role up and doesn't add it.
  AppendRoleData();
  UnlockRole(GameConfig::FirstRoleID);
  ChangeSelectRole(GameConfig::FirstRoleID);
}

void SaveDataV13::OnUpgradeFrom(BaseSaveData* lastData) {
  CopyFieldFrom(Expect<SaveDataV12>(lastData, SaveDataVersion::Version12), *this);
  AppendRoleData();
  UnlockRole(GameConfig::FirstRoleID);
  // Version 12 objects bring no role choice with them, so an upgraded player starts with the first
  // role, as a new one does.
  ChangeSelectRole(GameConfig::FirstRoleID);
}

// ---- Version 14 ----

std::vector<RoleDataV2> SaveDataV14::RoleToRoleV2(const std::vector<Korvane::RoleData>& roles) {
  const auto& tables = TableHelper::AllTables();
  std::vector<RoleDataV2> out;
  out.reserve(roles.size());
  for (const Korvane::RoleData& role : roles) {
    // Each stored role is looked up in the role table, because its default skin is named there and
    // not in the save.
    const auto& row = tables.FindTableRoleById(role.RoleId);
    out.emplace_back(role.RoleId, role.Unlocked, TableExtension::GetDefaultSkin(row).Id);
  }
  return out;
}

void SaveDataV14::MergeToRoleDataV2() {
  // Moves the roles to the new form: id and unlock state carry over and the default skin is added.
  // The old dictionary is cleared only after the copy, which leaves RolesV2 as the one place that
  // holds roles.
  for (RoleDataV2& role : RoleToRoleV2(GetAllRoleData())) RolesV2.Set(role.RoleId, role);
  RoleData.Clear();
}

void SaveDataV14::InitializeSkinData() {
  const auto& tables = TableHelper::AllTables();
  const auto defaults = TableExtension::GetAllDefaultSkinId(tables.role);
  for (const auto& row : tables.roleSkin.Data) {
    // Sets every table row, replacing an entry that is already there, so it belongs only where a
    // save first becomes version 14. Run later, it would reset skins unlocked since then. A skin
    // starts unlocked exactly when it is some role's default.
    RoleSkins.Set(row.Id, {row.Id, defaults.Contains(row.Id)});
  }
}

void SaveDataV14::OnCreate() {
  SaveDataV13::OnCreate();
  MergeToRoleDataV2();
  InitializeSkinData();
}

void SaveDataV14::OnUpgradeFrom(BaseSaveData* lastData) {
  CopyFieldFrom(Expect<SaveDataV13>(lastData, SaveDataVersion::Version13), *this);
  MergeToRoleDataV2();
  InitializeSkinData();
}

// ---- Version 15 ----

void SaveDataV15::InitializePets() {
  for (const auto& row : TableHelper::AllTables().pet.Data) {
    // Leaves existing pets alone, so a repeated call adds only new table rows.
    if (!Pets.Contains(row.Id)) Pets.Set(row.Id, {row.Id, 1, false});
  }
}

void SaveDataV15::UnlockDefaultPets() {
  for (int32_t id : GameConfig::DefaultUnlockPets) TryUnlockedPet(id);
}

void SaveDataV15::TryUnlockedPet(int32_t petId) {
  // An id without an entry is skipped silently, so a default pet that isn't in the table doesn't
  // stop the load.
  if (PetData* pet = Pets.Find(petId)) pet->IsUnlocked = true;
}

void SaveDataV15::OnCreate() {
  SaveDataV14::OnCreate();
  // Has to run before UnlockDefaultPets, which would otherwise find no entries and unlock nothing.
  InitializePets();
  UnlockDefaultPets();
}

void SaveDataV15::OnUpgradeFrom(BaseSaveData* lastData) {
  CopyFieldFrom(Expect<SaveDataV14>(lastData, SaveDataVersion::Version14), *this);
  InitializePets();
  UnlockDefaultPets();
}

// ---- Version 16 ----

void SaveDataV16::OnCreate() { SaveDataV15::OnCreate(); }

void SaveDataV16::OnUpgradeFrom(BaseSaveData* lastData) {
  // Nothing is filled in after the copy; the step gives the data its version 16 class, the only
  // one that SaveDataTool keeps loaded.
  CopyFieldFrom(Expect<SaveDataV15>(lastData, SaveDataVersion::Version15), *this);
}

}  // namespace Korvane
