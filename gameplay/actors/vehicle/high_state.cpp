/*
 * Stores the high flag before announcing a change, so subscribers and notice listeners already
 * read the new value.
 */
#include "gameplay/actors/vehicle/high_state.h"

#include <any>

#include "framework/events/event_center.h"

namespace Korvane {

void HighState::SetHigh(bool on) {
  if (on == IsHigh) return;
  IsHigh = on;
  HighStateChangedEvent.Raise(on);
  Halden::EventCenter::Instance()->Notice(Halden::EventID::OnHighStateChanged, std::any(on));
}

}  // namespace Korvane
