#pragma once
// The song preview player of the song screens: plays a song from its preview start, loops
// it, follows the music volume setting, mutes while the app is paused, and tells the screens
// whenever its state changes.
//
// Callers' callbacks are kept per song in a loading binder; each runs once, for the first
// answer (success or failure) that reaches the song after it was added.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "gameplay/songs/song_clips.h"

namespace Korvane {

enum class PreviewClipState : int32_t { Playing = 0, Pause = 1, Stop = 2, Loading = 3 };

class MusicPlayer final : public engine::Component {
 public:
  enum class PlayerState : int32_t { Playing = 0, Pause = 1, Stop = 2 };
  using Callback = std::function<void()>;

  class LoadingEventBinder {
   public:
    void AddEvent(Callback success, Callback failed);
    // Runs the success callbacks, then forgets every callback of both kinds.
    void InvokeSuccess();
    // Runs the failure callbacks, then forgets every callback of both kinds.
    void InvokeFailed();
    size_t SuccessCount() const { return OnSuccessEvent.size(); }
    size_t FailedCount() const { return OnFailedEvent.size(); }

    std::vector<Callback> OnSuccessEvent;
    std::vector<Callback> OnFailedEvent;
  };

  MusicPlayer() = default;
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  engine::Event<MusicPlayer&> OnMusicPlayerStateChanged;
  engine::AudioSource* AudioSource = nullptr;
  std::string CurrentPreviewMusicId;

  void Setup();
  void PlayBgm(const std::string& musicId, Callback success = {}, Callback failed = {});
  void Pause();
  void Stop();
  PreviewClipState GetClipState(const std::string& musicId) const;
  PlayerState State() const { return state_; }

  void OnMusicVolumeChanged(float volume);
  void OnAppPause(bool paused);

 protected:
  void OnDestroyed() override;

 private:
  void OnClipLoaded(const std::string& musicId, const engine::ClipPtr& clip);
  void OnClipFailed(const std::string& musicId);
  void RaiseChanged() { OnMusicPlayerStateChanged.Raise(*this); }

  PlayerState state_ = PlayerState::Stop;
  std::unordered_map<std::string, LoadingEventBinder> binders_;
  std::unordered_map<std::string, ClipHandler> pendingLoaded_;
  std::unordered_map<std::string, FailHandler> pendingFailed_;
  engine::Subscription volumeSubscription_;
  engine::Subscription pauseSubscription_;
};

}  // namespace Korvane
