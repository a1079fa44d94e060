#pragma once
// The screens of a headless run: the result screen and the popups that follow a won level,
// each doing at once what a player who accepts everything would do, and telling a narrator
// what it showed. The result screen runs the reward popup queue after its count-up; the
// three-choose-one screen takes the offered reward at the chosen position, grants it, and the
// result screen puts the popup of that reward at the front of the queue.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "flow/win_settlement.h"

namespace Korvane {

class HeadlessScreens {
 public:
  using Narrator = std::function<void(const std::string& line)>;

  struct Options {
    Narrator narrator;             // told one line per screen shown (may be empty)
    size_t threeOnePick = 0;       // the offer the player takes (the last when out of range)
    std::function<void()> onResultClosed;  // the result screen's queue has finished
  };

  // Initialises the UI manager and registers the screens.
  static void Install(Options options);

  // The last result the result screen was given, and the screens opened, in order.
  static const std::optional<WinFailData>& LastResult();
  static const std::vector<std::string>& Opened();
  static void Reset();
};

}  // namespace Korvane
