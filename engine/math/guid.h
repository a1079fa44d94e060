#pragma once
// Random unique identifiers (version 4 layout). The source is injectable so that code
// which orders things by fresh ids (shuffles) can be made deterministic: a seeded run
// (engine/math/seeding.h) draws them from a stream of its seed, tests from a counter.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct Guid {
  std::array<uint8_t, 16> bytes{};

  static Guid New();
  // "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", lower case.
  std::string ToString() const;
  bool IsEmpty() const;

  friend bool operator==(const Guid&, const Guid&) = default;
  friend auto operator<=>(const Guid&, const Guid&) = default;
};

// Replaces the source of Guid::New (nullptr restores the default random source).
using GuidSource = std::function<Guid()>;
void SetGuidSource(GuidSource source);
// A deterministic source for tests: ids derived from a counter starting at `first`.
GuidSource SequentialGuidSource(uint64_t first = 1);
// A deterministic source of random-looking version 4 ids: the outputs of a generator seeded
// with `seed` (engine::Random), in order. Copies of the source share one stream.
GuidSource SeededGuidSource(uint32_t seed);

}  // namespace engine
