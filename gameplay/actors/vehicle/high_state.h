#pragma once
// The level's flag for the "high" phase of a song, switched by high tones. The road, the
// buildings, the tones and the effects change their look while it is on.
//
// A scene singleton: the level build makes it; HasInstance never creates it, so readers that
// only ask leave a level without one alone. Subscribers are called synchronously, before the
// OnHighStateChanged notice; they go with the singleton when its scene is unloaded.

#include "engine/core/event.h"
#include "framework/singleton/singletons.h"

namespace Korvane {

class HighState final : public Halden::MonoSingleton<HighState> {
 public:
  bool IsHigh = false;
  // Raised with the new flag on every change.
  engine::Event<bool> HighStateChangedEvent;

  // Nothing when `on` equals IsHigh; otherwise sets it, calls the subscribers, then notices
  // OnHighStateChanged with the new value.
  void SetHigh(bool on);

  // The flag of the current level; false when there is no high state.
  static bool CurrentIsHigh() { return HasInstance() && Instance()->IsHigh; }
};

}  // namespace Korvane
