#include "app/ui_build.h"

#include <memory>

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
  // The catalogue carries one interface database, read once here: it is the app set's and the
  // first-level set's (their data files name no "ui" of their own, so its templates and icons are
  // not built twice). The manager owns it; the services only look it up.
  std::shared_ptr<const UIDatabase> database = ReadBundledUIDatabase(eng);
  const std::weak_ptr<const UIDatabase> weak = database;
  UIServices::Current().AppUIDatabase = [weak] { return weak.lock(); };
  UIServices::Current().FirstLevelUIDatabase = [weak] { return weak.lock(); };
  manager.Initialize(std::move(database));
}

}  // namespace tonerun_app
