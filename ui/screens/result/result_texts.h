#pragma once
// The localised texts of the screens after a level, by key; without the language texts (a
// test without them) the key itself, "#1004001".

#include <cstdint>
#include <string>

#include "data/localisation/language_manager.h"

namespace Korvane {

inline std::string ResultText(int32_t key) {
  return LanguageManager::HasInstance() ? LanguageManager::Instance().GetValue(key) : "#" + std::to_string(key);
}

// The text with its one placeholder filled ("{#} coins" with "300").
inline std::string ResultTextWith(int32_t key, const std::string& value) {
  return LanguageManager::HasInstance() ? LanguageManager::Instance().GetValueToFormat(key, {value})
                                        : "#" + std::to_string(key) + " " + value;
}

}  // namespace Korvane
