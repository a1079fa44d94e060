/*
 * Turns button clicks, text edits and two broadcast events into OnSearchInputSubmit notices. Bind
 * has to run first, since it stores the view, hooks up the controls and creates the listener.
 * Edits wait behind a restartable delay, while the two buttons and SwitchOff empty the field and
 * submit at once.
 */
#include "ui/screens/home/search_bar.h"

#include <string>

#include "framework/events/event_center.h"
#include "engine/ui/ui_system.h"
#include "framework/extensions/rect_extension.h"

namespace Korvane {

namespace {
using Halden::EventID;
void SetValid(engine::CanvasGroup* group, bool valid) {
  if (group) Halden::CanvasGroupExtension::SetValid(*group, valid);
}
}  // namespace

void SearchBarMediator::Bind(Halden::UI::GenerateCode::SearchBar* view) {
  view_ = view;
  // Old subscriptions go first, so binding again doesn't leave a click handled twice.
  subscriptions_.clear();
  if (auto* clear = view_->m_BtnClearInput)
    subscriptions_.push_back(clear->onClick.Subscribe([this, clear] { OnBtnClick(clear); }));
  if (auto* close = view_->m_BtnCloseSearchBar)
    subscriptions_.push_back(close->onClick.Subscribe([this, close] { OnBtnClick(close); }));
  if (auto* input = view_->m_InputSearch)
    subscriptions_.push_back(input->onValueChanged.Subscribe([this](const std::string& text) { OnInputChange(text); }));
  SetValid(view_->m_SearchBar_CanvasGroup, false);
  ClearInput();
  listener_ = std::make_unique<Halden::EventListener>(this, true);
}

std::vector<EventID> SearchBarMediator::EventList() {
  return {EventID::OnMusicSubPanelClose, EventID::ShowSearchBar};
}

void SearchBarMediator::HandleEvent(EventID eventId, const std::any&) {
  if (eventId == EventID::ShowSearchBar) SwitchOn();
  else if (eventId == EventID::OnMusicSubPanelClose) SwitchOff();
}

void SearchBarMediator::SwitchOn() {
  switchedOn_ = true;
  ClearInput();
  if (!view_) return;
  SetValid(view_->m_SearchBar_CanvasGroup, true);
  if (view_->m_SearchBar_Animation) view_->m_SearchBar_Animation->Play(SearchBar_Show);
  SetValid(view_->m_StateSearching, false);
  if (view_->m_InputSearch)
    engine::UiSystem::Of(GetEngine()).Events().SetFocus(&view_->m_InputSearch->Owner());
}

void SearchBarMediator::SwitchOff() {
  // The Music tab can close without the bar ever having been opened; returning here then keeps the
  // hide clip and an empty submit from going out.
  if (!switchedOn_) return;
  switchedOn_ = false;
  if (view_) {
    SetValid(view_->m_SearchBar_CanvasGroup, false);
    if (view_->m_SearchBar_Animation) view_->m_SearchBar_Animation->Play(SearchBar_Hide);
    SetValid(view_->m_StateSearching, false);
  }
  // Submit reads the field, so the text has to be emptied before it.
  ClearInput();
  Submit();
}

void SearchBarMediator::OnBtnClick(engine::Button* btn) {
  if (!view_ || !btn) return;
  if (btn == view_->m_BtnClearInput) {
    ClearInput();
    Submit();
  } else if (btn == view_->m_BtnCloseSearchBar) {
    if (view_->m_SearchBar_Animation) view_->m_SearchBar_Animation->Play(SearchBar_Hide);
    ClearInput();
    Submit();
  }
}

void SearchBarMediator::OnInputChange(const std::string&) {
  if (view_) SetValid(view_->m_StateSearching, true);
  CancelDelay();
  // Each change restarts the wait: three letters typed 0.3 s apart give one submit, 0.8 s after
  // the third.
  Halden::TimerManager::Instance()->RewaitUpdateTimeToDo(delay_, kSubmitDelay, [this] { Submit(); });
}

void SearchBarMediator::ClearInput() {
  // The cancel comes before SetText because emptying a filled field raises a change, which starts
  // a new delay of its own.
  CancelDelay();
  if (view_ && view_->m_InputSearch) view_->m_InputSearch->SetText("");
}

void SearchBarMediator::Submit() {
  // The text is read at the moment of sending, so a delayed submit carries what the field holds
  // then. Without a view or input field an empty string is posted.
  std::string text = view_ && view_->m_InputSearch ? view_->m_InputSearch->GetText() : std::string();
  Halden::EventCenter::Instance()->Notice(EventID::OnSearchInputSubmit, std::any(std::move(text)));
  if (view_) SetValid(view_->m_StateSearching, false);
}

void SearchBarMediator::CancelDelay() {
  if (delay_) delay_->ClearAction();
}

void SearchBarMediator::OnDestroyed() {
  // The delayed action captures this, so it must be dropped before the component goes away.
  CancelDelay();
  subscriptions_.clear();
  if (listener_) listener_->Dispose();
  listener_.reset();
}

}  // namespace Korvane
