#pragma once
// The widgets of the game HUD on its generated view, hosted by the in-game screen: set up once
// when the screen is made, switched on at its show and off at its hide. Beside the switching,
// the host answers the level's events that move widgets between them: the boss bar comes with
// the boss and goes a second after its defeat, the hit flash plays on every hit, and the level
// strip with the rest of the pre-start view (pet selector, home, skin and privacy buttons)
// leaves at the start.
//
// HudWatch reads the widgets once a frame and tells each change as a line ("boss 90 %",
// "hearts 2/3"), for `tonerun play --hud` and the tests.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/timers/timer_manager.h"

namespace engine {
class ClipPlayer;
}

namespace Halden::UI::GenerateCode {
class GamePanel;
}

namespace Korvane {

class ComboViewMediator;

class GamePanelWidgets final : public Halden::IHandleEvent {
 public:
  static constexpr float BossBarLinger = 1.f;  // the bar stays this long after the boss falls

  GamePanelWidgets() = default;
  GamePanelWidgets(const GamePanelWidgets&) = delete;
  ~GamePanelWidgets() override;

  void Init(Halden::UI::GenerateCode::GamePanel& view);
  void SwitchOn();
  void SwitchOff();

  Halden::UI::GenerateCode::GamePanel* View() const { return view_; }
  ComboViewMediator* Combo() const { return combo_; }

  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 private:
  // The reward page's items, one on each mark of the strip, made at the first show.
  void BuildRewards();

  Halden::UI::GenerateCode::GamePanel* view_ = nullptr;
  ComboViewMediator* combo_ = nullptr;
  std::unique_ptr<Halden::EventListener> listener_;
  Halden::TimerManager::Handle bossOff_;
};

class HudWatch {
 public:
  using Say = std::function<void(const std::string& line)>;

  explicit HudWatch(Say say) : say_(std::move(say)) {}
  // Tells what changed on the hosted widgets since the last look (all that is shown, the
  // first time).
  void Look(const GamePanelWidgets& widgets);

 private:
  void Tell(std::string& last, std::string now);
  // A word item that started (again) since the last look: its clip runs and is younger.
  static bool Started(const engine::ClipPlayer* clip, float& lastTime);

  Say say_;
  std::string strip_, rewards_, pets_, hearts_, boss_, gauge_, perfect_;
  float greatTime_ = -1.f, missTime_ = -1.f;
};

}  // namespace Korvane
