#pragma once
// The least of the game's one-shot sounds and of the device's vibration: what is asked for is
// announced, so a headless run and its tests can see it. The sound manager and the platform's
// vibration replace the bodies, not the calls.

#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace Korvane {

class Sounds {
 public:
  // Plays a one-shot sound, at once when the delay (seconds) is 0.
  static void Play(std::string_view soundName, float delay);
  // Raised for every request, with the sound's name and delay.
  static engine::Event<const std::string&, float>& Played();
};

class Vibration {
 public:
  // One short vibration of the device.
  static void VibrateOnce();
  static engine::Event<>& Vibrated();
};

}  // namespace Korvane
