#pragma once
// The judgement counters of the running level. One per level, shared (events carry the object
// itself, so every listener reads the live counts). All counters start at 0; they only grow,
// except Combo, which a miss resets.

#include <cstdint>

namespace Korvane {

class ScoreBlackboard {
 public:
  int32_t Perfect = 0;   // tones judged perfect
  int32_t Great = 0;     // tones judged great
  int32_t Miss = 0;      // misses, silent ones included
  int32_t Combo = 0;     // current run of perfect or great judgements
  int32_t MaxCombo = 0;  // highest Combo reached

  // Miss / (Miss + Perfect + Great); 0 before any judgement.
  float MissRate() const {
    const int64_t judged = static_cast<int64_t>(Miss) + Perfect + Great;
    return judged < 1 ? 0.f : static_cast<float>(Miss) / static_cast<float>(judged);
  }
};

}  // namespace Korvane
