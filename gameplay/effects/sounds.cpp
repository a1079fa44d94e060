#include "gameplay/effects/sounds.h"

namespace Korvane {

void Sounds::Play(std::string_view soundName, float delay) {
  Played().Raise(std::string(soundName), delay);
}

engine::Event<const std::string&, float>& Sounds::Played() {
  static engine::Event<const std::string&, float> event;
  return event;
}

void Vibration::VibrateOnce() { Vibrated().Raise(); }

engine::Event<>& Vibration::Vibrated() {
  static engine::Event<> event;
  return event;
}

}  // namespace Korvane
