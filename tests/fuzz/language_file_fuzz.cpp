// The language file: tab-separated rows of a key and one text per language, read for every
// language the game offers.
#include "data/localisation/language_manager.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetThreshold(engine::LogLevel::Error);
  for (auto language : {Korvane::LanguageType::English, Korvane::LanguageType::SimpleChinese}) {
    try {
      (void)Korvane::LanguageManager::ParseLanguageFile(fuzz_support::Text(data, size), "fuzz", language);
    } catch (const engine::FormatError&) {
    }
  }
  return 0;
}
