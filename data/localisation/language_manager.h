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
#include <unordered_set>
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

  // Stores the choice, reloads the texts and, when the language changed, announces it. A
  // language the language file does not offer is refused: false, and nothing changes.
  bool ChangeLanguage(LanguageType languageType);
  LanguageType CurLanguageType() const { return _curLanguageType; }
  // The stored choice; English when none, and when the stored one is outside the enumeration
  // or not offered by the language file (a damaged store, or a file that dropped a language).
  LanguageType GetCurLanguage() const;
  // The languages a player may choose: those whose column of the language file holds texts,
  // in enumeration order. A column with no text at all is no language of this game.
  const std::vector<LanguageType>& OfferedLanguages() const { return _offered; }
  bool IsOffered(LanguageType languageType) const;
  // On the first run only, stores the device language as the choice.
  void LanguageFollowSystem();
  bool HasFollowSystem() const;
  void MarkFollowSystem();
  void LoadLanguageData(LanguageType languageType);

  // The language file in the packaged content.
  static std::string LanguageFilePath();
  size_t TextCount() const { return _dictionary.size(); }
  // The texts of one language that a language file's bytes (named `source` in errors) give,
  // read as a load reads them; engine::FormatError where a load would fail.
  static std::unordered_map<int32_t, std::string> ParseLanguageFile(std::string_view bytes, const std::string& source,
                                                                    LanguageType languageType);

 private:
  static std::unique_ptr<LanguageManager>& Holder();
  static std::mutex& Lock();
  // The language file as a table (IoError when it cannot be read); also refreshes _offered.
  std::vector<std::vector<std::string>> ReadLanguageFile();
  void FillDictionary(const std::vector<std::vector<std::string>>& rows, const std::string& path,
                      LanguageType languageType);

  LanguageType _curLanguageType = LanguageType::English;
  std::unordered_map<int32_t, std::string> _dictionary;
  std::vector<LanguageType> _offered;
  // Keys already reported as missing, per language: each is reported once, not on every reload.
  std::unordered_map<int32_t, std::unordered_set<int32_t>> _reportedMissing;
};

// The language's column in the language file, and its name (as the file's header gives it).
int32_t LanguageColumn(LanguageType type);
std::string_view LanguageName(LanguageType type);

}  // namespace Korvane
