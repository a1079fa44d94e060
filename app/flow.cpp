// `tonerun flow`: one turn of the game's main road, headless. Runs the start-up screen (its
// download on the channels that need one, remote configuration, core resources and save,
// sign-in, the network gate; each status line printed), then enters a level through the level flow (the tutorial level for a new player, the recommended
// song otherwise, or the song of --song), rides it with the autoplay driver from the entry
// cut-scene to the win, settles the win through the real settlement and its popups (accepting
// each as a player would), saves, and prints the song, the judgements, score and grade, the
// coins and experience, the rewards and where the save went. With --perfect, --great or
// --miss the ride is skipped and the given judgements are settled on the laid-out chart.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/cli.h"
#include "app/game_setup.h"
#include "app/game_start.h"
#include "app/level_session.h"
#include "app/music_pick.h"
#include "app/song_choice.h"
#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/save/tutorial_record.h"
#include "data/tables/table_helper.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "engine/math/seeding.h"
#include "app/level_drive.h"
#include "flow/game_logic.h"
#include "flow/win_settlement.h"
#include "framework/events/event_center.h"
#include "framework/prefs/local_settings.h"
#include "gameplay/chart/chart_layout.h"
#include "gameplay/chart/score_chart_parser.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_texts.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/play/level_player.h"
#include "gameplay/road/road_spline_builder.h"
#include "gameplay/songs/music_center.h"
#include "startup/loading_task.h"
#include "startup/scene_loader.h"
#include "startup/splash.h"
#include "startup/splash_commands.h"
#include "platform/google/google_texts.h"
#include "platform/sdk/app_config.h"
#include "framework/prefs/player_prefs.h"
#include "gameplay/world/load_core_sources_command.h"
#include "app/ui_build.h"
#include "ui/framework/ui_manager.h"
#include "ui/screens/result/result_player.h"

namespace tonerun_app {
namespace {

using namespace Korvane;
using Halden::EventCenter;
using Halden::EventID;
using Halden::Excel2Json::Export::EnumSceneStyle;
namespace TableColumns = Halden::Excel2Json::Export::TableColumns;
using Halden::Excel2Json::Export::TableHelper;

// Frames a screen may take to close (its popups answer at once headless).
constexpr long kScreenFrameLimit = 3600;

// A judgement count from the command line.
std::optional<int32_t> Count(const Args& args, const char* name) {
  if (!args.Has(name)) return std::nullopt;
  const long long value = args.Integer(name, 0);
  if (value < 0 || value > 1'000'000) throw UsageError(std::string(name) + " must be 0 .. 1000000");
  return static_cast<int32_t>(value);
}

std::string MotorName(int32_t id) {
  const auto& motors = TableHelper::AllTables().moto;
  return motors.Has(TableColumns::Id, id) ? motors(TableColumns::Id, id).Name : "#" + std::to_string(id);
}

std::string SongTitle(const std::string& musicId) {
  const MusicInfo* info = MusicCenter::Instance()->FindMusicInfo(musicId);
  return info ? "\"" + info->musicName + "\" (" + musicId + ")" : musicId;
}

const char* GradeName(GradeLevel grade) {
  switch (grade) {
    case GradeLevel::S: return "S";
    case GradeLevel::A: return "A";
    case GradeLevel::B: return "B";
    case GradeLevel::C: return "C";
    case GradeLevel::D: return "D";
  }
  return "?";
}

// The chart laid out as the level lays it out: the random road as long as the song rides,
// then the typed notes the judgement counts.
std::shared_ptr<const NoteJson> LayOutChart(engine::Engine& eng, const GameManager& request, float clipLength) {
  const int32_t seed = ScoreChartParser::LevelSeed(request.LevelMusicId);
  const EnumSceneStyle style =
      request.IsOverrideSceneStyle ? request.OverrideSceneStyle : GameConfig::GetSceneStyle(seed);
  engine::SceneObject* road = eng.CreateObject("RoadSpline");
  auto* builder = road->Add<RoadSplineBuilder>();
  builder->SetLength(clipLength * static_cast<float>(GameConfig::SpeedRate));
  builder->Build();
  std::shared_ptr<const NoteJson> notes;
  try {
    notes = LayOutNotes(request.MusicJsonTxt, request.LevelMusicId, clipLength, builder->Spline->Curve(), style, seed).Notes;
  } catch (...) {
    eng.DestroyImmediate(road);
    throw;
  }
  eng.DestroyImmediate(road);
  return notes;
}

int Fail(const std::string& message) {
  std::cerr << "tonerun flow: " << message << "\n";
  return 1;
}

// Rush tones are judged too but lie outside the chart's counted notes and its maximum score.
std::string RushToneText(size_t rush) {
  if (rush == 0) return "";
  return " and " + std::to_string(rush) + (rush == 1 ? " rush tone" : " rush tones");
}

void PrintLevel(const GameManager& request, float clipLength, int32_t counted, size_t rush) {
  if (request.IsTutorialLevel)
    std::printf("Level: tutorial level %d, %s\n", request.TutorialLevelId, SongTitle(request.LevelMusicId).c_str());
  else
    std::printf("Level: %s, entered from %s\n", SongTitle(request.LevelMusicId).c_str(),
                StartFromTypeName(request.StartFromType));
  std::printf("  %.1f s of song, %d notes to judge%s, motorbike %s\n", static_cast<double>(clipLength), counted,
              RushToneText(rush).c_str(), MotorName(request.LevelMotoId).c_str());
}

// The given judgements in place of a ride; an error text when they do not fit the chart.
std::string GivenBoard(ScoreBlackboard& board, std::optional<int32_t> perfect, std::optional<int32_t> great,
                       std::optional<int32_t> miss, int32_t counted) {
  board.Perfect = perfect.value_or(0);
  board.Great = great.value_or(0);
  board.Miss = miss.value_or(0);
  const int64_t judged = static_cast<int64_t>(board.Perfect) + board.Great + board.Miss;
  if (judged > counted)
    return std::to_string(judged) + " judgements given, but the chart has " + std::to_string(counted) + " notes";
  board.Combo = board.MaxCombo = board.Miss == 0 ? board.Perfect + board.Great : 0;
  return {};
}

int RunFlow(const Args& args) {
  const std::optional<int32_t> perfect = Count(args, "--perfect");
  const std::optional<int32_t> great = Count(args, "--great");
  const std::optional<int32_t> miss = Count(args, "--miss");
  const bool ride = !perfect && !great && !miss;
  const long long pick = args.Integer("--pick", 1);
  if (pick < 1 || pick > 3) throw UsageError("--pick must be 1, 2 or 3");
  const long long rate = args.Integer("--rate", 0);
  if (rate < 0 || rate > 5) throw UsageError("--rate must be 0 to 5");
  const std::optional<uint32_t> seedOption = SeedOption(args);
  std::optional<float> pauseSeconds;
  if (args.Has("--pause-at")) {
    const double at = args.Number("--pause-at", -1.0);
    if (!(at >= 0.0) || !ride) throw UsageError("--pause-at needs SECONDS of song time (not negative) and a ride");
    pauseSeconds = static_cast<float>(at);
  }
  std::optional<std::string> chosen = args.Get("--song");
  // Every run is seeded, by the seed given or one drawn and shown, so any run can be repeated.
  const uint32_t seed = seedOption ? *seedOption : engine::EntropySeed();
  engine::SeedRun(seed);

  ApplyChannelOption(args.Get("--channel"));
  ApplyGoogleAccountOption(args.Get("--google-account"));
  engine::Engine eng;
  // The start-up screen's steps to its gate, the interface and the stand-in screens.
  GameStart game;
  GameStartOptions startOptions;
  startOptions.splashLine = [](const std::string& text) {
    std::printf("Splash: %s\n", text.c_str());
    std::fflush(stdout);
  };
  startOptions.threeOnePick = static_cast<size_t>(pick - 1);
  startOptions.rate = static_cast<int>(rate);
  if (std::string failure = StartGame(eng, startOptions, game); !failure.empty()) return Fail(failure);
  const CoreResources& core = game.core;
  std::printf("Days played: %d\n", Halden::IntPlayerPref::Get(Halden::IntPrefKey::user_lifenum));

  std::printf("Data folder: %s\n", engine::Paths::PersistentFolder().string().c_str());
  if (core.recovery)
    std::printf("The stored save could not be read (%s); it was kept as %s\n",
                core.recovery->problem.c_str(), core.recovery->keptDataFile.string().c_str());
  const bool needTutorial =
      Halden::LocalSettings::GetTutorialProgress() == Halden::TutorialProgress::None;
  // A save without a finished level (one `tonerun save new` wrote, say) is a new player's too.
  if (core.freshSave || (needTutorial && SaveData::GetTotalFinishLevelTimes() == 0))
    std::printf("New player: %d coins, motorbike %s\n", SaveData::Coin(), MotorName(SaveData::DriveMotoId()).c_str());
  else
    std::printf("Returning player: level %d, %d coins, %d level%s finished, motorbike %s\n",
                SaveData::GetPlayerLv(), SaveData::Coin(), SaveData::GetTotalFinishLevelTimes(),
                SaveData::GetTotalFinishLevelTimes() == 1 ? "" : "s", MotorName(SaveData::DriveMotoId()).c_str());
  std::printf("Seed: %u (tonerun flow --seed %u repeats this run from the same save)\n", seed, seed);

  std::vector<std::string>& shown = game.shown;

  bool inGame = false;
  engine::Subscription sceneWatch = eng.SceneLoaded.Subscribe([&inGame](engine::Scene& scene) {
    inGame = scene.Name() == LevelTexts::GameScene || scene.Name() == SceneLoader::GameSceneAddress;
  });

  // The loading overlay's steps as the player sees them: shown with its background, full, hidden.
  struct { bool shown = false, full = false; } overlay;
  engine::Subscription overlayWatch = LoadingView::Changed().Subscribe([&overlay] {
    if (LoadingView::IsShow() != overlay.shown) {
      overlay = {LoadingView::IsShow(), false};
      if (overlay.shown) std::printf("Loading: shown, background %s\n", LoadingView::Overlay().Background.c_str());
      else std::printf("Loading: hidden\n");
    }
    if (overlay.shown && !overlay.full && LoadingView::Progress() >= 1.f) {
      overlay.full = true;
      std::printf("Loading: %s\n", LoadingView::ProgressText().c_str());
    }
  });

  // Into the chosen song; otherwise the start-up screen has entered its level already.
  if (chosen) {
    const MusicInfo* song = MusicCenter::Instance()->FindMusicInfo(*chosen);
    if (!song || !MusicCenter::Instance()->HasMusic(*chosen)) return Fail(NoSongMessage(*chosen));
    if (!SaveData::HasMusicData(*chosen) || !SaveData::FindMusicData(*chosen).IsUnlock)
      return Fail(SongTitle(*chosen) + " is locked (it costs " + std::to_string(song->GetUnlockCost()) +
                  " coins to unlock); `tonerun play --song " + *chosen + "` plays it as a try-out");
    // From the home screen, as the player picks the song's row on the Music tab.
    if (std::string failure = OpenHome(eng); !failure.empty()) return Fail(failure);
    std::printf("%s\n", HomeLine().c_str());
    engine::UiDriver driver(eng);
    if (std::string failure = PickSongOnMusicTab(driver, *chosen); !failure.empty()) return Fail(failure);
  } else {
    game.splash->EnterGame();
  }
  EventCenter& events = *EventCenter::Instance();

  GameManager& request = *GameManager::Instance();
  auto failed = [] { return LoadingView::CurrentTask() && LoadingView::CancelVisible(); };
  // The levels the game moves on to by itself after the first ones are ridden in turn; the run
  // ends on the first result screen that waits for the player, by its Home button.
  for (int level = 1;; ++level) {
  ResultPlayer::ForgetResult();
  shown.clear();
  // The ride boots on the game scene itself and waits there for the loading task; the
  // settlement of given judgements needs the task done.
  auto loaded = [&] {
    const std::shared_ptr<ILoadingTask> task = request.LoadingTask.lock();
    return inGame && !SceneLoader::Instance()->IsLoading() && (ride || !task || task->IsDone());
  };
  if (!PacedUntil(eng, [&] { return loaded() || failed(); }, kLoadLimitSeconds) || failed())
    return Fail("the level did not load" + (LoadingView::Message().empty() ? "" : ": " + LoadingView::Message()));
  if (!request.LevelClip) return Fail("the song of the level " + request.LevelMusicId + " did not load");
  if (request.MusicJsonTxt.empty()) return Fail("the level " + request.LevelMusicId + " has no chart");
  const float clipLength = static_cast<float>(request.LevelClip->Length());
  // The loading gives way to another song when the one asked for cannot play now: say so.
  if (const LevelLoadingTask* task = LevelLoadingTask::Current(); task && task->IsSubstitute())
    std::printf("%s cannot play now (%s); playing %s instead\n", SongTitle(task->RequestedMusicId()).c_str(),
                task->SubstituteReason().c_str(), SongTitle(task->MusicId()).c_str());

  std::shared_ptr<const NoteJson> notes;
  ScoreBlackboard board;
  std::optional<GameWinSettler> settler;
  WonLevel won;
  // The result screen, its popups and its buttons, taken by the headless player; a result
  // left by Home loads the main scene, one the game leaves by itself loads the next level.
  auto resultLeft = [] {
    const ResultPlayer::Left left = ResultPlayer::ResultLeft();
    return left == ResultPlayer::Left::Home || left == ResultPlayer::Left::NextLevel;
  };
  if (ride) {
    LevelPlayer::Options rideOptions;
    rideOptions.Input = PlayInput::Autoplay;
    rideOptions.InputNode = GameInputNode;
    LevelPlayer player(eng, std::move(rideOptions));
    // --pause-at: the pause button at that song time, then Continue; --revive: each revival
    // offer taken through its video.
    std::optional<PauseAt> pauseAt;
    if (pauseSeconds) pauseAt.emplace(*pauseSeconds, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
    std::optional<RevivalTaker> revivals;
    if (args.Has("--revive")) revivals.emplace();
    try {
      player.Begin();
    } catch (const std::exception& e) {
      return Fail("the level cannot start: " + std::string(e.what()));
    }
    // The build, and the start's wait for the loading task's last step, run in real time; the
    // entry cut-scene and the ride then run as fast as frames go.
    if (!PacedUntil(eng, [&] { return !player.IsBuilding() || !player.Failure().empty(); }, kLoadLimitSeconds))
      return Fail("the level did not start");
    if (!player.Failure().empty()) return Fail("the level cannot be built: " + player.Failure());
    const WorldCache& cache = *WorldCache::Instance();
    notes = cache.NoteJson;
    if (!notes) return Fail("the level was built without its notes");
    PrintLevel(request, clipLength, GameLogic::GetNoteCount(*notes), notes->Rush.size());
    // The song's frames twice over: a level that does not reach its win by then is stuck.
    const long limit = static_cast<long>(clipLength / kSessionFrame) * 2 + kBuildFrameLimit;
    const auto driven = [&] {
      if (pauseAt) pauseAt->Frame(player);
      if (revivals) revivals->Frame();
      return player.HasWon() || player.HasLost() || !player.Failure().empty();
    };
    if (!StepFramesUntil(eng, driven, limit) || !player.Failure().empty())
      return Fail(player.Failure().empty() ? "the ride did not reach its win" : "the ride failed: " + player.Failure());
    const PlayResult r = player.Result();
    std::printf("Ride: autoplay, best combo %d, %d obstacle hit%s, %zu drags\n", r.MaxCombo, r.ObstacleHits,
                r.ObstacleHits == 1 ? "" : "s", r.Drags);
    if (r.Deaths > 0)
      std::printf("Crashes: %d, revivals: %d%s\n", r.Deaths, r.Revivals, r.Lost ? "; the level is lost" : "");
    board = *cache.ScoreBlackboard;
    if (!PacedUntil(eng, resultLeft, kLoadLimitSeconds)) return Fail("the result screen was not left");
  } else {
    // The level starts (what its bootstrap does to the request and the save).
    // The given judgements are checked against the chart before the level counts as entered:
    // a refused run leaves the save as it was.
    try {
      notes = LayOutChart(eng, request, clipLength);
    } catch (const std::exception& e) {
      return Fail("the chart of " + request.LevelMusicId + " cannot be used: " + e.what());
    }
    const int32_t counted = GameLogic::GetNoteCount(*notes);
    if (std::string wrong = GivenBoard(board, perfect, great, miss, counted); !wrong.empty()) return Fail(wrong);
    request.LoadingTask.reset();
    GameConfig::IsFirstPlayGame = false;
    if (!request.IsTutorialLevel) SaveData::AddLevelEnterTimes(request.LevelMusicId, true);
    PrintLevel(request, clipLength, counted, notes->Rush.size());
    won = WonLevel{board, notes.get(), request.LevelMotoId, clipLength, clipLength};
    settler.emplace([&won] { return won; });
    // The end cut-scene marks the tutorial done before the win is announced.
    if (request.IsTutorialLevel)
      TutorialRecord::MarkDone();
    events.Notice(EventID::GameWin);
    if (!PacedUntil(eng, resultLeft, kLoadLimitSeconds)) return Fail("the result screen was not left");
  }
  if (!ResultPlayer::LastResult()) return Fail("no result screen was shown");
  const WinFailData& result = *ResultPlayer::LastResult();
  for (const std::string& line : shown) {
    if (line.rfind("result:", 0) == 0) break;
    std::printf("During the level: %s\n", line.c_str());
  }
  std::printf("Judgements: perfect %d, great %d, miss %d\n", result.PerfectNum, result.GreatNum, result.MissNum);
  // Rush tones score too but are not among the chart's counted notes: the share is capped, and
  // the line says what the chart's maximum counts.
  const size_t rush = notes->Rush.size();
  const std::string beyond =
      rush == 0 ? std::string()
                : " (its " + std::to_string(GameLogic::GetNoteCount(*notes)) + " notes; " +
                      (rush == 1 ? std::string("the rush tone scores") : std::to_string(rush) + " rush tones score") +
                      " beyond it)";
  std::printf("Score: %d, %.1f%% of the chart's %d%s, grade %s%s\n", result.Score,
              static_cast<double>(result.TpRatio) * 100.0, GameLogic::GetMaxScore(*notes), beyond.c_str(),
              GradeName(GameConfig::CalculateGrade(result.TpRatio)), result.NewRecordFlag ? ", a new record" : "");
  std::printf("Earned: %d coins, %d experience -> %d coins, player level %d\n", result.CoinNum,
              result.ExpNum, SaveData::Coin(), SaveData::GetPlayerLv());
  // The coins beyond the run's own (with the motorbike's buff) are the level reward's.
  const int32_t base = GameLogic::CalculateCoin(board, *notes);
  const float buff = TableHelper::AllTables().moto(TableColumns::Id, request.LevelMotoId).Buff;
  const int32_t runCoins = static_cast<int32_t>(buff * static_cast<float>(base) + static_cast<float>(base));
  std::vector<std::string> rewards;
  if (result.CoinNum > runCoins) rewards.push_back("level reward: " + std::to_string(result.CoinNum - runCoins) + " coins");
  // The screens after the result are the reward popups; the ones before came during the level.
  size_t resultAt = 0;
  while (resultAt < shown.size() && shown[resultAt].rfind("result:", 0) != 0) ++resultAt;
  for (size_t i = resultAt + 1; i < shown.size(); ++i)
    if (shown[i].rfind("result:", 0) != 0) rewards.push_back(shown[i]);
  std::printf("Rewards:%s\n", rewards.empty() ? " none" : "");
  for (const std::string& line : rewards) std::printf("  %s\n", line.c_str());
  if (!result.NextSong.empty()) {
    // A song that cannot load here is named with the reason, never as if it would play.
    const std::string unplayable = WhyNotPlayable(result.NextSong);
    const bool unlocked =
        SaveData::HasMusicData(result.NextSong) && SaveData::FindMusicData(result.NextSong).IsUnlock;
    std::printf("Next song: %s%s%s\n", SongTitle(result.NextSong).c_str(), unlocked ? "" : " (locked)",
                unplayable.empty() ? "" : (" (cannot play here: " + unplayable + "; another song would play)").c_str());
  }

  if (ResultPlayer::ResultLeft() == ResultPlayer::Left::Home) break;
  // The first levels move on by themselves; a run of given judgements stops at the next one.
  std::printf("On by itself to the next song (level %d of this run)\n", level + 1);
  inGame = false;  // the game scene loads again for it
  if (!ride) {
    if (!PacedUntil(eng, [&] { return loaded() || failed(); }, kLoadLimitSeconds) || failed())
      return Fail("the next level did not load");
    bool home = false;
    GameLogic::BackMain([&home] { home = true; });
    if (!PacedUntil(eng, [&] { return home; }, kLoadLimitSeconds)) return Fail("the main screen did not load");
    break;
  }
  }

  auto homeOpen = [] {
    const UIPanel* panel = UIManager::Instance().Panel(PanelType::Main);
    return panel && panel->IsVisible();
  };
  if (!PacedUntil(eng, homeOpen, kLoadLimitSeconds)) return Fail("the main screen did not load");
  std::printf("%s\n", HomeLine().c_str());
  Halden::LocalSettings::Save();
  std::printf("Saved: %s\n", core.saveFile.string().c_str());
  return 0;
}

const CommandRegistrar registrar{Command{
    "flow",
    "enter a level, settle its win and its rewards, and save",
    "",
    "Starts as the game does: the start-up screen's steps (each status line is printed as\n"
    "\"Splash: ...\"): remote configuration, the tables, songs and save of the data folder,\n"
    "the daily count and sign-in, the network gate. Then it enters a level: the\n"
    "tutorial level for a new player, the recommended song otherwise, or the song of --song\n"
    "(an unlocked one; `tonerun songs` lists them). A song that cannot play now (its clip\n"
    "streams and does not download, say) gives way to another, as in the game, and the run says\n"
    "so. The level is built and ridden with autoplay from the entry cut-scene to the win. Every\n"
    "run is seeded: the seed is printed, and --seed N repeats the run from the same save. With\n"
    "--perfect, --great or --miss the ride is skipped: the chart is laid out as the level lays\n"
    "it out and those judgements are settled (checked against the chart's notes before the\n"
    "level counts as entered). The win is settled (coins, experience, the song's record, the\n"
    "level reward), the result screen counts up and its popups are taken one by one as a player\n"
    "takes them (--pick chooses the three-choose-one card, --rate the stars asked for, else each\n"
    "popup's close button); the first levels move on to the next song by themselves and are\n"
    "ridden in turn, and Home is pressed on the first result that waits. The save is written. Running it again continues the same\n"
    "player's progress; `tonerun save new` starts over. On --channel PavliGoogle the desktop\n"
    "device has no account unless --google-account ID or the stored setting\n"
    "platform.google.desktop_account (settings.json in the data folder) names one; without it\n"
    "the sign-in is declined and the run stops after three declines in a row.",
    {{"--song", "ID", "the song to play by its music id (it must be unlocked)"},
     {"--seed", "N", "seed of the run's randomness (0 to 4294967295; drawn and shown without it)"},
     {"--perfect", "N", "skip the ride: tones judged perfect"},
     {"--great", "N", "skip the ride: tones judged great"},
     {"--miss", "N", "skip the ride: tones missed"},
     {"--pick", "N", "the offer taken in a three-choose-one popup: 1 (default), 2 or 3"},
     {"--rate", "N", "the stars given when the game asks for a rating: 1 to 5 (5 opens the review page and comes back), 0 (default) closes it"},
     {"--channel", "NAME", "run as this store channel instead of the configured one"},
     {"--google-account", "ID", "PavliGoogle: sign in as this desktop player id for this run (not stored)"},
     {"--pause-at", "SECONDS", "press pause at this song time of the ride, then Continue"},
     {"--revive", "", "take each revival offer through its video (watched at once)"}},
    0,
    0,
    RunFlow}};

}  // namespace
}  // namespace tonerun_app
