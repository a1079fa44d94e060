#pragma once
// What the boss does during a level, told as lines for a trace at song time: the approach
// warning, its time on stage, every missile shot with its lanes, its warning strips and its
// impact beside the rider (hit or clear), every mine group, each mine's explosion and removal,
// the boss's hit points and its defeat. It watches only; the level plays the same without it.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"

namespace Korvane {

class BossTrace {
 public:
  using Teller = std::function<void(std::string)>;
  explicit BossTrace(Teller song);
  ~BossTrace();
  BossTrace(const BossTrace&) = delete;
  BossTrace& operator=(const BossTrace&) = delete;

 private:
  class Listener;
  void Tell(const char* format, ...);

  Teller song_;
  std::unique_ptr<Listener> listener_;
  engine::Subscription fired_, exploded_, strips_, planted_, mines_;
};

}  // namespace Korvane
