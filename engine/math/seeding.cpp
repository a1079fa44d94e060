#include "engine/math/seeding.h"

#include <memory>
#include <mutex>
#include <random>

#include "engine/math/guid.h"
#include "engine/math/random.h"

namespace engine {
namespace {

struct SeedState {
  std::mutex mutex;
  SeedSource source;
};

SeedState& State() {
  static SeedState state;
  return state;
}

// One draw of a generator shared by the copies of a source, under its own lock.
struct LockedGenerator {
  explicit LockedGenerator(uint32_t seed) : random(static_cast<int32_t>(seed)) {}
  uint32_t Next() {
    std::lock_guard lock(mutex);
    return random.NextUInt();
  }
  std::mutex mutex;
  Random random;
};

}  // namespace

uint32_t EntropySeed() {
  std::random_device device;
  return device();
}

uint32_t FreshSeed() {
  SeedSource source;
  {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    source = s.source;
  }
  return source ? source() : EntropySeed();
}

void SetSeedSource(SeedSource source) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.source = std::move(source);
}

SeedSource SeededSeedSource(uint32_t seed) {
  auto generator = std::make_shared<LockedGenerator>(seed);
  return [generator] { return generator->Next(); };
}

uint32_t StreamSeed(uint32_t runSeed, uint32_t stream) {
  // A murmur-style finaliser over the seed and the stream number: nearby run seeds and
  // streams give unrelated stream seeds.
  uint32_t h = runSeed ^ (stream * 0x9E3779B9u);
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

void SeedRun(uint32_t seed) {
  Random::Shared().InitState(static_cast<int32_t>(seed));
  SetGuidSource(SeededGuidSource(StreamSeed(seed, 1)));
  SetSeedSource(SeededSeedSource(StreamSeed(seed, 2)));
}

void UnseedRun() {
  SetGuidSource(nullptr);
  SetSeedSource(nullptr);
}

}  // namespace engine
