#pragma once
// Queries that combine rows of several tables: a rider's skins and default skin, the rider
// that owns a skin, the bikes on offer, which bikes are level rewards and at which level, the
// shipped clips of a music file, and small conversions. They read the loaded tables
// (TableHelper::AllTables).

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/rules/rule_types.h"
#include "data/services/app_channel.h"
#include "data/tables/all_tables.h"
#include "engine/math/color.h"

namespace Halden::Excel2Json::Export {

// A set of row ids that keeps the order ids were first added in.
class IdSet {
 public:
  bool Add(int32_t id);
  bool Contains(int32_t id) const;
  size_t Count() const { return ids_.size(); }
  const std::vector<int32_t>& Items() const { return ids_; }
  auto begin() const { return ids_.begin(); }
  auto end() const { return ids_.end(); }

 private:
  std::vector<int32_t> ids_;
};

class TableExtension {
 public:
  static engine::Color _Color(const TableItemColor& color);

  // Ids of the rider's skins, in list order, repeats dropped.
  static IdSet GetSkins(const TableRole& table);
  // The rider's first-listed skin; KeyNotFoundError for a rider without skins.
  static const TableRoleSkin& GetDefaultSkin(const TableRole& table);
  static IdSet GetAllDefaultSkinId(const TableListRole& collection);
  // The first rider (table order) whose skins hold the skin; false and -1 when none.
  static bool TryGetSkinMatchRole(const TableRoleSkin& table, int32_t& role);

  // The bikes on offer (IsValid), in table order, read from the loaded tables.
  static std::vector<const TableMoto*> GetValidMotors(const TableListMoto& collection);
  // Bike Id -> the level-reward row (level) that gives it; the first such level wins.
  // Built on first use from the tables loaded then.
  static const std::unordered_map<int32_t, int32_t>& LevelMotorRewards();
  static bool CanUnlockByLevelReward(const TableMoto& table, int32_t& level);

  // The prototype's behaviours in use: slots 1-4 in order, those whose row has an Id above 0
  // (a blank slot is skipped).
  static std::vector<const TablePetBehaviour*> GetProtoValidBehaviourList(const TableProto& table);

  // Music file name -> Ids of its local clip rows, in table order. Built on first use.
  static const std::unordered_map<std::string, std::vector<int32_t>>& LocalMusicClipsMap();
  // The first clip of the music file whose bundle folder is present.
  static bool HasLocalClip(const AllTables& reader, std::string_view musicFile,
                           const std::set<std::string>& bindleState,
                           const TableLocalClip*& match);

  static Korvane::LevelDifficulty ToDifficultyType(EnumDifficultyType difficulty);
  // Arg1 as a decimal integer; engine::FormatError naming the row when it is not one.
  static int32_t GetCoin(const TableLvAward& table);
  static EnumBonusType GetBonusType(const TableLvAward& table);
  static const TableMoto& GetMotoInfo(const TableLvAward& table);
  static Korvane::AppChannel GetChannel(const TableChannelSetting& setting);

  // Forgets the two maps built on first use (tools and tests that load other tables).
  static void ClearCaches();
};

}  // namespace Halden::Excel2Json::Export
