#pragma once
// Small records that travel with the world's events or live in the world cache: the data of
// GameFail, GameRetry, TryMotor and ChangePet, and what a won level hands to its settlement
// (the result report is in gameplay/input/level_records.h).

#include <cstdint>
#include <functional>

#include "gameplay/chart/score_blackboard.h"
#include "ui/framework/ui_types.h"

namespace Korvane {

struct NoteJson;

// TutorialNotice carries a TutorialNoticeType (ui/framework/ui_types.h): what the guide's tips wait for.

// Data of GameFail when the failure comes with a choice about the result screen.
struct GameFailMessage {
  bool CanSkipWinFailPanel = false;
};

// Data of GameRetry: where the retry was asked for.
enum class RetryFrom : int32_t { Pause = 0, Fail = 1 };

// Data of TryMotor: ride another motorbike for a while; the callback runs once it is built.
struct TryMotorMsg {
  int32_t MotorId = 0;
  std::function<void()> CallBack;  // may be empty
};

// Data of ChangePet: show the pet with this id on the motorbike.
struct ChangePetMessage {
  int32_t Pet = -1;
};

// What the settlement reads of the won level (the world cache's share; the song, the
// tutorial flag and the tutorial level id come from the level request).
struct WonLevel {
  ScoreBlackboard Score;     // the judgement counters
  const NoteJson* Notes = nullptr;  // the level's generated chart (required)
  int32_t MotorId = 0;       // the player's motorbike
  float FollowTime = 0.f;    // seconds ridden
  float ClipLength = 0.f;    // the song clip's length in seconds
};

}  // namespace Korvane
