/*
 * Passes coin flight messages to a controller built on this panel's own view, opening the panel
 * first when it is hidden.
 */
#include "ui/items/ui_effect_panel.h"

#include "ui/framework/ui_open_data.h"

namespace Korvane {

void UIEffectPanelMediator::Init() {
  UIPanel::Init();
  engine::SceneObject* view = ViewObject();
  controller_ = std::make_unique<FlyCoinController>(view ? view->Get<engine::RectTransform>() : nullptr);
  listener_ = std::make_unique<Halden::EventListener>(this, true);
}

void UIEffectPanelMediator::HandleEvent(Halden::EventID id, const std::any& data) {
  if (id != Halden::EventID::PlayFlyCoin) return;
  // The pointer form of any_cast gives null for a payload of another type, so such a message is
  // dropped without throwing.
  const auto* msg = std::any_cast<PlayFlyCoinMsg>(&data);
  if (!msg) return;
  if (!IsVisible()) Open({});
  controller_->Play(msg->Center, msg->End, msg->Count);
}

void UIEffectPanelMediator::BeforeDispose() {
  if (listener_) listener_->Dispose();
}

}  // namespace Korvane
