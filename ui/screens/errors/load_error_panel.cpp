/*
 * Carries a WinFailData from this panel's opening to the result screen. BeforeShow takes the data,
 * then AfterShow either leaves at once or arms the fallback timer. The timer and the loaded notice
 * both end in OpenResult, and both check that the panel is still visible.
 */
#include "ui/screens/errors/load_error_panel.h"

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "ui/framework/ui_manager.h"

namespace Korvane {

namespace views = Halden::UI::GenerateCode;

void LoadErrorPanelMediator::Init() {
  UIPanel::Init();
  listener_ = std::make_unique<Halden::EventListener>(this, true);
}

void LoadErrorPanelMediator::LoadStaticTxt() {
  UIPanel::LoadStaticTxt();
  auto* v = static_cast<views::LoadErrorPanel*>(View());
  const std::string title =
      LanguageManager::HasInstance() ? LanguageManager::Instance().GetValue(TitleKey) : "#" + std::to_string(TitleKey);
  if (v && v->m_TxtTitle) v->m_TxtTitle->SetText(title);
}

void LoadErrorPanelMediator::BeforeShow() {
  UIPanel::BeforeShow();
  const auto* data = std::any_cast<WinFailData>(&_dataOpen);
  if (!data) throw UIError("LoadErrorPanel opened without its WinFailData");
  data_ = *data;
}

void LoadErrorPanelMediator::AfterShow() {
  UIPanel::AfterShow();
  if (!GameConfig::IsLoadResourceError) {
    OpenResult();
    return;
  }
  // A wait left from an earlier show is cleared, so only the newest one can fire.
  if (fallback_) fallback_->ClearAction();
  fallback_ = Halden::TimerManager::Instance()->WaitUnScaleUpdateTimeToDo(FallbackSeconds, [this] {
    // The handle is dropped first, so the hide that follows finds no timer to clear.
    fallback_.reset();
    if (IsVisible()) OpenResult();
  });
}

void LoadErrorPanelMediator::HandleEvent(Halden::EventID id, const std::any&) {
  if (id == Halden::EventID::LoadResourceSucceed && IsVisible()) OpenResult();
}

void LoadErrorPanelMediator::OpenResult() {
  // The local copy keeps the result's data independent of whatever closing does to this panel.
  const WinFailData data = data_;
  Close({});
  UIManager::Instance().OpenPanel(PanelType::WinFaill, data);
}

void LoadErrorPanelMediator::AfterHide() {
  UIPanel::AfterHide();
  if (fallback_) fallback_->ClearAction();
  fallback_.reset();
}

void LoadErrorPanelMediator::BeforeDispose() {
  if (listener_) listener_->Dispose();
}

}  // namespace Korvane
