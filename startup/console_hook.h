#pragma once
// The debug console as the start-up reaches it: the console stands on a floor above the
// start-up, so the composition fills this hook with the console's creation
// (`ConsoleGUI<CheatEngine>::Instance()->Build()`). The start-up calls it once its queue is
// done and again in the main scene's bootstrap; the second call finds the console made. An
// empty hook makes nothing (a run without the console). Tests reset it with `= {}`.

#include <functional>

namespace Korvane {

struct ConsoleHook {
  std::function<void()> Build;

  static ConsoleHook& Current();
  // Makes the console unless it exists.
  void BuildConsole() const {
    if (Build) Build();
  }
};

}  // namespace Korvane
