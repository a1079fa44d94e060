#pragma once
// The headless player's narrator of the game's own popups: the toast and the guide's tips
// (ui/screens/result) are told as "message:" and "tip:" lines, and the boss notice
// (ui/screens/game) is accepted at once, as a player who reads it would (unless told not to). Every screen itself
// is the game's own; the result screen's popups are taken by the result player
// (ui/screens/result/result_player).

#include <functional>
#include <string>
#include <vector>

namespace Korvane {

class HeadlessScreens {
 public:
  using Narrator = std::function<void(const std::string& line)>;

  struct Options {
    Narrator narrator;  // told one line per popup shown (may be empty)
    // The boss notice is accepted the moment it opens (the headless player); false leaves it
    // to its button (a person in the window), and only tells it.
    bool acceptPopups = true;
  };

  // How the headless player answers from now on (the UI itself is built by the start-up).
  static void Install(Options options);

  // The popups accepted, in order.
  static const std::vector<std::string>& Opened();
  static void Reset();
};

}  // namespace Korvane
