#pragma once
// A 64-bit digest of plain values, a word at a time (a value's tail padded with zeros): the same
// on every run. For telling whether what something is drawn from changed since last time.

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace engine {

struct ValueDigest {
  uint64_t h = 1469598103934665603ull;
  void Word(uint64_t w) {
    h = (h ^ w) * 0x9e3779b97f4a7c15ull;
    h ^= h >> 32;
  }
  template <typename T>
  void Add(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    constexpr size_t kWords = (sizeof(T) + 7) / 8;
    uint64_t words[kWords] = {};
    std::memcpy(words, &v, sizeof(T));
    for (uint64_t w : words) Word(w);
  }
};

}  // namespace engine
