#pragma once
// Seeding a run: where a program's randomness comes from, and how one number fixes all of it.
//
// | draw                        | read through            | unseeded               | seeded run          |
// |-----------------------------|-------------------------|------------------------|---------------------|
// | the shared generator        | Random::Shared()        | seed 0 until reseeded  | the run seed        |
// | fresh unique ids (shuffles) | Guid::New()             | the system's entropy   | the id stream       |
// | fresh seeds (reseeds)       | FreshSeed()             | the system's entropy   | the reseed stream   |
//
// Unseeded, every id and every reseed is new, so no two runs are alike. SeedRun(seed) seeds
// the shared generator with the seed itself and derives the id stream and the reseed stream from
// it, each a generator of its own (so one more id never shifts a later reseed, and neither draws
// from the shared generator's sequence). A seeded run that makes its draws in the same order then
// repeats exactly, in every build and on every platform: the streams use Random's own algorithm.
//
// The sources are process-wide and may be called from any thread; a run is deterministic only
// when its draws are made in a fixed order, which in practice means on the main thread.

#include <cstdint>
#include <functional>

namespace engine {

// A source of 32-bit seeds.
using SeedSource = std::function<uint32_t()>;

// The next fresh seed: from the injected source (SetSeedSource, SeedRun), else the system's
// entropy.
[[nodiscard]] uint32_t FreshSeed();
// A seed from the system's entropy whatever the source: the fallback when a source fails.
[[nodiscard]] uint32_t EntropySeed();
// Replaces the source of FreshSeed; nullptr restores the system's entropy.
void SetSeedSource(SeedSource source);
// A deterministic source: the outputs of a generator seeded with `seed`, in order.
[[nodiscard]] SeedSource SeededSeedSource(uint32_t seed);

// The seed of each stream of a run, told apart by `stream` (1 the ids, 2 the reseeds).
[[nodiscard]] uint32_t StreamSeed(uint32_t runSeed, uint32_t stream);

// Seeds a run: the shared generator with `seed`, Guid::New and FreshSeed with streams derived
// from it. Replaces any source set before.
void SeedRun(uint32_t seed);
// Back to unseeded: ids and fresh seeds from the system's entropy again (the shared generator
// keeps its state).
void UnseedRun();

}  // namespace engine
