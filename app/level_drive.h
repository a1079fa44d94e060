#pragma once
// The drivers' hands on the level's screens (play, flow): the start tap and the drags go to the
// game screen's input node; a revival offer is taken through its video button with a stand-in
// video that is watched at once; a pause is pressed at a song time and continued.

#include <functional>
#include <string>

#include "ui/items/ui_ads.h"

namespace Korvane {

class LevelPlayer;
class PointerHandleEvent;

// The game screen's input node (null without the screen), for LevelPlayer::Options::InputNode.
PointerHandleEvent* GameInputNode();

// The pause key (Esc or P) of a level ridden with the game's screens: at the pause screen it
// is Continue (the screen plays its close and the ride goes on); while riding with the pause
// button within reach it is that button; over any other screen it does nothing. True when it
// did something.
bool PressPauseKey(const LevelPlayer& player);

// While it lives, every revival offer is pressed through its video button and the video is
// watched (the UI's ad hooks answer so; they are put back at the end).
class RevivalTaker {
 public:
  RevivalTaker();
  ~RevivalTaker();
  RevivalTaker(const RevivalTaker&) = delete;
  RevivalTaker& operator=(const RevivalTaker&) = delete;
  // Once a frame: presses the video button of an offer that is counting.
  void Frame();

 private:
  UIAdServices saved_;
};

// Presses the pause button's notice once the ride reaches `songTime`, then Continue on the pause
// screen; tells both.
class PauseAt {
 public:
  using Say = std::function<void(const std::string& line)>;
  PauseAt(float songTime, Say say) : at_(songTime), say_(std::move(say)) {}
  void Frame(const LevelPlayer& player);
  bool Done() const { return state_ == State::Done; }

 private:
  enum class State { Waiting, Paused, Leaving, Done };
  float at_;
  Say say_;
  State state_ = State::Waiting;
};

}  // namespace Korvane
