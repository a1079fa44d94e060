#pragma once
// Steps an engine's frames until a condition holds, for work that finishes on other threads
// in real time (transfers, decodes). The bound is a frame count generous enough for a loaded
// machine; each frame yields the thread so that the workers can run.

#include <thread>

#include "engine/core/engine.h"

namespace test_support {

template <typename Pred>
bool StepUntil(engine::Engine& eng, Pred done, long maxFrames = 20'000'000) {
  for (long i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    eng.Step(1.0 / 60.0);
    std::this_thread::yield();
  }
  return done();
}

}  // namespace test_support
