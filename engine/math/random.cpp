/*
 * Generates a repeatable number stream: the same seed or restored state gives the same results.
 * Each draw of the other methods goes through NextUInt, so the order and number of calls decide
 * what later callers receive.
 */
#include "engine/math/random.h"

namespace engine {
namespace {

inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Advances x through the reference, so successive calls give the four state words different
// values.
uint32_t SplitMix32(uint32_t& x) {
  uint32_t z = (x += 0x9E3779B9u);
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  return z ^ (z >> 16);
}

}  // namespace

Random::Random() { InitState(0); }
Random::Random(int32_t seed) { InitState(seed); }

void Random::InitState(int32_t seed) {
  uint32_t x = static_cast<uint32_t>(seed);
  for (auto& word : state_.s) word = SplitMix32(x);
  // xoshiro must never run from the all-zero state.
  if (state_.s[0] == 0 && state_.s[1] == 0 && state_.s[2] == 0 && state_.s[3] == 0)
    state_.s[0] = 1;
}

uint32_t Random::NextUInt() {
  auto& s = state_.s;
  const uint32_t result = Rotl(s[1] * 5u, 7) * 9u;
  const uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  // Returns without drawing, so an empty range leaves the stream where it was.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first, as the span of two ints can exceed int. For Range(0, 10), an output of 2^31
  // gives 10 * 2^31 >> 32 = 5.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  const uint64_t offset = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(offset));
}

// Keeps 24 bits, which a float holds exactly.
float Random::Value() { return static_cast<float>(NextUInt() >> 8) / 16777215.0f; }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

Random& Random::Shared() {
  static Random shared;
  return shared;
}

}  // namespace engine
