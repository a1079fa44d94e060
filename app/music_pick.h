#pragma once
// A song picked on the home screen's Music tab as a player picks it: the song list scrolled by
// drags until the song's row is on screen, then the row's Start button clicked.

#include <string>

#include "engine/ui/ui_driver.h"

namespace tonerun_app {

// An empty text once the Start button of the song's row is clicked; else why it could not be
// (the home screen or its Music tab not open, the song not listed, its row never reachable).
std::string PickSongOnMusicTab(engine::UiDriver& driver, const std::string& musicId);

}  // namespace tonerun_app
