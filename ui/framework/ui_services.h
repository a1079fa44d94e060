#pragma once
// What the UI framework needs from the floors above it, filled once by the composition in
// app/ (reset in tests with `= {}`).

#include <functional>
#include <memory>
#include <string>

namespace Korvane {

class UIDatabase;

struct UIServices {
  // Makes every registration of UIBinder::Bind: the screen rows, then the item rows.
  std::function<void()> BindTable;
  // The level UI database of the first-level core resources, when they are loaded (null
  // otherwise).
  std::function<std::shared_ptr<const UIDatabase>()> FirstLevelUIDatabase;
  // The UI database of the app core resources, which the manager goes back to after a level
  // database was added.
  std::function<std::shared_ptr<const UIDatabase>()> AppUIDatabase;
  // The application's version text, as the settings screen shows it (empty when unset).
  std::function<std::string()> AppVersion;

  static UIServices& Current();
};

}  // namespace Korvane
