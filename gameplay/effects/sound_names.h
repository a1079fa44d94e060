#pragma once
// The game's one-shot sounds. A member's name text is the name of its clip in the sound
// database, letter for letter (misspellings included: the clips carry them); the values are the
// declaration order. Members whose name text cannot be an identifier get a gloss instead.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Korvane {

enum class SoundNames : int32_t {
  AddCoinBtn = 0,
  AS_GradeApplause = 1,  // "AS级评级鼓掌"
  attack_locked = 2,
  boss_warn = 3,
  CancelClick = 4,
  ClickHead = 5,
  CloseEngine = 6,
  CoinAppear = 7,
  Collet = 8,
  CountDown = 9,
  CurrencyNotEnough = 10,
  Drop = 11,
  Electric = 12,
  EquipSkin = 13,
  explode = 14,
  explosion_lightning = 15,
  FailEnter = 16,
  FailSpineAni = 17,
  GameLoading = 18,
  GetCoin = 19,
  GetSkin = 20,
  Hubble = 21,
  missile_shoot = 22,
  missile_warn = 23,
  MotoLaunch = 24,
  NormalClick = 25,
  PanelSwitch = 26,
  PreviewSkin = 27,
  Revive = 28,
  Score = 29,
  sfx_exlpo_gas = 30,
  sfx_explo_bubble = 31,
  sfx_explo_rocket = 32,
  sfx_shoot_bubble = 33,
  sfx_shoot_energy = 34,
  sfx_shoot_rocket = 35,
  sfx_shoot_roit = 36,
  spell = 37,
  SuccessAni = 38,
  SuccessEnter = 39,
  UpLevel = 40,
  ScoreSettlement = 41,    // "分数结算"
  ContinuousDriving = 42,  // "持续行驶"
  ButtonDrop01 = 43,       // "按钮下落01"
  ButtonDrop02 = 44,       // "按钮下落02"
  ButtonDrop03 = 45,       // "按钮下落03"
  ButtonDrop04 = 46,       // "按钮下落04"
  ButtonLanding = 47,      // "按钮落地"
  ButtonLanding02 = 48,    // "按钮落地02"
};

inline constexpr size_t kSoundNameCount = 49;

// The name texts in declaration order: the one table of the clip names.
inline constexpr std::array<std::string_view, kSoundNameCount> kSoundNameTexts = {
    "AddCoinBtn",        "AS级评级鼓掌",      "attack_locked",     "boss_warn",
    "CancelClick",       "ClickHead",         "CloseEngine",       "CoinAppear",
    "Collet",            "CountDown",         "CurrencyNotEnough", "Drop",
    "Electric",          "EquipSkin",         "explode",           "explosion_lightning",
    "FailEnter",         "FailSpineAni",      "GameLoading",       "GetCoin",
    "GetSkin",           "Hubble",            "missile_shoot",     "missile_warn",
    "MotoLaunch",        "NormalClick",       "PanelSwitch",       "PreviewSkin",
    "Revive",            "Score",             "sfx_exlpo_gas",     "sfx_explo_bubble",
    "sfx_explo_rocket",  "sfx_shoot_bubble",  "sfx_shoot_energy",  "sfx_shoot_rocket",
    "sfx_shoot_roit",    "spell",             "SuccessAni",        "SuccessEnter",
    "UpLevel",           "分数结算",          "持续行驶",          "按钮下落01",
    "按钮下落02",        "按钮下落03",        "按钮下落04",        "按钮落地",
    "按钮落地02",
};

// The member's name text (its clip's name); "" for a value outside the enumeration.
constexpr std::string_view SoundNameText(SoundNames name) {
  const auto i = static_cast<size_t>(static_cast<int32_t>(name));
  return i < kSoundNameCount ? kSoundNameTexts[i] : std::string_view();
}

// The member whose name text this is.
std::optional<SoundNames> ParseSoundName(std::string_view text);

}  // namespace Korvane
