#pragma once
// The result screen that ends every song, won or lost (`WinFaill` on the Mid canvas).
//
//   entering   rows and the music bar slide in (0.5 s, out-circular; rows 0, 0.1, 0.2 s late),
//              touches blocked
//   counting   D = lerp(0.5, 1, clamp01(percent / 100)) seconds: the six counters, the grade
//              (win) or the completion circle (failure), touches still blocked
//   ready      the buttons shown, touches taken, the popup queue running; on the first levels
//              (finished + 1 <= FirstBossLevelId) the game moves on to an unlocked next song
//              by itself once the queue is done
//   leaving    Next (locked 3 s after each press; a locked next song for a video), Replay after
//              a failure (GameRetry(Fail)), Home (closes after BackMain)
//
// A three-choose-one pick of a motorbike, pet or skin puts its popup at the queue's front.

#include <any>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/event.h"
#include "flow/win_settlement.h"
#include "framework/events/event_listener.h"
#include "framework/timers/timer_manager.h"
#include "ui/framework/ui_helper.h"
#include "ui/framework/ui_panel.h"
#include "ui/views/result_views.h"

namespace Korvane {

class MusicPlayer;

struct WinFailTexts {
  static constexpr const char* BTN_NEXT_BOTTOM = "UI_BtnNextBottom";      // the rings' clip
  static constexpr const char* RETRY_START = "Game_Btn_Retry_Start";      // the buttons' drop clip
  static constexpr const char* RETRY_LOOP = "Game_Btn_Retry_Loop";        // their idle loop
  static constexpr const char* TRIGGER_PLAY = "TriggerPlay";
  static constexpr const char* NAME_SEPARATOR = " - ";
  static constexpr const char* NAME_END = "";
  static constexpr const char* COUNT_START = "0";
  static constexpr const char* PERCENT_START = "0%";
  static constexpr const char* PERCENT_SUFFIX = "%";
};

class WinFailPanelMediator : public UIPanel, public Halden::IHandleEvent, public ICoinFlyTarget {
 public:
  static constexpr float MinCountSeconds = 0.5f;
  static constexpr float MaxCountSeconds = 1.0f;
  static constexpr float EntranceSeconds = 0.5f;
  static constexpr float NextLockSeconds = 3.f;

  // The count-up's length for a completion percentage.
  static float CountUpSeconds(int32_t percent);

  ~WinFailPanelMediator() override;
  void Init() override;
  void OnBtnClick(engine::Button* btn) override;
  std::vector<Halden::EventID> EventList() override {
    return {Halden::EventID::OnPanelOpen, Halden::EventID::GetThreeOneReward};
  }
  void HandleEvent(Halden::EventID id, const std::any& data) override;
  engine::RectTransform* GetCoinFlyPoint() override;

  // The animation events of the buttons' clips call this; public for the clip events' owner.
  void PlayRingEffect();

  // What the screen shows and where it is, for a headless player and its summary.
  const WinFailData& Data() const { return data_; }
  bool CountedUp() const { return countedUp_; }
  // Counted up, and its popup queue (if any) finished: the screen waits for the player.
  bool WaitsForPlayer() const;
  int32_t RingCount() const { return ringCounter_; }
  Halden::UI::GenerateCode::WinFailPanel* view() const;

 protected:
  void LoadStaticTxt() override;
  void BeforeShow() override;
  void DoShowLogic() override;
  void AfterHide() override;
  void BeforeDispose() override;

 private:
  void SetData();
  void ResetView();
  void PlayEntrance();
  void StartCountUp();
  void OnCountUpDone();
  void ShowButtons();
  void ShowNextSong();
  void PlayNextSongPreview();
  void OnMusicPlayerStateChanged(MusicPlayer& player);
  void StartDiscSpin();
  void SongNameRoll();
  void StopNextSongMotion();
  void StopCountDown();
  void ResetRingEffects();
  void TryShowInterstitial();
  void AutoNext();
  void OnNextClick();
  void OnVideoUnlockSuccess();
  void OnReplayClick();
  void OnHomeClick();
  void OnLikeClick();
  void OnShareClick();
  void ReportUiAction(const char* action);
  void ReportUe();
  void KillTweens();
  bool NextUnlocked() const;
  void Unsubscribe();

  WinFailData data_;
  std::shared_ptr<RewardPopupQueue> queue_;
  std::string songName_, singer_;
  std::string nextId_;
  std::array<engine::Vec2, 6> rowPositions_{};
  engine::Tween nameRoll_, discSpin_;
  std::vector<engine::Tween> tweens_;
  bool hasPopupQueue_ = false;
  bool queueDone_ = false;
  bool countedUp_ = false;
  Halden::TimerManager::Handle countUpEnd_, nextUnlock_, landSound_;
  Halden::TimerManager::Handle inter_;
  int32_t ringCounter_ = 0;
  float countDownTime_ = 0.f;
  bool countDown_ = false;
  std::unique_ptr<Halden::EventListener> listener_;
  std::vector<engine::Subscription> clicks_;
  engine::Subscription coinChanged_, coinFlying_;
  uint64_t playerWatch_ = 0;
  MusicPlayer* watchedPlayer_ = nullptr;
};

}  // namespace Korvane
