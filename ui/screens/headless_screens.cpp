/*
 * Turns the game's popup signals into narrated lines and can answer the boss notice itself.
 * Install keeps the options and three subscriptions in one function-local state; each popup shown
 * then runs a handler that reads those options and passes one line to the narrator.
 */
#include "ui/screens/headless_screens.h"

#include <utility>

#include "engine/core/event.h"
#include "ui/framework/ui_types.h"
#include "ui/screens/game/in_level_panels.h"
#include "ui/screens/result/notice_popups.h"

namespace Korvane {

namespace {

struct State {
  HeadlessScreens::Options options;
  engine::Subscription tips, messages, bossNotice;
  std::vector<std::string> opened;
};

State& S() {
  static State state;
  return state;
}

void Say(const std::string& line) {
  if (S().options.narrator) S().options.narrator(line);
}

std::string OneLine(std::string text) {
  // A text can hold a line break as the two characters backslash and n; the pair becomes one space
  // here, and real breaks follow in the next loop.
  for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at)) text.replace(at, 2, " ");
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

}  // namespace

void HeadlessScreens::Install(Options options) {
  S().options = std::move(options);
  S().tips = NpcTipsPanelMediator::Shown().Subscribe([](const std::string& text) { Say("tip: " + OneLine(text)); });
  S().messages = MessagePanelMediator::Shown().Subscribe([](const std::string& text) { Say("message: " + OneLine(text)); });
  // The boss notice is the game's own; the player accepts it at once.
  S().bossNotice = BossNotificationPanelMediator::Shown().Subscribe([](BossNotificationPanelMediator& notice) {
    S().opened.push_back(PanelTypeName(PanelType::BossNotification));
    Say("popup: the next level brings a boss");
    if (S().options.acceptPopups) notice.Accept();
  });
}
const std::vector<std::string>& HeadlessScreens::Opened() { return S().opened; }

// Overwriting the state ends the subscriptions, empties the list and restores the default options,
// so nothing is told until the next Install.
void HeadlessScreens::Reset() { S() = State{}; }

}  // namespace Korvane
