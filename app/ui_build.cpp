#include "app/ui_build.h"

#include <memory>

#include "gameplay/level/core_sources.h"
#include "ui/framework/ui_manager.h"
#include "ui/framework/ui_services.h"
#include "ui/screens/game_ui.h"

namespace tonerun_app {

using namespace Korvane;

void PrepareGameUI() {
  RegisterGameUIParts();
  UIServices::Current().BindTable = BindGameUI;
}

void BuildBundledUI(engine::Engine& eng, bool developer) {
  PrepareGameUI();
  if (developer)
    UIServices::Current().BindTable = [] {
      BindGameUI();
      BindTestPanel();
    };
  UIManager& manager = UIManager::Instance();
  if (manager.IsInitialized()) return;
  // The interface is built from the loaded core set's database. A set whose file names no "ui"
  // of its own (the bundled ones) is handed the catalogue's interface database, read once here,
  // so its templates and icons are not built twice. The manager owns the database; the services
  // only look it up.
  std::shared_ptr<UIDatabase> database;
  if (AppCoreSources::IsLoaded()) {
    AppCoreSources& set = AppCoreSources::Instance();
    if (!set.UiDatabase || set.UiDatabase->Panels.Size() == 0) set.UiDatabase = ReadBundledUIDatabase(eng);
    database = set.UiDatabase;
  } else {
    database = ReadBundledUIDatabase(eng);
  }
  const std::weak_ptr<const UIDatabase> app = database;
  UIServices::Current().AppUIDatabase = [app] { return app.lock(); };
  // The first-level set's level database when it names one, else the same.
  UIServices::Current().FirstLevelUIDatabase = [app]() -> std::shared_ptr<const UIDatabase> {
    if (FirstLevelCoreSources::IsLoaded()) {
      const auto& level = FirstLevelCoreSources::Instance().loadLevelUIData;
      if (level && level->Panels.Size() > 0) return level;
    }
    return app.lock();
  };
  manager.Initialize(std::move(database));
}

}  // namespace tonerun_app
