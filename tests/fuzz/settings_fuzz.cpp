// The stored settings file: int, float and string values by key.
#include "engine/io/json.h"
#include "engine/settings/settings.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)engine::Settings::ParseStore(fuzz_support::Text(data, size), "settings.json");
  } catch (const engine::FormatError&) {
  }
  return 0;
}
