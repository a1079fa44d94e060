#pragma once
// The level's high state: a flag that climax passages switch on and off. Made on demand by the
// level build; HasInstance never creates it. A change raises HighStateChangedEvent (with the
// new flag) synchronously and notices OnHighStateChanged.

#include "engine/core/event.h"
#include "framework/singleton/singletons.h"

namespace Korvane {

class HighState final : public Halden::MonoSingleton<HighState> {
 public:
  bool IsHigh() const { return high_; }
  // Sets the flag; on a change raises the event and the notice.
  void SetHigh(bool high);
  engine::Event<bool> HighStateChangedEvent;

  // The flag of the current level; false when there is no high state (none is made).
  static bool CurrentIsHigh() { return HasInstance() && Instance()->IsHigh(); }

 private:
  bool high_ = false;
};

}  // namespace Korvane
