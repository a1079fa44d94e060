// Cost of one notice of the event centre to 1, 10 and 100 listeners, and proof that raising a
// notice allocates nothing beyond the box the caller made for its data.
//
// This program replaces the global operator new to count every allocation; the counter
// "allocs/notice" is measured over a batch of notices after the timed loop. The pre-boxed
// runs must show 0 (the benchmark fails otherwise); boxing a float shows 0 too (std::any keeps
// small values inline); boxing a shared record shows the one allocation of its box.

#include <benchmark/benchmark.h>

// The replacements below pair operator new with malloc and operator delete with free, which
// is correct; GCC cannot see the pairing once it inlines them and warns at every delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <any>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "framework/events/event_center.h"
#include "framework/events/event_listener.h"

namespace {

std::atomic<size_t> g_allocations{0};

void* Allocate(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using Halden::EventCenter;
using Halden::EventID;

struct Record {
  float Value = 0.f;
};

class Sink : public Halden::IHandleEvent {
 public:
  std::vector<EventID> EventList() override {
    return {EventID::OnFollowTimeChanged, EventID::OnMotoLean, EventID::OnScoreBlackboardChanged};
  }
  void HandleEvent(EventID, const std::any& data) override {
    ++count;
    benchmark::DoNotOptimize(&data);
  }
  size_t count = 0;
};

// A fresh centre with `n` listeners of the notice's event.
struct Audience {
  explicit Audience(int n) {
    EventCenter::Reset();
    sinks.resize(static_cast<size_t>(n));
    for (Sink& sink : sinks) listeners.push_back(std::make_unique<Halden::EventListener>(&sink, true));
  }
  ~Audience() {
    listeners.clear();
    EventCenter::Reset();
  }
  std::vector<Sink> sinks;
  std::vector<std::unique_ptr<Halden::EventListener>> listeners;
};

constexpr int kBatch = 1000;

template <typename Raise>
void CountAllocations(benchmark::State& state, Raise&& raise, double allowed) {
  const size_t before = g_allocations.load();
  for (int i = 0; i < kBatch; ++i) raise();
  const double perNotice = static_cast<double>(g_allocations.load() - before) / kBatch;
  state.counters["allocs/notice"] = perNotice;
  if (perNotice > allowed) state.SkipWithError("a notice allocated beyond the caller's box");
}

// The steady state of a level: the data box is made once and raised every frame.
void BM_NoticePreBoxed(benchmark::State& state) {
  Audience audience(static_cast<int>(state.range(0)));
  EventCenter* centre = EventCenter::Instance();
  const std::any data = 0.5f;
  for (auto _ : state) centre->Notice(EventID::OnMotoLean, data);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  CountAllocations(state, [&] { centre->Notice(EventID::OnMotoLean, data); }, 0.0);
}
BENCHMARK(BM_NoticePreBoxed)->Arg(1)->Arg(10)->Arg(100);

// No data at all (the "none" events such as OnFollowTimeChanged).
void BM_NoticeWithoutData(benchmark::State& state) {
  Audience audience(static_cast<int>(state.range(0)));
  EventCenter* centre = EventCenter::Instance();
  for (auto _ : state) centre->Notice(EventID::OnFollowTimeChanged);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  CountAllocations(state, [&] { centre->Notice(EventID::OnFollowTimeChanged); }, 0.0);
}
BENCHMARK(BM_NoticeWithoutData)->Arg(1)->Arg(10)->Arg(100);

// The raiser boxes a float at each notice: small values stay inside the box.
void BM_NoticeBoxingAFloat(benchmark::State& state) {
  Audience audience(static_cast<int>(state.range(0)));
  EventCenter* centre = EventCenter::Instance();
  float lean = 0.f;
  for (auto _ : state) centre->Notice(EventID::OnMotoLean, lean += 0.001f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  CountAllocations(state, [&] { centre->Notice(EventID::OnMotoLean, lean += 0.001f); }, 0.0);
}
BENCHMARK(BM_NoticeBoxingAFloat)->Arg(1)->Arg(10)->Arg(100);

// The raiser boxes a shared record at each notice: the one allocation is the box itself.
void BM_NoticeBoxingASharedRecord(benchmark::State& state) {
  Audience audience(static_cast<int>(state.range(0)));
  EventCenter* centre = EventCenter::Instance();
  auto record = std::make_shared<Record>();
  for (auto _ : state) centre->Notice(EventID::OnScoreBlackboardChanged, record);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  CountAllocations(state, [&] { centre->Notice(EventID::OnScoreBlackboardChanged, record); }, 1.0);
}
BENCHMARK(BM_NoticeBoxingASharedRecord)->Arg(1)->Arg(10)->Arg(100);

// Half the listeners muted: the walk still visits their slots.
void BM_NoticeHalfMuted(benchmark::State& state) {
  Audience audience(static_cast<int>(state.range(0)));
  for (size_t i = 0; i < audience.listeners.size(); i += 2) audience.listeners[i]->DisableAll();
  EventCenter* centre = EventCenter::Instance();
  const std::any data = 0.5f;
  for (auto _ : state) centre->Notice(EventID::OnMotoLean, data);
  CountAllocations(state, [&] { centre->Notice(EventID::OnMotoLean, data); }, 0.0);
}
BENCHMARK(BM_NoticeHalfMuted)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
