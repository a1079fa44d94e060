/*
 * Gives each Object a slot index and generation from one process-wide table, so a stale id differs
 * from the slot's current holder.
 */
#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {

struct Slots {
  std::vector<uint32_t> generations;
  std::vector<uint32_t> free;
  size_t live = 0;
};

Slots& Table() {
  static Slots slots;
  return slots;
}

}  // namespace

LiveId Liveness::Acquire() {
  auto& t = Table();
  ++t.live;
  if (!t.free.empty()) {
    const uint32_t index = t.free.back();
    t.free.pop_back();
    return {index, t.generations[index]};
  }
  t.generations.push_back(1);
  return {static_cast<uint32_t>(t.generations.size() - 1), 1};
}

void Liveness::Release(LiveId id) {
  auto& t = Table();
  // A second release must stop here, or the index would enter the free list twice and two objects
  // would share it.
  if (!IsAlive(id)) return;
  // After {3, 1} is released, the next Acquire returns {3, 2}.
  ++t.generations[id.index];
  t.free.push_back(id.index);
  --t.live;
}

bool Liveness::IsAlive(LiveId id) {
  const auto& t = Table();
  return id.index < t.generations.size() && t.generations[id.index] == id.generation;
}

size_t Liveness::LiveCount() { return Table().live; }

Object::Object() : id_(Liveness::Acquire()) {}
// A copy shares the name but never the id.
Object::Object(const Object& other) : id_(Liveness::Acquire()), name_(other.name_) {}
Object::~Object() { Liveness::Release(id_); }

}  // namespace engine
