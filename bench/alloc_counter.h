#pragma once
// Counts heap allocations made through operator new in a benchmark program. Include it in
// exactly one source file of the program: it replaces the global allocation functions.
//
// To find where they come from, a benchmark wraps the code it measures in a StackScope; with
// BENCH_ALLOC_STACKS set in the environment, every allocation made there on that thread has
// its call stack recorded, and DumpStacks (at the end of the program) prints the distinct
// stacks, most frequent first, as module+offset lines (`addr2line -f -C -e MODULE OFFSET`, or
// the module's symbol table, names them).

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace bench_alloc {
inline std::atomic<long long> g_count{0};
inline long long Count() { return g_count.load(std::memory_order_relaxed); }

constexpr int kStackDepth = 24;
constexpr int kMaxStacks = 1024;
struct Stack {
  void* pc[kStackDepth];
  int depth;
  long long count;
};
inline Stack g_stacks[kMaxStacks];
inline int g_stackCount = 0;
inline thread_local bool t_recording = false;
inline thread_local bool t_inside = false;

inline bool StacksWanted() {
  static const bool wanted = std::getenv("BENCH_ALLOC_STACKS") != nullptr;
  return wanted;
}

// Records the stacks of this thread's allocations while alive (when wanted).
class StackScope {
 public:
  StackScope() : was_(t_recording) {
    if (!StacksWanted()) return;
    // The unwinder loads itself on its first use, which allocates: not inside a record.
    static const bool warm = [] {
      void* pc[2];
      return backtrace(pc, 2) > 0;
    }();
    (void)warm;
    t_recording = true;
  }
  ~StackScope() { t_recording = was_; }
  StackScope(const StackScope&) = delete;
  StackScope& operator=(const StackScope&) = delete;

 private:
  bool was_;
};

// Not inlined, so that its frame and operator new's are the two DumpStacks leaves out.
[[gnu::noinline]] inline void Record() {
  if (!t_recording || t_inside) return;
  t_inside = true;
  Stack s{};
  s.depth = backtrace(s.pc, kStackDepth);
  int i = 0;
  for (; i < g_stackCount; ++i)
    if (g_stacks[i].depth == s.depth && std::memcmp(g_stacks[i].pc, s.pc, sizeof(void*) * size_t(s.depth)) == 0) break;
  if (i < g_stackCount) ++g_stacks[i].count;
  else if (g_stackCount < kMaxStacks) {
    s.count = 1;
    g_stacks[g_stackCount++] = s;
  }
  t_inside = false;
}

// Prints the recorded stacks (nothing when none were wanted).
inline void DumpStacks(int most = 1024) {
  if (!StacksWanted()) return;
  t_recording = false;
  std::sort(g_stacks, g_stacks + g_stackCount, [](const Stack& a, const Stack& b) { return a.count > b.count; });
  std::fprintf(stderr, "allocation stacks: %d distinct\n", g_stackCount);
  for (int i = 0; i < std::min(most, g_stackCount); ++i) {
    std::fprintf(stderr, "-- %lld allocations\n", g_stacks[i].count);
    // Frame 0 is Record, frame 1 operator new.
    for (int f = 2; f < g_stacks[i].depth; ++f) {
      Dl_info info{};
      if (!dladdr(g_stacks[i].pc[f], &info) || !info.dli_fname) continue;
      const auto offset = static_cast<char*>(g_stacks[i].pc[f]) - static_cast<char*>(info.dli_fbase);
      std::fprintf(stderr, "   %s +0x%lx\n", info.dli_fname, static_cast<unsigned long>(offset));
    }
  }
}
}  // namespace bench_alloc

// The replaced operator new is malloc underneath, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  bench_alloc::g_count.fetch_add(1, std::memory_order_relaxed);
  bench_alloc::Record();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  bench_alloc::g_count.fetch_add(1, std::memory_order_relaxed);
  bench_alloc::Record();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#pragma GCC diagnostic pop
