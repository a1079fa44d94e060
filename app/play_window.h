#pragma once
// `tonerun play --window`: the level in a desktop window, heard through the sound device and
// steered by mouse, touch or keys. The level is the headless player's (the same boot, start
// prompt, ride and finish); the window only adds a person's eyes, ears and hands.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Engine;
}
namespace engine::desktop {
class AudioDevice;
class DesktopWindow;
class TextOverlay;
}  // namespace engine::desktop
namespace Korvane {
class LevelPlayer;
}

namespace tonerun_app {

struct WindowPlayOptions {
  // Song time at which a screenshot is written and the run ends; the run then steps frames of
  // 1/60 s as the headless play does (so a seeded run repeats) and plays no sound.
  std::optional<double> screenshotAt;
  std::filesystem::path screenshotFile;
  bool trace = false;
};

class WindowPlay {
 public:
  // Won: the level ended with its result (won, or lost and settled).
  enum class End { Won, Failed, Screenshot, Closed, Stuck };

  // Opens the window (and the sound device unless a screenshot is asked for). nullptr with a
  // one-line `error` when there is no display or no OpenGL 3.3; no sound device only warns.
  static std::unique_ptr<WindowPlay> Open(const WindowPlayOptions& options, std::string& error);
  ~WindowPlay();

  // Plays the begun level until it is won or lost, the screenshot is written or the window is
  // closed. `error` tells a screenshot that could not be written.
  End Play(engine::Engine& eng, Korvane::LevelPlayer& player, double secondsLimit, std::string& error);

 private:
  WindowPlay() = default;
  WindowPlayOptions options_;
  std::unique_ptr<engine::desktop::DesktopWindow> window_;
  std::unique_ptr<engine::desktop::AudioDevice> audio_;
  std::unique_ptr<engine::desktop::TextOverlay> text_;
};

}  // namespace tonerun_app
