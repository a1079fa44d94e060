/*
 * Loads the texts of one language from a tab-separated file into a dictionary by integer key, and
 * serves them with placeholders filled. Instance builds one shared manager under a lock and
 * publishes it only after Init has succeeded. Init settles the stored choice, reads the file,
 * which also decides the languages on offer, picks the language and fills the dictionary, in that
 * order. ChangeLanguage stores a new choice in the settings and runs Init again to pick it up.
 */
#include "data/localisation/language_manager.h"

#include <algorithm>
#include <atomic>

#include "data/data_texts.h"
#include "data/services/device_facts.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "engine/settings/settings.h"
#include "framework/extensions/string_extension.h"
#include "framework/tsv/csv_file.h"
#include "framework/utils/invariant_number.h"

namespace Korvane {
namespace {

// A second, atomic view of the manager that Holder owns, so that Instance can find a finished one
// without taking the lock.
std::atomic<LanguageManager*>& Published() {
  static std::atomic<LanguageManager*> published{nullptr};
  return published;
}

}  // namespace

int32_t LanguageColumn(LanguageType type) {
  return static_cast<int32_t>(type) + LanguageManager::ROW_OFFSET;
}

std::string_view LanguageName(LanguageType type) {
  switch (type) {
    case LanguageType::SimpleChinese: return "SimpleChinese";
    case LanguageType::TraditionalChinese: return "TraditionalChinese";
    case LanguageType::English: return "English";
    case LanguageType::Japanese: return "Japanese";
    case LanguageType::Russian: return "Russian";
    case LanguageType::Spain: return "Spain";
    case LanguageType::German: return "German";
    case LanguageType::French: return "French";
    case LanguageType::Portugal: return "Portugal";
    case LanguageType::Korean: return "Korean";
  }
  return "unknown";
}

std::unique_ptr<LanguageManager>& LanguageManager::Holder() {
  static std::unique_ptr<LanguageManager> holder;
  return holder;
}

std::mutex& LanguageManager::Lock() {
  static std::mutex lock;
  return lock;
}

LanguageManager& LanguageManager::Instance() {
  if (LanguageManager* existing = Published().load(std::memory_order_acquire)) return *existing;
  std::lock_guard lock(Lock());
  // Another thread may have finished the manager while this one waited. Relaxed is enough here
  // because the mutex already orders the two threads; the load above has no lock and needs acquire
  // to pair with the release store below.
  if (LanguageManager* existing = Published().load(std::memory_order_relaxed)) return *existing;
  auto made = std::make_unique<LanguageManager>();
  made->Init();  // a failure leaves no instance behind
  Holder() = std::move(made);
  Published().store(Holder().get(), std::memory_order_release);
  return *Holder();
}

bool LanguageManager::HasInstance() { return Published().load() != nullptr; }

// The pointer is withdrawn before the manager is destroyed, so a later Instance() does not pick up
// a dead one. References handed out earlier end here.
void LanguageManager::ClearToNull() {
  std::lock_guard lock(Lock());
  Published().store(nullptr);
  Holder().reset();
}

engine::Event<>& LanguageManager::OnLanguageChanged() {
  static engine::Event<> event;
  return event;
}

void LanguageManager::Init() {
  LanguageFollowSystem();
  // FillDictionary refuses a key that is already present, so a reload must start empty.
  _dictionary.clear();
  const std::vector<std::vector<std::string>> rows = ReadLanguageFile();
  // Must follow ReadLanguageFile: with _offered still empty, GetCurLanguage would accept a
  // language whose column has no text.
  _curLanguageType = GetCurLanguage();
  // The stored choice is kept as it is: a later language file may offer it again.
  const int32_t stored = engine::Settings::Stored().GetInt(std::string(PLAYER_PREFS_KEY),
                                                           static_cast<int32_t>(LanguageType::English));
  // The two differ only when GetCurLanguage fell back to English, for a number outside 0..9 or a
  // language that is not offered.
  if (stored != static_cast<int32_t>(_curLanguageType)) {
    const bool known = stored >= static_cast<int32_t>(LanguageType::SimpleChinese) &&
                       stored <= static_cast<int32_t>(LanguageType::Korean);
    engine::Log::Warning("language: the stored language ", stored, " (",
                         known ? LanguageName(static_cast<LanguageType>(stored)) : "no language",
                         ") is not one the language file offers; showing English");
  }
  FillDictionary(rows, LanguageFilePath(), _curLanguageType);
}

LanguageType LanguageManager::GetCurLanguage() const {
  const int32_t stored = engine::Settings::Stored().GetInt(
      std::string(PLAYER_PREFS_KEY), static_cast<int32_t>(LanguageType::English));
  if (stored < static_cast<int32_t>(LanguageType::SimpleChinese) ||
      stored > static_cast<int32_t>(LanguageType::Korean))
    return LanguageType::English;
  const auto language = static_cast<LanguageType>(stored);
  // Before the file is read nothing is known to be missing.
  if (!_offered.empty() && !IsOffered(language)) return LanguageType::English;
  return language;
}

bool LanguageManager::IsOffered(LanguageType languageType) const {
  return std::find(_offered.begin(), _offered.end(), languageType) != _offered.end();
}

bool LanguageManager::HasFollowSystem() const {
  return engine::Settings::Stored().Has(std::string(PLAYER_PREF_LANGUAGE_FOLLOW_SYSTEM));
}

void LanguageManager::MarkFollowSystem() {
  auto& settings = engine::Settings::Stored();
  settings.SetInt(std::string(PLAYER_PREF_LANGUAGE_FOLLOW_SYSTEM), 1);
  settings.Flush();
}

// The mark decides whether this runs, not the presence of a choice, so a choice stored without the
// mark is overwritten. Device languages other than the Chinese ones give English. MarkFollowSystem
// flushes the settings, which is why the choice is set just before it.
void LanguageManager::LanguageFollowSystem() {
  if (HasFollowSystem()) return;
  LanguageType language = LanguageType::English;
  switch (DeviceFacts::GetSystemLanguage()) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
      language = LanguageType::SimpleChinese;
      break;
    case SystemLanguage::ChineseTraditional:
      language = LanguageType::TraditionalChinese;
      break;
    default:
      break;
  }
  engine::Settings::Stored().SetInt(std::string(PLAYER_PREFS_KEY), static_cast<int32_t>(language));
  MarkFollowSystem();
}

std::string LanguageManager::LanguageFilePath() {
  return (engine::Paths::PackagedFolder() / std::string(LanguageTexts::Folder) /
          (std::string(FILE_NAME) + std::string(LanguageTexts::Extension)))
      .string();
}

std::vector<std::vector<std::string>> LanguageManager::ReadLanguageFile() {
  const std::string path = LanguageFilePath();
  std::optional<std::string> bytes;
  try {
    bytes = engine::TryReadFile(path);
  } catch (const engine::IoError& e) {
    throw engine::IoError(std::string(LanguageTexts::LoadFailed) + " (" + path + "): " + e.what());
  }
  if (!bytes) throw engine::IoError(std::string(LanguageTexts::LoadFailed) + " (" + path + ")");
  Halden::DataTable table = Halden::CsvFileReader::ReadAll(*bytes, Halden::TextEncoding::Utf8, 1);

  // Cleared only once the file has been read and parsed, so a failure up to here keeps the earlier
  // list.
  _offered.clear();
  for (int32_t t = static_cast<int32_t>(LanguageType::SimpleChinese);
       t <= static_cast<int32_t>(LanguageType::Korean); ++t) {
    const size_t column = static_cast<size_t>(LanguageColumn(static_cast<LanguageType>(t)));
    for (const auto& row : table.rows)
      if (column < row.size() && !row[column].empty()) {
        _offered.push_back(static_cast<LanguageType>(t));
        break;
      }
  }
  return std::move(table.rows);
}

std::unordered_map<int32_t, std::string> LanguageManager::ParseLanguageFile(std::string_view bytes,
                                                                            const std::string& source,
                                                                            LanguageType languageType) {
  // A separate manager that never runs Init: the settings and the packaged file are not touched,
  // and the shared dictionary stays as it is. Its set of reported keys starts empty, so missing
  // texts are logged on each call.
  LanguageManager reader;
  reader.FillDictionary(Halden::CsvFileReader::ReadAll(bytes, Halden::TextEncoding::Utf8, 1).rows, source,
                        languageType);
  return std::move(reader._dictionary);
}

// Swaps the texts only: _curLanguageType and the stored choice are left alone and no event is
// raised, so CurLanguageType() may then name another language than the one loaded.
void LanguageManager::LoadLanguageData(LanguageType languageType) {
  _dictionary.clear();
  const std::vector<std::vector<std::string>> rows = ReadLanguageFile();
  FillDictionary(rows, LanguageFilePath(), languageType);
}

void LanguageManager::FillDictionary(const std::vector<std::vector<std::string>>& rows,
                                     const std::string& path, LanguageType languageType) {
  const size_t column = static_cast<size_t>(LanguageColumn(languageType));
  const size_t english = static_cast<size_t>(LanguageColumn(LanguageType::English));
  std::unordered_set<int32_t>& reported = _reportedMissing[static_cast<int32_t>(languageType)];
  std::string missing;  // the keys first found without a text in this language
  size_t missingCount = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto& row = rows[r];
    const std::string where = path + " line " + std::to_string(r + 2);
    auto key = Halden::InvariantNumber::ParseInt32(row.empty() ? std::string() : row[0]);
    if (!key) throw engine::FormatError(where + ": the key is not a whole number");
    // A row too short for the language is a broken file; an empty cell is a text not yet
    // translated, shown in English (an empty text would be worse) and reported once.
    if (column >= row.size())
      throw engine::FormatError(where + ": key " + std::to_string(*key) + " has no " +
                                std::string(LanguageName(languageType)) + " column");
    std::string text = row[column];
    if (text.empty()) {
      if (languageType != LanguageType::English) {
        // Needed for the languages left of English: a row of three cells has SimpleChinese in
        // column 2 and passes the check above, yet has no column 4.
        if (english >= row.size())
          throw engine::FormatError(where + ": key " + std::to_string(*key) + " has no English column");
        text = row[english];
      }
      // insert gives true only for a key new to the set, and the set outlives this call, so a
      // reload does not log the key again. A text that is empty in English too stays empty.
      if (reported.insert(*key).second) {
        missing += (missingCount++ ? ", " : "") + std::to_string(*key);
      }
    }
    text = Halden::ReplaceAll(text, LanguageTexts::Escape, LanguageTexts::EscapeReplacement);
    if (!_dictionary.emplace(*key, std::move(text)).second)
      throw engine::FormatError(where + ": key " + std::to_string(*key) + " appears twice");
  }
  if (missingCount == 0) return;
  if (languageType == LanguageType::English)
    engine::Log::Warning("language: ", missingCount, " key(s) have no English text: ", missing);
  else
    engine::Log::Warning("language: ", missingCount, " key(s) have no ", LanguageName(languageType),
                         " text and show the English one: ", missing);
}

// The reference points into _dictionary and lasts until the next load clears it, so copy a text
// that must survive a language change. An entry with an empty text is returned empty; the fallback
// is for keys not found.
const std::string& LanguageManager::GetValue(int32_t key) const {
  static const std::string fallback(LanguageTexts::Fallback);
  auto it = _dictionary.find(key);
  return it == _dictionary.end() ? fallback : it->second;
}

std::string LanguageManager::GetValueToFormat(int32_t key,
                                              std::span<const std::string> contents) const {
  auto it = _dictionary.find(key);
  if (it == _dictionary.end()) return std::string(LanguageTexts::Fallback);
  return FormatReplace(it->second, LanguageTexts::Placeholder, contents);
}

// With "{#} of {#}" and the contents 3 and 10, the match at 0 moves start to 3, the match at 7
// moves it to 10, and the result is "3 of 10". An empty matchString would match at start each time
// without advancing and put every content ahead of the text, hence the early return.
std::string LanguageManager::FormatReplace(std::string_view originalString,
                                           std::string_view matchString,
                                           std::span<const std::string> replaceString) {
  // Searching the original text after each occurrence is the same as searching the result
  // after the inserted content: what is put in is never searched again.
  if (matchString.empty()) return std::string(originalString);
  std::string result;
  result.reserve(originalString.size());
  size_t start = 0;
  for (size_t i = 0; i < replaceString.size(); ++i) {
    const size_t p = originalString.find(matchString, start);
    if (p == std::string_view::npos) break;
    result.append(originalString.substr(start, p - start));
    result.append(replaceString[i]);
    start = p + matchString.size();
  }
  result.append(originalString.substr(start));
  return result;
}

bool LanguageManager::ChangeLanguage(LanguageType languageType) {
  if (!IsOffered(languageType)) {
    engine::Log::Warning("language: ", LanguageName(languageType),
                         " is not offered by the language file; the language stays ",
                         LanguageName(_curLanguageType));
    return false;
  }
  // Taken before Init, which overwrites _curLanguageType.
  const LanguageType old = _curLanguageType;
  auto& settings = engine::Settings::Stored();
  // Init reads the language back from the settings, so the choice must be stored first.
  settings.SetInt(std::string(PLAYER_PREFS_KEY), static_cast<int32_t>(languageType));
  settings.Flush();
  Init();
  // Raised after the reload, so listeners already read the new texts. Choosing the current
  // language reloads it but announces nothing.
  if (languageType != old) OnLanguageChanged().Raise();
  return true;
}

}  // namespace Korvane
