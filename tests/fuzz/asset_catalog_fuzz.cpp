// The asset catalogue's manifest: addresses, files, groups, labels and dependencies.
#include "engine/assets/manifest.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)engine::Manifest::Parse(fuzz_support::Text(data, size), "fuzz").Entries().size();
  } catch (const engine::AssetError&) {
  }
  return 0;
}
