#pragma once
// Recolours the road with a colour channel: on activation it asks the channel's source for the
// current colour, then follows every ReceiveChangeColor of its channel. Both road materials get
// the same colour, so the road shows the channel's colour whichever one it uses.

#include <any>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "gameplay/scenery/scenery_messages.h"

namespace Korvane {

class RoadChangeColor : public engine::Component, public Halden::IHandleEvent {
 public:
  // The material property the channel colours (shared with the buildings that follow it).
  static constexpr const char* kColorProperty = engine::Material::kColor;

  ColorChangeID ChangeId = ColorChangeID::R6Scene;
  std::vector<engine::MaterialRef> Materials;

  RoadChangeColor() = default;
  RoadChangeColor(const RoadChangeColor& other)
      : engine::Component(other), ChangeId(other.ChangeId), Materials(other.Materials) {}

  // Makes the listener, muted.
  void Init();
  // Unmutes it and asks the channel's source for its colour.
  void Activate();
  // Sets the colour on every material, directly.
  void SetColor(const engine::Color& color);

  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 protected:
  void OnDestroyed() override;

 private:
  std::unique_ptr<Halden::EventListener> listener_;
};

}  // namespace Korvane
