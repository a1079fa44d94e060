/*
 * Stores a changed flag before telling listeners, so IsHigh already gives them the new value.
 */
#include "gameplay/effects/high_state.h"

#include "framework/events/event_center.h"

namespace Korvane {

void HighState::SetHigh(bool high) {
  if (high == high_) return;
  high_ = high;
  HighStateChangedEvent.Raise(high);
  Halden::EventCenter::Instance()->Notice(Halden::EventID::OnHighStateChanged, high);
}

}  // namespace Korvane
