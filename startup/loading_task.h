#pragma once
// Loading tasks and the global loading view that shows them. Entering a level is a job that
// may take seconds (the song may stream) and may fail: a LevelLoadingTask loads the song clip
// (or a substitute song), fills the level request and loads the game scene; the loading view
// runs it and offers the player the cancel and retry choices the task allows.
//
// The view keeps what the overlay shows as records (its alpha, the visible groups, the
// background sprite, the effect and the turning marks, the clip played last) until the UI
// framework draws them; drivers and tests read them, and the buttons are its OnCancelClicked
// / Retry calls. It fades in over FadeInSeconds, turns the effect on when opaque and the
// marks once the show clip has played; it hides with the hide clip.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/tween.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/event.h"
#include "framework/timers/timer_manager.h"
#include "gameplay/level/loading_task_interface.h"
#include "gameplay/songs/song_clips.h"

namespace Korvane {

// What the overlay shows, as records.
struct LoadingOverlay {
  float Alpha = 0.f;         // of the whole view
  bool ViewVisible = false;  // the view's group is shown
  bool BlocksInput = false;
  bool CameraOn = false;     // the overlay camera's object
  bool Fx = false;           // the particle effect
  bool FxRenderer = false;   // the effect's renderer
  bool Rotas = false;        // the turning marks
  bool LoadingRing = false;  // the busy ring
  std::string Background;    // the background sprite's name
  std::string Clip;          // the clip played last
  std::string TxtCancel;
  std::string TxtRetry;
};

// The global loading view (one, across scenes).
class LoadingView {
 public:
  static constexpr float AutoRetrySeconds = 3.f;
  static constexpr float FadeInSeconds = 0.3f;
  static constexpr const char* ShowClip = "LoadingShow";
  static constexpr const char* HideClip = "LoadingHide";
  static constexpr float DefaultShowClipSeconds = 0.5f;
  static constexpr float DefaultHideClipSeconds = 0.3f;
  // The background for a level without a loop map, and the pattern of the map ones (1..3).
  static constexpr const char* DefaultBackground = "loading_bg_road";
  static constexpr const char* BackgroundPrefix = "loading_bg_map_";
  // The `ue` report's scene value, and its action texts.
  static constexpr const char* ReportScene = "loading";

  // Registers the overlay made from its template: the lengths of its show and hide clips.
  // Until then the view uses the default lengths.
  static void Initialize(float showClipSeconds, float hideClipSeconds);
  // Makes the overlay from its template once (kept across scenes) and registers it.
  static void Create(const engine::SceneObject& templ);
  static bool HasInstance();
  // The background sprite for a map index (-1: none).
  static std::string BackgroundFor(int32_t mapIndex);
  static const LoadingOverlay& Overlay();

  // Shows the view for the task and runs it (through Retry).
  static void Loading(std::shared_ptr<ILoadingTask> task);
  static void ShowMessage(std::string text);
  static void ShowError(std::string text);
  // 0..1.
  static void SetProgress(float progress);
  // The failure layout of the task's cancel and retry modes.
  static void ShowFailure();
  // Hides the view when asked, completes the task and forgets it.
  static void Finish(bool hide);
  static void Hide();
  // Shows the view at once with no task: the overlay camera on, the view opaque and taking
  // touches. The game screen's home button covers the level so while it leaves for home; the
  // home screen turns the camera off at its showing, and a task shown later fades in from here.
  static void ShowView();
  // Deactivates the overlay camera's object (the home screen does at each showing).
  static void DeactivateCamera();
  // The retry button (and the automatic retry): runs the task again.
  static void Retry();
  // The cancel button: hides the view, cancels and completes the task, forgets it.
  static void OnCancelClicked();

  // What the overlay shows.
  static bool IsShow();
  static const std::string& Message();
  static bool MessageIsError();
  static float Progress();
  static std::string ProgressText();  // "42%"
  static bool CancelVisible();
  static bool RetryVisible();
  static bool ProcessBarVisible();
  static ILoadingTask* CurrentTask();
  // Raised after every change of what the view shows.
  static engine::Event<>& Changed();

  // Forgets the task and every state (tests).
  static void Reset();
};

class LoadingTaskBase : public ILoadingTask, public std::enable_shared_from_this<LoadingTaskBase> {
 public:
  bool IsDone() const override { return isDone_; }
  bool ShowProcessBar() const override { return true; }
  void Run() override { OnRun(); }
  void Cancel() override { OnCancel(); }
  void Complete() override { OnComplete(); }

  // Shows the loading view for this task, which runs it. The task must be owned by a
  // std::shared_ptr (the view keeps it while it runs).
  void Start();

 protected:
  virtual void OnRun() = 0;
  virtual void OnCancel() = 0;
  virtual void OnComplete() = 0;

  void SetMessage(std::string text) { LoadingView::ShowMessage(std::move(text)); }
  void SetProgress(float progress) { LoadingView::SetProgress(progress); }
  void ShowFailure() { LoadingView::ShowFailure(); }
  void Finish(bool hide);

 private:
  bool isDone_ = false;
};

// Loads one level: the song clip through the clip cache (a song without a chart, a failed
// clip or a download still running after ClipTimeoutSeconds gives way to a substitute song
// that can play at once), then fills the level request and loads the game scene.
class LevelLoadingTask final : public LoadingTaskBase {
 public:
  static constexpr float ClipTimeoutSeconds = 11.f;
  static constexpr float ExtraProgressSeconds = 20.f;  // the bar's slow ramp
  static constexpr float FinalStepSeconds = 0.2f;

  // Either callback may be empty: onCancel runs when the player cancels after a failure,
  // onLoaded when the game scene has loaded.
  LevelLoadingTask(std::string musicId, std::function<void()> onCancel,
                   std::function<void()> onLoaded);
  ~LevelLoadingTask() override;

  LoadingCancelMode GetCancelMode() const override { return LoadingCancelMode::ShowAfterFailed; }
  LoadingRetryMode GetRetryMode() const override { return LoadingRetryMode::NoSupport; }

  // The song being loaded (the substitute once one was chosen).
  const std::string& MusicId() const { return musicId_; }
  bool IsSubstitute() const { return substitute_; }
  // The song first asked for, and why it gave way (empty while it has not).
  const std::string& RequestedMusicId() const { return requested_; }
  const std::string& SubstituteReason() const { return substituteReason_; }
  // The progress the view shows, 0..1.
  float ShownProgress() const { return shown_; }

  // The task that filled the level request last. It is kept alive here (the request points
  // at it without owning it) until the next level load replaces it.
  static LevelLoadingTask* Current();
  static void ForgetCurrent();

 protected:
  void OnRun() override;
  void OnCancel() override;
  void OnComplete() override;

 private:
  void LoadClip(const std::string& musicId);
  void OnClipLoaded(const engine::ClipPtr& clip);
  void OnSceneLoaded();
  void OnTimeout();
  void TrySubstitute(const std::string& why);
  std::string ClipFailureReason() const;
  void Fail(const std::string& why);
  void OnUpdate();
  void ClearHandlers();
  std::weak_ptr<LevelLoadingTask> Weak();

  std::string musicId_;
  std::string requested_;
  std::string substituteReason_;
  std::function<void()> onCancel_;
  std::function<void()> onLoaded_;
  bool substitute_ = false;
  bool clipOnDevice_ = true;  // the clip being loaded was bundled or cached when asked for
  bool cancelled_ = false;
  ClipHandler clipLoaded_;
  FailHandler clipFailed_;
  IProgressProvider* clipProgress_ = nullptr;
  engine::Ref<SongClipInstance> clipInstance_;
  IProgressProvider* sceneProgress_ = nullptr;
  float clipValue_ = 0.f;
  float sceneValue_ = 0.f;
  float extra_ = 0.f;
  float extraTarget_ = 1.f;
  float extraRate_ = 0.f;  // progress per second towards extraTarget_
  float shown_ = 0.f;
  bool updating_ = false;
  uint64_t updateId_ = 0;
  Halden::TimerManager::Handle timeout_;
  Halden::TimerManager::Handle finalStep_;
};

}  // namespace Korvane
