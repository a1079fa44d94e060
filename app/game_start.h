#pragma once
// What `tonerun flow` and `tonerun ui` share: the game started as a player starts it (the
// start-up screen's steps up to its gate, the interface built, the stand-in screens), and the
// main scene loaded so that the home screen is open.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/game_setup.h"
#include "app/level_session.h"
#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "startup/splash.h"

namespace tonerun_app {

// Real seconds a load may take before the run gives up (a stalled download fails sooner).
inline constexpr double kLoadLimitSeconds = 120.0;

// Steps frames of 1/60 s until `done` holds, never ahead of the real clock: loads run on
// worker threads and their time-outs count game time, so game time must not outrun them.
// False when the real-time limit passes first.
template <typename Pred>
bool PacedUntil(engine::Engine& eng, Pred done, double limitSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  double gameSeconds = 0.0;
  while (!done()) {
    const double real = std::chrono::duration<double>(Clock::now() - start).count();
    if (real > limitSeconds) return false;
    if (gameSeconds > real) std::this_thread::sleep_for(std::chrono::duration<double>(gameSeconds - real));
    eng.Step(kSessionFrame);
    gameSeconds += kSessionFrame;
  }
  return true;
}

struct GameStartOptions {
  // Each status line of the start-up screen as it shows it (nothing when empty).
  std::function<void(const std::string&)> splashLine;
  // The interface also registers the developer's test-level screen.
  bool developer = false;
  // The offer taken in a three-choose-one popup (0-based).
  size_t threeOnePick = 0;
  // Called once a frame while the start-up runs (a window draws it and reads its events).
  std::function<void()> eachFrame;
  // The stars given on the rate-us screen (five go through the review page; below 1 it is closed).
  int rate = 0;
  // Lays out the start-up screen's and the loading overlay's canvases, for a window to draw.
  bool drawnScreens = false;
  // A headless run: the boss notice is accepted as it opens, and at the start-up's network
  // gate the run presses Retry itself every 3 s and gives up after kLoadLimitSeconds. In a
  // window the person does both, for as long as they like.
  bool headless = true;
  // True when the person has closed the window: the start-up stops waiting (StartGame then
  // returns no failure; the caller sees its own quit).
  std::function<bool()> quitRequested;
};

// The running game: what must live as long as the run does.
struct GameStart {
  std::unique_ptr<engine::AssetCatalog> catalog;
  std::unique_ptr<Korvane::Splash> splash;
  CoreResources core;
  // The lines of the stand-in screens and of the player of the result's screens, in order.
  std::vector<std::string> shown;
  // Tells the splash's status lines after StartGame (its entry's lines), while it lives.
  engine::Subscription splashLines;
};

// The start-up as the game runs it, stopping at the gate before any level is entered; then
// the interface built (every screen hidden) and the stand-in screens installed. The services
// are connected and the platform started first. An empty text on success, else why the game
// cannot start (said as "the game cannot start: ...", "the start-up did not finish..." or the
// sign-in's refusal).
std::string StartGame(engine::Engine& eng, const GameStartOptions& options, GameStart& game);

// Loads the main scene, as leaving a level does, and steps until the home screen is open.
// An empty text on success, else what went wrong.
// `eachFrame`, when given, is called once a frame while it loads.
std::string OpenHome(engine::Engine& eng, const std::function<void()>& eachFrame = {});

// The home screen as the player sees it: "Home: Music tab, 11 songs, 400 coins, level 2";
// "Home: not open" while it is hidden.
std::string HomeLine();

}  // namespace tonerun_app
