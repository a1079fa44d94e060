/*
 * Runs a one-command load queue when the scene starts and, once it completes, sets up the home
 * screen in OnCoreLoaded. A failure is logged and its reason kept in failure_.
 */
#include "startup/main_start_in.h"

#include "engine/io/log.h"
#include "framework/tools/tools_util.h"
#include "gameplay/level/model_stage_hook.h"
#include "gameplay/songs/song_clips.h"
#include "gameplay/world/load_command.h"
#include "startup/console_hook.h"
#include "startup/cover_icons.h"
#include "startup/splash_commands.h"
#include "ui/framework/ui_manager.h"

namespace Korvane {

void MainStartIn::OnStart() {
  queue_ = std::make_shared<LoadCommandQueue>();
  // Without a splash: no status line, and it completes at once when a core set is loaded.
  queue_->Add(std::make_shared<SplashCoreSourcesCommand>(nullptr));
  // The queue's callbacks share this flag because they may run after the component is gone.
  // OnDestroyed clears it, and each callback tests it before touching a member.
  std::shared_ptr<bool> alive = alive_;
  queue_->SetFailureHandler([this, alive](const std::string& reason) {
    if (!*alive) return;
    engine::Log::Error("main scene: ", reason);
    failure_ = reason;
  });
  queue_->Execute([this, alive] {
    if (*alive) OnCoreLoaded();
  });
}

void MainStartIn::OnCoreLoaded() {
  CoverIcons::Instance();
  ModelStageHook::Current().HandOver(ModelStage.Get());
  if (UIManager::HasInstance() && UIManager::Instance().IsInitialized()) {
    UIManager& ui = UIManager::Instance();
    // Leftover screens are closed before Main is opened; the other way round, CloseAll would close
    // Main too.
    ui.CloseAll();
    if (UICamera* uiCamera = ui.GetUICamera())
      Halden::ToolsUtil::AddCameraStak(Camera.Get(), uiCamera->Camera(), kCameraStackLimit);
    ui.OpenPanel(PanelType::Main);
  }
  SongClips::Instance()->EnableAutoRelease();
  ConsoleHook::Current().BuildConsole();
  ready_ = true;
}

}  // namespace Korvane
