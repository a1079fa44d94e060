#pragma once
// The game's shown texts by integer key, in the player's language. All languages sit in one
// tab-separated language file; the manager loads the current language's column, follows the
// device language on the very first run, lets the player change language and announces the
// change.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"

namespace Korvane {

enum class LanguageType : int32_t {
  SimpleChinese = 0,
  TraditionalChinese = 1,
  English = 2,
  Japanese = 3,
  Russian = 4,
  Spain = 5,
  German = 6,
  French = 7,
  Portugal = 8,
  Korean = 9,
};

class LanguageManager {
 public:
  // Column of the first language in the language file (column 0 is the key, 1 a note).
  static constexpr int32_t ROW_OFFSET = 2;
  static constexpr std::string_view PLAYER_PREFS_KEY = "HALDEN_LANGUAGE_TYPE";
  static constexpr std::string_view PLAYER_PREF_LANGUAGE_FOLLOW_SYSTEM =
      "PLAYER_PREF_LANGUAGE_FOLLOW_SYSTEM";
  static constexpr std::string_view FILE_NAME = "Language";

  // The manager, made and initialised on first use (safe from several threads).
  static LanguageManager& Instance();
  static bool HasInstance();
  // Forgets the manager; the next Instance() makes a fresh one.
  static void ClearToNull();

  // Raised after the language changed.
  static engine::Event<>& OnLanguageChanged();

  void Init();
  void Build() {}

  // The text of a key, or the fallback text when the key has none.
  const std::string& GetValue(int32_t key) const;
  // The text with its successive placeholders filled by `contents`.
  std::string GetValueToFormat(int32_t key, std::span<const std::string> contents) const;
  std::string GetValueToFormat(int32_t key, std::initializer_list<std::string> contents) const {
    return GetValueToFormat(key, std::span<const std::string>(contents.begin(), contents.size()));
  }
  // Fills successive occurrences of `matchString` with `replaceString[0]`, [1], ...; text put
  // in is never searched again; surplus occurrences or contents are left alone.
  static std::string FormatReplace(std::string_view originalString, std::string_view matchString,
                                   std::span<const std::string> replaceString);

  void ChangeLanguage(LanguageType languageType);
  LanguageType CurLanguageType() const { return _curLanguageType; }
  // The stored choice, English when none.
  LanguageType GetCurLanguage() const;
  // On the first run only, stores the device language as the choice.
  void LanguageFollowSystem();
  bool HasFollowSystem() const;
  void MarkFollowSystem();
  void LoadLanguageData(LanguageType languageType);

  // The language file in the packaged content.
  static std::string LanguageFilePath();
  size_t TextCount() const { return _dictionary.size(); }

 private:
  static std::unique_ptr<LanguageManager>& Holder();
  static std::mutex& Lock();

  LanguageType _curLanguageType = LanguageType::English;
  std::unordered_map<int32_t, std::string> _dictionary;
};

// The language's column in the language file, and its name there.
int32_t LanguageColumn(LanguageType type);

}  // namespace Korvane
