#pragma once
// Small records that travel with the world's events or live in the world cache: the data of
// GameFail, TryMotor and ChangePet, and the level's result report.

#include <cstdint>
#include <functional>
#include <string>

namespace Korvane {

// Data of GameFail when the failure comes with a choice about the result screen.
struct GameFailMessage {
  bool CanSkipWinFailPanel = false;
};

// Data of TryMotor: ride another motorbike for a while; the callback runs once it is built.
struct TryMotorMsg {
  int32_t MotorId = 0;
  std::function<void()> Callback;
};

// Data of ChangePet: show the pet with this id on the motorbike.
struct ChangePetMessage {
  int32_t PetId = -1;
};

// The level's result report, created with the world and filled before it is sent.
struct SongResultEventReportData {
  int32_t TriggerScene = 0;  // the level request's StartFromType
  bool IsBreakReturn = false;
  bool IsWin = false;
  int32_t ReviveNum = 0;
  std::string MusicId;
  float CurrentDuration = 0.f;  // seconds ridden
  float TotalDuration = 0.f;    // seconds of song
  float MissRate = 0.f;
};

}  // namespace Korvane
