#pragma once
// Seconds on the machine's monotonic clock since the first call in this process, for the
// back end's timing on any thread (allocation- and lock-free).

#include <chrono>

namespace engine::desktop {

inline double SteadySeconds() {
  static const auto origin = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
}

}  // namespace engine::desktop
