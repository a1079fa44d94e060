#pragma once
// The widgets of the game HUD on its generated view: set up once when the HUD is made; the HUD
// (game_panel.h) switches them at its show, its first tap and its hide.
//
// HudWatch reads the widgets once a frame and tells each change as a line ("boss 90 %",
// "hearts 2/3"), for `tonerun play --hud` and the tests.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>


namespace engine {
class ClipPlayer;
}

namespace Halden::UI::GenerateCode {
class GamePanel;
}

namespace Korvane {

class ComboViewMediator;

class GamePanelWidgets final {
 public:
  GamePanelWidgets() = default;
  GamePanelWidgets(const GamePanelWidgets&) = delete;

  // Sets the widgets up on the view, once, muted and hidden.
  void Init(Halden::UI::GenerateCode::GamePanel& view);
  // The reward page's items, one on each mark of the strip (made once: the UI manager's pools
  // are ready only after the screens were made).
  void BuildRewards();

  Halden::UI::GenerateCode::GamePanel* View() const { return view_; }
  ComboViewMediator* Combo() const { return combo_; }

 private:
  Halden::UI::GenerateCode::GamePanel* view_ = nullptr;
  ComboViewMediator* combo_ = nullptr;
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
