/*
 * Keeps one process-wide set of device facts behind a mutex. The first Facts call fills it through
 * ReadHost, which asks the environment, sysconf and the machine-id files; Set replaces the whole
 * set, and ResetToHost empties it so that the next Facts call reads the host again.
 * LanguageFromLocale is plain text parsing and touches no shared state.
 */
#include "engine/device/device.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>

#include "engine/io/digest.h"
#include "engine/io/files.h"

namespace engine {
namespace {

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
// Empty means the host has yet to be read. Callers hold Mutex() while they use it.
std::optional<DeviceFacts>& Current() {
  static std::optional<DeviceFacts> facts;
  return facts;
}

}  // namespace

const char* SystemLanguageName(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Unknown: return "Unknown";
    case SystemLanguage::English: return "English";
    case SystemLanguage::Chinese: return "Chinese";
    case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
    case SystemLanguage::Japanese: return "Japanese";
    case SystemLanguage::Korean: return "Korean";
    case SystemLanguage::French: return "French";
    case SystemLanguage::German: return "German";
    case SystemLanguage::Spanish: return "Spanish";
    case SystemLanguage::Portuguese: return "Portuguese";
    case SystemLanguage::Russian: return "Russian";
    case SystemLanguage::Italian: return "Italian";
    case SystemLanguage::Thai: return "Thai";
    case SystemLanguage::Vietnamese: return "Vietnamese";
    case SystemLanguage::Indonesian: return "Indonesian";
    case SystemLanguage::Turkish: return "Turkish";
    case SystemLanguage::Arabic: return "Arabic";
  }
  return "Unknown";
}

SystemLanguage Device::LanguageFromLocale(const std::string& localeIn) {
  std::string locale;
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (char c : localeIn) locale += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Drops the encoding and modifier, so "zh_cn.utf-8" becomes "zh_cn". Doing this before the next
  // test lets "C.UTF-8" count as "c".
  if (auto cut = locale.find_first_of(".@"); cut != std::string::npos) locale.resize(cut);
  if (locale.empty() || locale == "c" || locale == "posix") return SystemLanguage::Unknown;
  const std::string lang = locale.substr(0, locale.find_first_of("_-"));
  if (lang == "zh") {
    // Skips "zh" and its separator: "zh_tw" leaves "tw" and "zh-hant" leaves "hant".
    const std::string rest = locale.size() > 2 ? locale.substr(3) : std::string();
    if (rest.empty()) return SystemLanguage::Chinese;
    const bool traditional = rest.find("hant") != std::string::npos || rest == "tw" ||
                             rest == "hk" || rest == "mo" || rest.find("_tw") != std::string::npos ||
                             rest.find("-tw") != std::string::npos ||
                             rest.find("_hk") != std::string::npos ||
                             rest.find("-hk") != std::string::npos;
    // Any remainder not recognised as traditional, such as "cn" or "sg", counts as simplified.
    return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
  }
  struct Pair {
    const char* code;
    SystemLanguage language;
  };
  static const Pair kPairs[] = {
      {"en", SystemLanguage::English},    {"ja", SystemLanguage::Japanese},
      {"ko", SystemLanguage::Korean},     {"fr", SystemLanguage::French},
      {"de", SystemLanguage::German},     {"es", SystemLanguage::Spanish},
      {"pt", SystemLanguage::Portuguese}, {"ru", SystemLanguage::Russian},
      {"it", SystemLanguage::Italian},    {"th", SystemLanguage::Thai},
      {"vi", SystemLanguage::Vietnamese}, {"id", SystemLanguage::Indonesian},
      {"tr", SystemLanguage::Turkish},    {"ar", SystemLanguage::Arabic},
  };
  // Only the language part is compared, and in full: "pt_br" matches "pt", while "eng" matches
  // nothing.
  for (const auto& p : kPairs)
    if (lang == p.code) return p.language;
  return SystemLanguage::Unknown;
}

DeviceFacts Device::ReadHost() {
  DeviceFacts facts;
  facts.language = SystemLanguage::Unknown;
  // The first variable that is set and not empty decides, even when it maps to Unknown: LC_ALL=C
  // hides LANG=fr_FR.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* v = std::getenv(var); v && *v) {
      facts.language = LanguageFromLocale(v);
      break;
    }
  }
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  // sysconf gives -1 for a value it cannot tell, and the default size then stays. The product is
  // widened to long long first: 2097152 pages of 4096 bytes come to 8192 MB.
  if (pages > 0 && pageSize > 0)
    facts.systemMemoryMB = static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
  // An application-scoped identifier: the machine id is hashed with the application's name,
  // so two applications (or a log line) never see the same text as the system does.
  std::string machine;
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(file);
    if (in && std::getline(in, machine) && !machine.empty()) break;
    machine.clear();
  }
  if (machine.size() > 256) machine.resize(256);
  // Keeps 32 of the hash's 64 hex digits, the length of the default identifier, which stays in
  // place when no machine id was found.
  if (!machine.empty())
    facts.uniqueIdentifier = digest::Sha256Hex(machine + "/" + Paths::ApplicationName()).substr(0, 32);
  return facts;
}

const DeviceFacts& Device::Facts() {
  std::lock_guard lock(Mutex());
  auto& current = Current();
  // ReadHost runs with the lock held, so it must not call Facts, Set or ResetToHost: the mutex is
  // not recursive.
  if (!current) current = ReadHost();
  return *current;
}

void Device::Set(const DeviceFacts& facts) {
  std::lock_guard lock(Mutex());
  Current() = facts;
}

void Device::ResetToHost() {
  std::lock_guard lock(Mutex());
  Current().reset();
}

}  // namespace engine
