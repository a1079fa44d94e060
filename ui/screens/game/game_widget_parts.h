#pragma once
// The object-layout makers of the HUD widgets ("HpBoard", "UIBossStatus", "LevelProcessInfo",
// "UIPetSkillInfo", ...): each member naming another element is its path from the widget's own
// object, wired once the whole template is made.

namespace Korvane {

void RegisterGameWidgetParts();

}  // namespace Korvane
