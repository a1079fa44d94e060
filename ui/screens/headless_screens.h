#pragma once
// Stand-in controllers for the screens that later work builds in full: each runs the real
// show/hide template over the plain view base (or its generated view) and does at once what a
// player who accepts everything would do, telling a narrator what it showed. A popup closes
// itself, then runs its callback once, so the next popup finds its layer free. The toast and
// the guide's tips are the game's own popups (ui/screens/result); the narrator's "message:"
// and "tip:" lines come from what those show.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "framework/events/event_listener.h"
#include "ui/framework/ui_helper.h"
#include "ui/framework/ui_panel.h"
#include "ui/screens/game/game_widgets.h"

namespace Korvane {

class HeadlessScreens {
 public:
  using Narrator = std::function<void(const std::string& line)>;

  struct Options {
    Narrator narrator;             // told one line per screen shown (may be empty)
    bool acceptRevival = false;    // each revival offer is taken, as if its video were watched
  };

  // How the stand-ins behave from now on (the UI itself is built by the start-up).
  static void Install(Options options);

  // The screens opened, in order.
  static const std::vector<std::string>& Opened();
  static void Reset();
};

// A screen that only shows and hides (the in-game screen, the home screen...).
class StandInPanel : public UIPanel {
 protected:
  void LoadStaticTxt() override;
  void AfterShow() override;
};

// The boss-notice popup.
class StandInRewardPopup : public StandInPanel {
 protected:
  void AfterShow() override;
  void AfterHide() override;

 private:
  std::function<void()> callback_;
};

// The revival offer: no video headless, so declined and the level is lost; or, when the
// options say so, taken as if the video were watched (GameRevivel).
class StandInRevivalPanel : public StandInPanel {
 protected:
  void AfterShow() override;
};

// The in-game screen: its start tips (ShowStartTips after a revival) are tapped at once, so
// their action resumes the ride. It hosts the HUD's widgets on its view: set up when it is
// made, switched on at its show and off at its hide.
class StandInGamePanel : public StandInPanel, public Halden::IHandleEvent {
 public:
  void Init() override;
  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::ShowStartTips}; }
  void HandleEvent(Halden::EventID id, const std::any& data) override;
  GamePanelWidgets& Widgets() { return widgets_; }

 protected:
  void AfterShow() override;
  void AfterHide() override;

 private:
  std::unique_ptr<Halden::EventListener> listener_;
  GamePanelWidgets widgets_;
};

}  // namespace Korvane
