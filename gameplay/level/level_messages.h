#pragma once
// Small records that travel with the world's events or live in the world cache: the data of
// GameFail, TryMotor and ChangePet (the result report is in gameplay/input/level_records.h).

#include <cstdint>
#include <functional>

namespace Korvane {

// Data of TutorialNotice: what the tutorial's tips wait for.
enum class TutorialNoticeType : int32_t { OnGameStart = 0 };

// Data of GameFail when the failure comes with a choice about the result screen.
struct GameFailMessage {
  bool CanSkipWinFailPanel = false;
};

// Data of TryMotor: ride another motorbike for a while; the callback runs once it is built.
struct TryMotorMsg {
  int32_t MotorId = 0;
  std::function<void()> CallBack;  // may be empty
};

// Data of ChangePet: show the pet with this id on the motorbike.
struct ChangePetMessage {
  int32_t Pet = -1;
};

}  // namespace Korvane
