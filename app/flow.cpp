// `tonerun flow`: one turn of the game's main road, headless. Loads the tables and the save,
// enters a level through the level flow (the tutorial level for a new player, the recommended
// song otherwise, or the song of --song), settles the win of a given result through the real
// settlement and its popups (accepting each as a player would), saves, and prints the song,
// the judgements, score and grade, the coins and experience, the rewards and where the save
// went. Until the level plays, the ride itself is stood in for: the chart is laid out as the
// level would lay it out and the result is the one given (a full combo by default).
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
#include "data/flow/game_logic.h"
#include "data/flow/win_settlement.h"
#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/tables/table_helper.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "framework/events/event_center.h"
#include "framework/prefs/local_settings.h"
#include "gameplay/chart/score_chart_parser.h"
#include "gameplay/road/road_spline_builder.h"
#include "gameplay/songs/music_center.h"
#include "startup/game_manager.h"
#include "startup/loading_task.h"
#include "startup/scene_loader.h"
#include "ui/screens/headless_screens.h"

namespace tonerun_app {
namespace {

using namespace Korvane;
using Halden::EventCenter;
using Halden::EventID;
using Halden::Excel2Json::Export::EnumSceneStyle;
namespace TableColumns = Halden::Excel2Json::Export::TableColumns;
using Halden::Excel2Json::Export::TableHelper;

// Real seconds a load may take before the run gives up (a stalled download fails sooner).
constexpr double kLoadLimitSeconds = 120.0;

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

// Runs frames in real time until `done` holds or the time limit passes.
template <typename Pred>
bool RunUntil(engine::Engine& eng, Pred done, double limitSeconds) {
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > limitSeconds)
      return false;
    eng.Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The chart laid out as the level lays it out: the random road as long as the song rides,
// then the typed notes the judgement counts.
NoteJson LayOutChart(engine::Engine& eng, const GameManager& request, float clipLength) {
  const int32_t seed = ScoreChartParser::LevelSeed(request.LevelMusicId);
  const EnumSceneStyle style =
      request.IsOverrideSceneStyle ? request.OverrideSceneStyle : GameConfig::GetSceneStyle(seed);
  std::vector<ScoreNode> nodes;
  std::vector<LongPressData> presses;
  ScoreChartParser::Parse(request.MusicJsonTxt, clipLength, nodes, presses, request.LevelMusicId);
  engine::SceneObject* road = eng.CreateObject("RoadSpline");
  auto* builder = road->Add<RoadSplineBuilder>();
  builder->SetLength(clipLength * static_cast<float>(GameConfig::SpeedRate));
  builder->Build();
  NoteJsonGenerator generator(builder->Spline->Curve(), std::move(nodes), clipLength,
                              std::move(presses), style, ChartSource::Custom, seed);
  NoteJson notes = generator.GenerateNoteJson();
  eng.DestroyImmediate(road);
  return notes;
}

int RunFlow(const Args& args) {
  const std::optional<int32_t> perfect = Count(args, "--perfect");
  const std::optional<int32_t> great = Count(args, "--great");
  const std::optional<int32_t> miss = Count(args, "--miss");
  const long long pick = args.Integer("--pick", 1);
  if (pick < 1 || pick > 3) throw UsageError("--pick must be 1, 2 or 3");
  std::optional<std::string> chosen = args.Get("--song");
  // The game's own log lines only when asked for; warnings and errors always.
  if (!args.Has("--verbose")) engine::Log::SetThreshold(engine::LogLevel::Warning);

  engine::EngineOptions options;
  options.clock = std::make_shared<engine::SteadyClock>();
  engine::Engine eng(options);
  ConnectGameServices();
  CoreResources core;
  try {
    core = LoadCoreResources(engine::Paths::PackagedFolder(), GeneratedFolder());
  } catch (const std::exception& e) {
    std::cerr << "tonerun flow: the game cannot start: " << e.what() << "\n";
    return 1;
  }
  try {
    LanguageManager::Instance().Build();
  } catch (const std::exception& e) {
    std::cerr << "tonerun flow: no language texts (" << e.what() << "); showing keys\n";
  }
  RegisterGameScenes(eng);

  std::printf("Data folder: %s\n", engine::Paths::PersistentFolder().string().c_str());
  if (core.recovery)
    std::printf("The stored save could not be read (%s); it was kept as %s\n",
                core.recovery->problem.c_str(), core.recovery->keptDataFile.string().c_str());
  const bool needTutorial =
      Halden::LocalSettings::GetTutorialProgress() == Halden::TutorialProgress::None;
  if (core.freshSave)
    std::printf("New player: %d coins, motorbike %s\n", SaveData::Coin(), MotorName(SaveData::DriveMotoId()).c_str());
  else
    std::printf("Returning player: level %d, %d coins, %d level%s finished, motorbike %s\n",
                SaveData::GetPlayerLv(), SaveData::Coin(), SaveData::GetTotalFinishLevelTimes(),
                SaveData::GetTotalFinishLevelTimes() == 1 ? "" : "s", MotorName(SaveData::DriveMotoId()).c_str());

  // The screens, and the settlement for a run without a level world.
  std::vector<std::string> shown;
  bool resultClosed = false;
  HeadlessScreens::Install({[&shown](const std::string& line) { shown.push_back(line); },
                            static_cast<size_t>(pick - 1), [&resultClosed] { resultClosed = true; }});
  std::optional<NoteJson> notes;
  WonLevel won;
  GameWinSettler settler([&won] { return won; });

  bool inGame = false;
  engine::Subscription sceneWatch = eng.SceneLoaded.Subscribe([&inGame](engine::Scene& scene) {
    inGame = scene.Name() == SceneLoader::GameSceneAddress;
  });

  // Into the level, the way the start-up screen or the song list would send the player.
  EventCenter& events = *EventCenter::Instance();
  if (chosen) {
    const MusicInfo* song = MusicCenter::Instance()->FindMusicInfo(*chosen);
    if (!song || !MusicCenter::Instance()->HasMusic(*chosen)) {
      std::cerr << "tonerun flow: no song \"" << *chosen << "\" in the song list\n";
      return 1;
    }
    if (!SaveData::FindMusicData(*chosen).IsUnlock) {
      std::cerr << "tonerun flow: " << SongTitle(*chosen) << " is locked (it costs "
                << song->GetUnlockCost() << " coins to unlock)\n";
      return 1;
    }
    GameLogic::EnterLevel(*chosen, StartFromType::MusicList, std::nullopt, false, EnumSceneStyle::R5);
  } else if (needTutorial) {
    events.Notice(EventID::EntryTutorialLevel, GameConfig::TutDefaultLevelId);
  } else {
    events.Notice(EventID::EntryTSplashRecommendLevel);
  }

  GameManager& request = *GameManager::Instance();
  auto loaded = [&] {
    const bool taskDone = !request.LoadingTask || request.LoadingTask->IsDone();
    return inGame && taskDone;
  };
  auto failed = [] { return LoadingView::CurrentTask() && LoadingView::CancelVisible(); };
  if (!RunUntil(eng, [&] { return loaded() || failed(); }, kLoadLimitSeconds) || failed()) {
    std::cerr << "tonerun flow: the level did not load"
              << (LoadingView::Message().empty() ? "" : ": " + LoadingView::Message()) << "\n";
    return 1;
  }
  if (!request.LevelClip || request.MusicJsonTxt.empty()) {
    std::cerr << "tonerun flow: the level " << request.LevelMusicId << " has no song or chart\n";
    return 1;
  }

  // The level starts (what its bootstrap does to the request and the save).
  request.LoadingTask = nullptr;
  GameConfig::IsFirstPlayGame = false;
  if (!request.IsTutorialLevel) SaveData::AddLevelEnterTimes(request.LevelMusicId, true);
  const float clipLength = static_cast<float>(request.LevelClip->Length());
  try {
    notes = LayOutChart(eng, request, clipLength);
  } catch (const std::exception& e) {
    std::cerr << "tonerun flow: the chart of " << request.LevelMusicId << " cannot be used: " << e.what() << "\n";
    return 1;
  }
  const int32_t counted = GameLogic::GetNoteCount(*notes);
  if (request.IsTutorialLevel)
    std::printf("Level: tutorial level %d, %s\n", request.TutorialLevelId, SongTitle(request.LevelMusicId).c_str());
  else
    std::printf("Level: %s, entered from %s\n", SongTitle(request.LevelMusicId).c_str(),
                StartFromTypeName(request.StartFromType));
  std::printf("  %.1f s of song, %d notes to judge, motorbike %s\n", static_cast<double>(clipLength), counted,
              MotorName(request.LevelMotoId).c_str());

  // The ride, stood in for: the given judgements (a full combo unless told otherwise).
  ScoreBlackboard board;
  if (perfect || great || miss) {
    board.Perfect = perfect.value_or(0);
    board.Great = great.value_or(0);
    board.Miss = miss.value_or(0);
    const int64_t judged = static_cast<int64_t>(board.Perfect) + board.Great + board.Miss;
    if (judged > counted) {
      std::cerr << "tonerun flow: " << judged << " judgements given, but the chart has " << counted
                << " notes\n";
      return 1;
    }
  } else {
    board.Perfect = counted;
  }
  board.Combo = board.MaxCombo = board.Miss == 0 ? board.Perfect + board.Great : 0;
  won = WonLevel{board, &*notes, request.LevelMotoId, clipLength, clipLength};
  // The end cut-scene marks the tutorial done before the win is announced.
  if (request.IsTutorialLevel)
    Halden::LocalSettings::SetTutorialProgress(Halden::TutorialProgress::CompleteTutorialLevel1, true);

  events.Notice(EventID::GameWin);
  if (!RunUntil(eng, [&] { return resultClosed; }, kLoadLimitSeconds)) {
    std::cerr << "tonerun flow: the result screen did not close\n";
    return 1;
  }
  const WinFailData& result = *HeadlessScreens::LastResult();
  std::printf("Judgements: perfect %d, great %d, miss %d\n", result.PerfectNum, result.GreatNum, result.MissNum);
  std::printf("Score: %d of %d (%.1f%%), grade %s%s\n", result.Score, GameLogic::GetMaxScore(*notes),
              static_cast<double>(result.TpRatio) * 100.0, GradeName(GameConfig::CalculateGrade(result.TpRatio)),
              result.NewRecordFlag ? ", a new record" : "");
  std::printf("Earned: %d coins, %d experience -> %d coins, player level %d\n", result.CoinNum,
              result.ExpNum, SaveData::Coin(), SaveData::GetPlayerLv());
  // The coins beyond the run's own (with the motorbike's buff) are the level reward's.
  const int32_t base = GameLogic::CalculateCoin(board, *notes);
  const float buff = TableHelper::AllTables().moto(TableColumns::Id, request.LevelMotoId).Buff;
  const int32_t runCoins = static_cast<int32_t>(buff * static_cast<float>(base) + static_cast<float>(base));
  std::vector<std::string> rewards;
  if (result.CoinNum > runCoins) rewards.push_back("level reward: " + std::to_string(result.CoinNum - runCoins) + " coins");
  for (size_t i = 1; i < shown.size(); ++i) rewards.push_back(shown[i]);
  std::printf("Rewards:%s\n", rewards.empty() ? " none" : "");
  for (const std::string& line : rewards) std::printf("  %s\n", line.c_str());
  if (!result.NextSong.empty())
    std::printf("Next song: %s%s\n", SongTitle(result.NextSong).c_str(),
                SaveData::HasMusicData(result.NextSong) && SaveData::FindMusicData(result.NextSong).IsUnlock
                    ? "" : " (locked)");

  // Home again, as the result screen's button does.
  bool home = false;
  GameLogic::BackMain([&home] { home = true; });
  if (!RunUntil(eng, [&] { return home; }, kLoadLimitSeconds)) {
    std::cerr << "tonerun flow: the main screen did not load\n";
    return 1;
  }
  Halden::LocalSettings::Save();
  std::printf("Saved: %s\n", core.saveFile.string().c_str());
  return 0;
}

const CommandRegistrar registrar{Command{
    "flow",
    "enter a level, settle its win and its rewards, and save",
    "",
    "Loads the tables and the save of the data folder and enters a level as the game does: the\n"
    "tutorial level for a new player, the recommended song otherwise, or the song of --song.\n"
    "Until the level plays, the ride is stood in for: the chart is laid out as the level lays\n"
    "it out and the result is the one given by --perfect, --great and --miss (a full combo by\n"
    "default). The win is settled (coins, experience, the song's record, the level reward),\n"
    "the reward popups are accepted one by one (--pick chooses in the three-choose-one offer),\n"
    "and the save is written. Running it again continues the same player's progress.",
    {{"--song", "ID", "the song to play (it must be unlocked)"},
     {"--perfect", "N", "tones judged perfect"},
     {"--great", "N", "tones judged great"},
     {"--miss", "N", "tones missed"},
     {"--pick", "N", "the offer taken in a three-choose-one popup: 1 (default), 2 or 3"},
     {"--verbose", "", "also print the game's log lines"}},
    0,
    0,
    RunFlow}};

}  // namespace
}  // namespace tonerun_app
