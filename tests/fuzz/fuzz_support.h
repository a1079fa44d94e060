#pragma once
// Shared by the fuzz targets: the bytes as text, and the bundled content a reader needs around
// it (the tables, loaded once per process).

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz_support {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Loads the bundled table document once; the save's upgrades and defaults read it.
void LoadBundledTables();

}  // namespace fuzz_support
