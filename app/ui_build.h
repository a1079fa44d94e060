#pragma once
// The game's UI: the registry's table (which controller and view serve each screen type, which
// item classes have pools) and the build of the bundled UI at start-up.

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"

namespace Korvane {
class UIDatabase;
}

namespace tonerun_app {

// The registrations UIBinder::Bind makes: the 21 screens, then the 14 item classes.
void BindGameUI();

// Registers what the UI templates are made of with the object layouts (the engine's UI
// components, the game's button, keyed texts) and sets UIServices::BindTable.
void PrepareGameUI();

// The UI database of the bundled content, read now (the sprite catalogue is loaded into the
// engine's UI first). engine::AssetError or FormatError naming the file at fault.
std::shared_ptr<const Korvane::UIDatabase> ReadBundledUIDatabase(engine::Engine& eng);

// Builds the whole UI on the engine from the bundled database, once: every screen hidden.
void BuildBundledUI(engine::Engine& eng);

}  // namespace tonerun_app
