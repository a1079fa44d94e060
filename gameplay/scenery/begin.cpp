/*
 * Switches the marker's object off when a reported z has moved far enough past it, through a
 * listener that templates never get, so only placed copies react.
 */
#include "gameplay/scenery/begin.h"

#include "engine/core/scene_object.h"
#include "gameplay/effects/scenery_moments.h"

namespace Korvane {

using Halden::EventID;

void Begin::OnAdded() {
  if (Owner().IsTemplate()) return;
  if (!listener_) listener_ = std::make_unique<Halden::EventListener>(this, true);
}

std::vector<EventID> Begin::EventList() { return {EventID::ZValueChanged}; }

void Begin::HandleEvent(EventID eventId, const std::any& data) {
  if (eventId != EventID::ZValueChanged) return;
  const float* z = std::any_cast<float>(&data);
  // A payload that is not a float gives null and is ignored. The active test keeps the switch-off
  // and its message from repeating on later z events.
  if (!z || !Owner().ActiveSelf()) return;
  if (*z - GetTransform().Position().z > DisappearDistance) {
    Owner().SetActive(false);
    SceneryMoments::Tell("start marker: switched off behind the rider");
  }
}

void Begin::OnDestroyed() {
  if (listener_) listener_->Dispose();
}

}  // namespace Korvane
