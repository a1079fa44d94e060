// Filling a screen's lists from warm pools on the game's UI as the start-up builds it: 14 song
// rows and 30 shop items (10 in-game and 10 Room motorbikes, 5 pets, 5 riders) taken from
// their pools, bound from the bundled songs, tables and a new player's save, and given back.
// Reports the cost of one fill, its heap allocations, and the objects made beyond the pools
// (the goal is none). Covers and motor icons come from their loaded picture databases.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/bundled_ui.h"
#include "data/localisation/language_manager.h"
#include "data/save/save_data.h"
#include "data/tables/table_helper.h"
#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/render/camera.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/song_content.h"
#include "startup/cover_icons.h"
#include "ui/framework/ui_manager.h"
#include "ui/framework/ui_services.h"
#include "ui/items/shop_items.h"
#include "ui/items/song_item_in_music.h"
#include "ui/screens/game_ui.h"

namespace {

using namespace Korvane;
namespace tables = Halden::Excel2Json::Export;

constexpr int kRows = 14;

struct Fill {
  std::vector<SongItemInMusicMediator*> rows;
  std::vector<MotoItem_v2Mediator*> inGame;
  std::vector<MotorItem_v3Mediator*> room;
  std::vector<PetItemMediator*> pets;
  std::vector<RoleItemMediator*> riders;

  void Take() {
    rows = UIComponent::CreateInstances<SongItemInMusicMediator>(kRows);
    inGame = UIComponent::CreateInstances<MotoItem_v2Mediator>(10);
    room = UIComponent::CreateInstances<MotorItem_v3Mediator>(10);
    pets = UIComponent::CreateInstances<PetItemMediator>(5);
    riders = UIComponent::CreateInstances<RoleItemMediator>(5);
  }
  void Bind() {
    const std::vector<MusicInfo>& songs = MusicCenter::Instance()->ValidMusic;
    const auto& t = tables::TableHelper::AllTables();
    for (size_t i = 0; i < rows.size(); ++i) rows[i]->SetData(songs[i % songs.size()]);
    for (size_t i = 0; i < inGame.size(); ++i) inGame[i]->SetData(SaveData::FindMotoData(t.moto.Data[i % t.moto.Data.size()].Id));
    for (size_t i = 0; i < room.size(); ++i)
      room[i]->SetData(SaveData::FindMotoData(t.moto.Data[i % t.moto.Data.size()].Id), UIItemUseScene::MainRoom);
    for (size_t i = 0; i < pets.size(); ++i) pets[i]->SetData(t.pet.Data[i % t.pet.Data.size()].Id, UIItemUseScene::GameRoom);
    for (size_t i = 0; i < riders.size(); ++i) riders[i]->SetData(t.role.Data[i % t.role.Data.size()].Id);
  }
  void GiveBack() {
    for (auto* r : rows) r->RecycleToPool();
    for (auto* r : inGame) r->RecycleToPool();
    for (auto* r : room) r->RecycleToPool();
    for (auto* r : pets) r->RecycleToPool();
    for (auto* r : riders) r->RecycleToPool();
  }
};

void BM_BindItemsFromWarmPools(benchmark::State& state) {
  bench_ui::BundledUI world("ui-items");
  engine::Engine& eng = world.eng;

  // Warm: every item made and bound once, the picture databases loaded.
  Fill fill;
  fill.Take();
  fill.Bind();
  eng.RunFrames(5, 1.0 / 60.0);
  fill.GiveBack();
  eng.RunFrames(1, 1.0 / 60.0);
  const size_t objectsBefore = eng.ObjectCount();

  long long fills = 0, allocations = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const long long before = bench_alloc::Count();
    const auto start = std::chrono::steady_clock::now();
    fill.Take();
    fill.Bind();
    fill.GiveBack();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    allocations += bench_alloc::Count() - before;
    ++fills;
  }
  eng.RunFrames(1, 1.0 / 60.0);
  state.counters["fill_us"] = benchmark::Counter(fills ? seconds / static_cast<double>(fills) * 1e6 : 0.0);
  state.counters["allocs_per_fill"] = benchmark::Counter(fills ? static_cast<double>(allocations) / static_cast<double>(fills) : 0.0);
  state.counters["objects_made"] =
      benchmark::Counter(static_cast<double>(eng.ObjectCount()) - static_cast<double>(objectsBefore));
}
BENCHMARK(BM_BindItemsFromWarmPools)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
