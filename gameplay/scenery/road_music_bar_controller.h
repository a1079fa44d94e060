#pragma once
// The least of the music bars that stand along the R5 road: how many, how far apart, whether
// they were built, reset and switched on. The music-bar issue replaces the body.

#include "engine/core/component.h"

namespace Korvane {

class RoadMusicBarController : public engine::Component {
 public:
  int BarCount = 0;
  float Gap = 0.f;

  // Makes the bars (BarCount of them, Gap apart).
  void Build();
  // Hands the road, the time and the song length to every bar.
  void Reset(float time);
  // Starts the bars.
  void SwitchOn();

  int BuiltBars() const { return builtBars_; }
  float ResetTime() const { return resetTime_; }
  bool IsOn() const { return on_; }

 private:
  int builtBars_ = 0;
  float resetTime_ = -1.f;
  bool on_ = false;
};

}  // namespace Korvane
