#pragma once
// The row records of the 36 configuration tables, the item records nested in rows, and the
// enumerations whose values are the rows of a table.
//
// A record's fields carry the document's member names. Each record lists its fields once, in a
// field list macro, which declares them and gives VisitFields (the reader fills rows through
// it; tools walk it). A field that names a row of another table by its Name has a read-only
// link property named "__" + the field; it follows the link on every call and returns null for
// a blank field.

#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/table.h"
#include "data/tables/table_names.h"

namespace Halden::Excel2Json::Export {

using TextList = std::vector<std::string>;
using IntList = std::vector<int32_t>;
using FloatList = std::vector<float>;

#define TONERUN_ROW_DECLARE(type, name) type name{};
#define TONERUN_ROW_VISIT(type, name) visit(#name, name);
#define TONERUN_ROW_FIELDS(LIST)                          \
  LIST(TONERUN_ROW_DECLARE)                               \
  template <typename V>                                   \
  void VisitFields(V&& visit) {                           \
    LIST(TONERUN_ROW_VISIT)                               \
  }                                                       \
  template <typename V>                                   \
  void VisitFields(V&& visit) const {                     \
    LIST(TONERUN_ROW_VISIT)                               \
  }

// ---- Enumerations backed by tables (values are the Ids of the table's rows) ----

enum class EnumAngleType : int32_t {
  Fixed = 1, Random = 2, RandomFixed = 3, FollowRoad = 4, FollowRoadUseXZPlane = 5,
  BuildingAngleStyle = 6
};
enum class EnumBonusType : int32_t { Moto = 1, Coin = 2, None = 3 };
enum class EnumDifficultyType : int32_t { Easy = 0, Normal = 1, Hard = 2, Tutorial = 3, Rookie = 4 };
enum class EnumEffectType : int32_t { TextureEffect = 1, Emission = 2, Mat = 3 };
enum class EnumGrade : int32_t { S = 1, A = 2, B = 3, C = 4, D = 5 };
enum class EnumProto : int32_t { ChargeAttack = 1, AttackTone = 2, AttackObstacle = 3, Shield = 4 };
enum class EnumRewardType : int32_t { None = 1, Coin = 2, Motor = 3, Pet = 4, RoleSkin = 5 };
enum class EnumSceneStyle : int32_t { Default = 1, Simple = 2, R5 = 3, R6 = 4 };
enum class EnumToneStyle : int32_t { Style1 = 1, Style2 = 2 };
enum class EnumUnlcokCondition : int32_t { PlayerLv = 1, Coin = 2, Ad = 3, SongLevel = 4 };
enum class EnumVfxType : int32_t { Default = 1, ToneFx = 2 };

// ---- Item records (nested in rows; no Id, no Name) ----

// A colour with channels on a 0-255 scale.
struct TableItemColor {
#define TONERUN_FIELDS(F) F(float, R) F(float, G) F(float, B) F(float, A)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
};

struct TableItemSkillCost {
#define TONERUN_FIELDS(F) F(IntList, Cost)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
};

struct TableItemSkills {
#define TONERUN_FIELDS(F) F(TextList, SkillItem)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
};

struct TableItemSkins {
#define TONERUN_FIELDS(F) F(TextList, Element)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
};

struct TableItemXOffsetStyle {
#define TONERUN_FIELDS(F) F(FloatList, XValue)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
};

struct TableBoss;
struct TableToneStyle;
struct TableProto;
struct TablePetBehaviour;
struct TableGrade;
struct TableUnlcokCondition;
struct TableMoto;
struct TableVfxType;
struct TableBonusType;
struct TableDifficultyType;
struct TableRewardType;

// ---- Row records, in registry order ----

// 1. boss: placed Height above and Distance ahead of the rider; attacks at most every
// AttackInterval seconds.
struct TableBoss : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(std::string, Icon) F(std::string, Prefab) \
  F(float, Height) F(float, Distance) F(float, AttackInterval)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
};

// 2. overridebosslevel: Id is a boss level number; its boss and interval replace the rotation's.
struct TableOverridebosslevel : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(std::string, Boss) F(float, AttackInterval)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  const TableBoss* __Boss() const;
};

// 3. level
struct TableLevel : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(std::string, AudioClip) F(std::string, Json)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
};

// 4. sceneStyle
struct TableSceneStyle : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(std::string, EnumName) F(std::string, LevelStylePath) \
  F(bool, CanJump) F(std::string, ToneStyle)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  const TableToneStyle* __ToneStyle() const;
  EnumSceneStyle __Enum() const { return static_cast<EnumSceneStyle>(Id); }
};

// 5. pet: Skills.SkillItem[lv - 1] names the petSkill row of pet level lv.
struct TablePet : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(std::string, Prefab) F(std::string, Icon) \
  F(std::string, SelectorIcon) F(float, StageModelYOffset) F(int32_t, Price) \
  F(int32_t, AbilityDesc) F(TableItemSkills, Skills) F(TableItemSkillCost, SkillCost)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
};

// 6. petSkill
struct TablePetSkill : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(int32_t, Level) F(std::string, Proto) \
  F(std::string, Arg1) F(std::string, Arg2) F(std::string, Arg3)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  const TableProto* __Proto() const;
};

// 7. proto: every behaviour slot names a row; an unused slot names a row with Id 0 or below.
struct TableProto : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(std::string, Enumname) F(int32_t, SkillInfoStyle) \
  F(std::string, Behaviour1) F(std::string, Behaviour2) F(std::string, Behaviour3) \
  F(std::string, Behaviour4)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  const TablePetBehaviour* __Behaviour1() const;
  const TablePetBehaviour* __Behaviour2() const;
  const TablePetBehaviour* __Behaviour3() const;
  const TablePetBehaviour* __Behaviour4() const;
  EnumProto __Enum() const { return static_cast<EnumProto>(Id); }
};

// 8. petBehaviour: BehaviourId selects the behaviour component.
struct TablePetBehaviour : ITableValue {
#define TONERUN_FIELDS(F) F(int32_t, Id) F(std::string, Name) F(std::string, BehaviourId)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
};

// 9. angleType
struct TableAngleType : ITableValue {
#define TONERUN_FIELDS(F) F(int32_t, Id) F(std::string, Name) F(std::string, EnumName)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  EnumAngleType __Enum() const { return static_cast<EnumAngleType>(Id); }
};

// 10. TutorialLevel: no leading Name; SongId is the song-id key column.
struct TableTutorialLevel : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, SongId) F(std::string, Name) F(std::string, ClipLoadPath) \
  F(std::string, MusicJson) F(std::string, Singer) F(std::string, SongName)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
};

// 11. moto: Buff is the coin bonus at win settlement (coins + Buff x coins).
struct TableMoto : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(bool, IsValid) F(bool, IsShowRole) F(bool, IsActiveRoll) \
  F(int32_t, Rarity) F(std::string, Grade) F(int32_t, DisplayNameId) F(int32_t, Price) \
  F(float, Buff) F(std::string, Icon) F(std::string, Prefab) F(std::string, FrontWheel) \
  F(std::string, RearWheel) F(std::string, Body)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  const TableGrade* __Grade() const;
};

// 12. unlcokCondition
struct TableUnlcokCondition : ITableValue {
#define TONERUN_FIELDS(F) F(int32_t, Id) F(std::string, Name) F(std::string, EnumName)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  EnumUnlcokCondition __Enum() const { return static_cast<EnumUnlcokCondition>(Id); }
};

// 13. motoUnlockSetting
struct TableMotoUnlockSetting : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(std::string, UnlockCondition) F(int32_t, UnlockArg)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  const TableUnlcokCondition* __UnlockCondition() const;
};

// 14. localClip: Name is the music file (several rows may share it); Folder is its bundle.
struct TableLocalClip : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(std::string, LoadPath) F(std::string, Folder)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
};

// 15. channelSetting: Id is an AppChannel value.
struct TableChannelSetting : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(std::string, LibUrl) F(std::string, MusicJsonFolderUrl) \
  F(bool, OpenInternalRecommend) F(std::string, BuildInRecommendUrl) \
  F(bool, MainShowMusicListFlag) F(std::string, ShareTitle) F(TextList, ShareTopics) \
  F(bool, AdTryMoto) F(bool, RecommendMotorFlag) F(std::string, RecommendMotor) \
  F(bool, NewMotorDeliveryFlag) F(int32_t, NewMotorDeliveryFirstPopUpCount) \
  F(int32_t, NewMotorDeliveryPopUpGap)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  const TableMoto* __RecommendMotor() const;
};

// 16. grade
struct TableGrade : ITableValue {
#define TONERUN_FIELDS(F) F(int32_t, Id) F(std::string, Name) F(std::string, EnumName)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  EnumGrade __Enum() const { return static_cast<EnumGrade>(Id); }
};

// 17. vfx: Ids are the FxNames constants.
struct TableVfx : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(std::string, VfxType) F(std::string, LoadPath) \
  F(int32_t, PreloadCount) F(bool, AudtoRecycle) F(float, RecycleTime)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  const TableVfxType* __VfxType() const;
};

// 18. vfxType
struct TableVfxType : ITableValue {
#define TONERUN_FIELDS(F) F(int32_t, Id) F(std::string, Name) F(std::string, EnumName)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  EnumVfxType __Enum() const { return static_cast<EnumVfxType>(Id); }
};

// 19. lvAward: Arg1 is the coin amount of a coin bonus, the bike's Name of a bike bonus.
struct TableLvAward : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(std::string, Bonus) F(std::string, Arg1) \
  F(std::string, Arg2) F(std::string, Arg3)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  const TableBonusType* __Bonus() const;
};

// 20. bonusType
struct TableBonusType : ITableValue {
#define TONERUN_FIELDS(F) F(int32_t, Id) F(std::string, Name) F(std::string, EnumName)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  EnumBonusType __Enum() const { return static_cast<EnumBonusType>(Id); }
};

// 21. lvAwardSetting
struct TableLvAwardSetting : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(std::string, BonusType) F(std::string, Arg)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  const TableBonusType* __BonusType() const;
};

// 22. textureEffect
struct TableTextureEffect : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(TextList, Textures) F(TextList, Emissions) \
  F(float, TimeMin) F(float, TimeMax)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
};

// 23. emissionEffect
struct TableEmissionEffect : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(float, Intensity) F(float, DurationMin) \
  F(float, DurationMax) F(std::vector<TableItemColor>, Color)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
};

// 24. matEffect
struct TableMatEffect : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(std::string, Mat1) F(std::string, Mat2) \
  F(float, TimeMin) F(float, TimeMax)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
};

// 25. effectType
struct TableEffectType : ITableValue {
#define TONERUN_FIELDS(F) F(int32_t, Id) F(std::string, Name) F(std::string, Enumname)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  EnumEffectType __Enum() const { return static_cast<EnumEffectType>(Id); }
};

// 26. role: Skins.Element lists the rider's roleSkin Names, the default skin first.
struct TableRole : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(std::string, Prefab) F(std::string, Database) \
  F(std::string, Icon) F(TableItemSkins, Skins)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
};

// 27. roleSkin: Mat is the material's name in the rider's asset database.
struct TableRoleSkin : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(std::string, Mat) F(int32_t, Price) \
  F(std::string, Grade) F(std::string, Icon)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  const TableGrade* __Grade() const;
};

// 28. jumpAnimation: serves jumps strictly between ClipMsMin and ClipMsMax milliseconds.
struct TableJumpAnimation : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(float, ClipMsMin) F(float, ClipMsMax) \
  F(int32_t, JumpId) F(std::string, AnimtionName) F(float, OpenJumpShowNormalized) \
  F(float, CloseJumpShowNormalized)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
};

// 29. exp: Id is a player level; UpExp the experience that level spans.
struct TableExp : ITableValue {
#define TONERUN_FIELDS(F) F(int32_t, Id) F(std::string, Name) F(int32_t, UpExp)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
};

// 30. noteJsonDifficulty: Name is a music id.
struct TableNoteJsonDifficulty : ITableValue {
#define TONERUN_FIELDS(F) F(int32_t, Id) F(std::string, Name) F(std::string, DifficultyType)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  const TableDifficultyType* __DifficultyType() const;
};

// 31. difficultyType (starts at 0)
struct TableDifficultyType : ITableValue {
#define TONERUN_FIELDS(F) F(int32_t, Id) F(std::string, Name) F(std::string, EnumName)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  EnumDifficultyType __Enum() const { return static_cast<EnumDifficultyType>(Id); }
};

// 32. doubleLevelReview
struct TableDoubleLevelReview : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(int32_t, SongCount) F(int32_t, FromCoinUnlockCount) \
  F(int32_t, FromAdUnlockCount) F(TextList, FirstRecommend)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
};

// 33. levelReward: Id is the level number that carries the reward; Arg1 the coin amount or
// the Name of the bike, pet or skin given.
struct TableLevelReward : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(std::string, RewardType) F(std::string, Arg1) \
  F(std::string, Arg2)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  const TableRewardType* __RewardType() const;
};

// 34. rewardType
struct TableRewardType : ITableValue {
#define TONERUN_FIELDS(F) F(int32_t, Id) F(std::string, Name) F(std::string, EnumName)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  EnumRewardType __Enum() const { return static_cast<EnumRewardType>(Id); }
};

// 35. tone: Style1/Style2 are the tone's templates in the two tone styles.
struct TableTone : ITableValue {
#define TONERUN_FIELDS(F) \
  F(int32_t, Id) F(std::string, Name) F(std::string, Prefab) F(std::string, Style1) \
  F(std::string, Style2) F(int32_t, PreloadCount) F(float, TriggerSize) \
  F(TableItemXOffsetStyle, XOffsetStyle)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
};

// 36. toneStyle
struct TableToneStyle : ITableValue {
#define TONERUN_FIELDS(F) F(int32_t, Id) F(std::string, Name) F(std::string, Enumname)
  TONERUN_ROW_FIELDS(TONERUN_FIELDS)
#undef TONERUN_FIELDS
  EnumToneStyle __Enum() const { return static_cast<EnumToneStyle>(Id); }
};

// ---- The table lists: one class per table with the two indexers ----
// (`table(column, key)` stands for the indexer `table[column, key]`.)

#define TONERUN_TABLE_LIST_CLASS(member, record, shortName, byName)             \
  class TableList##shortName : public Table<record> {                           \
   public:                                                                      \
    const record& operator()(std::string_view column, std::string_view key) const { \
      return GetValue(column, key);                                             \
    }                                                                           \
    const record& operator()(std::string_view column, int32_t key) const {      \
      return GetValue(column, key);                                             \
    }                                                                           \
  };
TONERUN_TABLE_LIST(TONERUN_TABLE_LIST_CLASS)
#undef TONERUN_TABLE_LIST_CLASS

}  // namespace Halden::Excel2Json::Export
