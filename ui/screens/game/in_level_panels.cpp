/*
 * Drives three in-level panels: pause, the revival offer and the boss notice. Each panel checks
 * its generated view in Init, fills it before showing, and undoes its effects in AfterHide, so the
 * cleanup does not depend on which button closed it. Pause and revival report the player's choice
 * through EventCenter notices, while the boss notice runs a callback taken from its open data.
 * Click handlers refuse input on a hidden panel, and hideDone_, running_ and next_ keep one choice
 * from being acted on twice.
 */
#include "ui/screens/game/in_level_panels.h"

#include <utility>

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "engine/core/engine.h"
#include "framework/events/event_center.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/level_messages.h"
#include "gameplay/songs/music_center.h"
#include "ui/framework/ui_helper.h"
#include "ui/items/ui_ads.h"
#include "ui/items/ui_sound.h"
#include "ui/screens/game/hud_group.h"
#include "ui/screens/game/screen_reports.h"
#include "ui/views/game_views.h"
#include "ui/widgets/shop_widgets.h"

namespace Korvane {

namespace views = Halden::UI::GenerateCode;
using Halden::EventCenter;
using Halden::EventID;

namespace {

void SetTimeScale(double scale) {
  if (engine::Engine* eng = engine::Engine::CurrentOrNull()) eng->Time().SetTimeScale(scale);
}

bool TutorialLevel() { return GameManager::HasInstance() && GameManager::Instance()->IsTutorialLevel; }

// Returns null when either manager is missing or the level's music id is unknown; the pause panel
// then shows empty names. The caller does not own the result.
const MusicInfo* LevelSong() {
  if (!GameManager::HasInstance() || !MusicCenter::HasInstance()) return nullptr;
  const std::string& id = GameManager::Instance()->LevelMusicId;
  return MusicCenter::Instance()->HasMusic(id) ? MusicCenter::Instance()->FindMusicInfo(id) : nullptr;
}

// Called from Init so that a wrong or null view throws there. The view() accessors rely on this
// check when they use an unchecked static_cast.
template <typename View>
View* ViewAs(UIPanelObject* view, const char* screen) {
  auto* typed = dynamic_cast<View*>(view);
  if (!typed) throw UIError(std::string(screen) + ": the view is not of its generated class");
  return typed;
}

}  // namespace

// ---- Pause ----

views::PausePanel* PausePanelMediator::view() const { return static_cast<views::PausePanel*>(View()); }

void PausePanelMediator::Init() {
  UIPanel::Init();
  views::PausePanel* v = ViewAs<views::PausePanel>(View(), "PausePanel");
  clicks_.push_back(v->m_BtnReplay->onClick.Subscribe([this] { OnReplay(); }));
  clicks_.push_back(v->m_BtnContinue->onClick.Subscribe([this] { OnContinue(); }));
  // BeforeShow sets the time scale to 0, so on scaled time the show and hide clips would stand
  // still.
  if (v->m_PausePanel) v->m_PausePanel->unscaledTime = true;
}

void PausePanelMediator::LoadStaticTxt() {
  UIPanel::LoadStaticTxt();
  const LanguageManager& lang = LanguageManager::Instance();
  view()->m_TxtBtnContinue->SetText(lang.GetValue(kContinueKey));
  view()->m_TxtBtnReplay->SetText(lang.GetValue(kReplayKey));
}

void PausePanelMediator::BeforeShow() {
  UIPanel::BeforeShow();
  SetTimeScale(0.0);
  views::PausePanel* v = view();
  // The tutorial state is read again at each showing, because one panel can serve several levels.
  v->m_BtnReplay->SetInteractable(!TutorialLevel());
  const MusicInfo* song = LevelSong();
  v->m_TxtSongName->SetText(song ? song->musicName : std::string());
  v->m_TxtSinger->SetText(song ? song->singerName : std::string());
  // The banner is only the fallback for a native ad that could not be shown. AfterHide hides both,
  // so it need not know which one appeared.
  if (!UIAds::ShowNative(NativeAdScene::Pause)) UIAds::ShowBanner(BannerScene::Pause);
}

void PausePanelMediator::DoShowLogic() {
  UIPanel::DoShowLogic();
  PlayClip(UI_PasuePanel_Show, nullptr);
}

// With no `done`, as for the show clip, no wait is started and hideDone_ stays empty, so the
// buttons already work while that clip plays. A missing player or clip gives a length of 0, and
// `done` still goes through the timer, so the panel can close without its animation.
void PausePanelMediator::PlayClip(const char* name, std::function<void()> done) {
  engine::ClipPlayer* player = view()->m_PausePanel;
  const engine::AnimClipPtr clip = player ? player->GetClip(name) : nullptr;
  if (clip) player->Play(name);
  if (!done) return;
  const float length = clip ? clip->length : 0.f;
  // Cancels an earlier wait before its handle is replaced; otherwise both actions could run.
  if (hideDone_) hideDone_->ClearAction();
  hideDone_ = Halden::TimerManager::Instance()->WaitUnScaleUpdateTimeToDo(length, [this, done = std::move(done)] {
    hideDone_.reset();
    done();
  });
}

void PausePanelMediator::OnContinue() {
  if (!IsVisible() || hideDone_) return;  // one continue per showing
  UISound::Play(SoundNames::NormalClick);
  // GameResume waits for the end of the hide clip. Until then hideDone_ is set, which turns away a
  // second Continue and also Replay.
  PlayClip(UI_PasuePanel_Hide, [this] {
    Close();
    EventCenter::Instance()->Notice(EventID::GameResume);
  });
}

void PausePanelMediator::OnReplay() {
  if (!IsVisible() || hideDone_) return;
  // This notice goes out while the panel is still open, whereas GameRetry below follows the close.
  EventCenter::Instance()->Notice(EventID::OnPauseRetry);
  UISound::Play(SoundNames::NormalClick);
  Close();
  EventCenter::Instance()->Notice(EventID::GameRetry, RetryFrom::Pause);
}

void PausePanelMediator::AfterHide() {
  UIPanel::AfterHide();
  // A hide during the wait must drop the pending action, or it would close the panel again and
  // notice GameResume later.
  if (hideDone_) hideDone_->ClearAction();
  hideDone_.reset();
  // Sets the scale to exactly 1, whatever it was before the pause.
  SetTimeScale(1.0);
  UIAds::HideNative(NativeAdScene::Pause);
  UIAds::HideBanner(BannerScene::Pause);
}

// ---- Revival ----

views::RevivalPanel_v2* RevivalPanelMediator::view() const { return static_cast<views::RevivalPanel_v2*>(View()); }

void RevivalPanelMediator::Init() {
  UIPanel::Init();
  views::RevivalPanel_v2* v = ViewAs<views::RevivalPanel_v2>(View(), "RevivalPanel_v2");
  engine::Button* video = v->m_BtnVideo_MultiImageButton;
  clicks_.push_back(video->onClick.Subscribe([this, video] { OnBtnClick(video); }));
}

void RevivalPanelMediator::LoadStaticTxt() {
  UIPanel::LoadStaticTxt();
  const std::string text = LanguageManager::Instance().GetValue(kReviveKey);
  view()->m_TxtBtn->SetText(text);
  view()->m_TxtBtnRevie->SetText(text);
}

void RevivalPanelMediator::BeforeShow() {
  UIPanel::BeforeShow();
  views::RevivalPanel_v2* v = view();
  hud::Show(v->m_BtnVideo_CanvasGroup, true);
  hud::Show(v->m_BtnRevie_CanvasGroup, false);
  timeLeft_ = static_cast<float>(GameConfig::ReviveCountDown);
  running_ = true;
  // Wraparound is harmless for an unsigned counter; only equality with a captured value is tested.
  ++showing_;
  tick_ = Halden::TimerManager::Instance()->UpdateEvent.Subscribe([this] { Tick(); });
  if (!UIAds::ShowNative(NativeAdScene::Revival)) UIAds::ShowBanner(BannerScene::Revival);
  RefreshBar();
  ScreenReports::PanelOpen("revive", "");
}

// running_ is the gate for the whole offer: while it is false, the subscription stays alive but
// the time left does not move. Without a current engine the step is 0.
void RevivalPanelMediator::Tick() {
  if (!running_) return;
  engine::Engine* eng = engine::Engine::CurrentOrNull();
  timeLeft_ -= eng ? static_cast<float>(eng->Time().Delta()) : 0.f;
  RefreshBar();
  if (timeLeft_ <= 0.f) {
    ScreenReports::UiAction("revive", "time_out");
    TimeOut();
  }
}

void RevivalPanelMediator::RefreshBar() {
  const float total = static_cast<float>(GameConfig::ReviveCountDown);
  const float fill = total > 0.f ? timeLeft_ / total : 0.f;
  // The last step can overshoot, so a negative share is shown as 0. With a total of 3 and 1.5 left
  // the bar is half full; with -0.01 left it is empty.
  if (engine::Image* bar = view()->m_Bar) bar->SetFillAmount(fill < 0.f ? 0.f : fill);
}

void RevivalPanelMediator::TimeOut() {
  // Cleared before the notice, so a tick arriving while GameFail is handled cannot report a second
  // failure.
  running_ = false;
  EventCenter::Instance()->Notice(EventID::GameFail);
  Close();
}

void RevivalPanelMediator::OnBtnClick(engine::Button* btn) {
  UIPanel::OnBtnClick(btn);
  if (btn != view()->m_BtnVideo_MultiImageButton || !IsVisible() || !running_) return;
  // Holds the count while the offer is open and makes a second click fail the check above.
  running_ = false;
  ScreenReports::UiAction("revive", "click_btn_video");
  UISound::Play(SoundNames::NormalClick);
  // The answers belong to this showing: a late one after a close or a new showing does nothing.
  const uint32_t showing = showing_;
  // An answer opened in showing 4 that arrives in showing 5 compares 4 with 5 and is dropped, even
  // though the panel is visible again.
  auto revive = [this, showing] {
    if (showing == showing_ && IsVisible()) Revive();
  };
  auto resume = [this, showing] {
    if (showing == showing_ && IsVisible()) Resume();
  };
  if (UIAds::HasVideo())
    UIAds::ShowRewardedVideo(RewardedVideoScene::Revive, revive, resume);
  else
    // Offline the helper shows its message and runs the second handler, so the count resumes.
    UIHelper::OpenNoAdPanel(RewardedVideoScene::Revive, revive, resume, resume);
}

void RevivalPanelMediator::Revive() {
  Close();
  running_ = false;
  EventCenter::Instance()->Notice(EventID::GameRevivel);
}

// timeLeft_ is left alone, so with 1.2 left at the click the count goes on from 1.2.
void RevivalPanelMediator::Resume() { running_ = true; }

void RevivalPanelMediator::AfterHide() {
  UIPanel::AfterHide();
  running_ = false;
  tick_.Reset();
  UIAds::HideNative(NativeAdScene::Revival);
  UIAds::HideBanner(BannerScene::Revival);
}

// ---- Boss notice ----

views::BossNotificationPanel* BossNotificationPanelMediator::view() const {
  return static_cast<views::BossNotificationPanel*>(View());
}

void BossNotificationPanelMediator::Init() {
  UIPanel::Init();
  views::BossNotificationPanel* v = ViewAs<views::BossNotificationPanel>(View(), "BossNotificationPanel");
  YellowHighlightedButton* yellow = v->m_YellowHighlightedButton;
  if (engine::Button* btn = yellow->Btn.Get()) click_ = btn->onClick.Subscribe([this, btn] { OnBtnClick(btn); });
  yellow->SetState(true, false);
  yellow->Hide();
}

void BossNotificationPanelMediator::LoadStaticTxt() {
  UIPanel::LoadStaticTxt();
  if (engine::Text* text = view()->m_YellowHighlightedButton->TxtBtn.Get())
    text->SetText(LanguageManager::Instance().GetValue(kButtonKey));
}

void BossNotificationPanelMediator::BeforeShow() {
  UIPanel::BeforeShow();
  views::BossNotificationPanel* v = view();
  v->m_YellowHighlightedButton->Show();
  const auto* data = std::any_cast<BossNotificationOpenData>(&_dataOpen);
  // Open data that is empty or of another type gives a null pointer from any_cast, and next_ is
  // then cleared, so a callback from an earlier showing cannot carry over.
  next_ = data ? data->OnNext : nullptr;
  hud::PlayFirst(v->m_Lab);
}

void BossNotificationPanelMediator::DoShowLogic() {
  UIPanel::DoShowLogic();
  hud::PlayFirst(view()->m_BossNotificationPanel);
}

// One event shared by all instances and created on first use, so a listener can subscribe before
// any panel exists.
engine::Event<BossNotificationPanelMediator&>& BossNotificationPanelMediator::Shown() {
  static engine::Event<BossNotificationPanelMediator&> shown;
  return shown;
}

void BossNotificationPanelMediator::AfterShow() {
  UIPanel::AfterShow();
  Shown().Raise(*this);
}

// Passes the view's own button, so this press goes through the same checks as a real click.
void BossNotificationPanelMediator::Accept() { OnBtnClick(view()->m_YellowHighlightedButton->Btn.Get()); }

void BossNotificationPanelMediator::OnBtnClick(engine::Button* btn) {
  UIPanel::OnBtnClick(btn);
  if (!IsVisible() || btn != view()->m_YellowHighlightedButton->Btn.Get()) return;
  // Emptied before Close and before the call, so a repeated press finds nothing to run. If the
  // callback opens this panel again, the new next_ is not overwritten.
  std::function<void()> next = std::exchange(next_, nullptr);
  Close();
  if (next) next();
}

void BossNotificationPanelMediator::AfterHide() {
  UIPanel::AfterHide();
  view()->m_YellowHighlightedButton->Hide();
  hud::Stop(view()->m_Lab);
}

}  // namespace Korvane
