#pragma once
// Counts heap allocations made through operator new in a benchmark program. Include it in
// exactly one source file of the program: it replaces the global allocation functions.

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench_alloc {
inline std::atomic<long long> g_count{0};
inline long long Count() { return g_count.load(std::memory_order_relaxed); }
}  // namespace bench_alloc

// The replaced operator new is malloc underneath, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  bench_alloc::g_count.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  bench_alloc::g_count.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#pragma GCC diagnostic pop
