#pragma once
// Facts about the device the game runs on that the game data reads: the system language
// (the first run follows it) and the system memory (the low-memory test). On this platform
// they come from the process environment and the operating system; tests override them.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Korvane {

enum class SystemLanguage : int32_t {
  Unknown = 0,
  English,
  Chinese,
  ChineseSimplified,
  ChineseTraditional,
  Japanese,
  Korean,
  Russian,
  Spanish,
  German,
  French,
  Portuguese,
  Other,
};

class DeviceFacts {
 public:
  static SystemLanguage GetSystemLanguage();
  // System memory in MB.
  static int32_t GetSystemMemorySizeMb();

  // Replaces what the device reports; nullopt goes back to the device's own answer.
  static void OverrideSystemLanguage(std::optional<SystemLanguage> language);
  static void OverrideSystemMemorySizeMb(std::optional<int32_t> megabytes);

  // A locale name ("zh_TW.UTF-8", "zh-Hant", "en_US") as a system language.
  static SystemLanguage LanguageFromLocale(std::string_view locale);
};

}  // namespace Korvane
