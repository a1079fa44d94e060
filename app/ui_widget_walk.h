#pragma once
// What `tonerun ui --layout` adds for the widgets: the layout component "SampleRows", which
// fills a list with numbered rows made from a template of the layout, and the walk lines
// `jump LIST INDEX`, `show BUTTON`, `hide BUTTON` and `ticker TEXT on|off`.

#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/ui_driver.h"

namespace tonerun_app {

void RegisterWidgetWalkComponents();
bool WidgetLine(engine::UiDriver& driver, const std::vector<std::string>& tokens, std::ostream& out);

}  // namespace tonerun_app
