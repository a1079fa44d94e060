#pragma once
// GameLogic: the rules several screens and systems share. How a level is entered (from a
// screen, after a win or a fail, as a retry, as the recommended level after start-up) and how
// the player returns to the main screen; the score, coins and experience of a level; the
// player level that follows from experience; the offers of the three-choose-one reward.
//
// Entering a level fills the level request (GameManager) and starts a LevelLoadingTask; the
// call returns at once and the level starts when the task has loaded the game scene.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/rules/rule_types.h"
#include "data/tables/table_rows.h"
#include "gameplay/chart/note_json.h"
#include "gameplay/chart/score_blackboard.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_messages.h"

namespace Korvane {

// The member's name ("Tutorial"), or "?" for a value outside the enumeration.
const char* StartFromTypeName(StartFromType type);

class GameLogic {
 public:
  // Language key of the loading tips shown on the way back to the main screen.
  static constexpr int32_t BackMainTipsKey = 1013001;
  // Analytics event sent when the first level after start-up has loaded.
  static constexpr const char* EndFrameEvent = "end_frame";

  // ---- Entering and leaving a level ----
  static void EnterLevel(const std::string& musicId, StartFromType from,
                         std::optional<int32_t> motoId, bool overrideSceneStyle,
                         Halden::Excel2Json::Export::EnumSceneStyle style);
  // The cancel path of EnterLevel: the request is reset and the preview song resumes.
  static void RestorePreviewMusic();
  static void EnterNextLevel(const std::string& musicId, std::optional<int32_t> motoId,
                             bool fromWin, bool randomOld);
  // The same song again. std::out_of_range for a value outside RetryFrom.
  static void RetryLevel(RetryFrom from);
  static void EnterSplashRecommendLevel(const std::string& musicId,
                                        std::function<void()> cancelAction);
  // Back to the main scene; `success` (may be empty) runs once it is loaded.
  static void BackMain(std::function<void()> success);
  // Starts loading a song's clip ahead of time (nothing for a song without clip information).
  static void PreloadSongClip(const std::string& musicId);
  static bool IsReturningUser();
  // Some locked motorbike on offer costs no more than the player's coins.
  static bool CanAffordLockedMotor();

  // ---- Formulas ----
  // Heavy, high, light and platform notes (rush notes do not count).
  static int32_t GetNoteCount(const NoteJson& noteJson);
  static int32_t CalculateScore(const ScoreBlackboard& board);
  static int32_t GetMaxScore(const NoteJson& noteJson);
  // score / maximum score clamped to 0..1, in single precision; 0 for a chart with no
  // counted notes.
  static float ScoreRatio(const ScoreBlackboard& board, const NoteJson& noteJson);
  static int32_t CalculateCoin(const ScoreBlackboard& board, const NoteJson& noteJson);
  // `progress`: the ridden fraction of the song (clamped to 0..1).
  static int32_t CalculateExp(const ScoreBlackboard& board, const NoteJson& noteJson,
                              float progress);
  // Experience of riding the whole song, and of a full score (66 and 44 of MAX_EXP_LEVEL).
  static int32_t DistanceExp();
  static int32_t ScoreExp();

  // ---- Player level ----
  // Level id -> the experience at which that level begins (the UpExp of the rows before it).
  static const std::map<int32_t, int32_t>& GetLevelExpThresholds();
  // The highest level whose threshold `exp` reaches, at least 1.
  static int32_t GetPlayerLevel(int32_t exp);
  // The largest id of the experience table (0 when it is empty), worked out once.
  static int32_t GetMaxPlayerLevel();

  // ---- Three-choose-one reward ----
  // The type's candidates, padded with coin models to THREE_ONE_REWARD_COUNT.
  static std::vector<ThreeOneRewardModel> CalculateThreeOneRewardModels(ThreeOneRewardType type);
  static std::vector<ThreeOneRewardModel> CalculateMotorThreeOneRewardModels();
  static std::vector<ThreeOneRewardModel> CalculatePetThreeOneRewardModels();
  static std::vector<ThreeOneRewardModel> CalculateSkinThreeOneRewardModels();

  // Forgets the cached maximum level and thresholds (tests that load other tables).
  static void ClearCaches();
};

}  // namespace Korvane
