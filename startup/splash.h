#pragma once
// The start-up screen: from the first frame to the first level. It records the first analytics,
// downloads the start-up asset group on the channels that need it, runs the start-up queue
// (remote configuration, core resources and save, sign-in), passes the network gate and raises
// the entry of the tutorial level (a player who has not finished it) or of the recommended
// level. Headless, the bar, the health notice, the status line and the network error overlay
// are records; TextChanged tells each status line as it is shown.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "framework/timers/timer_manager.h"
#include "startup/aa_downloader.h"

namespace Korvane {

class LoadCommandQueue;
class ScreenClickVFX;

// The progress bar: a fill and a motorbike icon riding from CarRange.x (0) to CarRange.y (1).
struct SplashProcessBar {
  bool Visible = true;
  float Fill = 0.f;
  engine::Vec2 CarRange{-300.f, 300.f};
  float MotorX = -300.f;
  void SetValue(float value);
};

class Splash : public IAADownloaderListener {
 public:
  // Connectivity has been confirmed (for the whole process).
  static inline bool SkipNetworkConnect = false;
  static constexpr float kRetrySeconds = 3.f;
  // The start-up asset group the download channels fetch first: the core set and what it needs.
  static constexpr std::string_view kStartupGroupKey = "AppCoreSources";

  SplashProcessBar ProcessBar;
  bool HealthTipsVisible = false;
  std::string TxtContent;
  bool NetworkErrorShown = false;
  std::shared_ptr<AADownloader> downloader;
  // The touch-effect component of the scene, made ready by Start (which makes one when none
  // is given).
  engine::Ref<ScreenClickVFX> ScreenClickVfx;
  // The render scale a low-memory device draws at.
  static constexpr float kLowDeviceRenderScale = 0.8f;
  // Set before Start: the gate passed, the entry is left to the caller (a chosen song).
  bool StopBeforeEntry = false;
  // The gate has passed (with StopBeforeEntry, nothing was entered).
  bool Ready = false;
  // The level entry raised at the end: the tutorial level's id, or -1 for the recommended one.
  std::optional<int32_t> Entered;

  engine::Event<const std::string&> TextChanged;
  // Runs when the recommended level cannot be entered (the composition loads the main scene).
  std::function<void()> RecommendFallback;

  ~Splash() override;

  // Everything from the scene's creation to the channel branch.
  void Start();
  void SetText(const std::string& text);
  void SetProgress(const std::string& text, float value);
  void FailedRetry(std::function<void()> action);
  void RestartDownload();
  void StartLoadQueue();
  void OnLoadQueueComplete();
  void CheckNetworkAndEnter();
  void EnterGame();
  void ReloadNetworkConnect();
  // The network error overlay's retry: re-test, then the gate again 1 s later.
  void RetryNetwork();

  // The tutorial level the player starts with (the remote choice, the country's, or 127).
  static int32_t ChooseTutorialLevel(const std::string& country);

  void OnAADownloaderStart() override;
  void OnAADownloadeSuccess() override;
  void OnAADownloaderError(AADownloaderErrorType type) override;
  void OnAADownloading(float progress) override;

  // The queue's failure (content that cannot load): the start-up stops with this reason.
  std::string Failure;

 private:
  std::string Text(int32_t key) const;
  std::shared_ptr<LoadCommandQueue> queue_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Korvane
