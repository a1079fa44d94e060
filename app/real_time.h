#pragma once
// Runs the engine in real time until a condition holds: for commands whose work finishes on
// other threads (requests, downloads, the device's answers) and reaches the game through its
// main loop. The caller's condition must come true (every such wait ends in a time-out).

#include <chrono>
#include <thread>

#include "engine/core/engine.h"

namespace tonerun_app {

template <typename Done>
void RunRealTimeUntil(engine::Engine& eng, Done done) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!done()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto now = Clock::now();
    eng.Step(std::chrono::duration<double>(now - last).count());
    last = now;
  }
}

}  // namespace tonerun_app
