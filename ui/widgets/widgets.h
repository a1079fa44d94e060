#pragma once
// Registers the object-layout makers of every widget (and of the framework's pointer relay),
// so that templates can carry them with their settings.

namespace Korvane {
void RegisterWidgetComponents();
}  // namespace Korvane
