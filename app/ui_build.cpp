#include "app/ui_build.h"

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
  manager.Initialize(ReadBundledUIDatabase(eng));
}

}  // namespace tonerun_app
