#pragma once
// The game's UI: the registry's table (which controller and view serve each screen type, which
// item classes have pools), what its templates are made of, and the bundled UI database. The
// composition (app/) hands the table to the registry (UIServices::BindTable) and builds the UI
// at start-up.

#include <memory>

#include "engine/core/engine.h"

namespace Korvane {

class UIDatabase;

// The registrations UIBinder::Bind makes: the 21 screens, then the 14 item classes.
void BindGameUI();

// The developer's test-level screen (`Test` on the Top canvas), which only a developer build of
// the table registers: after BindGameUI.
void BindTestPanel();

// Registers what the UI templates are made of with the object layouts: the engine's UI
// components, the game's button, keyed texts.
void RegisterGameUIParts();

// The UI database of the bundled content, read now (the sorting layers set and the sprite
// catalogue loaded into the engine's UI first). engine::AssetError or FormatError naming the
// file at fault.
std::shared_ptr<UIDatabase> ReadBundledUIDatabase(engine::Engine& eng);
// Starts reading the bundled UI database's files on a worker thread for the next
// ReadBundledUIDatabase (the packaged folder set first).
void PrefetchBundledUIDatabase();

}  // namespace Korvane
