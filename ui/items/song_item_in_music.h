#pragma once
// One row of the Music tab's song list: the song's cover, name, singer, best score, grade,
// like mark, lock state (start, buy with coins, or start after a rewarded video) and the state
// of the song preview. The row body previews the song; the buttons like it, buy it or enter
// its level. Rows are pooled and rebound with SetData, which resets everything it sets
// (a running entry animation and a cover still on its way included).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/event.h"
#include "engine/math/color.h"
#include "engine/ui/sprite.h"
#include "framework/behaviour/action_handler.h"
#include "framework/timers/timer_manager.h"
#include "gameplay/songs/music_info.h"
#include "ui/views/item_views.h"

namespace Korvane {

class MusicPlayer;

// The preview marks of a row (icon names in the UI database).
inline constexpr std::string_view kSongPlayingIcon = "icon_song_playing";
inline constexpr std::string_view kSongIdleIcon = "icon_song_idle";

class SongItemInMusicMediator : public Halden::UI::GenerateCode::SongItemInMusic {
 public:
  static constexpr engine::Color kNormalColor{0.3f, 0.13f, 0.62f, 1.f};
  static constexpr engine::Color kHighlightColor{1.f, 0.09f, 0.84f, 1.f};
  static constexpr float kEnterTweenTime = 0.3f;
  static constexpr float kEnterOffsetX = 1300.f;
  // Language keys: the start label, too few coins, bought.
  static constexpr int32_t kStartKey = 1002004;
  static constexpr int32_t kNotEnoughCoinsKey = 1005001;
  static constexpr int32_t kBoughtKey = 1005002;

  SongItemInMusicMediator() = default;
  SongItemInMusicMediator(const SongItemInMusicMediator& other) : SongItemInMusic(other) {}

  const char* ViewName() const override { return "SongItemInMusicMediator"; }
  void Bind() override;
  void OnBeforeRecycle() override;
  // The list control shows and hides kept rows through the root group; the object stays active.
  void SetVisible(bool visible) override;

  void SetData(const MusicInfo& info);
  void HighlightIfMusic(std::string_view musicId);
  // The preview marks for the player's state of this row's song (nothing while unbound).
  void RefreshPlayState(const MusicPlayer* player);
  // Slides the row body in from the right after `delay` seconds of game time.
  void PlayEnterAnimation(float delay);
  // The bound song's id; empty while none is bound.
  std::string GetMusicId() const { return bound_ ? info_.musicId : std::string(); }

  bool HasPendingCover() const { return cover_ && cover_->HasAction(); }
  bool IsEntering() const { return alphaTween_.IsActive() || moveTween_.IsActive() || (enterDelay_ && enterDelay_->Action); }

 protected:
  void OnDestroyed() override;

 private:
  void OnClick(engine::Button* button);
  void RefreshLike();
  void RefreshLock();
  void RefreshCover();
  void ResetEnterAnimation();
  void StartEnterTweens();
  void EnterLevel();
  void ClearCover();

  MusicInfo info_;
  bool bound_ = false;
  std::shared_ptr<Halden::ActionHandler<engine::SpriteRef>> cover_;
  engine::Tween alphaTween_;
  engine::Tween moveTween_;
  Halden::TimerManager::Handle enterDelay_;
  std::vector<engine::Subscription> clicks_;
};

}  // namespace Korvane
