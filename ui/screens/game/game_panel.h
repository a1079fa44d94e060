#pragma once
// The game HUD (`Game` on the Low canvas), opened once a level is built. Before the start it
// shows the song, the level strip with its rewards, the pet selector, the home and skin buttons
// (from the third level entered on) and the start tip; the first tap on its full-screen input
// node runs the pending start action (the battle view, then StartGame). During the run it hosts
// the hearts, the judgement feedback, the boss bar, the pet gauge and the hit flash. After a
// revival the revive system notices ShowStartTips with its resume action, and the same tip and
// tap run it. The drag input steers through the same input node.
//
// What the HUD reacts to comes from the event centre; its listener is muted while it is hidden.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/timers/timer_manager.h"
#include "ui/framework/ui_panel.h"
#include "ui/screens/game/game_widgets.h"

namespace Halden::UI::GenerateCode {
class GamePanel;
}

namespace Korvane {

class InputController;
class PointerHandleEvent;
class SkinSubPanelMediator;

class GamePanelMediator : public UIPanel, public Halden::IHandleEvent {
 public:
  enum class SubPanelType : int32_t { Skin = 0 };

  static constexpr int32_t kStartTipKey = 1017001;
  static constexpr int32_t kPurchasableTipKey = 1017002;
  static constexpr size_t kSongInfoUnits = 30;  // longer song infos are cut to this many UTF-16 units
  static constexpr std::string_view kSongInfoSeparator = " - ";
  static constexpr std::string_view kSongInfoClosing = "";
  static constexpr std::string_view kSongInfoCutSuffix = "...";
  // The remote switches' texts the HUD tests for.
  static constexpr std::string_view kBannerShowValue = "1";   // rc_game_is_show_banner; unset counts as this
  static constexpr std::string_view kHideHomeButtonValue = "0";  // rc_old_user_is_show_home_btn
  static constexpr float kBossPhaseEndSeconds = 1.f;

  GamePanelMediator();
  ~GamePanelMediator() override;

  void Init() override;
  void LateInit() override;
  void OnBtnClick(engine::Button* btn) override;

  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID id, const std::any& data) override;

  // The song info as the HUD shows it: cut to kSongInfoUnits UTF-16 units plus the suffix when
  // longer, never splitting a character.
  static std::string CutSongInfo(std::string_view text);

  Halden::UI::GenerateCode::GamePanel* view() const;
  GamePanelWidgets& Widgets() { return widgets_; }
  const GamePanelWidgets& Widgets() const { return widgets_; }
  SkinSubPanelMediator* Shop() const { return shop_.get(); }
  // The full-screen input node the tap and the drags go to (null before Init).
  PointerHandleEvent* InputNode() const;
  // A start action waits for the tap.
  bool HasPendingStart() const { return static_cast<bool>(pendingStart_); }
  bool TouchBlocked() const;

  void OpenSubPanel(SubPanelType type);

 protected:
  void BeforeShow() override;
  void LoadStaticTxt() override;
  void AfterHide() override;
  void BeforeDispose() override;

 private:
  void ShowStartTips(std::function<void()> action);
  void OnTap();
  void RefreshHomeButtons();
  void RefreshSongInfo();
  void ResetBossWarning();
  void SetComboLayout(int index);
  // Starts the one boss-phase timer (cancelling the last): after a second the combo view goes
  // back to its first layout, and the boss bar off when asked.
  void EndBossPhase(bool barOff);
  // Puts the saved pet, motor and rider skin back on the live rider.
  void RestoreSavedLook();
  void SetTouchable(bool touchable);
  bool ShopOpen() const;

  GamePanelWidgets widgets_;
  InputController* input_ = nullptr;
  std::unique_ptr<SkinSubPanelMediator> shop_;
  std::function<void()> pendingStart_;
  std::unique_ptr<Halden::EventListener> listener_;
  Halden::TimerManager::Handle bossPhase_;
  bool networkCheck_ = false;
  engine::Subscription tap_;
  std::vector<engine::Subscription> clicks_;
};

}  // namespace Korvane
