/*
 * Answers the system language and memory size from two sources in order: a process-wide override
 * if one is set, else a query of engine::Device. The overrides sit in one static struct, and its
 * mutex is taken by the getters and setters alike. Reading a locale name goes straight to the
 * engine and ignores the overrides.
 */
#include "data/services/device_facts.h"

#include <mutex>
#include <string>

#include "engine/device/device.h"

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

// Maps by name, not by cast, so the two enums may number their values differently; an engine value
// without a case becomes Other.
SystemLanguage FromEngine(engine::SystemLanguage language) {
  using E = engine::SystemLanguage;
  switch (language) {
    case E::Unknown: return SystemLanguage::Unknown;
    case E::English: return SystemLanguage::English;
    case E::Chinese: return SystemLanguage::Chinese;
    case E::ChineseSimplified: return SystemLanguage::ChineseSimplified;
    case E::ChineseTraditional: return SystemLanguage::ChineseTraditional;
    case E::Japanese: return SystemLanguage::Japanese;
    case E::Korean: return SystemLanguage::Korean;
    case E::Russian: return SystemLanguage::Russian;
    case E::Spanish: return SystemLanguage::Spanish;
    case E::German: return SystemLanguage::German;
    case E::French: return SystemLanguage::French;
    case E::Portuguese: return SystemLanguage::Portuguese;
    default: return SystemLanguage::Other;
  }
}

}  // namespace

SystemLanguage DeviceFacts::LanguageFromLocale(std::string_view locale) {
  return FromEngine(engine::Device::LanguageFromLocale(std::string(locale)));
}

SystemLanguage DeviceFacts::GetSystemLanguage() {
  {
    std::lock_guard lock(State().mutex);
    // Tests presence, not value: an override of Unknown, or of 0 MB below, still wins. The lock's
    // block ends before the engine is asked.
    if (State().language) return *State().language;
  }
  return FromEngine(engine::Device::Facts().language);
}

int32_t DeviceFacts::GetSystemMemorySizeMb() {
  {
    std::lock_guard lock(State().mutex);
    if (State().memory) return *State().memory;
  }
  return engine::Device::Facts().systemMemoryMB;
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
