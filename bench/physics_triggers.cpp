// The trigger check that runs after every fixed step, over 200 volumes: the level's shape
// (one moving rider body among static obstacles along the road), the same with obstacles
// leaving and joining as a pool recycles them, and a worst case (every volume a moving
// body). Reports the share of a 60 fps frame one check takes and the heap allocations per
// check once running (the goal is none).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace {

class Counter : public engine::Component, public engine::TriggerHandler {
 public:
  void OnTriggerEnter(engine::Collider&) override { ++enters; }
  void OnTriggerStay(engine::Collider&) override { ++stays; }
  void OnTriggerExit(engine::Collider&) override { ++exits; }
  long long enters = 0, stays = 0, exits = 0;
};

enum class Scene { RiderAmongObstacles, Recycling, AllMoving };

void Run(benchmark::State& state, Scene scene) {
  const bool allBodies = scene == Scene::AllMoving;
  engine::Engine eng;
  const int volumes = 200;
  std::vector<engine::SceneObject*> movers;
  std::vector<engine::Collider*> obstacles;
  engine::SceneObject* rider = eng.CreateObject("rider");
  auto* capsule = rider->Add<engine::CapsuleCollider>();
  capsule->direction = engine::CapsuleAxis::Z;
  capsule->radius = 0.8f;
  rider->Add<engine::RigidBody>();
  auto* counter = rider->Add<Counter>();
  movers.push_back(rider);
  for (int i = 1; i < volumes; ++i) {
    engine::SceneObject* o = eng.CreateObject("obstacle");
    o->GetTransform().SetPosition({(i % 3 - 1) * 2.9f, 0.f, static_cast<float>(i) * 6.f});
    auto* box = o->Add<engine::BoxCollider>();
    box->size = {1.5f, 2.f, 1.5f};
    obstacles.push_back(box);
    if (allBodies) {
      o->Add<engine::RigidBody>();
      movers.push_back(o);
    }
  }
  auto& world = engine::PhysicsWorld::Of(eng);
  float z = 0.f;
  size_t recycled = 0;
  auto move = [&] {
    if (scene == Scene::Recycling) {  // two obstacles go back to the pool, two come out
      for (int k = 0; k < 2; ++k) {
        engine::Collider* c = obstacles[recycled++ % obstacles.size()];
        c->SetEnabled(!c->Enabled());
      }
    }
    z += 0.7f;  // 70 units per second at 0.01 s a step
    if (z > volumes * 6.f) z = 0.f;
    for (size_t i = 0; i < movers.size(); ++i) {
      auto& t = movers[i]->GetTransform();
      const engine::Vec3 p = t.Position();
      t.SetPosition({p.x, p.y, i == 0 ? z : p.z + (i % 2 ? 0.05f : -0.05f)});
    }
  };
  for (int i = 0; i < 50; ++i) {  // settle the lists and their capacities
    move();
    world.Check();
  }
  const long long before = bench_alloc::Count();
  long long checks = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    move();
    world.Check();
    ++checks;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["allocs_per_check"] =
      benchmark::Counter(checks ? static_cast<double>(bench_alloc::Count() - before) / checks : 0.0);
  state.counters["pct_of_60fps_frame"] =
      benchmark::Counter(checks ? seconds / checks / (1.0 / 60.0) * 100.0 : 0.0);
  state.counters["contacts"] = benchmark::Counter(static_cast<double>(world.ContactCount()));
  benchmark::DoNotOptimize(counter->enters);
}

void BM_TriggerCheck200RiderAmongObstacles(benchmark::State& state) { Run(state, Scene::RiderAmongObstacles); }
void BM_TriggerCheck200Recycling(benchmark::State& state) { Run(state, Scene::Recycling); }
void BM_TriggerCheck200AllMoving(benchmark::State& state) { Run(state, Scene::AllMoving); }
BENCHMARK(BM_TriggerCheck200RiderAmongObstacles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TriggerCheck200Recycling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TriggerCheck200AllMoving)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
