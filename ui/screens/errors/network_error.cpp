/*
 * Runs a retry loop on a blocking notice: a press starts a timed check, which either closes the
 * screen or gives the button back. SetChecking swaps the indicator and the button, and _delay
 * holds the one pending check. The opener's two callbacks arrive in the open data and are taken
 * over at each show.
 */
#include "ui/screens/errors/network_error.h"

#include <utility>

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "framework/tools/tools_util.h"
#include "ui/framework/ui_helper.h"
#include "ui/framework/ui_open_data.h"
#include "ui/screens/game/screen_reports.h"
#include "ui/views/notice_views.h"

namespace Korvane {

namespace views = Halden::UI::GenerateCode;

views::NetWorkErrorPanel* NetWorkErrorPanelMediator::view() const {
  return static_cast<views::NetWorkErrorPanel*>(View());
}

void NetWorkErrorPanelMediator::Init() {
  UIPanel::Init();
  // This checked cast is what lets view() use a plain static_cast afterwards.
  auto* v = dynamic_cast<views::NetWorkErrorPanel*>(View());
  if (!v) throw UIError("NetWorkErrorPanel: the view is not a NetWorkErrorPanel");
  engine::Button* retry = v->m_BtnRetry;
  click_ = retry->onClick.Subscribe([this, retry] { OnBtnClick(retry); });
}

void NetWorkErrorPanelMediator::LoadStaticTxt() {
  UIPanel::LoadStaticTxt();
  const LanguageManager& lang = LanguageManager::Instance();
  view()->m_TxtDesc->SetText(lang.GetValue(kDescriptionKey));
  view()->m_TxtTitle->SetText(lang.GetValue(kTitleKey));
  view()->m_TxtBtnRetry->SetText(lang.GetValue(kRetryKey));
}

void NetWorkErrorPanelMediator::SetChecking(bool checking) {
  views::NetWorkErrorPanel* v = view();
  if (v->m_LoadTips) v->m_LoadTips->Owner().SetActive(checking);
  if (v->m_BtnRetry) v->m_BtnRetry->Owner().SetActive(!checking);
}

void NetWorkErrorPanelMediator::BeforeShow() {
  UIPanel::BeforeShow();
  SetChecking(false);
  const auto* data = std::any_cast<NetworkErrorOpenData>(&_dataOpen);
  // Opening without the data sets both callbacks to null, so those of an earlier opening cannot
  // run again.
  _onClickClose = data ? data->OnClickClose : nullptr;
  _onCloseDone = data ? data->OnCloseDone : nullptr;
  ScreenReports::NetworkError("shown");
}

void NetWorkErrorPanelMediator::DoShowLogic() {
  UIPanel::DoShowLogic();
  if (engine::ClipPlayer* clip = view()->m_NetWorkErrorPanel; clip && clip->GetClip(kShowClip)) clip->Play(kShowClip);
}

void NetWorkErrorPanelMediator::OnBtnClick(engine::Button* btn) {
  UIPanel::OnBtnClick(btn);
  // A click that arrives while the screen is hidden starts no check.
  if (btn && btn == view()->m_BtnRetry && IsVisible()) Retry();
}

void NetWorkErrorPanelMediator::Retry() {
  // This callback stays in place, so it runs at each retry, unlike _onCloseDone, which is used up
  // at the close.
  if (_onClickClose) _onClickClose();
  Halden::ToolsUtil::ReloadNetworkConnect();
  SetChecking(true);
  UIHelper::ShowMessage(LanguageManager::Instance().GetValue(kCheckingKey));
  if (_delay) _delay->ClearAction();
  _delay = Halden::TimerManager::Instance()->WaitUpdateTimeToDo(kRecheckSeconds, [this] {
    // Cleared before the outcome is handled, so IsChecking is already false when the screen closes
    // or the button returns.
    _delay.reset();
    if (GameConfig::NetworkConnect) Close();
    else SetChecking(false);
  });
  ScreenReports::NetworkError("retry");
  ScreenReports::OpenWifiSettings();
}

void NetWorkErrorPanelMediator::AfterHide() {
  UIPanel::AfterHide();
  ScreenReports::NetworkError("closed");
  // The member is emptied before the call, so the callback runs at most once for each opening.
  std::function<void()> done = std::exchange(_onCloseDone, nullptr);
  if (done) done();
  if (_delay) {
    _delay->ClearAction();
    _delay.reset();
  }
}

}  // namespace Korvane
