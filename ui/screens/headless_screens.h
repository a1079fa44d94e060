#pragma once
// Stand-in controllers for the screens that later work builds in full: each runs the real
// show/hide template over the plain view base (or its generated view) and does at once what a
// player who accepts everything would do, telling a narrator what it showed. A popup closes
// itself, then runs its callback once, so the next popup finds its layer free. The result
// screen runs the reward popup queue after its count-up; the three-choose-one screen takes the
// offer at the chosen position, grants it, and the result screen puts the popup of that reward
// at the front of the queue. The toast and the guide's tips are the game's own popups
// (ui/screens/result); the narrator's "message:" and "tip:" lines come from what those show.
// The boss notice is the game's own too (ui/screens/game): the player presses its button.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "flow/win_settlement.h"
#include "ui/framework/ui_helper.h"
#include "ui/framework/ui_panel.h"

namespace Korvane {

class HeadlessScreens {
 public:
  using Narrator = std::function<void(const std::string& line)>;

  struct Options {
    Narrator narrator;             // told one line per screen shown (may be empty)
    size_t threeOnePick = 0;       // the offer the player takes (the last when out of range)
    std::function<void()> onResultClosed;  // the result screen's queue has finished
  };

  // How the stand-ins behave from now on (the UI itself is built by the start-up).
  static void Install(Options options);

  // The last result the result screen was given, and the screens opened, in order.
  static const std::optional<WinFailData>& LastResult();
  static const std::vector<std::string>& Opened();
  static void Reset();
};

// A screen that only shows and hides (the in-game screen, the home screen...).
class StandInPanel : public UIPanel {
 protected:
  void LoadStaticTxt() override;
  void AfterShow() override;
};

// The result screen: counts up at once, runs the popup queue, then closes.
class StandInResultPanel : public StandInPanel {
 protected:
  void AfterShow() override;
};

// The get-motorbike, get-pet, get-skin, rate-us and three-choose-one popups.
class StandInRewardPopup : public StandInPanel {
 protected:
  void AfterShow() override;
  void AfterHide() override;

 private:
  std::function<void()> callback_;
};

// The new-motorbike offer: claimed through a video, which a headless run has not.
class StandInOfferPanel : public StandInPanel {
 protected:
  void AfterShow() override;
};

// The load-error screen: the result's resources are always there headless, so on to it.
class StandInLoadErrorPanel : public StandInPanel {
 protected:
  void AfterShow() override;
};

// The home screen stand-in: its coin counter is where flying coins land.
class StandInMainPanel : public StandInPanel, public ICoinFlyTarget {
 public:
  engine::RectTransform* GetCoinFlyPoint() override;
};

}  // namespace Korvane
