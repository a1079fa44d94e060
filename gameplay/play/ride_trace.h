#pragma once
// What the motorbike and the rider do during a level, told as lines for a trace: each platform
// jump (the platform's length and the rider's clip), its drop-down and landing, the rider's
// animation states (turns, jumps, the landing), the run-up's wheelie and the finish glide.
//
// Song moments (jumps, drop-downs, landings, the rider's states) are told with the carrier's
// song time; the run-up and the finish, which happen outside the song, with level time by the
// player's own moments. It watches only; the level plays the same with or without it.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
}

namespace Korvane {

class Role;

class RideTrace {
 public:
  using Teller = std::function<void(std::string)>;
  // `song` tells a line at song time, `level` at level time.
  RideTrace(Teller song, Teller level);
  ~RideTrace();
  RideTrace(const RideTrace&) = delete;
  RideTrace& operator=(const RideTrace&) = delete;

  // Once a frame: follows the motorbike's and the rider's state.
  void Frame();

 private:
  class Listener;
  void OnPlatform(float durationMs, float distance, bool high, bool special, float airSeconds);
  void OnDropDown();
  void TellPendingJump(const Role& role);

  Teller song_, level_;
  std::unique_ptr<Listener> listener_;
  engine::Ref<engine::Animator> animator_;
  engine::Subscription states_;
  bool jumpPending_ = false;
  std::string pendingJump_;
  bool jumping_ = false;
  bool rushing_ = false;
  bool wheelieTop_ = false;
  bool finishTold_ = false;
  bool glideTold_ = false;
};

}  // namespace Korvane
