// `tonerun play --song ID [--autoplay | --steer FILE] [--revive] [--seed N] [--trace]`: plays
// a bundled song's level headless from the start to the win or the loss: the game scene's start-up builds it, the
// entry cut-scene plays, a tap starts the run-up and the ride, and at the road's end the end
// cut-scene slides to a stop before the win is settled. The finger is a driver: --autoplay
// steers onto the next light tone's lane and clear of obstacles, --steer FILE replays a
// recording of "seconds drag" lines (drag in screen widths), no option leaves the motorbike in
// the middle lane. --seed seeds the run (the shared random generator, the fresh ids and the
// reseeds), so a run repeats exactly; without it a seed is drawn, used the same way and shown.
// A progress bar shows while it plays; at the end the counts of perfect, great and miss, the
// best combo, the score, the earnings and where the save went. A rider out of hit points
// crashes; the level is then lost (a result, not an error) unless --revive takes each revival
// offer as if its video were watched. A locked song plays as a try-out: the win or the loss is
// not settled and the save is not written. --loop-scene rides the level on a saved loop map.
// --pet ID rides that pet (at its saved level, at least 1) for this run only: the save's
// equipped pet stays as it is. --hud prints each change of the in-level widgets (level strip,
// hearts, boss bar, pet gauge, judgement feedback) in song time.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/game_setup.h"
#include "app/level_drive.h"
#include "app/level_session.h"
#include "app/play_window.h"
#include "data/save/save_data.h"
#include "data/save/save_storage.h"
#include "data/tables/table_helper.h"
#include "engine/core/engine.h"
#include "engine/io/console_progress.h"
#include "engine/io/files.h"
#include "engine/math/seeding.h"
#include "data/services/ab_test.h"
#include "flow/game_logic.h"
#include "framework/prefs/local_settings.h"
#include "gameplay/effects/scenery_moments.h"
#include "gameplay/effects/sounds.h"
#include "gameplay/pets/pet_messages.h"
#include "gameplay/pets/pet_trace.h"
#include "gameplay/play/level_player.h"
#include "app/ui_build.h"
#include "gameplay/scenery/broken_manager.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/play/start_in.h"
#include "gameplay/world/level_services.h"
#include "ui/framework/ui_manager.h"
#include "ui/screens/game/game_panel.h"
#include "ui/screens/game/game_widgets.h"
#include "ui/screens/headless_screens.h"
#include "ui/screens/result/result_player.h"
#include "ui/screens/result/win_fail_panel.h"

namespace tonerun_app {
namespace {
// Frames the result screen may take to count up and show its popups after the level.
constexpr long kResultFrameLimit = 1800;

using namespace Korvane;

struct LoopSceneRun {
  Halden::TutorialProgress before = Halden::LocalSettings::GetTutorialProgress();
  LoopSceneRun() {
    ABTest::Instance().rc_new_scene_show_type = std::string(StartIn::kLoopSceneMarker);
    Halden::LocalSettings::SetTutorialProgress(Halden::TutorialProgress::CompleteTutorialLevel1, false);
    auto& available = StartInServices::Current().AvailableMapIndex;
    available = [asked = available](int32_t index) {
      const int32_t map = asked ? asked(index) : -1;
      std::printf("Loop map: %d for loop-scene index %d%s\n", map, index, map < 0 ? " (none saved: the normal road)" : "");
      return map;
    };
  }
  // Put back on disk too: the run's settlement may have saved the settings meanwhile.
  ~LoopSceneRun() {
    if (before != Halden::TutorialProgress::CompleteTutorialLevel1) Halden::LocalSettings::SetTutorialProgress(before, true);
  }
};

// --pet ID: the pet row's id, ridden at its saved level (at least 1); UsageError for an id the
// pet table lacks.
PetRide PetOption(const Args& args) {
  const std::optional<std::string> text = args.Get("--pet");
  const double id = args.Number("--pet", -1.0);
  const auto& pets = Halden::Excel2Json::Export::TableHelper::AllTables().pet;
  if (!text || !(id >= 0.0) || id != static_cast<double>(static_cast<int32_t>(id)) ||
      !pets.Has(Halden::Excel2Json::Export::TableColumns::Id, static_cast<int32_t>(id))) {
    std::string known;
    for (const auto& row : pets.Data) known += (known.empty() ? "" : ", ") + std::to_string(row.Id) + " " + row.Name;
    throw UsageError("--pet needs a pet id (" + known + ")");
  }
  PetRide ride{static_cast<int32_t>(id), 1};
  try {
    ride.Level = std::max(1, SaveData::GetPetData(ride.PetId).Level);
  } catch (const std::exception&) {
    // Not in the save: it rides at level 1.
  }
  return ride;
}

int Fail(const std::string& message) {
  std::cerr << "tonerun play: " << message << "\n";
  return 1;
}

const char* InputName(PlayInput input) {
  switch (input) {
    case PlayInput::Autoplay: return "autoplay";
    case PlayInput::Steer: return "steering recording";
    case PlayInput::None: break;
  }
  return "no input";
}

int RunPlay(const Args& args) {
  if (!args.Has("--song")) throw UsageError("--song ID is needed");
  const std::string musicId = *args.Get("--song");
  if (musicId.empty() || musicId.size() > 256) throw UsageError("--song needs a music id");
  if (args.Has("--autoplay") && args.Has("--steer"))
    throw UsageError("--autoplay and --steer are two fingers: choose one");
  const std::optional<uint32_t> seedOption = SeedOption(args);
  const bool trace = args.Has("--trace");
  const bool revive = args.Has("--revive");
  const bool windowed = args.Has("--window");
  const bool hud = args.Has("--hud");
  if (hud && windowed) throw UsageError("--hud reads the widgets of a headless ride: leave out --window");
  WindowPlayOptions windowOptions;
  windowOptions.trace = trace;
  if (args.Has("--screenshot-at")) {
    if (!windowed) throw UsageError("--screenshot-at needs --window");
    const double at = args.Number("--screenshot-at", -1.0);
    if (!(at >= 0.0) || args.Positional().size() != 1)
      throw UsageError("--screenshot-at needs SECONDS (song time, not negative) and FILE.png");
    windowOptions.screenshotAt = at;
    windowOptions.screenshotFile = args.Positional()[0];
  } else if (!args.Positional().empty()) {
    throw UsageError("unexpected argument \"" + args.Positional()[0] + "\"");
  }

  LevelPlayer::Options options;
  options.TraceRide = trace;
  if (args.Has("--autoplay")) options.Input = PlayInput::Autoplay;
  if (args.Has("--steer")) {
    options.Input = PlayInput::Steer;
    try {
      options.Steer = SteerRecording::Read(*args.Get("--steer"));
    } catch (const SteerFileError& e) {
      return Fail(e.what());
    }
  }
  // The window opens before the level loads: no display fails at once.
  std::unique_ptr<WindowPlay> window;
  if (windowed) {
    // The player's own hands wait at the start prompt; a driver taps as it does headless.
    options.WaitForTap = options.Input == PlayInput::None;
    std::string error;
    window = WindowPlay::Open(windowOptions, error);
    if (!window) return Fail("--window: " + error);
  }
  const uint32_t seed = seedOption ? *seedOption : engine::EntropySeed();
  engine::SeedRun(seed);

  ApplyChannelOption(args.Get("--channel"));
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  engine::Engine eng;
  LevelSession session;
  session.style = args.GetOr("--style", "");
  if (std::string failure = PrepareBundledLevel(eng, musicId, session); !failure.empty())
    return Fail(failure);

  // --pet: for this run only, through the pet step of the build (the save is not touched).
  struct PetReset {
    ~PetReset() { PetServices::Current().RunPet.reset(); }
  } petReset;
  if (args.Has("--pet")) PetServices::Current().RunPet = PetOption(args);

  const double clipSeconds = session.clip->Length();
  std::printf("Playing %s (%.1f s) with %s, seed %u%s\n", musicId.c_str(), clipSeconds,
              windowed && options.Input == PlayInput::None ? "mouse, touch and keys" : InputName(options.Input),
              seed, windowed ? ", in a window" : "");
  // A song the player has not unlocked plays as a try-out: the win is not settled and nothing
  // reaches the save. Otherwise every write of the save is counted, to say where it went.
  const bool tryOut = !SaveData::HasMusicData(musicId) || !SaveData::FindMusicData(musicId).IsUnlock;
  auto saved = std::make_shared<bool>(false);
  SaveDataTool::SetFileWriter([tryOut, saved](const std::filesystem::path& path, std::string_view bytes) {
    if (tryOut) return;
    engine::WriteFileAtomic(path, bytes);
    *saved = true;
  });
  struct WriterReset {
    ~WriterReset() {
      SaveDataTool::SetFileWriter(nullptr);
      SceneryMoments::Listen(nullptr);
    }
  } writerReset;
  if (tryOut) {
    LevelServices::Current().SettleWin = nullptr;
    LevelServices::Current().SettleFail = nullptr;
    const MusicInfo* info = MusicCenter::Instance()->FindMusicInfo(musicId);
    std::printf("A try-out: %s is locked for this player (%d coins to unlock): the win earns nothing and the "
                "save is left as it was\n",
                musicId.c_str(), info ? info->GetUnlockCost() : 0);
  }
  // The result screen and its popups, accepting each as a player would.
  std::vector<std::string> screens;
  // The interface, built once from the bundled UI database: every screen hidden.
  try {
    BuildBundledUI(eng);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tonerun: the interface cannot be built: %s\n", e.what());
    return 1;
  }
  HeadlessScreens::Install({[&screens](const std::string& line) { screens.push_back(line); }});
  // The result screen and its popups, taken as a player takes them; the run ends with the
  // result waiting or left (no Home: a play run has no home screen to go to).
  ResultPlayer::Install({[&screens](const std::string& line) { screens.push_back(line); }, 0, 0, false});
  // --revive: each revival offer is taken through its video button, the video watched.
  std::optional<RevivalTaker> revivals;
  if (revive) revivals.emplace();
  // The driver's and the person's taps and drags go to the game screen's input node, as a
  // finger's do: the screen takes its start prompt away and shows the hearts and the pause button.
  options.InputNode = GameInputNode;
  // --loop-scene: the remote choice of the loop, with the first tutorial level counted done for
  // this run only; the bootstrap's map answer is shown.
  std::optional<LoopSceneRun> loop;
  if (args.Has("--loop-scene")) loop.emplace();
  LevelPlayer player(eng, std::move(options));
  engine::ProgressBar bar;
  engine::Subscription traced, moments, sounds, debris, ride;
  std::unique_ptr<PetTrace> petTrace;
  if (trace) {
    // The pet's counters and casts, in song time.
    petTrace = std::make_unique<PetTrace>([&player](const std::string& line) {
      std::printf("  %8.3f s  %s\n", player.SongTime(), line.c_str());
    });
    traced = player.Judged.Subscribe([](const PlayJudgement& j) {
      // A rider a hair left of the middle lane reads +0.00, not -0.00.
      const float x = std::fabs(j.RiderX) < 0.005f ? 0.f : j.RiderX;
      std::printf("  %8.3f s  %-7s  combo %4d  x %+.2f\n", j.Time, j.Result, j.Combo, x);
    });
    // The scenery's moments (music bars, sky, colours, the start marker), in song time.
    SceneryMoments::Listen([&player](std::string_view line) {
      std::printf("  %8.3f s  scenery  %.*s\n", player.SongTime(), static_cast<int>(line.size()), line.data());
    });
    // The one-shots by name and the debris of each break, in song time.
    sounds = Sounds::Played().Subscribe([&player](SoundNames name, float delay) {
      std::printf("  %8.3f s  sound    %s%s\n", player.SongTime(), std::string(SoundNameText(name)).c_str(),
                  delay != 0.f ? (" after " + std::to_string(delay) + " s").c_str() : "");
    });
    debris = BrokenManager::Broken().Subscribe([&player](const BrokenObject& d) {
      const engine::Vec3 at = d.GetTransform().Position();
      std::printf("  %8.3f s  debris   %zu chunks at (%.2f, %.2f, %.2f), rides along %.2f s, gone after %.2f s\n",
                  player.SongTime(), d.Chunks.size(), at.x, at.y, at.z, d.KeepTime, d.Duration);
    });
    // Moments in level time since the boot, judgements in song time.
    moments = player.Moment.Subscribe([](const PlayMoment& m) {
      std::printf("  [%7.3f s] %s\n", m.Time, m.What.c_str());
    });
    // The motorbike's and the rider's moments, in song time as the judgements.
    ride = player.RideMoment.Subscribe([](const PlayMoment& m) {
      std::printf("  %8.3f s  %s\n", m.Time, m.What.c_str());
    });
  }
  // --hud: the game panel's widgets, read once a frame; each change is told in song time.
  GamePanelMediator* gamePanel =
      hud ? dynamic_cast<GamePanelMediator*>(UIManager::Instance().Panel(PanelType::Game)) : nullptr;
  HudWatch hudWatch([&player](const std::string& line) { std::printf("  %6.1f s  %s\n", player.SongTime(), line.c_str()); });
  try {
    player.Begin();
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  // The song's frames, twice over, and the build's: a level that does not finish by then is stuck.
  const long limit = kBuildFrameLimit + static_cast<long>(clipSeconds / kSessionFrame) * 2;
  if (window) {
    std::string error;
    switch (window->Play(eng, player, static_cast<double>(limit) * kSessionFrame, error)) {
      case WindowPlay::End::Screenshot:
        std::printf("Screenshot at song time %.3f s written to %s\n", player.SongTime(),
                    windowOptions.screenshotFile.c_str());
        return 0;
      case WindowPlay::End::Closed:
        std::printf("The window was closed at song time %.3f s: the level ends unsettled\n", player.SongTime());
        return 0;
      case WindowPlay::End::Stuck:
      case WindowPlay::End::Failed:
      case WindowPlay::End::Won:
        if (!error.empty()) return Fail(error);
        break;
    }
    // The level ended (won, lost or stuck) before the frame asked for was kept.
    if (windowOptions.screenshotAt) {
      char line[128];
      std::snprintf(line, sizeof line, "--screenshot-at %.3f: the level ended at song time %.3f s, before it",
                    *windowOptions.screenshotAt, player.SongTime());
      return Fail(line);
    }
  } else {
    for (long i = 0; i < limit && !player.HasWon() && !player.HasLost() && player.Failure().empty(); ++i) {
      eng.Step(kSessionFrame);
      if (revivals) revivals->Frame();
      if (gamePanel && gamePanel->IsVisible()) hudWatch.Look(gamePanel->Widgets());
      if (player.IsPlaying() && !trace && !hud) bar.Show(player.Progress());
    }
    if (player.IsFinished() && !trace && !hud) bar.Show(1.f);
    bar.End();
  }
  if (!player.Failure().empty()) return Fail("the level failed: " + player.Failure());
  const PlayResult r = player.Result();
  if (!r.Lost && !player.IsFinished()) return Fail("the level did not reach its finish");
  if (!r.Lost && !player.HasWon()) return Fail("the level reached its finish but the win never came");

  if (r.Lost)
    std::printf("Lost %s at %d %% of the song\n", musicId.c_str(), static_cast<int>(r.Progress * 100.f));
  else
    std::printf("Finished %s\n", musicId.c_str());
  std::printf("  perfect %d, great %d, miss %d\n", r.Perfect, r.Great, r.Miss);
  std::printf("  best combo %d, score %d\n", r.MaxCombo, GameLogic::CalculateScore(r.Board()));
  std::printf("  %zu elements, %zu light tones, %d obstacle hits, %zu drags\n", r.Elements,
              r.LightTones, r.ObstacleHits, r.Drags);
  if (r.BossHits > 0) std::printf("  %d hit%s by the boss\n", r.BossHits, r.BossHits == 1 ? "" : "s");
  if (r.Deaths > 0)
    std::printf("  %d crash%s, %d revival%s\n", r.Deaths, r.Deaths == 1 ? "" : "es", r.Revivals,
                r.Revivals == 1 ? "" : "s");
  std::printf("  effects: %d tone effects, %d road planes, %d rim flashes, %d rushes\n", r.ToneEffects,
              r.Planes, r.RimFlashes, r.Rushes);
  // The result screen counts up and takes its popups before its buttons wait.
  if (!window) {
    auto settled = [] {
      const auto* result = dynamic_cast<const WinFailPanelMediator*>(UIManager::Instance().Panel(PanelType::WinFaill));
      return !result || !result->IsVisible() || result->WaitsForPlayer();
    };
    StepFramesUntil(eng, settled, kResultFrameLimit);
  }
  if (const auto& result = ResultPlayer::LastResult())
    std::printf("  %s: %d coins, %d experience\n", result->GameWinFlag ? "won" : "lost", result->CoinNum,
                result->ExpNum);
  for (const std::string& line : screens) std::printf("  screen: %s\n", line.c_str());
  if (tryOut)
    std::printf("Nothing saved: a try-out of a locked song\n");
  else if (*saved)
    std::printf("Saved: %s\n", SaveDataConfig::SaveDataFilePath().string().c_str());
  else
    std::printf("Nothing saved\n");
  return 0;
}

const CommandRegistrar registrar{Command{
    "play",
    "play a bundled song's level headless, with autoplay, a steering recording or no input",
    "[FILE.png]",
    "Boots the song's level through the game scene's start-up (the build steps of `tonerun\n"
    "level`), watches the entry cut-scene for a few seconds, taps to start, and plays the run-up,\n"
    "the ride and the end cut-scene to the win, in frames of 1/60 s. `tonerun songs` lists the\n"
    "music ids (a wrong one is answered with the ids that play here).\n\n"
    "The win is settled as in the game (coins, experience, the song's record) into the save of\n"
    "the data folder, and the last line says where it was saved. An obstacle or an attack costs\n"
    "a hit point; with none left the rider crashes and, 2 s later, the level is lost (settled\n"
    "as in the game, \"Lost\" with the share of the song reached; still exit 0) or, past the\n"
    "revival share of the song, a revival is offered for a video: declined headless, taken\n"
    "with --revive (one more hit point, the ride goes on). A song this player has not\n"
    "unlocked plays as a try-out: the ride is the same, but the win earns nothing and the save\n"
    "is left as it was (`tonerun flow --song` refuses such a song).\n\n"
    "The finger is a driver that steers through the same drag path as a touch: --autoplay\n"
    "steers onto the lane of the next light tone and clear of obstacles; --steer FILE replays\n"
    "a recording, one \"seconds drag\" pair per line (song seconds; the drag in screen widths,\n"
    "right positive; '#' starts a comment); without either the motorbike stays in the middle\n"
    "lane. --seed N seeds the run (the shared random generator, the ids its shuffles use and\n"
    "its reseeds), so the same seed and input give the same run in every build; without it a\n"
    "seed is drawn and shown in the first line. Shows a progress bar (redrawn in place on a\n"
    "terminal, a line per quarter otherwise), then the counts of perfect, great and miss, the\n"
    "best combo, the score and the earnings. --trace prints, instead of the bar, each moment of\n"
    "the start and the finish in level time (build steps, cut-scenes, StartMoving, FinishCG,\n"
    "GameWin) and each judgement in song time. Exits 1 when the song cannot be played.\n\n"
    "--pet ID rides that pet (1001 Bolt, 1002 Bubble, 1003 Crusher, 1004 Echo) at its saved\n"
    "level, at least 1, for this run only: the save's equipped pet does not change. With\n"
    "--trace the pet's energy, charges and casts are told too.\n\n"
    "--hud prints, instead of the bar, each change of the in-level widgets in song time: the\n"
    "level strip before the start (the coming level in brackets, boss levels marked B), the\n"
    "hearts (\"31.0 s  hearts 2/3\"), the boss bar (\"12.4 s  boss 90%\"), the pet's gauge\n"
    "and charges, and the judgement feedback (each perfect with its combo, great, miss).\n\n"
    "--window plays it in a portrait window with sound: the entry cut-scene waits for a click,\n"
    "a touch, Space or Enter; drag with the left mouse button or a finger, or hold the left and\n"
    "right arrows (A and D) to steer; Esc or P pauses and resumes; F11 toggles full screen;\n"
    "closing the window ends the level unsettled. With --autoplay or --steer the driver steers\n"
    "and taps as it does headless, and the run judges exactly what the headless run judges.\n"
    "--screenshot-at SECONDS FILE.png writes the frame at that song time and ends; such a run\n"
    "steps frames of 1/60 s without sound, so with --autoplay and --seed it repeats exactly.\n"
    "Exits 1 with one line when there is no display or no OpenGL 3.3; without a sound device\n"
    "the level plays silent with a warning.",
    {{"--song", "ID", "the song by its music id (required; `tonerun songs` lists them)"},
     {"--autoplay", "", "steer by autoplay"},
     {"--steer", "FILE", "replay a steering recording"},
     {"--revive", "", "take each revival offer as if its video were watched"},
     {"--seed", "N", "seed of the run's randomness (0 to 4294967295)"},
     {"--style", "S", "scene style by name or id (Default, Simple, R5, R6) instead of the song's own"},
     {"--trace", "", "print the start, each judgement, the sounds, the debris, the jumps, turns and landings, the scenery's moments, and the finish"},
     {"--window", "", "play in a window, with sound, steered by mouse, touch or keys"},
     {"--screenshot-at", "SECONDS", "with --window: write FILE.png at this song time and end"},
     {"--channel", "NAME", "run as this store channel instead of the configured one"},
     {"--loop-scene", "", "ride a saved loop map (the bundled ones count as saved off the store channel)"},
     {"--pet", "ID", "ride this pet (at its saved level, at least 1) for this run only"},
     {"--hud", "", "print each change of the in-level widgets (strip, hearts, boss bar, gauge, feedback)"}},
    0,
    1,
    RunPlay}};

}  // namespace
}  // namespace tonerun_app
