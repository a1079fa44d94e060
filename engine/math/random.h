#pragma once
// The engine's random generator, identical on every platform.
//
// Algorithm: xoshiro128** (Blackman and Vigna), 32-bit output, 128-bit state. A seed is
// expanded into the state with SplitMix32 steps. Ranges are mapped from the raw bits with
// our own fixed formulas (never the standard library's distributions, which differ between
// library vendors):
//   Range(int lo, int hi)     = lo + floor(next * (hi - lo) / 2^32)   (hi exclusive)
//   Value()                   = (next >> 8) / (2^24 - 1)              ([0, 1], both inclusive)
//   Range(float lo, float hi) = lo + (hi - lo) * Value()              (both inclusive)

#include <array>
#include <cstdint>

namespace engine {

struct RandomState {
  std::array<uint32_t, 4> s{};
  friend bool operator==(const RandomState&, const RandomState&) = default;
};

class Random {
 public:
  Random();                     // seeded with 0
  explicit Random(int32_t seed);

  void InitState(int32_t seed);
  RandomState State() const { return state_; }
  void SetState(const RandomState& state) { state_ = state; }

  uint32_t NextUInt();
  // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [min, max] (both ends reachable).
  float Range(float min, float max);
  // Float in [0, 1].
  float Value();

  // The generator shared by the whole game (level layout, effects, camera views).
  static Random& Shared();

 private:
  RandomState state_;
};

}  // namespace engine
