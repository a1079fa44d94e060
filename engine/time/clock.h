#pragma once
// Sources of real time for the frame loop. Game code never reads these directly: it reads
// the frame time the loop derives from them, so headless runs and tests step exact frames.

#include <chrono>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic seconds since an arbitrary origin.
  virtual double Now() const = 0;
};

// The machine's monotonic clock, for runs in real time.
class SteadyClock : public Clock {
 public:
  SteadyClock() : origin_(std::chrono::steady_clock::now()) {}
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
  }

 private:
  std::chrono::steady_clock::time_point origin_;
};

// A clock that moves only when told: tests and headless runs.
class ManualClock : public Clock {
 public:
  double Now() const override { return now_; }
  void Advance(double seconds) { now_ += seconds; }
  void Set(double seconds) { now_ = seconds; }

 private:
  double now_ = 0.0;
};

}  // namespace engine
