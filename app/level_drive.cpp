/*
 * Drives the level's screens from code, in place of a player's finger. Each function looks its
 * panel up through UIManager and casts it to the expected mediator on every call, so a panel that
 * is not there leads to null, false or an early return. Both Frame methods are polled: they act on
 * what the screens show at that moment and leave the rest to later frames.
 */
#include "app/level_drive.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/ui/ui_driver.h"
#include "engine/ui/ui_system.h"
#include "framework/events/event_center.h"
#include "framework/timers/timer_manager.h"
#include "gameplay/play/level_player.h"
#include "ui/framework/ui_manager.h"
#include "ui/screens/game/game_panel.h"
#include "ui/screens/game/in_level_panels.h"
#include "ui/views/game_views.h"

namespace Korvane {

namespace views = Halden::UI::GenerateCode;

PointerHandleEvent* GameInputNode() {
  auto* game = dynamic_cast<GamePanelMediator*>(UIManager::Instance().Panel(PanelType::Game));
  return game ? game->InputNode() : nullptr;
}

bool PressPauseKey(const LevelPlayer& player) {
  auto* pause = dynamic_cast<PausePanelMediator*>(UIManager::Instance().Panel(PanelType::PausePanel));
  // The pause screen comes first because the checks on the player below refuse a paused ride.
  // While the screen is already closing the key is refused, so a quick second press does not
  // continue twice.
  if (pause && pause->IsVisible()) {
    if (pause->IsLeaving()) return false;
    pause->OnContinue();
    return true;
  }
  if (!player.IsPlaying() || player.IsPaused()) return false;
  auto* game = dynamic_cast<GamePanelMediator*>(UIManager::Instance().Panel(PanelType::Game));
  auto* view = game ? dynamic_cast<views::GamePanel*>(game->View()) : nullptr;
  if (!view || !view->m_BtnPause) return false;
  engine::SceneObject& button = view->m_BtnPause->Owner();
  // An empty reason means the button can be clicked; anything else refuses the key.
  if (!engine::WhyNotClickable(engine::UiSystem::Of(engine::Engine::Current()), button).empty()) return false;
  game->OnBtnClick(view->m_BtnPause);
  return true;
}

// The hooks are copied into saved_ before the body replaces them.
RevivalTaker::RevivalTaker() : saved_(UIAdServices::Current()) {
  UIAdServices& ads = UIAdServices::Current();
  ads.HasVideo = [] { return true; };
  ads.ShowRewardedVideo = [](RewardedVideoScene, std::function<void()> onSuccess, std::function<void()>) {
    // Watched to its end on the next frame, as a video answers.
    Halden::TimerManager::Instance()->WaitFrameToDo(1, [onSuccess] {
      if (onSuccess) onSuccess();
    });
  };
}

// Puts back the whole set of hooks, so takers whose lives overlap must end in reverse order.
RevivalTaker::~RevivalTaker() { UIAdServices::Current() = saved_; }

void RevivalTaker::Frame() {
  auto* revival = dynamic_cast<RevivalPanelMediator*>(UIManager::Instance().Panel(PanelType::Revival));
  if (!revival || !revival->IsVisible() || !revival->IsRunning()) return;
  if (auto* view = dynamic_cast<views::RevivalPanel_v2*>(revival->View()))
    revival->OnBtnClick(view->m_BtnVideo_MultiImageButton);
}

void PauseAt::Frame(const LevelPlayer& player) {
  auto* pause = dynamic_cast<PausePanelMediator*>(UIManager::Instance().Panel(PanelType::PausePanel));
  if (!pause) return;
  char line[96];
  switch (state_) {
    case State::Waiting:
      // The first frame at or past the time fires: with at_ 12.5, a frame at 12.49 waits and one
      // at 12.51 pauses.
      if (!player.IsPlaying() || player.SongTime() < at_) return;
      std::snprintf(line, sizeof line, "pause at song %.3f s: GamePause, the pause screen opens", player.SongTime());
      if (say_) say_(line);
      Halden::EventCenter::Instance()->Notice(Halden::EventID::GamePause);
      state_ = State::Paused;
      return;
    case State::Paused:
      // Continue waits for the screen to be seen open, however many frames that takes.
      if (!pause->IsVisible()) return;
      pause->OnContinue();
      state_ = State::Leaving;
      return;
    case State::Leaving:
      if (pause->IsVisible()) return;
      std::snprintf(line, sizeof line, "continue: GameResume at song %.3f s, time scale %.0f", player.SongTime(),
                    engine::Engine::Current().Time().TimeScale());
      if (say_) say_(line);
      state_ = State::Done;
      return;
    case State::Done:
      return;
  }
}

}  // namespace Korvane
