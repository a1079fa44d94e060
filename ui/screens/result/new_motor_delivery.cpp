/*
 * Runs a timed offer: a per-frame tick drains the remaining time into a bar, and the offer ends
 * either by running out or by a granted reward. Both ends depend on one counting flag: a press on
 * the video button clears it, an attempt without reward sets it again, and either end clears it
 * until the next show. The stored callback goes to whichever end comes first, and is taken out of
 * its field so that the other finds it empty.
 */
#include "ui/screens/result/new_motor_delivery.h"

#include <algorithm>
#include <utility>

#include "ui/screens/result/result_texts.h"
#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/tables/table_helper.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "framework/events/event_center.h"
#include "framework/timers/timer_manager.h"
#include "gameplay/level/level_messages.h"
#include "ui/framework/ui_helper.h"
#include "ui/items/ui_ads.h"
#include "ui/items/ui_sound.h"
#include "ui/screens/home/moto_icons.h"
#include "ui/screens/result/get_item_popups.h"

namespace Korvane {

namespace views = Halden::UI::GenerateCode;
namespace TableColumns = Halden::Excel2Json::Export::TableColumns;
using Halden::Excel2Json::Export::TableHelper;


views::NewMotorDeliveryPanel* NewMotorDeliveryPanelMediator::view() const {
  return static_cast<views::NewMotorDeliveryPanel*>(View());
}

void NewMotorDeliveryPanelMediator::Init() {
  UIPanel::Init();
  if (engine::Button* btn = view()->m_BtnVideo_MultiImageButton)
    clicks_.push_back(btn->onClick.Subscribe([this, btn] { OnBtnClick(btn); }));
  // Starts with an action that does nothing; BeforeShow binds the real one for the motorbike being
  // shown.
  icon_ = Halden::ActionHandler<engine::SpriteRef>::Create([](engine::SpriteRef) {});
}

void NewMotorDeliveryPanelMediator::LoadStaticTxt() {
  UIPanel::LoadStaticTxt();
  if (engine::SceneObject* root = ViewObject()) LoadKeyedTexts(*root);
  view()->m_TxtBtnVideo->SetText(ResultText(1019001) + ResultTextWith(1000001, std::to_string(ClaimCoins)));
  view()->m_TxtTitle->SetText(ResultText(1020001));
}

// Sets up one showing from the open data, which is either the full OpenData or a bare int32_t id;
// anything else throws. A bare id also empties callback_, so a callback left from an earlier
// showing cannot run.
void NewMotorDeliveryPanelMediator::BeforeShow() {
  UIPanel::BeforeShow();
  counting_ = true;
  remaining_ = GameConfig::NewMotorDeliveryAutoCloseTime;
  // The start-up opens it with the motorbike's id alone.
  if (const auto* data = std::any_cast<OpenData>(&_dataOpen)) {
    motorId_ = data->MotorId;
    callback_ = data->CallBack;
  } else if (const auto* id = std::any_cast<int32_t>(&_dataOpen)) {
    motorId_ = *id;
    callback_ = nullptr;
  } else {
    throw UIError("NewMotorDelivery opened without its open data");
  }
  views::NewMotorDeliveryPanel* v = view();
  // The placeholder stands until the icon load delivers, and stays for an id that the table lacks.
  v->m_Icon->SetSprite(UIHelper::GetIconPlaceholder());
  icon_->Clear();
  const auto& motors = TableHelper::AllTables().moto;
  if (motors.Has(TableColumns::Id, motorId_)) {
    const auto& row = motors(TableColumns::Id, motorId_);
    v->m_TxtName->SetText(ResultText(row.DisplayNameId));
    // The load finishes later, so the handler keeps a Ref and checks it on delivery instead of
    // holding the raw image pointer.
    engine::Ref<engine::Image> image(v->m_Icon);
    icon_->Bind([image](engine::SpriteRef sprite) {
      if (engine::Image* i = image.Get()) i->SetSprite(std::move(sprite));
    });
    MotoIcons::Instance()->LoadIconAsync(row.Icon, icon_);
  }
  // An older subscription is dropped first; two ticks in one frame would drain the time twice as
  // fast.
  if (tick_) Halden::TimerManager::Instance()->UpdateEvent.Unsubscribe(tick_);
  tick_ = Halden::TimerManager::Instance()->UpdateEvent.Connect([this] { Tick(); });
}

void NewMotorDeliveryPanelMediator::DoShowLogic() {
  UIPanel::DoShowLogic();
  if (view()->m_NewMotorDeliveryPanel) view()->m_NewMotorDeliveryPanel->Play(PopupTexts::SHOW_CLIP);
  UISound::Play(SoundNames::GetSkin);
}

void NewMotorDeliveryPanelMediator::Tick() {
  if (!counting_ || !IsVisible()) return;
  remaining_ -= static_cast<float>(engine::Engine::Current().Time().Delta());
  // The bar shows the share of time left: 1.5 s left of 3 s fills half. The clamp keeps the last
  // frame, which may pass below zero, at 0.
  view()->m_Bar->SetFillAmount(std::clamp(remaining_ / GameConfig::NewMotorDeliveryAutoCloseTime, 0.f, 1.f));
  if (remaining_ > 0.f) return;
  // The count stops and the panel closes before the callback runs, so the callback may open other
  // screens. The exchange empties the field, so a second run is impossible.
  counting_ = false;
  Close({});
  std::function<void()> callback = std::exchange(callback_, nullptr);
  if (callback) callback();
}

// Continues from the time that was left, with no reset: an offer held at 2 s goes on from 2 s. The
// visibility check keeps a late answer from restarting the count of a closed offer.
void NewMotorDeliveryPanelMediator::Resume() {
  if (IsVisible()) counting_ = true;
}

void NewMotorDeliveryPanelMediator::OnBtnClick(engine::Button* btn) {
  UIPanel::OnBtnClick(btn);
  if (btn != view()->m_BtnVideo_MultiImageButton) return;
  UISound::Play(SoundNames::NormalClick);
  // The count waits while the video (or its wait) is open.
  counting_ = false;
  // Every callback here but the success one is Resume, because a count left held would keep the
  // offer open with no time-out.
  if (UIAds::HasVideo())
    UIAds::ShowRewardedVideo(RewardedVideoScene::NewMotorDelivery, [this] { Claim(); }, [this] { Resume(); });
  else
    UIHelper::OpenNoAdPanel(RewardedVideoScene::NewMotorDelivery, [this] { Claim(); }, [this] { Resume(); },
                            [this] { Resume(); });
}

void NewMotorDeliveryPanelMediator::Claim() {
  // The callback goes with the trial; the time-out can no longer run it.
  std::function<void()> callback = std::exchange(callback_, nullptr);
  counting_ = false;
  Close({});
  SaveData::ModifyCoin(ClaimCoins, CoinChangeReason::try_motor, true);
  UIHelper::ShowMessageById(1005003);
  // The trial message carries the callback, which may be empty, so its handler decides when to run
  // it. Closing leaves motorId_ untouched, so the id is still valid here.
  Halden::EventCenter::Instance()->Notice(Halden::EventID::TryMotor, TryMotorMsg{motorId_, std::move(callback)});
  Halden::EventCenter::Instance()->Notice(Halden::EventID::OnClaimNewMotorDelivery);
}

void NewMotorDeliveryPanelMediator::AfterHide() {
  UIPanel::AfterHide();
  icon_->Clear();
  if (tick_ && Halden::TimerManager::HasInstance()) Halden::TimerManager::Instance()->UpdateEvent.Unsubscribe(tick_);
  tick_ = 0;
  counting_ = false;
  view()->m_Icon->SetSprite(UIHelper::GetIconPlaceholder());
}

// Covers disposal without a hide: the tick's lambda holds this panel by raw pointer and must not
// outlive it.
void NewMotorDeliveryPanelMediator::BeforeDispose() {
  if (tick_ && Halden::TimerManager::HasInstance()) Halden::TimerManager::Instance()->UpdateEvent.Unsubscribe(tick_);
  tick_ = 0;
}

}  // namespace Korvane
