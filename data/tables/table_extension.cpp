/*
 * Answers questions that span several configuration tables by following row names and ids through
 * the set that TableHelper::AllTables returns. That call may load the document first, so a query
 * can fail with a load error as well as a lookup error. Two queries need a reverse index, from
 * bike to level and from music file to clips; both are built in one pass on first use and kept in
 * function-local statics. Loading or unloading tables does not touch these maps, so ClearCaches
 * must follow a change of tables.
 */
#include "data/tables/table_extension.h"

#include <algorithm>
#include <memory>

#include "data/tables/table_helper.h"
#include "framework/utils/invariant_number.h"

namespace Halden::Excel2Json::Export {
namespace {

// A null pointer means "not built yet", which an empty map could not express: tables without a
// single bike reward still count as built.
std::unique_ptr<std::unordered_map<int32_t, int32_t>>& LevelMotorRewardsCache() {
  static std::unique_ptr<std::unordered_map<int32_t, int32_t>> cache;
  return cache;
}

std::unique_ptr<std::unordered_map<std::string, std::vector<int32_t>>>& LocalClipsCache() {
  static std::unique_ptr<std::unordered_map<std::string, std::vector<int32_t>>> cache;
  return cache;
}

const AllTables& Loaded() { return TableHelper::AllTables(); }

}  // namespace

bool IdSet::Add(int32_t id) {
  if (Contains(id)) return false;
  ids_.push_back(id);
  return true;
}

bool IdSet::Contains(int32_t id) const {
  return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}

// Scales channels from 0-255 to 0-1, so 255 gives 1 and 51 gives 0.2; nothing is clamped.
engine::Color TableExtension::_Color(const TableItemColor& color) {
  return {color.R / 255.f, color.G / 255.f, color.B / 255.f, color.A / 255.f};
}

IdSet TableExtension::GetSkins(const TableRole& table) {
  IdSet skins;
  for (const std::string& name : table.Skins.Element)
    skins.Add(Loaded().FindTableRoleSkinByName(name).Id);
  return skins;
}

const TableRoleSkin& TableExtension::GetDefaultSkin(const TableRole& table) {
  if (table.Skins.Element.empty())
    throw KeyNotFoundError("rider " + std::to_string(table.Id) + " lists no skins");
  return Loaded().FindTableRoleSkinByName(table.Skins.Element.front());
}

// Riders that share a default skin add one id between them, so the count can be lower than the
// number of riders. A single rider without skins makes the whole call throw.
IdSet TableExtension::GetAllDefaultSkinId(const TableListRole& collection) {
  IdSet ids;
  for (const TableRole& role : collection.Data) ids.Add(GetDefaultSkin(role).Id);
  return ids;
}

bool TableExtension::TryGetSkinMatchRole(const TableRoleSkin& table, int32_t& role) {
  role = -1;
  for (const TableRole& rider : Loaded().role.Data) {
    // The rider's whole skin list is resolved again here, so a call costs one name lookup for each
    // skin of each rider up to the match.
    if (GetSkins(rider).Contains(table.Id)) {
      role = rider.Id;
      return true;
    }
  }
  return false;
}

// The pointers lead into the loaded rows, which TableHelper keeps alive even after the tables are
// replaced.
std::vector<const TableMoto*> TableExtension::GetValidMotors(const TableListMoto&) {
  std::vector<const TableMoto*> motors;
  for (const TableMoto& row : Loaded().moto.Data)
    if (row.IsValid) motors.push_back(&row);
  return motors;
}

const std::unordered_map<int32_t, int32_t>& TableExtension::LevelMotorRewards() {
  auto& cache = LevelMotorRewardsCache();
  if (!cache) {
    // Filled locally and moved into the cache only when complete, so a throw halfway leaves the
    // cache null and the next call starts over.
    auto map = std::make_unique<std::unordered_map<int32_t, int32_t>>();
    const AllTables& tables = Loaded();
    for (const TableLevelReward& row : tables.levelReward.Data) {
      const TableRewardType* type = row.__RewardType();
      if (!type)
        throw KeyNotFoundError("levelReward row " + std::to_string(row.Id) +
                               " names no reward type");
      // This filter has to come before the lookup below: Arg1 is a bike name only for Motor, and a
      // coin amount, pet or skin for other types.
      if (type->Id != static_cast<int32_t>(EnumRewardType::Motor)) continue;
      map->emplace(tables.FindTableMotoByName(row.Arg1).Id, row.Id);  // the first level wins
    }
    cache = std::move(map);
  }
  return *cache;
}

bool TableExtension::CanUnlockByLevelReward(const TableMoto& table, int32_t& level) {
  const auto& rewards = LevelMotorRewards();
  auto it = rewards.find(table.Id);
  if (it == rewards.end()) {
    level = 0;
    return false;
  }
  level = it->second;
  return true;
}

std::vector<const TablePetBehaviour*> TableExtension::GetProtoValidBehaviourList(
    const TableProto& table) {
  std::vector<const TablePetBehaviour*> behaviours;
  // A link may be null, so that is tested before Id. Slots giving Ids 4, 0, null and 7 yield the
  // list 4, 7; a position in the result is therefore not a slot number.
  for (const TablePetBehaviour* row :
       {table.__Behaviour1(), table.__Behaviour2(), table.__Behaviour3(), table.__Behaviour4()})
    if (row && row->Id > 0) behaviours.push_back(row);
  return behaviours;
}

const std::unordered_map<std::string, std::vector<int32_t>>& TableExtension::LocalMusicClipsMap() {
  auto& cache = LocalClipsCache();
  if (!cache) {
    auto map = std::make_unique<std::unordered_map<std::string, std::vector<int32_t>>>();
    for (const TableLocalClip& row : Loaded().localClip.Data) (*map)[row.Name].push_back(row.Id);
    cache = std::move(map);
  }
  return *cache;
}

bool TableExtension::HasLocalClip(const AllTables& reader, std::string_view musicFile,
                                  const std::set<std::string>& bindleState,
                                  const TableLocalClip*& match) {
  match = nullptr;
  const auto& clips = LocalMusicClipsMap();
  auto it = clips.find(std::string(musicFile));
  if (it == clips.end()) return false;
  // The ids come from the cached map but the rows from `reader`, so both must stem from the same
  // document.
  for (int32_t id : it->second) {
    const TableLocalClip& row = reader.FindTableLocalClipById(id);
    if (bindleState.count(row.Folder)) {
      match = &row;
      return true;
    }
  }
  return false;
}

Korvane::LevelDifficulty TableExtension::ToDifficultyType(EnumDifficultyType difficulty) {
  // The number is carried over unchanged and unchecked, so both enumerations must keep the same
  // values.
  return static_cast<Korvane::LevelDifficulty>(static_cast<int32_t>(difficulty));
}

// Only the parse is checked here; that the amount is above zero is a rule CheckReferences enforces
// on the content.
int32_t TableExtension::GetCoin(const TableLvAward& table) {
  auto coins = Halden::InvariantNumber::ParseInt32(table.Arg1);
  if (!coins)
    throw engine::FormatError("lvAward row " + std::to_string(table.Id) + ": Arg1 '" +
                              table.Arg1 + "' is not a whole number of coins");
  return *coins;
}

EnumBonusType TableExtension::GetBonusType(const TableLvAward& table) {
  const TableBonusType* bonus = table.__Bonus();
  if (!bonus) throw KeyNotFoundError("lvAward row " + std::to_string(table.Id) + " names no bonus");
  // The Ids of bonusType rows double as EnumBonusType values, so renumbering those rows changes
  // what an award means.
  return static_cast<EnumBonusType>(bonus->Id);
}

const TableMoto& TableExtension::GetMotoInfo(const TableLvAward& table) {
  return Loaded().FindTableMotoByName(table.Arg1);
}

Korvane::AppChannel TableExtension::GetChannel(const TableChannelSetting& setting) {
  return static_cast<Korvane::AppChannel>(setting.Id);
}

// References obtained earlier from LevelMotorRewards or LocalMusicClipsMap dangle after this call.
void TableExtension::ClearCaches() {
  LevelMotorRewardsCache().reset();
  LocalClipsCache().reset();
}

}  // namespace Halden::Excel2Json::Export
