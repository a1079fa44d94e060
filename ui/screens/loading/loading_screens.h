#pragma once
// The start-up screen and the loading overlay as a player sees them. Splash and LoadingView
// keep what they show as records; these components lay out their canvases (ui/loading/ in
// the bundled content) and show those records there, so the window draws them through the
// same interface drawing as every other screen and touches reach their buttons.
//
// The start-up screen lives in the active scene (the first scene load ends it); the loading
// overlay lives across scenes and shows only while LoadingView shows. Its cancel and retry
// buttons are the view's OnCancelClicked and Retry.

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class CanvasGroup;
class Engine;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace Korvane {

class Splash;

// The canvases' files below the bundled content folder.
struct LoadingScreenFiles {
  static constexpr const char* Startup = "ui/loading/StartupScreen.json";
  static constexpr const char* Loading = "ui/loading/LoadingScreen.json";
};

// Makes the interface ready for canvases laid out before the screens are built: the UI's
// components, the sorting layers and the sprite catalogue of `content` (the bundled folder).
void PrepareEarlyCanvases(engine::Engine& eng, const std::filesystem::path& content);

// Shows the records of a Splash: its progress bar (shown or hidden, its fill and the motorbike
// riding along it), its status line, and its network error overlay (title, description, the
// status of the check and the Retry button, which runs the splash's RetryNetwork) over the
// whole screen while the start-up waits at its network gate.
class StartupScreen : public engine::Component {
 public:
  static constexpr int32_t kNetworkTitleKey = 1008001;
  static constexpr int32_t kNetworkDescKey = 1008005;
  static constexpr int32_t kNetworkRetryKey = 1008003;
  static constexpr int32_t kNetworkCheckingKey = 1008006;

  // Lays the canvas out in the active scene, showing `splash` (which must outlive it).
  // Throws engine::FormatError when the layout cannot be read.
  static StartupScreen* Create(engine::Engine& eng, const std::filesystem::path& content, Splash& splash);
  // Shows the records as they stand now (also done each frame).
  void Present();

 protected:
  void OnLateUpdate() override { Present(); }

 private:
  Splash* splash_ = nullptr;
  engine::Ref<engine::CanvasGroup> bar_;
  engine::Ref<engine::Image> fill_;
  engine::Ref<engine::RectTransform> motor_;
  engine::Ref<engine::Text> line_;
  engine::Ref<engine::CanvasGroup> network_;
  engine::Ref<engine::Text> networkStatus_;
  engine::Subscription retry_;
  bool retried_ = false;  // Retry was pressed: the overlay's status says the check runs
};

// Shows the records of the loading view: the background of the level's map, the busy ring,
// the message (white, red for an error), the progress bar with its percentage, and the cancel
// and retry buttons its task allows. Presents at each change of the view.
class LoadingScreen : public engine::Component {
 public:
  // Lays the canvas out once, kept across scenes; later calls return the one made.
  // Throws engine::FormatError when the layout cannot be read.
  static LoadingScreen* Create(engine::Engine& eng, const std::filesystem::path& content);
  void Present();

 private:
  engine::Ref<engine::CanvasGroup> view_;
  engine::Ref<engine::Image> background_;
  engine::Ref<engine::Image> ring_;
  engine::Ref<engine::Text> message_;
  engine::Ref<engine::CanvasGroup> barView_;
  engine::Ref<engine::Image> bar_;
  engine::Ref<engine::Text> percent_;
  engine::Ref<engine::RectTransform> cancelView_;
  engine::Ref<engine::RectTransform> retryView_;
  engine::Ref<engine::Text> cancelText_;
  engine::Ref<engine::Text> retryText_;
  float cancelX_ = 0.f, retryX_ = 0.f;
  std::string shownBackground_;
  engine::Subscription changed_, cancel_, retry_;
};

}  // namespace Korvane
