#pragma once
// A small deterministic bit source for seeded mutation tests (xorshift64), kept apart from the
// engine's shared generator so that mutating an input never changes what the code under test
// draws. The same seed gives the same mutations, so a failure repeats.

#include <cstddef>
#include <cstdint>

namespace test_support {

class SeededBits {
 public:
  explicit SeededBits(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<uint32_t>(state_);
  }
  // A number below n (0 when n is 0).
  size_t Below(size_t n) { return n ? Next() % n : 0; }

 private:
  uint64_t state_;
};

}  // namespace test_support
