#include "gameplay/scenery/road_music_bar_controller.h"

namespace Korvane {

void RoadMusicBarController::Build() { builtBars_ = BarCount > 0 ? BarCount : 0; }

void RoadMusicBarController::Reset(float time) { resetTime_ = time; }

void RoadMusicBarController::SwitchOn() { on_ = true; }

}  // namespace Korvane
