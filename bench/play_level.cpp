// Playing bundled levels headless with autoplay, frame by frame at 60 fps, as `tonerun play
// --autoplay` does: the three-minute level (tr_thunder_road, 179 s, about 600 tones) in its own
// style, in R5 and on the bundled loop map, and the
// first boss level (tr_neon_drive, 66 s, after two finished levels: the Hornet with its
// missiles and their warning strips); and the three-minute level with a pet along (Crusher,
// level 3: energy from every picked tone, its charges shooting obstacles; each energy cube
// lands at once, as the in-game screen's trail would land it); and the boss level and the level
// with the pet again with the game HUD's widgets on (the game panel of the bundled interface
// open: feedback items, hearts, boss bar, pet gauge, the energy cubes flying as trails), whose
// mean frame beside the run without them is the widgets' share. Each run builds the level first (untimed), then times
// every frame of the ride to the finish. Counters: the mean and the worst cost of a frame in ms
// and as a share of the 16.7 ms budget of 60 fps, the heap allocations per frame once the
// level has started (the goal is none: tones, missiles and strips come from their pools,
// notices carry small boxes) and from the ride's second second on (allocs_after_1s, in all, and
// allocs_per_frame_after_1s), and the scene objects made after the start (the pools are filled
// at the build: none). A last benchmark counts the feedback widgets' allocations per perfect
// judgement on their own. With BENCH_ALLOC_STACKS set, the stacks of the allocations made in
// the measured frames are printed at the end (bench/alloc_counter.h).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/bench_level.h"
#include "data/services/ab_test.h"
#include "engine/assets/audio_assets.h"
#include "engine/assets/catalog.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/math/seeding.h"
#include "data/services/game_services.h"
#include "engine/render/render_assets.h"
#include "framework/prefs/local_settings.h"
#include "framework/timers/timer_manager.h"
#include "gameplay/chart/score_blackboard.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_assets.h"
#include "gameplay/level/level_texts.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/pets/pet_messages.h"
#include "gameplay/play/level_player.h"
#include "gameplay/play/start_in.h"
#include "gameplay/songs/note_json_library.h"
#include "gameplay/world/load_core_sources_command.h"
#include "gameplay/world/tone_trigger.h"
#include "ui/framework/ui_manager.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/game_ui.h"
#include "ui/screens/game/game_panel.h"
#include "framework/events/event_center.h"
#include "framework/events/event_listener.h"

namespace {

namespace fs = std::filesystem;
using namespace Korvane;
using Clock = std::chrono::steady_clock;

constexpr const char* kSong = "tr_thunder_road";
constexpr double kClipSeconds = 179.2;
constexpr const char* kBossSong = "tr_neon_drive";
constexpr double kBossClipSeconds = 66.0;
constexpr double kFrame = 1.0 / 60.0;
constexpr double kBudgetMs = 1000.0 / 60.0;

struct Session : bench_level::BenchLevel {
  Session() : BenchLevel("play", kSong, kClipSeconds) {
    bossChart = NoteJsonLibrary::Instance()->GetNoteJson(kBossSong);
    bossClip = engine::AudioClip::FromSamples(kBossSong, std::vector<float>(size_t(kBossClipSeconds * 1000), 0.f), 1,
                                              1000);
  }
  // Loads the game scene afresh and fills the level request for one of the two songs (in R5,
  // the style with the music bars, instead of the song's own when `r5`).
  void Reset(const char* song, bool r5) {
    const bool boss = std::string(song) == kBossSong;
    GameManager& request = *GameManager::Instance();
    request.ResetLevelData();
    request.IsOverrideSceneStyle = r5;
    request.OverrideSceneStyle = Halden::Excel2Json::Export::EnumSceneStyle::R5;
    request.LevelMusicId = song;
    request.LevelClip = boss ? bossClip : clip;
    request.MusicJsonTxt = boss ? bossChart : chart;
    eng.LoadSceneNow(std::string(LevelTexts::GameScene));
  }
  std::string bossChart;
  engine::ClipPtr bossClip;
};

// Made on first use and torn down before the program's statics go (the level's singletons
// reach some of them when the engine tears down).
std::unique_ptr<Session>& SessionSlot() {
  static std::unique_ptr<Session> session;
  return session;
}
Session& TheSession() {
  if (!SessionSlot()) SessionSlot() = std::make_unique<Session>();
  return *SessionSlot();
}

// The in-game screen's answer to an energy cube, landed at once.
class CubeLander final : public Halden::IHandleEvent {
 public:
  CubeLander() : listener_(this, true) {}
  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::PickEnergyCube}; }
  void HandleEvent(Halden::EventID, const std::any& data) override {
    if (const auto* cube = std::any_cast<PickEnergyCubeMessage>(&data); cube && cube->OnHit) cube->OnHit();
  }

 private:
  Halden::EventListener listener_;
};

// The bundled interface on the session's engine, built once, every screen hidden.
void BuildInterface(Session& s) {
  static bool built = false;
  if (built) return;
  built = true;
  RegisterGameUIParts();
  UIServices::Current().BindTable = BindGameUI;
  UIManager::Instance().Initialize(ReadBundledUIDatabase(s.eng));
}

// Rides one level `finished` levels into the player's progress (on the bundled loop map when
// `loop`; with the pet `pet` at level 3 when it is not negative; with the game panel open when
// `hud`).
void PlayLevel(benchmark::State& state, const char* song, int finished, bool r5, bool loop = false, int pet = -1,
               bool hud = false) {
  Session& s = TheSession();
  if (hud) BuildInterface(s);
  double totalMs = 0.0, worstMs = 0.0;
  long long frames = 0, allocations = 0, objectsMade = 0, laterFrames = 0, laterAllocations = 0;
  int perfect = 0, miss = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::SeedRun(7);
    // The loop map: a saved map, the first tutorial level done and the remote choice of the loop.
    StartInServices::Current().AvailableMapIndex = [loop](int32_t) { return loop ? 0 : -1; };
    Halden::LocalSettings::SetTutorialProgress(loop ? Halden::TutorialProgress::CompleteTutorialLevel1
                                                    : Halden::TutorialProgress::None, false);
    ABTest::Instance().rc_new_scene_show_type = loop ? "loop" : "";
    if (finished > 0) DataServices::Current().TotalFinishLevelTimesSource = [finished] { return finished; };
    s.Reset(song, r5);
    std::unique_ptr<CubeLander> lander;
    if (pet >= 0) {
      PetServices::Current().RunPet = PetRide{pet, 3};
      PetServices::Current().QueuedObstacles = [](const std::function<void(ToneObstaclePoolObject&)>& visit) {
        if (const ToneTrigger* judge = WorldCache::Instance()->ToneTrigger.get()) judge->VisitQueuedObstacles(visit);
      };
      if (!hud) lander = std::make_unique<CubeLander>();
    }
    if (hud) UIManager::Instance().OpenPanel(PanelType::Game);
    LevelPlayer::Options options;
    options.Input = PlayInput::Autoplay;
    // With the HUD, the start tip takes the tap and the drags steer on its input node.
    if (hud)
      options.InputNode = [] {
        auto* game = dynamic_cast<GamePanelMediator*>(UIManager::Instance().Panel(PanelType::Game));
        return game ? game->InputNode() : nullptr;
      };
    LevelPlayer player(s.eng, std::move(options));
    player.Begin();
    for (int i = 0; i < 3600 && !player.IsPlaying(); ++i) s.eng.Step(kFrame);
    // A few frames for the start's one-off work (the first spawns, the song's start).
    for (int i = 0; i < 5; ++i) s.eng.Step(kFrame);
    state.ResumeTiming();
    for (long i = 0; i < 20000 && !player.IsFinished(); ++i) {
      const long long before = bench_alloc::Count();
      const size_t objectsBefore = s.eng.ObjectCount();
      const auto start = Clock::now();
      {
        // The stacks asked for are those of the allocations the budget counts: after the first second.
        std::optional<bench_alloc::StackScope> stacks;
        if (i >= 60) stacks.emplace();
        s.eng.Step(kFrame);
      }
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      allocations += bench_alloc::Count() - before;
      if (i >= 60) {  // after the ride's first second
        laterAllocations += bench_alloc::Count() - before;
        ++laterFrames;
      }
      if (s.eng.ObjectCount() > objectsBefore) objectsMade += static_cast<long long>(s.eng.ObjectCount() - objectsBefore);
      totalMs += ms;
      worstMs = std::max(worstMs, ms);
      ++frames;
    }
    const PlayResult r = player.Result();
    perfect = r.Perfect;
    miss = r.Miss;
    if (finished > 0) DataServices::Current().TotalFinishLevelTimesSource = nullptr;
    PetServices::Current() = {};
    if (hud) UIManager::Instance().ClosePanel(PanelType::Game);
    if (!r.Finished) {
      const std::string why = std::string("the level did not finish: ") + (r.Lost ? "lost" : "stuck") + " at " +
                              std::to_string(r.Progress) + (player.Failure().empty() ? "" : ", " + player.Failure());
      state.SkipWithError(why.c_str());
      break;
    }
  }
  const double mean = frames ? totalMs / static_cast<double>(frames) : 0.0;
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["mean_frame_ms"] = mean;
  state.counters["worst_frame_ms"] = worstMs;
  state.counters["mean_budget_pct"] = 100.0 * mean / kBudgetMs;
  state.counters["worst_budget_pct"] = 100.0 * worstMs / kBudgetMs;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
  state.counters["allocs_after_1s"] = static_cast<double>(laterAllocations) / static_cast<double>(state.iterations());
  state.counters["allocs_per_frame_after_1s"] =
      laterFrames ? static_cast<double>(laterAllocations) / static_cast<double>(laterFrames) : 0.0;
  state.counters["objects_made"] = static_cast<double>(objectsMade) / static_cast<double>(state.iterations());
  state.counters["perfect"] = perfect;
  state.counters["miss"] = miss;
}

void BM_PlayThreeMinuteLevelWithAutoplay(benchmark::State& state) {
  PlayLevel(state, kSong, 0, state.range(0) == 1);
}
// Argument 0: the song's own style (R6); 1: overridden to R5 (100 music bars, two spectra a frame).
BENCHMARK(BM_PlayThreeMinuteLevelWithAutoplay)->ArgName("r5")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PlayThreeMinuteLevelOnTheLoopMap(benchmark::State& state) {
  PlayLevel(state, kSong, 0, false, true);
}
BENCHMARK(BM_PlayThreeMinuteLevelOnTheLoopMap)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PlayThreeMinuteLevelWithAPet(benchmark::State& state) {
  PlayLevel(state, kSong, 0, false, false, 1003);
}
BENCHMARK(BM_PlayThreeMinuteLevelWithAPet)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PlayFirstBossLevelWithAutoplay(benchmark::State& state) {
  PlayLevel(state, kBossSong, 2, false);
}
BENCHMARK(BM_PlayFirstBossLevelWithAutoplay)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PlayThreeMinuteLevelWithAPetAndTheHud(benchmark::State& state) {
  PlayLevel(state, kSong, 0, false, false, 1003, true);
}
BENCHMARK(BM_PlayThreeMinuteLevelWithAPetAndTheHud)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PlayFirstBossLevelWithTheHud(benchmark::State& state) {
  PlayLevel(state, kBossSong, 2, false, false, -1, true);
}
BENCHMARK(BM_PlayFirstBossLevelWithTheHud)->Unit(benchmark::kMillisecond)->Iterations(2);

// The feedback widgets' own share of a perfect judgement: the game panel open on the level's
// scene before the run (so only the interface hears the notices), a streak of perfects noticed
// as the tone judge notices them, a tenth of a second apart (six items out at once at the
// peak: the pool's refill, the interrupts, the finish timers), every frame stepped between
// them. Counters: the heap allocations per perfect, in the notice and in the frames after it,
// and the mean time of one notice.
void BM_PerfectJudgementsOnTheHud(benchmark::State& state) {
  Session& s = TheSession();
  BuildInterface(s);
  (void)Halden::TimerManager::Instance();  // there from the game's start-up, not made by the first item
  constexpr int kPerfects = 600;
  constexpr int kFramesApart = 6;
  long long allocations = 0, perfects = 0;
  double noticeMs = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::SeedRun(7);
    s.Reset(kSong, false);
    UIManager::Instance().OpenPanel(PanelType::Game);
    auto board = std::make_shared<ScoreBlackboard>();
    std::any message = board;  // the notice's box, made once as the judge keeps its board
    for (int i = 0; i < 5; ++i) s.eng.Step(kFrame);
    state.ResumeTiming();
    for (int i = 0; i < kPerfects; ++i) {
      board->Combo = i + 1;
      const long long before = bench_alloc::Count();
      const auto start = Clock::now();
      {
        bench_alloc::StackScope stacks;
        Halden::EventCenter::Instance()->Notice(Halden::EventID::TriggerPerfect, message);
        noticeMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        for (int f = 0; f < kFramesApart; ++f) s.eng.Step(kFrame);
      }
      allocations += bench_alloc::Count() - before;
      ++perfects;
    }
    state.PauseTiming();
    UIManager::Instance().ClosePanel(PanelType::Game);
    state.ResumeTiming();
  }
  const double made = static_cast<double>(allocations);
  state.counters["allocs_per_perfect"] = perfects ? made / static_cast<double>(perfects) : 0.0;
  state.counters["notice_ms"] = perfects ? noticeMs / static_cast<double>(perfects) : 0.0;
}
BENCHMARK(BM_PerfectJudgementsOnTheHud)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SessionSlot().reset();
  bench_alloc::DumpStacks();
  return 0;
}
