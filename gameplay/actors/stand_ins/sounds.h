#pragma once
// The least of the game's one-shot sounds, until the sounds' own Sounds is merged: it keeps a
// count of the one-shots asked for (nothing is heard headless anyway). Delete this file then.

#include <cstdint>
#include <string>
#include <string_view>

namespace Korvane {

class Sounds {
 public:
  static void Play(std::string_view soundName, float /*delay*/) {
    ++played_;
    last_ = soundName;
  }
  static uint64_t PlayedCount() { return played_; }
  static const std::string& LastPlayed() { return last_; }

 private:
  static inline uint64_t played_ = 0;
  static inline std::string last_;
};

}  // namespace Korvane
