#pragma once
// The Recommend tab of the home screen: one song of the catalogue at a time as a large cover in
// a swipe carousel (the previous song's cover smaller to the right, the next one hidden behind
// the centre). A horizontal swipe glides to the next or previous song. For the song in the
// centre it shows name, singer, best score and grade, plays its preview with a spectrum, and
// offers Start (unlocked or free), or Buy and Start-after-video (a priced locked song).
//
// Differs from the carousel it copies in three places: the shown song's info is forgotten at
// hide, so a record set while the tab was hidden (after playing the song) shows at the next
// showing; a drag in a frame of zero length adds no velocity; and an empty catalogue shows no
// song and no button instead of reading past the list.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/events.h"
#include "framework/behaviour/action_handler.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "framework/timers/timer_manager.h"
#include "gameplay/songs/music_info.h"
#include "ui/framework/ui_panel.h"
#include "ui/views/home_views.h"

namespace Korvane {

// One cover of the carousel.
class RecommendCover : public engine::Component {
 public:
  static constexpr float MOVE_RIGHT_DISTANCE = 700.f;

  void Setup(engine::CanvasGroup* group, engine::Image* image, engine::SceneObject* loading);
  // Loads the song's cover unless the cover shows that song already.
  void SetSong(const std::string& musicId);
  void SetPose(float x, float scale, float alpha);
  void Hide();
  void PoseAsCurrent(float f);
  void PoseAsLast(float f);
  void PoseAsNext(float f);
  void ForgetSong() { songId_.clear(); }
  const std::string& SongId() const { return songId_; }

  engine::Ref<engine::CanvasGroup> Group;
  engine::Ref<engine::Image> ImgCover;
  engine::Ref<engine::SceneObject> StateLoading;

 private:
  std::string songId_;
  std::shared_ptr<Halden::ActionHandler<engine::SpriteRef>> coverLoaded_;
};

// Poses the three covers for a carousel offset and shows the info of the song in the centre.
class RecommendCoverAnimation : public engine::Component {
 public:
  static constexpr float ItemWidth = 700.f;

  void Bind(Halden::UI::GenerateCode::RecommendSubPanel* view);
  void UpdateCovers(int index, float offset, const std::vector<MusicInfo>& songs);
  void ShowSong(const std::string& musicId);
  void ResetCovers();
  void RefreshSongInfo(const std::string& musicId);
  void FadeSongInfo(float f);
  // Forgets the song whose info is shown, so the next RefreshSongInfo reads it again.
  void ForgetShownInfo() { shownInfoId_.clear(); }
  // Hides the covers and the info (no song to show).
  void ShowNothing();

  RecommendCover* Cur() const { return curCover_; }
  RecommendCover* Next() const { return nextCover_; }
  RecommendCover* Last() const { return lastCover_; }
  const std::string& ShownInfoId() const { return shownInfoId_; }

 private:
  Halden::UI::GenerateCode::RecommendSubPanel* view_ = nullptr;
  RecommendCover* curCover_ = nullptr;
  RecommendCover* nextCover_ = nullptr;
  RecommendCover* lastCover_ = nullptr;
  std::string shownInfoId_;
};

class RecommendSubPanelMediator : public UISubPanel, public Halden::IHandleEvent {
 public:
  static constexpr float kDragFactor = 1.5f;
  static constexpr float kReleaseFactor = 2.f;
  static constexpr float kVelocityDamping = 5.f;
  static constexpr float kGlideSpeed = 1500.f;
  static constexpr float kDragMaskFactor = 0.9f;
  static constexpr int kBarCount = 50;
  static constexpr int kStageTextureSize = 512;
  static constexpr float kBarGap = 5.f;

  ~RecommendSubPanelMediator() override;

  void Init() override;
  void OnBtnClick(engine::Button* btn) override;
  std::vector<Halden::EventID> EventList() override;
  void HandleEvent(Halden::EventID id, const std::any& data) override;

  // The song in the centre ("" with an empty catalogue).
  std::string CurrentMusicId() const;
  int CurrentIndex() const { return currentIndex_; }
  float Offset() const { return offset_; }
  bool IsScrolling() const { return isScrolling_; }
  float DragVelocity() const { return dragVelocity_; }
  RecommendCoverAnimation* CoverAnimation() const { return coverAnimation_; }

  // The swipe's handlers (the drag relay calls them; tests too). `frameSeconds` is the
  // length of the frame the movement came in.
  void OnBeginDrag();
  void OnDrag(float deltaX, float frameSeconds);
  void OnEndDrag(float deltaX, float frameSeconds);

  // Where a release lands: the steps (−1, 0 or 1) for a target offset.
  static int ReleaseSteps(float targetOffset);

 protected:
  void BeforeShow() override;
  void OnLanguageChanged() override;
  void LoadStaticTxt() override;
  void AfterHide() override;
  void BeforeDispose() override;

 private:
  Halden::UI::GenerateCode::RecommendSubPanel* view() const;
  void RefreshStagePreview();
  void SelectSong(int index);
  void PlayPreview(const std::string& musicId);
  void RefreshButtons(const MusicInfo& info);
  void HideButtons();
  void EnterLevel(const std::string& musicId);
  void BuySong(const std::string& musicId);
  void EnterLevelByAd(const std::string& musicId);
  void ScrollTo(int index, float targetOffset);
  void OnScrollComplete();
  void TweenMaskWidth(float width);

  const std::vector<MusicInfo>* songs_ = nullptr;
  int currentIndex_ = -1;
  float offset_ = 0.f;
  float maskWidth_ = 0.f;
  float dragMaskWidth_ = 0.f;
  RecommendCoverAnimation* coverAnimation_ = nullptr;
  engine::Tween scrollTween_;
  bool isScrolling_ = false;
  int targetIndex_ = 0;
  engine::Tween maskTween_;
  float dragVelocity_ = 0.f;
  Halden::TimerManager::Handle interstitialTimer_;
  std::shared_ptr<Halden::ActionHandler<>> previewStarted_;
  std::unique_ptr<Halden::EventListener> listener_;
  std::vector<engine::Subscription> clicks_;
  engine::Subscription beginDrag_, drag_, endDrag_, driveMoto_;
};

}  // namespace Korvane
