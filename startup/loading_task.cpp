#include "startup/loading_task.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "data/localisation/language_manager.h"
#include "data/save/save_data.h"
#include "data/rules/game_config.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "engine/math/random.h"
#include "framework/tools/tools_util.h"
#include "gameplay/effects/sounds.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/note_json_library.h"
#include "startup/map_manger.h"
#include "startup/scene_loader.h"
#include "startup/startup_sdk.h"

namespace Korvane {

namespace {

// Language keys of the loading view's texts.
constexpr int32_t kTextLoadingLevel = 1023004;
constexpr int32_t kTextLoadFailed = 1023006;
constexpr int32_t kTextAutoRetry = 1023003;
constexpr int32_t kTextCancel = 1023001;
constexpr int32_t kTextRetry = 1023002;

std::string Text(int32_t key) {
  if (LanguageManager::HasInstance()) return LanguageManager::Instance().GetValue(key);
  return "#" + std::to_string(key);
}

struct ViewState {
  std::shared_ptr<ILoadingTask> task;
  bool show = false;
  std::string message;
  bool error = false;
  float progress = 0.f;
  bool cancelVisible = false;
  bool retryVisible = false;
  bool processBar = false;
  Halden::TimerManager::Handle autoRetry;
  LoadingOverlay overlay;
  float showClipSeconds = LoadingView::DefaultShowClipSeconds;
  float hideClipSeconds = LoadingView::DefaultHideClipSeconds;
  engine::Tween fade;
  engine::Tween rotaStart;
  engine::Ref<engine::SceneObject> instance;  // the overlay made from its template
};

ViewState& View() {
  static ViewState state;
  return state;
}

void CancelAutoRetry() {
  if (View().autoRetry) View().autoRetry->ClearAction();
  View().autoRetry.reset();
}

void KillTween(engine::Tween& tween) {
  if (tween.Valid() && tween.IsActive()) tween.Kill();
  tween = {};
}

void Report(const char* action) {
  StartupSdk::Current().Event("ue", {{"scene", LoadingView::ReportScene}, {"ue_action", action}});
}

// The failure (and cancel) report: five fixed texts and the song being loaded.
void ReportFailure(const char* action) {
  StartupSdk::Current().OwnReport("ue", {{"scene", LoadingView::ReportScene},
                                     {"ue_action", action},
                                     {"ue_type", "level"},
                                     {"ue_reason", "load_failed"},
                                     {"ue_from", "level_loading"},
                                     {"music_id", GameConfig::nextMusicId}});
}

int32_t LoopMapIndex() {
  if (!engine::Engine::CurrentOrNull()) return -1;
  return MapManger::Instance()->IsHasMapData(GameConfig::LoopSceneIndex);
}

void FadeIn() {
  ViewState& v = View();
  if (v.show) return;
  LoadingOverlay& o = v.overlay;
  o.Background = LoadingView::BackgroundFor(LoopMapIndex());
  v.show = true;
  o.Rotas = false;
  o.ViewVisible = true;
  o.BlocksInput = true;
  KillTween(v.fade);
  KillTween(v.rotaStart);
  if (!engine::Engine::CurrentOrNull()) {
    // No frames run: the view is at once where its fade would end.
    o.Alpha = 1.f;
    o.Fx = true;
    o.Clip = LoadingView::ShowClip;
    o.Rotas = true;
    return;
  }
  v.fade = engine::Tween::Value(o.Alpha, 1.f, LoadingView::FadeInSeconds, [](float a) {
             View().overlay.Alpha = a;
             LoadingView::Changed().Raise();
           }).OnComplete([] {
    View().overlay.Fx = true;
    LoadingView::Changed().Raise();
  });
  o.Clip = LoadingView::ShowClip;
  v.rotaStart = engine::Tween::DelayedCall(v.showClipSeconds, [] {
    View().overlay.Rotas = true;
    LoadingView::Changed().Raise();
  });
}

}  // namespace

// ---- LoadingView ----

engine::Event<>& LoadingView::Changed() {
  static engine::Event<> event;
  return event;
}

void LoadingView::DeactivateCamera() {
  // With its camera off nothing of the view is seen, so nothing of it may take a touch: the
  // view is put away at once (a level left by the HUD's Home shows it without a task).
  ViewState& v = View();
  LoadingOverlay& o = v.overlay;
  const bool was = o.CameraOn || o.ViewVisible;
  o.CameraOn = false;
  if (engine::Engine::CurrentOrNull()) {
    KillTween(v.fade);
    KillTween(v.rotaStart);
  }
  v.show = false;
  o.Rotas = false;
  o.Fx = false;
  o.Alpha = 0.f;
  o.ViewVisible = false;
  o.BlocksInput = false;
  if (was) Changed().Raise();
}

void LoadingView::Initialize(float showClipSeconds, float hideClipSeconds) {
  View().showClipSeconds = std::max(0.f, showClipSeconds);
  View().hideClipSeconds = std::max(0.f, hideClipSeconds);
  View().overlay.ViewVisible = false;
  View().overlay.Fx = false;
  View().overlay.CameraOn = false;
}

void LoadingView::Create(const engine::SceneObject& templ) {
  if (HasInstance()) return;
  engine::SceneObject* made = engine::Engine::Current().Clone(templ);
  made->KeepAcrossScenes();
  View().instance = engine::Ref<engine::SceneObject>(made);
  Initialize(DefaultShowClipSeconds, DefaultHideClipSeconds);
}

bool LoadingView::HasInstance() { return static_cast<bool>(View().instance); }

std::string LoadingView::BackgroundFor(int32_t mapIndex) {
  if (mapIndex < 0) return DefaultBackground;
  const int32_t k = std::clamp(mapIndex / 5 + 1, 1, 3);
  return BackgroundPrefix + std::to_string(k);
}

const LoadingOverlay& LoadingView::Overlay() { return View().overlay; }

void LoadingView::Loading(std::shared_ptr<ILoadingTask> task) {
  ViewState& v = View();
  v.overlay.CameraOn = true;
  Report("open");
  FadeIn();
  v.task = std::move(task);
  v.retryVisible = false;
  v.cancelVisible = false;
  v.message.clear();
  v.error = false;
  v.progress = 0.f;
  v.processBar = v.task && v.task->ShowProcessBar();
  v.overlay.TxtCancel = Text(kTextCancel);
  v.overlay.TxtRetry = Text(kTextRetry);
  v.overlay.FxRenderer = true;
  Changed().Raise();
  Retry();
}

void LoadingView::ShowMessage(std::string text) {
  View().message = std::move(text);
  View().error = false;
  View().overlay.LoadingRing = true;
  // A message is shown while something waits: look at the network again, since what waits may be
  // a download that came back with it.
  Halden::ToolsUtil::ReloadNetworkConnect();
  Changed().Raise();
}

void LoadingView::ShowError(std::string text) {
  View().message = std::move(text);
  View().error = true;
  View().overlay.LoadingRing = false;
  Changed().Raise();
}

void LoadingView::SetProgress(float progress) {
  View().progress = std::clamp(progress, 0.f, 1.f);
  Changed().Raise();
}

void LoadingView::ShowFailure() {
  ViewState& v = View();
  if (!v.task) return;
  v.cancelVisible = v.task->GetCancelMode() != LoadingCancelMode::NoSupport;
  switch (v.task->GetRetryMode()) {
    case LoadingRetryMode::NoSupport:
      v.retryVisible = false;
      break;
    case LoadingRetryMode::AutoRetry3sec:
      v.retryVisible = false;
      ShowMessage(Text(kTextAutoRetry));
      CancelAutoRetry();
      v.autoRetry = Halden::TimerManager::Instance()->WaitUpdateTimeToDo(AutoRetrySeconds, [] { Retry(); });
      break;
    case LoadingRetryMode::ManualRetry:
      v.retryVisible = true;
      break;
  }
  engine::Log::Warning("loading: the load failed (", v.message, ")");
  ReportFailure("failure");
  Changed().Raise();
}

void LoadingView::Finish(bool hide) {
  if (hide) Hide();
  // Forget the task before completing it: its completion may start the next one.
  std::shared_ptr<ILoadingTask> task = std::move(View().task);
  View().task.reset();
  if (task) task->Complete();
  Changed().Raise();
}

void LoadingView::Hide() {
  CancelAutoRetry();
  ViewState& v = View();
  if (!v.show) return;
  Report("close");
  LoadingOverlay& o = v.overlay;
  o.CameraOn = false;
  KillTween(v.rotaStart);
  v.show = false;
  o.Clip = HideClip;
  o.Rotas = false;
  o.Fx = false;
  KillTween(v.fade);
  if (!engine::Engine::CurrentOrNull() || v.hideClipSeconds <= 0.f) {
    o.Alpha = 0.f;
    o.ViewVisible = false;
    o.BlocksInput = false;
  } else {
    v.fade = engine::Tween::Value(o.Alpha, 0.f, v.hideClipSeconds, [](float a) {
               View().overlay.Alpha = a;
               Changed().Raise();
             }).OnComplete([] {
      View().overlay.ViewVisible = false;
      View().overlay.BlocksInput = false;
      Changed().Raise();
    });
  }
  Changed().Raise();
}

void LoadingView::ShowView() {
  ViewState& v = View();
  // A hide still fading out would take the view away again.
  if (engine::Engine::CurrentOrNull()) KillTween(v.fade);
  LoadingOverlay& o = v.overlay;
  o.CameraOn = true;
  o.ViewVisible = true;
  o.Alpha = 1.f;
  o.BlocksInput = true;
  Changed().Raise();
}

void LoadingView::Retry() {
  CancelAutoRetry();
  ViewState& v = View();
  if (!v.task) return;
  if (v.task->GetCancelMode() == LoadingCancelMode::AlwaysShow) v.cancelVisible = true;
  v.retryVisible = false;
  Changed().Raise();
  std::shared_ptr<ILoadingTask> task = v.task;
  task->Run();
}

void LoadingView::OnCancelClicked() {
  if (!View().task) return;  // nothing to cancel
  ReportFailure("cancel");
  CancelAutoRetry();
  Hide();
  std::shared_ptr<ILoadingTask> task = std::move(View().task);
  View().task.reset();
  if (!task) return;
  task->Cancel();
  task->Complete();
  Changed().Raise();
}

bool LoadingView::IsShow() { return View().show; }
const std::string& LoadingView::Message() { return View().message; }
bool LoadingView::MessageIsError() { return View().error; }
float LoadingView::Progress() { return View().progress; }
std::string LoadingView::ProgressText() {
  char text[16];
  std::snprintf(text, sizeof text, "%.0f%%", static_cast<double>(View().progress) * 100.0);
  return text;
}
bool LoadingView::CancelVisible() { return View().cancelVisible; }
bool LoadingView::RetryVisible() { return View().retryVisible; }
bool LoadingView::ProcessBarVisible() { return View().processBar; }
ILoadingTask* LoadingView::CurrentTask() { return View().task.get(); }

void LoadingView::Reset() {
  CancelAutoRetry();
  if (engine::Engine::CurrentOrNull()) {
    KillTween(View().fade);
    KillTween(View().rotaStart);
  }
  View() = ViewState{};
}

// ---- LoadingTaskBase ----

void LoadingTaskBase::Start() { LoadingView::Loading(shared_from_this()); }

void LoadingTaskBase::Finish(bool hide) {
  // Done before the view completes the task, so its completion already sees a finished load.
  isDone_ = true;
  // A task the view has since given up for another (a failure shown over the level) finishes
  // alone: it must not complete the task the view shows now.
  if (LoadingView::CurrentTask() && LoadingView::CurrentTask() != this) {
    Complete();
    return;
  }
  LoadingView::Finish(hide);
}

// ---- LevelLoadingTask ----

namespace {
// A random song whose clip is on the device and that the player owns (free or unlocked),
// other than `except`; empty when there is none.
std::string OwnedPlayableSong(const std::string& except) {
  std::vector<SongClipSource> playable = MusicCenter::Instance()->GetPlayableClipInfos();
  std::erase_if(playable, [&except](const SongClipSource& s) {
    if (s.MusicId == except) return true;
    const MusicInfo* info = MusicCenter::Instance()->FindMusicInfo(s.MusicId);
    if (!info) return true;
    return !info->IsFree() && !(SaveData::HasMusicData(s.MusicId) && SaveData::FindMusicData(s.MusicId).IsUnlock);
  });
  if (playable.empty()) return {};
  const int pick = engine::Random::Shared().Range(0, static_cast<int>(playable.size()));
  return playable[static_cast<size_t>(pick)].MusicId;
}

std::shared_ptr<LevelLoadingTask>& KeptLevelTask() {
  static std::shared_ptr<LevelLoadingTask> task;
  return task;
}
}  // namespace

LevelLoadingTask* LevelLoadingTask::Current() { return KeptLevelTask().get(); }

void LevelLoadingTask::ForgetCurrent() {
  if (GameManager::HasInstance() && GameManager::Instance()->LoadingTask.lock() == KeptLevelTask())
    GameManager::Instance()->LoadingTask.reset();
  KeptLevelTask().reset();
}

LevelLoadingTask::LevelLoadingTask(std::string musicId, std::function<void()> onCancel,
                                   std::function<void()> onLoaded)
    : musicId_(std::move(musicId)), requested_(musicId_), onCancel_(std::move(onCancel)), onLoaded_(std::move(onLoaded)) {}

LevelLoadingTask::~LevelLoadingTask() {
  // A task dropped without completing (its view reset) leaves no callback behind.
  ClearHandlers();
  if (timeout_) timeout_->ClearAction();
  if (finalStep_) finalStep_->ClearAction();
  if (updating_ && Halden::TimerManager::HasInstance())
    Halden::TimerManager::Instance()->UpdateEvent.Unsubscribe(updateId_);
}

std::weak_ptr<LevelLoadingTask> LevelLoadingTask::Weak() {
  return std::static_pointer_cast<LevelLoadingTask>(shared_from_this());
}

void LevelLoadingTask::OnRun() {
  StartupSdk::Current().LoadingBanner(true);
  if (Sounds::HasInstance()) Sounds::Instance()->Play(SoundNames::GameLoading, 0.f);
  SetMessage(Text(kTextLoadingLevel));
  Halden::TimerManager& timers = *Halden::TimerManager::Instance();
  // Removed first, then added: never registered twice.
  if (updating_) timers.UpdateEvent.Unsubscribe(updateId_);
  auto weak = Weak();
  updateId_ = timers.UpdateEvent.Connect([weak] {
    if (auto task = weak.lock()) task->OnUpdate();
  });
  updating_ = true;
  extraTarget_ = 1.f;
  extraRate_ = (1.f - extra_) / ExtraProgressSeconds;

  if (!NoteJsonLibrary::Instance()->HasNoteJson(musicId_)) {
    engine::Log::Warning("loading: song ", musicId_, " has no chart; choosing another song");
    TrySubstitute("it has no note chart");
    return;
  }
  LoadClip(musicId_);
  if (timeout_) timeout_->ClearAction();
  timeout_ = timers.WaitUpdateTimeToDo(ClipTimeoutSeconds, [weak] {
    if (auto task = weak.lock()) task->OnTimeout();
  });
}

void LevelLoadingTask::LoadClip(const std::string& musicId) {
  ClearHandlers();
  auto weak = Weak();
  clipLoaded_ = Halden::ActionHandler<engine::ClipPtr>::Create([weak](engine::ClipPtr clip) {
    if (auto task = weak.lock()) task->OnClipLoaded(clip);
  });
  clipFailed_ = Halden::ActionHandler<>::Create([weak] {
    auto task = weak.lock();
    if (!task) return;
    // A substitute plays at once by construction; if even it fails, the load has failed.
    if (task->substitute_)
      task->Fail("the clip of " + task->musicId_ + " did not load");
    else
      task->TrySubstitute(task->ClipFailureReason());
  });
  GameConfig::nextMusicId = musicId;
  // A clip bundled with the game or already in the cache plays whatever the network says.
  const SongClipSource* source = MusicCenter::Instance()->FindClipInfo(musicId);
  clipOnDevice_ = !source || source->GetSourceType() != ClipSourceType::Http || source->HasCacheFile();
  clipProgress_ = nullptr;
  SongClips::Instance()->LoadClip(musicId, clipLoaded_, clipFailed_, clipProgress_);
  clipInstance_ = engine::Ref<SongClipInstance>(dynamic_cast<SongClipInstance*>(clipProgress_));
}

void LevelLoadingTask::OnTimeout() {
  SongClipInstance* instance = clipInstance_.Get();
  if (!instance || !instance->IsOverTime) return;
  engine::Log::Warning("loading: the clip of ", musicId_, " is still loading after ",
                       ClipTimeoutSeconds, " s; choosing another song");
  instance->Release();
  clipInstance_.Reset();
  clipProgress_ = nullptr;
  ClearHandlers();
  TrySubstitute("its clip was still loading after " + std::to_string(static_cast<int>(ClipTimeoutSeconds)) + " s");
}

std::string LevelLoadingTask::ClipFailureReason() const {
  const SongClipSource* source = MusicCenter::Instance()->FindClipInfo(musicId_);
  if (source && source->GetSourceType() == ClipSourceType::Http && !source->HasCacheFile())
    return "it streams from " + source->RemoteFile + " and the download failed";
  return "its clip did not load";
}

void LevelLoadingTask::TrySubstitute(const std::string& why) {
  ClearHandlers();
  substituteReason_ = why;
  // Never the song that is giving way (its clip has just failed or run over time), and never a
  // song the player has not unlocked: its level would settle coins and a record for it.
  const std::string other = OwnedPlayableSong(musicId_);
  if (other.empty()) {
    Fail("no song can play now");
    return;
  }
  GameManager::Instance()->StartFromType = StartFromType::RandomOldLevel;
  engine::Log::Info("loading: ", musicId_, " gives way to ", other);
  musicId_ = other;
  substitute_ = true;
  if (!NoteJsonLibrary::Instance()->HasNoteJson(musicId_)) {
    Fail("the substitute song " + musicId_ + " has no chart");
    return;
  }
  LoadClip(musicId_);
}

void LevelLoadingTask::OnClipLoaded(const engine::ClipPtr& clip) {
  // Offline after the first game, a requested song that had to be fetched is not played; one
  // bundled or cached is, and so is a substitute (on the device by construction, so the task
  // never hops from substitute to substitute).
  if (!substitute_ && !clipOnDevice_ && !GameConfig::NetworkConnect && !GameConfig::IsFirstPlayGame) {
    TrySubstitute("the device is offline");
    return;
  }
  if (timeout_) timeout_->ClearAction();
  ClearHandlers();
  GameManager& request = *GameManager::Instance();
  request.LevelMusicId = musicId_;
  request.LevelClip = clip;
  request.MusicJsonTxt = NoteJsonLibrary::Instance()->GetNoteJson(musicId_);
  SongClips::Instance()->ReleaseAllButCurrent();
  KeptLevelTask() = std::static_pointer_cast<LevelLoadingTask>(shared_from_this());
  request.LoadingTask = KeptLevelTask();
  auto weak = Weak();
  try {
    SceneLoader::Instance()->LoadScene(
        std::string(SceneLoader::GameSceneAddress), sceneProgress_,
        [weak] {
          if (auto task = weak.lock()) task->OnSceneLoaded();
        },
        [weak](const std::string& why) {
          if (auto task = weak.lock()) task->Fail("the game scene did not load: " + why);
        });
  } catch (const engine::EngineError& e) {
    request.LoadingTask.reset();
    Fail(e.what());
  }
}

void LevelLoadingTask::OnSceneLoaded() {
  // The bar fills in a last short step; then the level is told, and a moment later the task
  // finishes.
  extraTarget_ = 1.5f;
  extraRate_ = (1.5f - extra_) / FinalStepSeconds;
  auto weak = Weak();
  finalStep_ = Halden::TimerManager::Instance()->WaitUpdateTimeToDo(FinalStepSeconds, [weak] {
    auto task = weak.lock();
    if (!task) return;
    if (task->onLoaded_) task->onLoaded_();
    task->finalStep_ = Halden::TimerManager::Instance()->WaitUpdateTimeToDo(FinalStepSeconds, [weak] {
      if (auto done = weak.lock()) done->Finish(false);
    });
  });
}

void LevelLoadingTask::Fail(const std::string& why) {
  engine::Log::Error("loading: ", why);
  if (timeout_) timeout_->ClearAction();
  extraRate_ = 0.f;  // the bar stops where it is
  SetMessage(Text(kTextLoadFailed));
  ShowFailure();
}

void LevelLoadingTask::OnUpdate() {
  const float dt = static_cast<float>(engine::time::Delta());
  if (extraRate_ > 0.f) extra_ = std::min(extraTarget_, extra_ + extraRate_ * dt);
  if (clipProgress_ && clipInstance_) clipValue_ = clipProgress_->GetProgress();
  if (sceneProgress_) sceneValue_ = sceneProgress_->GetProgress();
  shown_ = std::clamp((clipValue_ + sceneValue_ + extra_) / 3.f, 0.f, 1.f);
  SetProgress(shown_);
}

void LevelLoadingTask::OnCancel() {
  StartupSdk::Current().LoadingBanner(false);
  if (cancelled_) return;
  cancelled_ = true;
  if (onCancel_) onCancel_();
}

void LevelLoadingTask::OnComplete() {
  StartupSdk::Current().LoadingBanner(false);
  clipProgress_ = nullptr;
  sceneProgress_ = nullptr;
  clipInstance_.Reset();
  extraRate_ = 0.f;
  ClearHandlers();
  if (timeout_) timeout_->ClearAction();
  if (updating_ && Halden::TimerManager::HasInstance())
    Halden::TimerManager::Instance()->UpdateEvent.Unsubscribe(updateId_);
  updating_ = false;
}

void LevelLoadingTask::ClearHandlers() {
  if (clipLoaded_) clipLoaded_->Clear();
  if (clipFailed_) clipFailed_->Clear();
  clipLoaded_.reset();
  clipFailed_.reset();
}

}  // namespace Korvane
