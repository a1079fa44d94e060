#pragma once
// The fixed texts of the save that are ours to choose: analytics names and keys, the library
// name written for the save classes, and the folder-relative file names.

#include <string>
#include <string_view>

namespace Korvane::SaveTexts {

// The currency named in coin analytics.
inline constexpr std::string_view CurrencyCoin = "coin";
inline constexpr std::string_view UserCoinNumLevel = "user_coin_num_level";
inline constexpr std::string_view UserCoinNumBuy = "user_coin_num_buy";
inline constexpr std::string_view MotorNum = "motor_num";
// The per-motor user property: the prefix, then the motor id.
inline constexpr std::string_view MotorUnlockedPrefix = "motor_unlocked_";
inline std::string MotorUnlockedKey(int motorId) {
  return std::string(MotorUnlockedPrefix) + std::to_string(motorId);
}

// The library recorded for the save classes in files written anew. Files of other builds
// may name any library: the reader matches the save classes by name alone.
inline constexpr std::string_view SaveLibrary =
    "Tonerun.Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Upper bounds on what the storage reads: anything larger is not a save of ours.
inline constexpr size_t MaxDataFileBytes = 64u * 1024u * 1024u;
inline constexpr size_t MaxVersionFileBytes = 4096u;

}  // namespace Korvane::SaveTexts
