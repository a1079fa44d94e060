/*
 * Colours reach the materials by two paths that both end in SetColor: the answer to the question
 * Activate sends, and later ReceiveChangeColor messages whose channel matches ChangeId.
 */
#include "gameplay/scenery/road_change_color.h"

#include "framework/events/event_center.h"

namespace Korvane {

void RoadChangeColor::Init() {
  if (listener_) return;
  listener_ = std::make_unique<Halden::EventListener>(this, true);
  listener_->DisableAll();
}

void RoadChangeColor::Activate() {
  if (!listener_) Init();
  // Unmuted before asking, so that no colour change falls between the answer and the listening.
  listener_->EnableAll();
  AskChangeColorMessage ask;
  ask.ColorChangeId = ChangeId;
  // Captures a Ref instead of a raw pointer, so an answer is dropped if the component can no
  // longer be reached.
  ask.Success = [ref = engine::Ref<RoadChangeColor>(this)](const engine::Color& color) {
    if (RoadChangeColor* self = ref.Get()) self->SetColor(color);
  };
  Halden::EventCenter::Instance()->NoticeMessage(Halden::EventID::AskChangeColor, ask);
}

void RoadChangeColor::SetColor(const engine::Color& color) {
  for (const engine::MaterialRef& material : Materials)
    if (material) material->SetColor(kColorProperty, color);
}

std::vector<Halden::EventID> RoadChangeColor::EventList() {
  return {Halden::EventID::ReceiveChangeColor};
}

void RoadChangeColor::HandleEvent(Halden::EventID eventId, const std::any& data) {
  if (eventId != Halden::EventID::ReceiveChangeColor) return;
  const auto* message = std::any_cast<ReceiveChangeColorMessage>(&data);
  if (message && message->ColorChangeId == ChangeId) SetColor(message->Color);
}

void RoadChangeColor::OnDestroyed() {
  if (listener_) listener_->Dispose();
}

}  // namespace Korvane
