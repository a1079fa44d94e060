/*
 * Drives four notices: a message toast, loading tips, guide tips and the wait for a rewarded
 * video. A static entry point or show method passes its data through the panel's open data, the
 * before-show step copies that into fields, and the after-hide step undoes what showing turned on.
 * The guide tips and the video wait also run on a per-frame subscription that lives from show to
 * hide, with its id held in a field where 0 means none.
 */
#include "ui/screens/result/notice_popups.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/localisation/language_manager.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/render/particle_system.h"
#include "framework/timers/timer_manager.h"
#include "ui/items/ui_ads.h"

namespace Korvane {

namespace views = Halden::UI::GenerateCode;

namespace {

// Without a language manager the text falls back to the key and value, so key 12 with value "3"
// gives "#12 3".
std::string Localised(int32_t key, const std::string& value) {
  return LanguageManager::HasInstance() ? LanguageManager::Instance().GetValueToFormat(key, {value})
                                        : "#" + std::to_string(key) + " " + value;
}

float ScaledDelta() { return static_cast<float>(engine::Engine::Current().Time().Delta()); }

uint64_t SubscribeTick(std::function<void()> tick) {
  return Halden::TimerManager::Instance()->UpdateEvent.Connect(std::move(tick));
}

// Takes the id by reference and zeroes it, so a second call does nothing; hide and dispose can
// both call it. The instance check avoids reaching for a timer manager that is already gone.
void UnsubscribeTick(uint64_t& id) {
  if (id && Halden::TimerManager::HasInstance()) Halden::TimerManager::Instance()->UpdateEvent.Unsubscribe(id);
  id = 0;
}

}  // namespace

void NoticePanel::LoadStaticTxt() {
  if (engine::SceneObject* view = ViewObject()) LoadKeyedTexts(*view);
}

// ---- Message toast ---------------------------------------------------------------------------

views::MessagePanel* MessagePanelMediator::view() const { return static_cast<views::MessagePanel*>(View()); }

// One event shared by all callers, created on first use.
engine::Event<const std::string&>& MessagePanelMediator::Shown() {
  static engine::Event<const std::string&> shown;
  return shown;
}

// The panel is opened before its view is used. A clip still playing for the previous message is
// stopped, so the new text gets the whole clip from its start. Listeners hear of the text after it
// is on screen.
void MessagePanelMediator::ShowMessage(const std::string& text) {
  Open({});
  engine::ClipPlayer* clip = view()->m_MessaageItem;
  if (clip->IsPlaying()) clip->Stop();
  view()->m_TxtInfo->SetText(text);
  clip->Play(NoticeClips::MESSAGE);
  Shown().Raise(text);
}

void MessagePanelMediator::DoShowLogic() {
  NoticePanel::DoShowLogic();
  // The toast is only read: whatever lies under it keeps taking touches.
  View()->Group()->SetBlocksRaycasts(false);
}

// ---- Loading tips ----------------------------------------------------------------------------

views::LoadingTipsPanel* LoadingTipsPanelMediator::view() const { return static_cast<views::LoadingTipsPanel*>(View()); }

void LoadingTipsPanelMediator::ShowTips(const std::string& text) {
  // Tips already open only change their text; the show clip and the banner are not started again.
  if (IsVisible()) {
    view()->m_TxtTips->SetText(text);
    return;
  }
  Open(text);
}

std::string LoadingTipsPanelMediator::Text() const { return IsVisible() ? view()->m_TxtTips->GetText() : std::string(); }

void LoadingTipsPanelMediator::BeforeShow() {
  NoticePanel::BeforeShow();
  const auto* text = std::any_cast<std::string>(&_dataOpen);
  // Open data that is missing or not a string gives an empty text.
  view()->m_TxtTips->SetText(text ? *text : std::string());
  view()->m_LoadingAnim->Owner().SetActive(true);
  UIAds::ShowBanner(BannerScene::LoadingTips);
}

void LoadingTipsPanelMediator::DoShowLogic() {
  NoticePanel::DoShowLogic();
  view()->m_LoadingTipsPanel->Play(NoticeClips::POPUP_SHOW);
}

void LoadingTipsPanelMediator::AfterHide() {
  NoticePanel::AfterHide();
  view()->m_LoadingAnim->Owner().SetActive(false);
  UIAds::HideBanner(BannerScene::LoadingTips);
}

// ---- Guide tips ------------------------------------------------------------------------------

views::NpcTipsPanel* NpcTipsPanelMediator::view() const { return static_cast<views::NpcTipsPanel*>(View()); }

engine::Event<const std::string&>& NpcTipsPanelMediator::Shown() {
  static engine::Event<const std::string&> shown;
  return shown;
}

void NpcTipsPanelMediator::Init() {
  NoticePanel::Init();
  listener_ = std::make_unique<Halden::EventListener>(this, true);
  // The listener stays disabled until a tip shows; BeforeShow enables it and AfterHide disables it
  // again.
  listener_->DisableAll();
}

void NpcTipsPanelMediator::ShowTips(const std::string& text, float duration,
                                    const std::vector<TutorialNoticeType>& interrupt) {
  // The old tip is closed first, so the new one starts with its own text, clock and interrupt
  // list.
  if (IsVisible()) Close({});
  Open(OpenData{text, duration, interrupt});
}

void NpcTipsPanelMediator::BeforeShow() {
  NoticePanel::BeforeShow();
  const auto* data = std::any_cast<OpenData>(&_dataOpen);
  const OpenData open = data ? *data : OpenData{};
  view()->m_TxtDesc->SetText(open.Tips);
  duration_ = open.Duration;
  interrupt_ = open.Interrupt;
  elapsed_ = 0.f;
  fadeOutTime_ = 0.f;
  listener_->EnableAll();
  // Dropping any earlier tick keeps the clock from advancing twice a frame.
  UnsubscribeTick(tick_);
  tick_ = SubscribeTick([this] { Tick(); });
  Shown().Raise(open.Tips);
}

// Fades the content in from whatever alpha it has now, which is 0 after a completed fade-out. The
// tween holds a Ref, so it writes nothing once the group is gone, and its getter then reports 1.
void NpcTipsPanelMediator::DoShowLogic() {
  NoticePanel::DoShowLogic();
  fadeIn_.Kill();
  engine::Ref<engine::CanvasGroup> content(view()->m_Content);
  fadeIn_ = engine::Tween::To([content] { return content.Get() ? content.Get()->Alpha() : 1.f; },
                              [content](float a) {
                                if (engine::CanvasGroup* g = content.Get()) g->SetAlpha(a);
                              },
                              1.f, FadeInSeconds);
}

// Waits out the duration, then fades the content and closes the tip. A duration of 0 or less never
// times out, so such a tip stays until an interrupting notice or another close.
void NpcTipsPanelMediator::Tick() {
  const float dt = ScaledDelta();
  elapsed_ += dt;
  if (duration_ <= 0.f || elapsed_ <= duration_) return;
  // The fade has its own clock, which starts with the frame that passes the duration. Halfway
  // through FadeOutSeconds t is 0.5 and so is the alpha; at the full time the tip closes.
  fadeOutTime_ += dt;
  const float t = std::clamp(fadeOutTime_ / FadeOutSeconds, 0.f, 1.f);
  view()->m_Content->SetAlpha(1.f + (0.f - 1.f) * t);
  if (fadeOutTime_ / FadeOutSeconds >= 1.f) Close({});
}

void NpcTipsPanelMediator::HandleEvent(Halden::EventID id, const std::any& data) {
  if (id != Halden::EventID::TutorialNotice || !IsVisible()) return;
  // A payload of another type casts to null and is ignored, as is a notice type that this tip did
  // not list.
  const auto* type = std::any_cast<TutorialNoticeType>(&data);
  if (type && std::find(interrupt_.begin(), interrupt_.end(), *type) != interrupt_.end()) Close({});
}

void NpcTipsPanelMediator::AfterHide() {
  NoticePanel::AfterHide();
  // A fade-in cut short by the close would otherwise go on changing the alpha of a hidden tip.
  fadeIn_.Kill();
  listener_->DisableAll();
  interrupt_.clear();
  UnsubscribeTick(tick_);
}

void NpcTipsPanelMediator::BeforeDispose() {
  UnsubscribeTick(tick_);
  if (listener_) listener_->Dispose();
}

// ---- Video wait ------------------------------------------------------------------------------

views::NoAdPanel* NoAdPanelMediator::view() const { return static_cast<views::NoAdPanel*>(View()); }

void NoAdPanelMediator::Init() {
  NoticePanel::Init();
  // The effect is off until BeforeShow activates it, and AfterHide turns it off again.
  view()->m_Fx->Stop();
  view()->m_Fx->Owner().SetActive(false);
}

void NoAdPanelMediator::Show(RewardedVideoScene scene, std::function<void()> onSuccess, std::function<void()> onFail,
                             std::function<void()> onCancel) {
  if (IsVisible()) Close({});
  Open(OpenData{scene, std::move(onSuccess), std::move(onFail), std::move(onCancel)});
}

void NoAdPanelMediator::SetCountdown(int seconds) {
  view()->m_TxtLoading->SetText(Localised(WaitTextKey, std::to_string(seconds)));
}

void NoAdPanelMediator::BeforeShow() {
  NoticePanel::BeforeShow();
  // AfterHide leaves this group transparent and open to touches, so each show must restore both.
  view()->m_LoadingState->SetAlpha(1.f);
  view()->m_LoadingState->SetBlocksRaycasts(true);
  remaining_ = WaitSeconds;
  SetCountdown(static_cast<int>(WaitSeconds));
  const auto* data = std::any_cast<OpenData>(&_dataOpen);
  // Without open data the wait still runs, with empty callbacks and the Home scene.
  onSuccess_ = data ? data->OnSuccess : nullptr;
  onFail_ = data ? data->OnFail : nullptr;
  scene_ = data ? data->Scene : RewardedVideoScene::Home;
  view()->m_Fx->Owner().SetActive(true);
  view()->m_Fx->Play();
  UnsubscribeTick(tick_);
  tick_ = SubscribeTick([this] { Tick(); });
  UIAds::ShowBanner(BannerScene::NoAd);
}

void NoAdPanelMediator::Tick() {
  const int a = static_cast<int>(std::ceil(remaining_));
  remaining_ -= ScaledDelta();
  const int b = static_cast<int>(std::ceil(remaining_));
  SetCountdown(b);
  // This comes before the time-out test, so a video that is ready in the last frame is played
  // instead of the reward being given without one.
  if (a != b && UIAds::HasVideo()) {
    // The callbacks and the scene are taken into locals before Close, so nothing that happens to
    // the fields during closing affects the video call.
    std::function<void()> success = std::move(onSuccess_);
    std::function<void()> fail = std::move(onFail_);
    const RewardedVideoScene scene = scene_;
    Close({});
    UIAds::ShowRewardedVideo(scene, std::move(success), std::move(fail));
    // Returning here keeps the time-out branch from also running in this frame.
    return;
  }
  // The test is strict: at exactly 0 the text reads 0 and the wait ends on the next frame that
  // moves time on.
  if (remaining_ < 0.f) {
    // The wait ran out: the reward is granted without a video (the popup closes first, so
    // the reward may open the next one).
    std::function<void()> success = std::exchange(onSuccess_, nullptr);
    Close({});
    if (success) success();
  }
}

void NoAdPanelMediator::AfterHide() {
  NoticePanel::AfterHide();
  view()->m_LoadingState->SetAlpha(0.f);
  view()->m_LoadingState->SetBlocksRaycasts(false);
  view()->m_Fx->Owner().SetActive(false);
  view()->m_Fx->Stop();
  UnsubscribeTick(tick_);
  UIAds::HideBanner(BannerScene::NoAd);
}

// The tick's lambda holds this panel by raw pointer, so the subscription must go even if no hide
// came first.
void NoAdPanelMediator::BeforeDispose() { UnsubscribeTick(tick_); }

}  // namespace Korvane
