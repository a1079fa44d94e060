#pragma once
// The composition of the game's UI: the registry gets the game's table, and the bundled UI is
// built once at start-up (ui/screens/game_ui.h holds the table and the database's reading).

#include "engine/core/engine.h"

namespace tonerun_app {

// Hands the game's table to the registry and registers what the templates are made of.
void PrepareGameUI();

// Builds the whole UI on the engine from the bundled database, once: every screen hidden.
// With `developer` the table also registers the developer's test-level screen.
void BuildBundledUI(engine::Engine& eng, bool developer = false);

}  // namespace tonerun_app
