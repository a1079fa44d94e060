#pragma once
// The start marker of the game scene: a scenery piece at the first point of the road that
// switches itself off once the rider is more than DisappearDistance ahead of it (an equal
// distance keeps it). It stays off for the rest of the level.

#include <any>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"

namespace Korvane {

class Begin final : public engine::Component, public Halden::IHandleEvent {
 public:
  float DisappearDistance = 600.f;

  Begin() = default;
  Begin(const Begin& other) : engine::Component(other), DisappearDistance(other.DisappearDistance) {}

  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void OnAdded() override;
  void OnDestroyed() override;

 private:
  std::unique_ptr<Halden::EventListener> listener_;
};

}  // namespace Korvane
