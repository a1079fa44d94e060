#pragma once
// A headless player for the screens after a level: each frame it looks at what the result
// screen and its popups show and does what a player would. An item popup is closed by its
// close button once that shows; the three-choose-one screen's chosen card is taken; rate-us
// gets the stars asked for (five go through the review page: the application loses the focus
// and regains it) or its close button; the new-motorbike offer is left to time out; the first
// result screen that waits for the player is left by Home. It tells a narrator one line per
// screen, read from the screen.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "flow/win_settlement.h"

namespace Korvane {

class ResultPlayer {
 public:
  struct Options {
    std::function<void(const std::string& line)> narrator;  // may be empty
    size_t threeOnePick = 0;  // the card taken (the last when out of range)
    int rate = 0;             // stars given on rate-us; below 1 the close button
    bool pressHome = true;    // Home on a result that waits for the player
  };
  // How the last result screen was left.
  enum class Left { Shown, Home, NextLevel, None };

  // Starts watching (replacing an earlier player); every frame's end from now on.
  static void Install(Options options);
  static void Uninstall();
  // The data of the last result screen seen.
  static const std::optional<WinFailData>& LastResult();
  // None before any result; Shown while one is open.
  static Left ResultLeft();
  // Forgets the last result (a new level begins).
  static void ForgetResult();
  // While held the player looks at nothing and presses nothing (a walk looks for itself).
  static void Hold(bool held);
};

}  // namespace Korvane
