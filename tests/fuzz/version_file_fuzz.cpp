// The version file: a small JSON record; anything else is a FormatError.
#include "data/save/save_storage.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)Korvane::VersionInfo::ReadVersion(fuzz_support::Text(data, size));
  } catch (const engine::FormatError&) {
  }
  return 0;
}
