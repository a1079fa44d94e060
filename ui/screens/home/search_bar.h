#pragma once
// The home screen's search bar: opens on a search request, and 0.8 s of game time after the
// last change of its text posts the text, as typed, for the Music tab to filter its list.
// Clearing a field that held text is a change too (so it posts again 0.8 s later). The close
// button only plays the hide clip and posts the empty text; the bar stays on until the Music
// tab closes.

#include <any>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/timers/timer_manager.h"
#include "gameplay/actors/actor_interfaces.h"
#include "ui/framework/ui_panel.h"
#include "ui/views/item_views.h"

namespace Korvane {

class SearchBarMediator : public engine::Component, public IOnBtnClick, public ISwitch, public Halden::IHandleEvent {
 public:
  static constexpr const char* SearchBar_Show = "SearchBar_Show";
  static constexpr const char* SearchBar_Hide = "SearchBar_Hide";
  static constexpr float kSubmitDelay = 0.8f;

  SearchBarMediator() = default;
  SearchBarMediator(const SearchBarMediator&) : engine::Component() {}

  void Bind(Halden::UI::GenerateCode::SearchBar* view);
  void SwitchOn() override;
  void SwitchOff() override;
  void OnBtnClick(engine::Button* btn) override;
  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

  bool IsOn() const { return switchedOn_; }

 protected:
  void OnDestroyed() override;

 private:
  void OnInputChange(const std::string& text);
  void ClearInput();
  void Submit();
  void CancelDelay();

  Halden::UI::GenerateCode::SearchBar* view_ = nullptr;
  Halden::TimerManager::Handle delay_;
  std::unique_ptr<Halden::EventListener> listener_;
  std::vector<engine::Subscription> subscriptions_;
  bool switchedOn_ = false;
};

}  // namespace Korvane
