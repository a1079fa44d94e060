#pragma once
// The CPU time of each start-up step, summed on the main thread, so a benchmark can say which
// step the start-up's time goes to. A step's time is what its own code runs (a step that waits
// on the network or a load counts only its calls, not the wait). Cheap enough to stay on: two
// clock readings per scope.

#include <array>
#include <cstddef>
#include <ctime>

namespace Korvane {

enum class StartupStep : size_t {
  RemoteConfig,
  CoreSets,
  Tables,
  SongContent,
  Save,
  Sounds,
  LoadingView,
  SignIn,
  UiBuild,
  MainScene,
  Count
};

class StartupStepTimes {
 public:
  static double Ms(StartupStep step) { return Totals()[static_cast<size_t>(step)]; }
  static void Add(StartupStep step, double ms) { Totals()[static_cast<size_t>(step)] += ms; }
  static void Reset() { Totals().fill(0.0); }
  // This thread's CPU time in milliseconds.
  static double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
  }

  // Adds the CPU time of its own lifetime to a step. Scopes nest (a step that completes
  // starts the next one inside it): the inner step's time is its own, not the outer's.
  class Scope {
   public:
    explicit Scope(StartupStep step) : step_(step), outer_(Current()) {
      const double now = ThreadCpuMs();
      if (outer_) outer_->Pause(now);
      start_ = now;
      Current() = this;
    }
    ~Scope() {
      const double now = ThreadCpuMs();
      Add(step_, now - start_);
      Current() = outer_;
      if (outer_) outer_->start_ = now;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    void Pause(double now) {
      Add(step_, now - start_);
      start_ = now;
    }
    static Scope*& Current() {
      static thread_local Scope* current = nullptr;
      return current;
    }
    StartupStep step_;
    Scope* outer_;
    double start_ = 0.0;
  };

 private:
  static std::array<double, static_cast<size_t>(StartupStep::Count)>& Totals() {
    static std::array<double, static_cast<size_t>(StartupStep::Count)> totals{};
    return totals;
  }
};

}  // namespace Korvane
