// The home screen's Music tab over a catalogue of 500 songs, scrolled as a finger scrolls it:
// the song list's content moved a little every frame, down to the end and back, so that rows
// leave the window and come in again, rebound from the songs and the save. Reports the cost of
// a frame, its heap allocations once the rows exist (the goal is none), and the rows in use.
// With BENCH_ALLOC_STACKS set, the stacks of the allocations made in the measured frames are
// printed at the end (bench/alloc_counter.h).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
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
#include "ui/screens/game_ui.h"
#include "ui/screens/home/home_tabs.h"
#include "ui/screens/home/main_panel.h"
#include "ui/widgets/ui_list.h"

namespace {

using namespace Korvane;
namespace tables = Halden::Excel2Json::Export;

constexpr int kSongs = 500;
// Canvas units the list moves a frame (a quick flick covers about a row in four frames).
constexpr float kStep = 60.f;

// The bundled songs copied under new ids until there are 500.
void UseLargeCatalogue() {
  MusicCenter& center = *MusicCenter::Instance();
  const std::vector<MusicInfo> bundled = center.ValidMusic;
  std::vector<MusicInfo> songs;
  for (int i = 0; i < kSongs; ++i) {
    MusicInfo info = bundled[static_cast<size_t>(i) % bundled.size()];
    info.musicId += "_" + std::to_string(i);
    info.musicName += " " + std::to_string(i);
    songs.push_back(std::move(info));
  }
  center.ValidMusic = songs;
  center.MusicIndex.clear();
  for (size_t i = 0; i < songs.size(); ++i) center.MusicIndex[songs[i].musicId] = static_cast<int>(i);
}

void BM_ScrollAFiveHundredSongMusicTab(benchmark::State& state) {
  bench_ui::BundledUI world("ui-home", UseLargeCatalogue);
  engine::Engine& eng = world.eng;

  UIManager::Instance().OpenPanel(PanelType::Main);
  auto* home = dynamic_cast<MainPanelMediator*>(UIManager::Instance().Panel(PanelType::Main));
  auto* view = dynamic_cast<Halden::UI::GenerateCode::MusicSubPanel*>(home->MusicTab()->View());
  UIList& list = *view->m_Content;
  engine::RectTransform& content = *list.Owner().Get<engine::RectTransform>();
  const float end = std::max(0.f, list.ContentSize().y - list.ViewPortSize().y);
  float y = 0.f, direction = 1.f;
  const auto scroll = [&] {
    y += direction * kStep;
    if (y > end || y < 0.f) {
      direction = -direction;
      y = std::clamp(y, 0.f, end);
    }
    const engine::Vec2 at = content.AnchoredPosition();
    content.SetAnchoredPosition({at.x, y});
    eng.RunFrames(1, 1.0 / 60.0);
  };
  // Warm: the rows made, the covers and the entry animation done, one pass down and back.
  eng.RunFrames(60, 1.0 / 60.0);
  for (int i = 0; i < static_cast<int>(2.f * end / kStep) + 2; ++i) scroll();

  long long frames = 0, allocations = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const long long before = bench_alloc::Count();
    const auto start = std::chrono::steady_clock::now();
    {
      bench_alloc::StackScope stacks;
      scroll();
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    allocations += bench_alloc::Count() - before;
    ++frames;
  }
  state.counters["frame_us"] = benchmark::Counter(frames ? seconds / static_cast<double>(frames) * 1e6 : 0.0);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0);
  state.counters["rows"] = benchmark::Counter(static_cast<double>(list.GetRendererElements().size()));
  state.counters["songs"] = benchmark::Counter(static_cast<double>(home->MusicTab()->SongCount()));
}
BENCHMARK(BM_ScrollAFiveHundredSongMusicTab)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench_alloc::DumpStacks();
  return 0;
}
