#pragma once
// The fixed texts of the configuration tables: the 36 document members (which are also the
// registry names that links name their target by), the key columns, where the document is
// shipped, and the loader's messages.

#include <array>
#include <string_view>

#include "data/data_texts.h"

namespace Halden::Excel2Json::Export {

// Every table once, in document and registry order:
//   X(document member, row record, short name used by the finders, has a by-name finder)
// The short name is the row record without its "Table" prefix (FindTableMotoById ...).
#define TONERUN_TABLE_LIST(X)                                                   \
  X(boss, TableBoss, Boss, true)                                                \
  X(overridebosslevel, TableOverridebosslevel, Overridebosslevel, true)         \
  X(level, TableLevel, Level, true)                                             \
  X(sceneStyle, TableSceneStyle, SceneStyle, true)                              \
  X(pet, TablePet, Pet, true)                                                   \
  X(petSkill, TablePetSkill, PetSkill, true)                                    \
  X(proto, TableProto, Proto, true)                                             \
  X(petBehaviour, TablePetBehaviour, PetBehaviour, true)                        \
  X(angleType, TableAngleType, AngleType, true)                                 \
  X(TutorialLevel, TableTutorialLevel, TutorialLevel, true)                     \
  X(moto, TableMoto, Moto, true)                                                \
  X(unlcokCondition, TableUnlcokCondition, UnlcokCondition, true)               \
  X(motoUnlockSetting, TableMotoUnlockSetting, MotoUnlockSetting, true)         \
  X(localClip, TableLocalClip, LocalClip, false)                                \
  X(channelSetting, TableChannelSetting, ChannelSetting, true)                  \
  X(grade, TableGrade, Grade, true)                                             \
  X(vfx, TableVfx, Vfx, true)                                                   \
  X(vfxType, TableVfxType, VfxType, true)                                       \
  X(lvAward, TableLvAward, LvAward, true)                                       \
  X(bonusType, TableBonusType, BonusType, true)                                 \
  X(lvAwardSetting, TableLvAwardSetting, LvAwardSetting, true)                  \
  X(textureEffect, TableTextureEffect, TextureEffect, true)                     \
  X(emissionEffect, TableEmissionEffect, EmissionEffect, true)                  \
  X(matEffect, TableMatEffect, MatEffect, true)                                 \
  X(effectType, TableEffectType, EffectType, true)                              \
  X(role, TableRole, Role, true)                                                \
  X(roleSkin, TableRoleSkin, RoleSkin, true)                                    \
  X(jumpAnimation, TableJumpAnimation, JumpAnimation, true)                     \
  X(exp, TableExp, Exp, true)                                                   \
  X(noteJsonDifficulty, TableNoteJsonDifficulty, NoteJsonDifficulty, true)      \
  X(difficultyType, TableDifficultyType, DifficultyType, true)                  \
  X(doubleLevelReview, TableDoubleLevelReview, DoubleLevelReview, true)         \
  X(levelReward, TableLevelReward, LevelReward, true)                           \
  X(rewardType, TableRewardType, RewardType, true)                              \
  X(tone, TableTone, Tone, true)                                                \
  X(toneStyle, TableToneStyle, ToneStyle, true)

// Expands its arguments only for `true`: TONERUN_WHEN_##flag(...) inside a list macro.
#define TONERUN_WHEN_true(...) __VA_ARGS__
#define TONERUN_WHEN_false(...)

// Registry names: one text per table, the same as its document member.
namespace TableNames {
#define TONERUN_TABLE_NAME(member, record, shortName, byName) \
  inline constexpr std::string_view member = #member;
TONERUN_TABLE_LIST(TONERUN_TABLE_NAME)
#undef TONERUN_TABLE_NAME

inline constexpr std::array<std::string_view, 36> All = {
#define TONERUN_TABLE_NAME(member, record, shortName, byName) #member,
    TONERUN_TABLE_LIST(TONERUN_TABLE_NAME)
#undef TONERUN_TABLE_NAME
};
}  // namespace TableNames

// The key columns shared by every table; the document's IntKeys and StringKeys use them.
namespace TableColumns {
inline constexpr std::string_view Id = "Id";          // IntKeys: FindTableXById
inline constexpr std::string_view Name = "Name";      // StringKeys: FindTableXByName, links
inline constexpr std::string_view SongId = "SongId";  // StringKeys of TutorialLevel only
}  // namespace TableColumns


}  // namespace Halden::Excel2Json::Export
