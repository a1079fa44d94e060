/*
 * Plays one song preview at a time on a looping audio source and keeps the callbacks of callers
 * waiting for a load. PlayBgm stops the current clip, records the wanted song and asks SongClips
 * for the new one; the answer comes back through OnClipLoaded or OnClipFailed, which run that
 * song's callbacks. The wanted state and song id are set before the load starts, because
 * OnClipLoaded compares against them to decide whether the clip is still wanted. Setup must run
 * first, since it creates the source and subscribes to volume and app pause.
 */
#include "gameplay/songs/music_player.h"

#include "engine/core/scene_object.h"
#include "engine/io/log.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/song_services.h"
#include "gameplay/songs/songs_texts.h"

namespace Korvane {

// ---- LoadingEventBinder ---------------------------------------------------------------------

void MusicPlayer::LoadingEventBinder::AddEvent(Callback success, Callback failed) {
  // Empty callbacks are not stored, because calling an empty std::function throws.
  if (success) OnSuccessEvent.push_back(std::move(success));
  if (failed) OnFailedEvent.push_back(std::move(failed));
}

// Both lists are taken before any callback runs: a callback that asks for the song again
// adds callbacks of a new request, which wait for the next answer.
void MusicPlayer::LoadingEventBinder::InvokeSuccess() {
  std::vector<Callback> run = std::move(OnSuccessEvent);
  OnSuccessEvent.clear();
  OnFailedEvent.clear();
  for (const Callback& c : run) c();
}

void MusicPlayer::LoadingEventBinder::InvokeFailed() {
  std::vector<Callback> run = std::move(OnFailedEvent);
  OnSuccessEvent.clear();
  OnFailedEvent.clear();
  for (const Callback& c : run) c();
}

// ---- MusicPlayer ----------------------------------------------------------------------------

void MusicPlayer::Setup() {
  if (!AudioSource) {
    AudioSource = Owner().Add<engine::AudioSource>();
    AudioSource->SetLoop(true);
  }
  AudioSource->SetVolume(SongServices::MusicVolume());
  // Assigning a new token drops the old one: subscribed once however often Setup runs.
  volumeSubscription_ =
      SongServices::MusicVolumeChanged().Subscribe([this](float v) { OnMusicVolumeChanged(v); });
  pauseSubscription_ = SongServices::AppPaused().Subscribe([this](bool p) { OnAppPause(p); });
}

void MusicPlayer::OnDestroyed() {
  // The boxes hold handlers that capture this component and are shared with the loader, so they
  // are emptied here; a load answered later must not reach a destroyed player.
  for (auto& [id, box] : pendingLoaded_) box->Clear();
  for (auto& [id, box] : pendingFailed_) box->Clear();
  volumeSubscription_.Reset();
  pauseSubscription_.Reset();
}

void MusicPlayer::PlayBgm(const std::string& musicId, Callback success, Callback failed) {
  // Only a clip that is sounding takes this shortcut. A paused song goes through the full load
  // again and restarts at its preview start.
  if (GetClipState(musicId) == PreviewClipState::Playing) {
    state_ = PlayerState::Playing;
    CurrentPreviewMusicId = musicId;
    if (success) success();
    RaiseChanged();
    return;
  }
  // Stop comes before the new state is set: in the other order it would leave the state at Stop,
  // and the loaded clip would be installed without starting.
  Stop();
  state_ = PlayerState::Playing;
  CurrentPreviewMusicId = musicId;
  // Callbacks of an earlier, unanswered request for the same song stay in the binder, so the
  // answer to this load serves both requests.
  binders_[musicId].AddEvent(std::move(success), std::move(failed));

  // Only the last load started for a song answers the player.
  ClipHandler& loaded = pendingLoaded_[musicId];
  if (loaded) loaded->Clear();
  loaded = Halden::ActionHandler<engine::ClipPtr>::Create(
      [this, musicId](engine::ClipPtr clip) { OnClipLoaded(musicId, clip); });
  FailHandler& fail = pendingFailed_[musicId];
  if (fail) fail->Clear();
  fail = Halden::ActionHandler<>::Create([this, musicId] { OnClipFailed(musicId); });

  IProgressProvider* progress = nullptr;
  // Copies: the load may answer at once, and the answer may replace the stored boxes.
  ClipHandler loadedBox = loaded;
  FailHandler failBox = fail;
  SongClips::Instance()->LoadClip(musicId, loadedBox, failBox, progress);
  RaiseChanged();
}

void MusicPlayer::Pause() {
  // The state changes even when no clip is there yet, so a song paused while loading is installed
  // on arrival but not started.
  state_ = PlayerState::Pause;
  if (AudioSource && AudioSource->Clip()) AudioSource->Pause();
  RaiseChanged();
}

void MusicPlayer::Stop() {
  state_ = PlayerState::Stop;
  if (AudioSource && AudioSource->Clip()) {
    AudioSource->Stop();
    AudioSource->SetClip(nullptr);
  }
  RaiseChanged();
}

PreviewClipState MusicPlayer::GetClipState(const std::string& musicId) const {
  if (musicId.empty()) return PreviewClipState::Stop;
  // Clips are recognised by name, which has to equal the music id here and in OnClipLoaded.
  if (AudioSource && AudioSource->Clip() && AudioSource->Clip()->Name() == musicId)
    return AudioSource->IsPlaying() ? PreviewClipState::Playing : PreviewClipState::Pause;
  if (SongClips::HasInstance() && SongClips::Instance()->IsLoading(musicId))
    return PreviewClipState::Loading;
  return PreviewClipState::Stop;
}

void MusicPlayer::OnClipLoaded(const std::string& musicId, const engine::ClipPtr& clip) {
  // If the player asked for A and then B, a late answer for A fails this test and leaves the
  // source alone, yet A's success callbacks below still run.
  if (AudioSource && clip && CurrentPreviewMusicId == clip->Name()) {
    AudioSource->SetClip(clip);
    if (state_ == PlayerState::Playing) {
      const SongClipSource* source =
          MusicCenter::HasInstance() ? MusicCenter::Instance()->FindClipInfo(musicId) : nullptr;
      AudioSource->SetPosition(source ? source->PreviewStart : 0.0);
      AudioSource->PlayDelayed(SongTexts::PreviewStartDelay);
    }
  }
  binders_[musicId].InvokeSuccess();
  RaiseChanged();
}

void MusicPlayer::OnClipFailed(const std::string& musicId) {
  binders_[musicId].InvokeFailed();
  RaiseChanged();
}

void MusicPlayer::OnMusicVolumeChanged(float) {
  if (AudioSource) AudioSource->SetVolume(SongServices::MusicVolume());
}

void MusicPlayer::OnAppPause(bool paused) {
  engine::Log::Info(SongTexts::LogAppPause, paused ? "true" : "false");
  // Only the sound is muted; the player state stays as it was, so returning to the app needs no
  // more than unmuting.
  if (AudioSource) AudioSource->SetMuted(paused);
}

}  // namespace Korvane
