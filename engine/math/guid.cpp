/*
 * Produces 16-byte ids from one process-wide source that can be swapped at run time. Guid::New
 * calls the installed source, or draws from the built-in generator when there is none. The
 * factories below return sources to hand to SetGuidSource. A mutex guards the installed source and
 * the built-in generator.
 */
#include "engine/math/guid.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <random>

#include "engine/math/seeding.h"

namespace engine {
namespace {

struct GuidState {
  std::mutex mutex;
  GuidSource source;
  std::mt19937_64 engine{std::random_device{}()};
};

GuidState& State() {
  // Built on first use, so ids can be requested while other statics are still initialising.
  static GuidState state;
  return state;
}

// The version and variant bits of a random id.
Guid MarkVersion4(Guid g) {
  // The high half of byte 6 becomes 4 and the top two bits of byte 8 become 10, so 0xAB turns into
  // 0x4B and 0xFF into 0xBF; 122 bits keep their drawn values.
  g.bytes[6] = static_cast<uint8_t>((g.bytes[6] & 0x0F) | 0x40);
  g.bytes[8] = static_cast<uint8_t>((g.bytes[8] & 0x3F) | 0x80);
  return g;
}

Guid RandomGuid(std::mt19937_64& gen) {
  Guid g;
  for (size_t i = 0; i < 16; i += 8) {
    uint64_t v = gen();
    for (size_t j = 0; j < 8; ++j) g.bytes[i + j] = static_cast<uint8_t>(v >> (8 * j));
  }
  return MarkVersion4(g);
}

}  // namespace

Guid Guid::New() {
  auto& s = State();
  GuidSource source;
  {
    std::lock_guard lock(s.mutex);
    if (!s.source) return RandomGuid(s.engine);
    // Copied so that the call runs outside the lock; a source that itself calls Guid::New or
    // SetGuidSource would otherwise deadlock.
    source = s.source;
  }
  return source();
}

std::string Guid::ToString() const {
  char buf[40];
  const auto& b = bytes;
  std::snprintf(buf, sizeof buf,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return buf;
}

bool Guid::IsEmpty() const {
  for (auto b : bytes)
    if (b) return false;
  return true;
}

void SetGuidSource(GuidSource source) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.source = std::move(source);
}

GuidSource SequentialGuidSource(uint64_t first) {
  // Shared because Guid::New copies the source for each call; a counter held by value would give
  // the same id every time.
  auto counter = std::make_shared<uint64_t>(first);
  return [counter]() {
    Guid g;
    const uint64_t v = (*counter)++;
    // Big-endian in the last bytes, so ids order like their counter values.
    for (size_t j = 0; j < 8; ++j) g.bytes[15 - j] = static_cast<uint8_t>(v >> (8 * j));
    return g;
  };
}

GuidSource SeededGuidSource(uint32_t seed) {
  // Four words of the stream an id; the stream locks itself.
  SeedSource words = SeededSeedSource(seed);
  return [words]() {
    Guid g;
    for (size_t i = 0; i < 16; i += 4) {
      const uint32_t v = words();
      for (size_t j = 0; j < 4; ++j) g.bytes[i + j] = static_cast<uint8_t>(v >> (8 * j));
    }
    return MarkVersion4(g);
  };
}

}  // namespace engine
