#include "engine/time/frame_time.h"

#include <algorithm>
#include <cmath>

namespace engine {

void FrameTime::SetFixedDelta(double seconds) {
  if (!(seconds > 0.0)) return;
  fixedDelta_ = seconds;
}

int FrameTime::BeginFrame(double unscaledDelta, double realtime) {
  ++frameCount_;
  realtime_ = realtime;
  // A long stall (a load, a breakpoint) counts as one capped frame: no burst of catch-up.
  unscaledDelta = std::clamp(unscaledDelta, 0.0, maximumDelta_);
  unscaledDelta_ = unscaledDelta;
  delta_ = unscaledDelta * timeScale_;
  unscaledTime_ += unscaledDelta;
  time_ += delta_;
  accumulator_ += delta_;
  // The tolerance absorbs rounding of frame times like 1/60 s, so 15 such frames hold
  // exactly 25 steps of 0.01 s.
  int steps = 0;
  while (accumulator_ + 1e-9 >= fixedDelta_) {
    accumulator_ -= fixedDelta_;
    ++steps;
  }
  if (accumulator_ < 0.0) accumulator_ = 0.0;
  return steps;
}

void FrameTime::BeginFixedStep() {
  inFixedStep_ = true;
  ++fixedSteps_;
  fixedTime_ += fixedDelta_;
}

}  // namespace engine
