/*
 * Follows the text links between configuration rows: each accessor passes its own field and the
 * target table's name to AllTables::LinkByName, asking for the matching record type. Keeping the
 * bodies here lets the header make do with forward declarations of the target records. The record
 * type and the table name are separate arguments, so both must change together when a link is
 * moved to another table.
 */
#include "data/tables/table_rows.h"

#include "data/tables/all_tables.h"

namespace Halden::Excel2Json::Export {

const TableBoss* TableOverridebosslevel::__Boss() const {
  return AllTables::LinkByName<TableBoss>(TableNames::boss, Boss);
}
const TableToneStyle* TableSceneStyle::__ToneStyle() const {
  return AllTables::LinkByName<TableToneStyle>(TableNames::toneStyle, ToneStyle);
}
const TableProto* TablePetSkill::__Proto() const {
  return AllTables::LinkByName<TableProto>(TableNames::proto, Proto);
}
// A non-null result does not show that the slot is in use: an unused slot names a real row whose
// Id is 0 or below, so callers have to test the Id as well.
const TablePetBehaviour* TableProto::__Behaviour1() const {
  return AllTables::LinkByName<TablePetBehaviour>(TableNames::petBehaviour, Behaviour1);
}
const TablePetBehaviour* TableProto::__Behaviour2() const {
  return AllTables::LinkByName<TablePetBehaviour>(TableNames::petBehaviour, Behaviour2);
}
const TablePetBehaviour* TableProto::__Behaviour3() const {
  return AllTables::LinkByName<TablePetBehaviour>(TableNames::petBehaviour, Behaviour3);
}
const TablePetBehaviour* TableProto::__Behaviour4() const {
  return AllTables::LinkByName<TablePetBehaviour>(TableNames::petBehaviour, Behaviour4);
}
const TableGrade* TableMoto::__Grade() const {
  return AllTables::LinkByName<TableGrade>(TableNames::grade, Grade);
}
const TableUnlcokCondition* TableMotoUnlockSetting::__UnlockCondition() const {
  return AllTables::LinkByName<TableUnlcokCondition>(TableNames::unlcokCondition, UnlockCondition);
}
// RecommendMotorFlag is not consulted here; the link follows the name whether the flag is set or
// not.
const TableMoto* TableChannelSetting::__RecommendMotor() const {
  return AllTables::LinkByName<TableMoto>(TableNames::moto, RecommendMotor);
}
const TableVfxType* TableVfx::__VfxType() const {
  return AllTables::LinkByName<TableVfxType>(TableNames::vfxType, VfxType);
}
const TableBonusType* TableLvAward::__Bonus() const {
  return AllTables::LinkByName<TableBonusType>(TableNames::bonusType, Bonus);
}
const TableBonusType* TableLvAwardSetting::__BonusType() const {
  return AllTables::LinkByName<TableBonusType>(TableNames::bonusType, BonusType);
}
const TableGrade* TableRoleSkin::__Grade() const {
  return AllTables::LinkByName<TableGrade>(TableNames::grade, Grade);
}
const TableDifficultyType* TableNoteJsonDifficulty::__DifficultyType() const {
  return AllTables::LinkByName<TableDifficultyType>(TableNames::difficultyType, DifficultyType);
}
const TableRewardType* TableLevelReward::__RewardType() const {
  return AllTables::LinkByName<TableRewardType>(TableNames::rewardType, RewardType);
}

}  // namespace Halden::Excel2Json::Export
