// The content check of every reference between rows: link fields and the texts that name rows.

#include "data/tables/table_document.h"
#include "framework/utils/invariant_number.h"

namespace Halden::Excel2Json::Export::TableDocument {
namespace {

// Collects problems as messages instead of throwing, so one run reports every broken reference it
// meets. It keeps a reference to the tables, which must outlive it.
class Checker {
 public:
  explicit Checker(const AllTables& tables) : tables_(tables) {}

  // `value` must name a row of `target`; a blank value passes only when not required.
  void Name(std::string_view table, int32_t id, std::string_view field, std::string_view target,
            const std::string& value, bool required = true) {
    if (IsBlankKey(value)) {
      if (required)
        Report(table, id, field, "is blank but must name a row of '" + std::string(target) + "'");
      return;
    }
    // Blank values have returned above, so a message from here always quotes the name that was not
    // found.
    if (!tables_.HasTableValue(target, TableColumns::Name, value))
      Report(table, id, field,
             "names '" + value + "', which is not a row of '" + std::string(target) + "'");
  }

  // "250" passes; "0", "-5" and "many" are reported. This is stricter than
  // TableExtension::GetCoin, which does not test the sign.
  void Coins(std::string_view table, int32_t id, std::string_view field, const std::string& value) {
    auto coins = Halden::InvariantNumber::ParseInt32(value);
    if (!coins || *coins <= 0)
      Report(table, id, field, "must be a positive whole number of coins, not '" + value + "'");
  }

  // The row of `target` named `value`, seen as T, or null.
  template <typename T>
  const T* Row(std::string_view target, const std::string& value) const {
    // Stays silent on a miss, because the callers have already passed the same value to Name,
    // which reports it.
    if (IsBlankKey(value) || !tables_.HasTableValue(target, TableColumns::Name, value))
      return nullptr;
    // The generic lookup returns a base row; casting the pointer gives null, not an exception, if
    // the row is of another type.
    return dynamic_cast<const T*>(&tables_.GetTableValue(target, TableColumns::Name, value));
  }

  // Produces texts such as "pet row 3: Skills lists no skill", so `what` has to read on from the
  // field name.
  void Report(std::string_view table, int32_t id, std::string_view field, const std::string& what) {
    problems_.push_back(std::string(table) + " row " + std::to_string(id) + ": " +
                        std::string(field) + " " + what);
  }

  // Moves the list out, so it belongs at the very end of a check.
  std::vector<std::string> Take() { return std::move(problems_); }

 private:
  const AllTables& tables_;
  std::vector<std::string> problems_;
};

}  // namespace

// Messages follow the order of the loops below, and row order within a table. Most fields need one
// Name call; Arg1 of lvAward and levelReward needs a second lookup, since another row decides what
// its text means.
std::vector<std::string> CheckReferences(const AllTables& t) {
  Checker c(t);
  namespace N = TableNames;
  for (const auto& r : t.overridebosslevel.Data) c.Name(N::overridebosslevel, r.Id, "Boss", N::boss, r.Boss);
  for (const auto& r : t.sceneStyle.Data) c.Name(N::sceneStyle, r.Id, "ToneStyle", N::toneStyle, r.ToneStyle);
  for (const auto& r : t.pet.Data) {
    // An empty list would pass unnoticed, as the loop below would have nothing to check.
    if (r.Skills.SkillItem.empty()) c.Report(N::pet, r.Id, "Skills", "lists no skill");
    for (const auto& skill : r.Skills.SkillItem)
      c.Name(N::pet, r.Id, "Skills.SkillItem", N::petSkill, skill);
  }
  for (const auto& r : t.petSkill.Data) c.Name(N::petSkill, r.Id, "Proto", N::proto, r.Proto);
  for (const auto& r : t.proto.Data) {
    // All four slots are required, so an unused one must still name a row.
    // GetProtoValidBehaviourList later skips rows whose Id is 0 or less, which lets such a row
    // stand for "no behaviour".
    c.Name(N::proto, r.Id, "Behaviour1", N::petBehaviour, r.Behaviour1);
    c.Name(N::proto, r.Id, "Behaviour2", N::petBehaviour, r.Behaviour2);
    c.Name(N::proto, r.Id, "Behaviour3", N::petBehaviour, r.Behaviour3);
    c.Name(N::proto, r.Id, "Behaviour4", N::petBehaviour, r.Behaviour4);
  }
  for (const auto& r : t.moto.Data) c.Name(N::moto, r.Id, "Grade", N::grade, r.Grade);
  for (const auto& r : t.motoUnlockSetting.Data)
    c.Name(N::motoUnlockSetting, r.Id, "UnlockCondition", N::unlcokCondition, r.UnlockCondition);
  // The flag decides only whether a blank is allowed: without it a blank bike passes, but a name
  // that matches no bike is still reported.
  for (const auto& r : t.channelSetting.Data)
    c.Name(N::channelSetting, r.Id, "RecommendMotor", N::moto, r.RecommendMotor,
           r.RecommendMotorFlag);
  for (const auto& r : t.vfx.Data) c.Name(N::vfx, r.Id, "VfxType", N::vfxType, r.VfxType);
  for (const auto& r : t.lvAward.Data) {
    c.Name(N::lvAward, r.Id, "Bonus", N::bonusType, r.Bonus);
    // Null when Bonus itself is dangling; that was reported just above, and without the bonus row
    // Arg1 cannot be judged.
    if (const auto* bonus = c.Row<TableBonusType>(N::bonusType, r.Bonus)) {
      // Arg1 is an amount for Coin and a bike name for Moto; for any other bonus it is left
      // unchecked.
      if (bonus->Id == static_cast<int32_t>(EnumBonusType::Coin)) c.Coins(N::lvAward, r.Id, "Arg1", r.Arg1);
      if (bonus->Id == static_cast<int32_t>(EnumBonusType::Moto)) c.Name(N::lvAward, r.Id, "Arg1", N::moto, r.Arg1);
    }
  }
  for (const auto& r : t.lvAwardSetting.Data)
    c.Name(N::lvAwardSetting, r.Id, "BonusType", N::bonusType, r.BonusType);
  for (const auto& r : t.role.Data) {
    // TableExtension::GetDefaultSkin throws for a rider without skins, so the empty list is caught
    // here in the content.
    if (r.Skins.Element.empty()) c.Report(N::role, r.Id, "Skins", "lists no skin");
    for (const auto& skin : r.Skins.Element) c.Name(N::role, r.Id, "Skins.Element", N::roleSkin, skin);
  }
  for (const auto& r : t.roleSkin.Data) c.Name(N::roleSkin, r.Id, "Grade", N::grade, r.Grade);
  for (const auto& r : t.noteJsonDifficulty.Data)
    c.Name(N::noteJsonDifficulty, r.Id, "DifficultyType", N::difficultyType, r.DifficultyType);
  for (const auto& r : t.levelReward.Data) {
    c.Name(N::levelReward, r.Id, "RewardType", N::rewardType, r.RewardType);
    const auto* type = c.Row<TableRewardType>(N::rewardType, r.RewardType);
    // The unresolved type is already in the list, so only the Arg1 check is skipped for this row.
    if (!type) continue;
    // The rewardType row's Id selects how Arg1 is read. For Motor it must name a moto row, the
    // same lookup LevelMotorRewards makes in the game. There is no default, so an Id outside the
    // enumeration leaves Arg1 unchecked.
    switch (static_cast<EnumRewardType>(type->Id)) {
      case EnumRewardType::Coin: c.Coins(N::levelReward, r.Id, "Arg1", r.Arg1); break;
      case EnumRewardType::Motor: c.Name(N::levelReward, r.Id, "Arg1", N::moto, r.Arg1); break;
      case EnumRewardType::Pet: c.Name(N::levelReward, r.Id, "Arg1", N::pet, r.Arg1); break;
      case EnumRewardType::RoleSkin: c.Name(N::levelReward, r.Id, "Arg1", N::roleSkin, r.Arg1); break;
      case EnumRewardType::None: break;
    }
  }
  return c.Take();
}

}  // namespace Halden::Excel2Json::Export::TableDocument
