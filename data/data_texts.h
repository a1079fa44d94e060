#pragma once
// The fixed texts of the game data that are ours to choose: file places, messages, icon
// names, load paths and the localisation's tokens. Tests, tools and stand-ins read them here.

#include <string_view>

namespace Halden::Excel2Json::Export::TableTexts {
// The document under the packaged content folder.
inline constexpr std::string_view ResourcePath = "tables/tables.json";
inline constexpr std::string_view DefaultAddress = "ConfigTables/tables";
inline constexpr std::string_view NoAddressableLoader =
    "the table document has no addressable loader: use LoadMode Resource";
inline constexpr std::string_view NotLoaded =
    "the configuration tables are not loaded (load them with TableHelper::Build or "
    "TableHelper::CreateAllTable)";
inline constexpr std::string_view NoCurrentInstance =
    "no configuration tables have been initialised: a link cannot be followed";
}  // namespace Halden::Excel2Json::Export::TableTexts

namespace Korvane::LanguageTexts {
// The language file under the packaged content folder; its resource name is "Language".
inline constexpr std::string_view Folder = "lang";
inline constexpr std::string_view Extension = ".tsv";
// Shown for a key that has no text.
inline constexpr std::string_view Fallback = "...";
// Each occurrence is filled by the next content of GetValueToFormat.
inline constexpr std::string_view Placeholder = "{#}";
// Written in the file for a line break inside a text.
inline constexpr std::string_view Escape = "\\n";
inline constexpr std::string_view EscapeReplacement = "\n";
inline constexpr std::string_view LoadFailed = "the language file cannot be loaded";
}  // namespace Korvane::LanguageTexts

namespace Korvane::GameTexts {
// The country assumed when no country lookup is possible (desktop and test runs).
inline constexpr std::string_view LOCAL_FAKE_COUNTRY_CODE = "US";
inline constexpr std::string_view GradeIconS = "s";
inline constexpr std::string_view GradeIconA = "a";
inline constexpr std::string_view GradeIconB = "b";
inline constexpr std::string_view GradeIconC = "c";
inline constexpr std::string_view GradeIconD = "d";
inline constexpr std::string_view ShopTabIconMotor = "icon_motor";
inline constexpr std::string_view ShopTabIconSkin = "icon_skin";
inline constexpr std::string_view ShopTabIconPet = "icon_pet";
inline constexpr std::string_view MapCdnFileName = "map_bundles.json";
inline constexpr std::string_view MapCdnLoadFileName = "MapBundleList";
inline constexpr std::string_view CoverDatabaseLoadPath = "covers/CoverDatabase";
inline constexpr std::string_view SongListLoadPath = "songs/song_list.json";
// IsLowDevice's log line: the prefix, then the memory in MB, then the suffix.
inline constexpr std::string_view LowDeviceLogPrefix = "device memory: ";
inline constexpr std::string_view LowDeviceLogSuffix = " MB";
}  // namespace Korvane::GameTexts

namespace Korvane::PetBehaviourIds {
// The BehaviourId texts of the pet behaviour table, one per behaviour class (the table's row
// named "None", Id 0, fills the behaviour slots a prototype leaves unused).
inline constexpr std::string_view AttackObstacle = "AttackObstacle";
inline constexpr std::string_view AttackTone = "AttackTone";
inline constexpr std::string_view ChargeAttack = "ChargeAttack";
inline constexpr std::string_view CollectEnergy = "CollectEnergy";
inline constexpr std::string_view FullEnergyAddCounter = "FullEnergyAddCounter";
inline constexpr std::string_view PetAnimatorController = "PetAnimatorController";
inline constexpr std::string_view ResetRota = "ResetRota";
inline constexpr std::string_view Shield = "Shield";
}  // namespace Korvane::PetBehaviourIds
