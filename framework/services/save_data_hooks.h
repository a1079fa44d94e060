#pragma once
// What the framework needs from the save facade before the save facade exists: the notice of
// a new calendar day of play. The save facade raises OnLoginDayChanged when it sees that the
// player's login day has moved on; LocalSettings runs its daily reset on it.

#include "engine/core/event.h"

namespace Halden {

class SaveDataHooks {
 public:
  // Raised on the main thread, once per day change.
  static engine::Event<>& OnLoginDayChanged() {
    static engine::Event<> event;
    return event;
  }
};

}  // namespace Halden
