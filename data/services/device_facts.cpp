#include "data/services/device_facts.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <string>

namespace Korvane {
namespace {

struct Overrides {
  std::mutex mutex;
  std::optional<SystemLanguage> language;
  std::optional<int32_t> memory;
};

Overrides& State() {
  static Overrides overrides;
  return overrides;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

SystemLanguage DeviceFacts::LanguageFromLocale(std::string_view locale) {
  std::string name = Lower(locale);
  if (auto dot = name.find_first_of(".@"); dot != std::string::npos) name.resize(dot);
  std::replace(name.begin(), name.end(), '-', '_');
  if (name.empty() || name == "c" || name == "posix") return SystemLanguage::Unknown;
  const std::string lang = name.substr(0, name.find('_'));
  const std::string rest = name.size() > lang.size() ? name.substr(lang.size() + 1) : "";
  if (lang == "zh") {
    if (rest.empty()) return SystemLanguage::Chinese;
    if (rest.find("hant") != std::string::npos || rest == "tw" || rest == "hk" || rest == "mo")
      return SystemLanguage::ChineseTraditional;
    return SystemLanguage::ChineseSimplified;
  }
  if (lang == "en") return SystemLanguage::English;
  if (lang == "ja") return SystemLanguage::Japanese;
  if (lang == "ko") return SystemLanguage::Korean;
  if (lang == "ru") return SystemLanguage::Russian;
  if (lang == "es") return SystemLanguage::Spanish;
  if (lang == "de") return SystemLanguage::German;
  if (lang == "fr") return SystemLanguage::French;
  if (lang == "pt") return SystemLanguage::Portuguese;
  return SystemLanguage::Other;
}

SystemLanguage DeviceFacts::GetSystemLanguage() {
  {
    std::lock_guard lock(State().mutex);
    if (State().language) return *State().language;
  }
  // The usual precedence of the locale variables for messages.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return LanguageFromLocale(value);
  }
  return SystemLanguage::Unknown;
}

int32_t DeviceFacts::GetSystemMemorySizeMb() {
  {
    std::lock_guard lock(State().mutex);
    if (State().memory) return *State().memory;
  }
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  const long long mb = static_cast<long long>(pages) * pageSize / (1024 * 1024);
  return static_cast<int32_t>(std::min<long long>(mb, INT32_MAX));
}

void DeviceFacts::OverrideSystemLanguage(std::optional<SystemLanguage> language) {
  std::lock_guard lock(State().mutex);
  State().language = language;
}

void DeviceFacts::OverrideSystemMemorySizeMb(std::optional<int32_t> megabytes) {
  std::lock_guard lock(State().mutex);
  State().memory = megabytes;
}

}  // namespace Korvane
