#pragma once
// Time as the frame loop presents it to the game: scaled and unscaled, per frame and per
// fixed step. Times are kept in double.

#include <cstdint>

namespace engine {

class FrameTime {
 public:
  // Scaled seconds of the current frame; inside a fixed step, the fixed step.
  double Delta() const { return inFixedStep_ ? fixedDelta_ : delta_; }
  double UnscaledDelta() const { return inFixedStep_ ? UnscaledFixedDelta() : unscaledDelta_; }
  // Scaled game time at this frame (or at this fixed step, inside one).
  double Now() const { return inFixedStep_ ? fixedTime_ : time_; }
  double UnscaledNow() const { return unscaledTime_; }
  double FixedDelta() const { return fixedDelta_; }
  // Real seconds one fixed step stands for at the current time scale.
  double UnscaledFixedDelta() const {
    return timeScale_ > 0.0 ? fixedDelta_ / timeScale_ : fixedDelta_;
  }
  double FixedTime() const { return fixedTime_; }
  double TimeScale() const { return timeScale_; }
  void SetTimeScale(double scale) { timeScale_ = scale < 0.0 ? 0.0 : scale; }
  void SetFixedDelta(double seconds);
  double MaximumDelta() const { return maximumDelta_; }
  void SetMaximumDelta(double seconds) { maximumDelta_ = seconds > 0.0 ? seconds : maximumDelta_; }
  uint64_t FrameCount() const { return frameCount_; }
  uint64_t FixedStepCount() const { return fixedSteps_; }
  bool InFixedStep() const { return inFixedStep_; }
  // Real seconds since the engine started, read from the clock.
  double RealtimeSinceStartup() const { return realtime_; }

 private:
  friend class Engine;

  // Starts a frame of `unscaledDelta` real seconds; returns how many fixed steps it holds.
  int BeginFrame(double unscaledDelta, double realtime);
  void BeginFixedStep();
  void EndFixedStep() { inFixedStep_ = false; }
  void ResetAccumulator() { accumulator_ = 0.0; }

  double delta_ = 0.0;
  double unscaledDelta_ = 0.0;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double fixedTime_ = 0.0;
  double fixedDelta_ = 0.01;
  double timeScale_ = 1.0;
  double maximumDelta_ = 1.0 / 3.0;
  double realtime_ = 0.0;
  double accumulator_ = 0.0;
  uint64_t frameCount_ = 0;
  uint64_t fixedSteps_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine
