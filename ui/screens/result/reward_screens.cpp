/*
 * Runs the pick-a-reward screen and the rate-us screen: both take a close handler from their open
 * data, write rewards to the save and give control back by running that handler once. In the
 * first, a card or the video leads to a close, the grant and then the handler. In the second, a
 * five-star click starts a timer that opens the review page; the checker turns focus changes into
 * events, and a leave followed by a return brings the reward. Work still pending there is
 * cancelled when the screen hides, as the panel is used again for the next opening.
 */
#include "ui/screens/result/reward_screens.h"

#include <stdexcept>
#include <utility>

#include "ui/screens/result/result_texts.h"
#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/tables/table_helper.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "framework/events/event_center.h"
#include "ui/framework/ui_component.h"
#include "ui/framework/ui_helper.h"
#include "ui/framework/ui_manager.h"
#include "ui/items/reward_items.h"
#include "ui/items/ui_ads.h"
#include "ui/items/ui_sound.h"
#include "ui/screens/home/moto_icons.h"
#include "ui/screens/result/get_item_popups.h"
#include "ui/screens/result/result_sdk.h"
#include "ui/widgets/shop_widgets.h"

namespace Korvane {

namespace views = Halden::UI::GenerateCode;
using Halden::EventID;
namespace TableColumns = Halden::Excel2Json::Export::TableColumns;
using Halden::Excel2Json::Export::TableHelper;


// ---- Three-choose-one ------------------------------------------------------------------------

views::ThreeChooseOnePanel* ThreeChooseOnePanelMediator::view() const {
  // An unchecked cast: it relies on this panel being built with its own view class.
  return static_cast<views::ThreeChooseOnePanel*>(View());
}

void ThreeChooseOnePanelMediator::LateInit() {
  UIPanel::LateInit();
  // The cards are made once and reused; BeforeShow fills them by index and hides those it does not
  // need.
  for (int32_t i = 0; i < GameConfig::THREE_ONE_REWARD_COUNT; ++i) {
    auto* card = UIComponent::CreateInstance<ThreeOneRewardItemMediator>();
    card->GetTransform().SetParent(&view()->m_HorLayout->GetTransform(), false);
    card->ResetTransformPram();
    cards_.push_back(card);
  }
}

void ThreeChooseOnePanelMediator::Init() {
  UIPanel::Init();
  if (YellowHighlightedButton* all = view()->m_YellowHighlightedButton) {
    all->SetState(true, true);
    // The click handler captures this, so its subscription is kept in a member of the panel.
    if (engine::Button* btn = all->Btn.Get()) clicks_.push_back(btn->onClick.Subscribe([this] { TakeAllByVideo(); }));
    all->Hide();
  }
}

engine::Button* ThreeChooseOnePanelMediator::TakeAllButton() const {
  YellowHighlightedButton* all = view()->m_YellowHighlightedButton;
  return all ? all->Btn.Get() : nullptr;
}

void ThreeChooseOnePanelMediator::LoadStaticTxt() {
  UIPanel::LoadStaticTxt();
  if (engine::SceneObject* root = ViewObject()) LoadKeyedTexts(*root);
  if (YellowHighlightedButton* all = view()->m_YellowHighlightedButton; all && all->TxtBtn.Get())
    all->TxtBtn.Get()->SetText(ResultText(1027001));
}

void ThreeChooseOnePanelMediator::BeforeShow() {
  UIPanel::BeforeShow();
  shown_.clear();
  if (view()->m_YellowHighlightedButton) view()->m_YellowHighlightedButton->Show();
  // The pointer form of any_cast gives null instead of throwing when the data is missing or of
  // another type. Here that is an error, since there would be nothing to offer.
  const auto* data = std::any_cast<OpenData>(&_dataOpen);
  if (!data) throw UIError("ThreeOneReward opened without its open data");
  onClose_ = data->OnCloseHandler;
  for (size_t i = 0; i < cards_.size(); ++i) {
    if (i < data->Rewards.size()) {
      // The click handler holds its own copy of the reward, so it does not depend on the open data
      // still being there when the card is pressed.
      const ThreeOneRewardModel reward = data->Rewards[i];
      cards_[i]->SetData(reward, [this, reward] { TakeOne(reward); });
      shown_.push_back(reward);
      cards_[i]->Owner().SetActive(true);
    } else {
      // With two rewards the third card is hidden. Rewards beyond the number of cards do not enter
      // shown_ either, so take-all grants just what the player saw.
      cards_[i]->Owner().SetActive(false);
    }
  }
}

void ThreeChooseOnePanelMediator::DoShowLogic() {
  UIPanel::DoShowLogic();
  if (view()->m_ThreeChooseOnePanel) view()->m_ThreeChooseOnePanel->Play(PopupTexts::SHOW_CLIP);
}

void ThreeChooseOnePanelMediator::AfterHide() {
  UIPanel::AfterHide();
  if (view()->m_YellowHighlightedButton) view()->m_YellowHighlightedButton->Hide();
}

void ThreeChooseOnePanelMediator::TakeAllByVideo() {
  UIAds::ShowRewardedVideo(RewardedVideoScene::three_choose_one, [this] { TakeAll(); }, {});
}

void ThreeChooseOnePanelMediator::TakeAll() {
  // The video ends some time after the press; if the screen was closed meanwhile, nothing is
  // granted.
  if (!IsVisible()) return;
  // Copied before closing, because shown_ belongs to the current opening and the next BeforeShow
  // clears it.
  const std::vector<ThreeOneRewardModel> rewards = shown_;
  Close({});
  for (const ThreeOneRewardModel& reward : rewards) GrantReward(reward);
  RunCloseHandler();
}

void ThreeChooseOnePanelMediator::TakeOne(const ThreeOneRewardModel& reward) {
  // The first pick closes the screen, so a second click in the same opening stops here and one
  // reward is granted.
  if (!IsVisible()) return;
  Close({});
  GrantReward(reward);
  // Comes last: when the handler runs, the reward is already in the save and its notice has gone
  // out.
  RunCloseHandler();
}

void ThreeChooseOnePanelMediator::RunCloseHandler() {
  // The member is emptied before the call, so the handler cannot run twice, and a handler that
  // opens this screen again may store a new one without losing it.
  std::function<void()> handler = std::exchange(onClose_, nullptr);
  if (handler) handler();
}

void ThreeChooseOnePanelMediator::GrantReward(const ThreeOneRewardModel& reward) {
  switch (reward.Type) {
    case ThreeOneRewardType::Motor:
      SaveData::UnlockMoto(reward.MotorId, MotorUnlockReason::three_one, std::nullopt, true);
      break;
    case ThreeOneRewardType::Pet:
      SaveData::UnlockPet(reward.PetId, PetUnlockReason::three_one, std::nullopt, true);
      break;
    case ThreeOneRewardType::Skin:
      SaveData::UnlockSkin(reward.SkinId, SkinUnlockReason::three_one, std::nullopt, true);
      break;
    case ThreeOneRewardType::Coin:
      SaveData::ModifyCoin(reward.Coin, CoinChangeReason::three_one, true);
      ResultSdk::ShowToast(ResultText(ToastKey), ToastSeconds);
      // Coins have no popup to queue, so they leave before the GetThreeOneReward notice and show
      // their toast here.
      return;
    default:
      throw std::out_of_range("three-choose-one: a reward of kind " + std::to_string(static_cast<int32_t>(reward.Type)));
  }
  Halden::EventCenter::Instance()->Notice(EventID::GetThreeOneReward, reward);
  ResultSdk::ShowToast(ResultText(ToastKey), ToastSeconds);
}

// ---- Rate us ---------------------------------------------------------------------------------

RateUsChecker::RateUsChecker() {
  // Losing the focus raises OnRateUsSkip and regaining it OnRateUsBack. While IsOn is false, focus
  // changes unrelated to a review go unnoticed.
  focus_ = engine::Engine::Current().ApplicationFocusChanged.Subscribe([this](bool focused) {
    if (!IsOn) return;
    Halden::EventCenter::Instance()->Notice(focused ? EventID::OnRateUsBack : EventID::OnRateUsSkip);
  });
}

views::RateUsPanel* RateUsPanelMediator::view() const { return static_cast<views::RateUsPanel*>(View()); }

void RateUsPanelMediator::Init() {
  UIPanel::Init();
  views::RateUsPanel* v = view();
  for (engine::Button* btn : {v->m_BtnClose, v->m_BtnStar1, v->m_BtnStar2, v->m_BtnStar3, v->m_BtnStar4, v->m_BtnStar5})
    if (btn) clicks_.push_back(btn->onClick.Subscribe([this, btn] { OnBtnClick(btn); }));
  listener_ = std::make_unique<Halden::EventListener>(this, true);
  // The listener lives as long as the panel but is enabled only from BeforeShow to AfterHide, so a
  // hidden screen gets no focus events.
  listener_->DisableAll();
  checker_ = std::make_unique<RateUsChecker>();
  checker_->SwitchOff();
  // Starts with an action that does nothing. Each opening binds a real one and each hide clears
  // it, so an icon that finishes loading late has no effect.
  icon_ = Halden::ActionHandler<engine::SpriteRef>::Create([](engine::SpriteRef) {});
}

void RateUsPanelMediator::LoadStaticTxt() {
  UIPanel::LoadStaticTxt();
  if (engine::SceneObject* root = ViewObject()) LoadKeyedTexts(*root);
  views::RateUsPanel* v = view();
  v->m_TxtTitle->SetText(ResultText(1032001));
  v->m_TxtThank->SetText(ResultText(1032002));
  v->m_TxReward->SetText(ResultText(1032003));
}

void RateUsPanelMediator::BeforeShow() {
  UIPanel::BeforeShow();
  const auto* data = std::any_cast<OpenData>(&_dataOpen);
  // Unlike the three-choose-one screen, this one also opens without data; it then has no handler
  // to run.
  onClose_ = data ? data->OnClose : nullptr;
  checker_->SwitchOff();
  leftApplication_ = false;
  listener_->EnableAll();
  views::RateUsPanel* v = view();
  v->m_StarBar->SetFillAmount(StartFill);
  if (v->m_FingerTips) v->m_FingerTips->Play(PopupTexts::SHOW_CLIP);
  // Shown until the icon has loaded, and kept when the table has no row for the motorbike.
  v->m_Icon->SetSprite(UIHelper::GetIconPlaceholder());
  icon_->Clear();
  const auto& motors = TableHelper::AllTables().moto;
  if (motors.Has(TableColumns::Id, RewardMotor)) {
    // The load may finish after the image is gone, so the callback holds a reference that it
    // checks instead of a bare pointer.
    engine::Ref<engine::Image> image(v->m_Icon);
    icon_->Bind([image](engine::SpriteRef sprite) {
      if (engine::Image* i = image.Get()) i->SetSprite(std::move(sprite));
    });
    MotoIcons::Instance()->LoadIconAsync(motors(TableColumns::Id, RewardMotor).Icon, icon_);
  }
}

void RateUsPanelMediator::DoShowLogic() {
  UIPanel::DoShowLogic();
  if (view()->m_RateUsPanel) view()->m_RateUsPanel->Play(PopupTexts::SHOW_CLIP);
}

void RateUsPanelMediator::OnBtnClick(engine::Button* btn) {
  UIPanel::OnBtnClick(btn);
  views::RateUsPanel* v = view();
  if (btn == v->m_BtnClose) {
    Close({});
    RunOnClose();
    return;
  }
  // The position in the array gives the rating: index 0 is one star, index 4 is five.
  engine::Button* stars[] = {v->m_BtnStar1, v->m_BtnStar2, v->m_BtnStar3, v->m_BtnStar4, v->m_BtnStar5};
  for (int32_t i = 0; i < 5; ++i)
    if (btn == stars[i]) OnStarClick(i + 1);
}

void RateUsPanelMediator::OnStarClick(int32_t stars) {
  if (stars < 1 || stars > 5) return;
  // Three stars, for example, read StarFill[2] and fill the bar to 0.6.
  view()->m_StarBar->SetFillAmount(StarFill[stars - 1]);
  // A new choice replaces the old one: five stars followed by three within 0.7 s cancels the
  // review page.
  if (reviewTimer_) reviewTimer_->ClearAction();
  reviewTimer_.reset();
  ResultSdk::ReportEvent("rate_us", {{"click_star", std::to_string(stars)}});
  if (stars >= 5)
    reviewTimer_ = Halden::TimerManager::Instance()->WaitUpdateTimeToDo(ReviewDelaySeconds, [this] { OpenStoreReview(); });
}

void RateUsPanelMediator::OpenStoreReview() {
  reviewTimer_.reset();
  // Switched on before the page opens, so a focus loss caused by the opening itself is already
  // noticed.
  checker_->SwitchOn();
  ResultSdk::OpenReview();
  ResultSdk::ReportEvent("rate_us", {{"skip_rate_us_shop", "1"}});
}

void RateUsPanelMediator::RunOnClose() {
  std::function<void()> handler = std::exchange(onClose_, nullptr);
  if (handler) handler();
}

void RateUsPanelMediator::HandleEvent(EventID id, const std::any&) {
  if (!IsVisible()) return;
  if (id == EventID::OnRateUsSkip) {
    leftApplication_ = true;
    return;
  }
  // A return counts only after a leave seen in this opening; focus regained without that grants
  // nothing.
  if (id != EventID::OnRateUsBack || !leftApplication_) return;
  leftApplication_ = false;
  // Off before anything is granted, so further focus changes cannot bring the reward again.
  checker_->SwitchOff();
  // A save record may exist for a motorbike that is still locked, so both are checked, the record
  // first because the second test reads it.
  const bool owned = SaveData::HasMotoData(RewardMotor) && SaveData::FindMotoData(RewardMotor).IsUnlock;
  if (!owned) {
    SaveData::UnlockMoto(RewardMotor, MotorUnlockReason::rate_us, std::nullopt, true);
    SaveData::DriveMoto(RewardMotor, true);
    // The get-motor popup shares the canvas: opening it closes this screen, without its handler.
    std::function<void()> handler = std::exchange(onClose_, nullptr);
    // std::function copies its captures; the shared pointer makes all copies of the popup's
    // callback use one handler, and the first run empties it for the others.
    auto once = std::make_shared<std::function<void()>>(std::move(handler));
    UIHelper::OpenGetMotoPanel(RewardMotor, MotorUnlockReason::rate_us,
                               [once] {
                                 std::function<void()> h = std::exchange(*once, nullptr);
                                 if (h) h();
                               },
                               0);
    return;
  }
  // Already owned: its price in coins, which are what fly, to the coin counter on screen (the
  // result screen's beneath the queue when it is open, else home's).
  const auto& motors = TableHelper::AllTables().moto;
  // Without a table row the price is 0; the message, the close and the handler still follow.
  const int32_t price = motors.Has(TableColumns::Id, RewardMotor) ? motors(TableColumns::Id, RewardMotor).Price : 0;
  // The save gets the full amount here; the flying coins below only show it.
  SaveData::ModifyCoin(price, CoinChangeReason::rete_us, true);
  engine::RectTransform* from = view()->m_StarBar ? view()->m_StarBar->Owner().Get<engine::RectTransform>() : nullptr;
  UIPanel* result = UIManager::Instance().Panel(PanelType::WinFaill);
  // The result screen is used as a target only while visible and through its interface; otherwise
  // the coins fly to the home counter.
  auto* target = result && result->IsVisible() ? dynamic_cast<ICoinFlyTarget*>(result) : nullptr;
  if (target) UIHelper::PlayFlyCoin(from, target->GetCoinFlyPoint(), price);
  else UIHelper::PlayFlyCoinToMain(from, price);
  UIHelper::ShowMessageById(1032004);
  Close({});
  RunOnClose();
}

void RateUsPanelMediator::AfterHide() {
  UIPanel::AfterHide();
  checker_->SwitchOff();
  leftApplication_ = false;
  listener_->DisableAll();
  // Closing within the 0.7 s after a five-star click must not open the review page later, so the
  // waiting action is dropped.
  if (reviewTimer_) reviewTimer_->ClearAction();
  reviewTimer_.reset();
  if (view()->m_FingerTips) view()->m_FingerTips->Stop();
  icon_->Clear();
  view()->m_Icon->SetSprite(UIHelper::GetIconPlaceholder());
}

void RateUsPanelMediator::BeforeDispose() {
  // The listener exists only once Init has run, hence the test.
  if (listener_) listener_->Dispose();
}

}  // namespace Korvane
