/*
 * Runs four reward popups: a coin offer that pays for a watched video, and the motorbike, pet and
 * skin popups built on GetItemPanel. That base drives the label, particles, clip, sound and close
 * callback through parts(), which each subclass fills from its own view; the subclass's BeforeShow
 * reads the open data and sets icon, name and ad. The lifecycle overrides call their base step, so
 * both halves run. AfterHide takes down what a showing started, such as ads, particles and the
 * motorbike's timer.
 */
#include "ui/screens/result/get_item_popups.h"

#include <utility>

#include "ui/screens/result/result_texts.h"
#include "data/save/save_data.h"
#include "data/services/game_services.h"
#include "data/tables/table_extension.h"
#include "data/tables/table_helper.h"
#include "engine/anim/animator.h"
#include "engine/render/particle_system.h"
#include "framework/events/event_center.h"
#include "framework/extensions/rect_extension.h"
#include "ui/framework/ui_helper.h"
#include "ui/items/ui_sound.h"
#include "ui/screens/home/moto_icons.h"
#include "ui/screens/result/result_sdk.h"
#include "ui/widgets/shop_widgets.h"

namespace Korvane {

namespace views = Halden::UI::GenerateCode;
using Halden::EventID;
namespace TableColumns = Halden::Excel2Json::Export::TableColumns;
using Halden::Excel2Json::Export::TableHelper;

namespace {


// The cast needs the exact record type: a popup opened with no data, or with another popup's
// record, throws a UIError that names the panel. The returned reference points into the panel's
// own open data, so it must not be kept beyond it.
template <typename Data>
const Data& Need(const std::any& data, PanelType type) {
  const Data* record = std::any_cast<Data>(&data);
  if (!record) throw UIError(std::string(PanelTypeName(type)) + " opened without its open data");
  return *record;
}

// Null buttons are skipped, so a view may lack one. Clicks arrive at the panel's OnBtnClick with
// the button as argument, which is why the handlers compare pointers to tell the buttons apart.
void Subscribe(std::vector<engine::Subscription>& clicks, BasePanel* panel, std::initializer_list<engine::Button*> buttons) {
  for (engine::Button* btn : buttons)
    if (btn) clicks.push_back(btn->onClick.Subscribe([panel, btn] { panel->OnBtnClick(btn); }));
}

}  // namespace

// ---- Get coins -------------------------------------------------------------------------------

views::GetCoinPanel* GetCoinPanelMediator::view() const { return static_cast<views::GetCoinPanel*>(View()); }

void GetCoinPanelMediator::Init() {
  UIPanel::Init();
  Subscribe(clicks_, this, {view()->m_BtnClose, view()->m_BtnAd, view()->m_BtnClose2});
}

void GetCoinPanelMediator::LoadStaticTxt() {
  UIPanel::LoadStaticTxt();
  if (engine::SceneObject* root = ViewObject()) LoadKeyedTexts(*root);
  views::GetCoinPanel* v = view();
  v->m_TxtBtnAD->SetText(ResultText(1003001));
  v->m_TxtBtnClose2->SetText(ResultText(1003002));
  v->m_TxtTitle->SetText(ResultText(1003003));
  // The amount offered here and the amount paid in GrantVideoCoins come from the same constant, so
  // changing it keeps the two equal.
  v->m_TxtCoin->SetText(ResultTextWith(1000001, std::to_string(PopupTexts::VIDEO_COINS)));
}

void GetCoinPanelMediator::BeforeShow() {
  UIPanel::BeforeShow();
  // Cleared first because the open data is optional here, unlike in the item popups: an opening
  // without data must not reuse the fly target or the source of the one before.
  flyTarget_.Reset();
  from_.reset();
  // The banner is the fallback when ShowNative returns false. AfterHide hides both kinds, so
  // nothing has to remember which one was up.
  if (!UIAds::ShowNative(NativeAdScene::GetCoin)) UIAds::ShowBanner(BannerScene::GetCoin);
  // The second close button belongs to the mini-game channel only.
  if (view()->m_BtnClose2)
    view()->m_BtnClose2->Owner().SetActive(DataServices::BuildChannel() == AppChannel::ByteDanceMiniGame);
  if (const auto* data = std::any_cast<OpenData>(&_dataOpen)) {
    from_ = data->From;
    flyTarget_ = data->CoinFlyToPoint;
  }
}

void GetCoinPanelMediator::DoShowLogic() {
  UIPanel::DoShowLogic();
  if (view()->m_GetCoinPanel) view()->m_GetCoinPanel->Play(PopupTexts::SHOW_CLIP);
}

void GetCoinPanelMediator::DoHideLogic() {
  UIPanel::DoHideLogic();
  if (view()->m_GetCoinPanel) view()->m_GetCoinPanel->Play(PopupTexts::HIDE_CLIP);
}

void GetCoinPanelMediator::OnBtnClick(engine::Button* btn) {
  UIPanel::OnBtnClick(btn);
  views::GetCoinPanel* v = view();
  if (btn == v->m_BtnAd) {
    // Both branches hand over the same reward callback, one to the video and one to the panel that
    // opens when no video is available. The click itself pays nothing and leaves this popup open;
    // GrantVideoCoins does both the paying and the closing.
    if (UIAds::HasVideo()) UIAds::ShowRewardedVideo(RewardedVideoScene::GetCoins, [this] { GrantVideoCoins(); }, {});
    else UIHelper::OpenNoAdPanel(RewardedVideoScene::GetCoins, [this] { GrantVideoCoins(); }, {}, {});
  } else if (btn == v->m_BtnClose || btn == v->m_BtnClose2) {
    Close({});
    UISound::Play(SoundNames::CancelClick);
  }
}

void GetCoinPanelMediator::GrantVideoCoins() {
  // When the popup was opened without data from_ is empty, which compares unequal to GetCoinBtn,
  // so that case counts as passive.
  lastReason_ = from_ == GetCoinSource::GetCoinBtn ? CoinChangeReason::goldshop_active : CoinChangeReason::goldshop_passive;
  // The flight starts from the video button: taken before the close, which may forget the target.
  engine::Ref<engine::RectTransform> target = flyTarget_;
  SaveData::ModifyCoin(PopupTexts::VIDEO_COINS, lastReason_, true);
  Close({});
  UIHelper::ShowMessageById(1005003);
  engine::RectTransform* from = view()->m_BtnAd ? view()->m_BtnAd->Owner().Get<engine::RectTransform>() : nullptr;
  // A target that was given and still exists receives the coins. With none given, or one destroyed
  // in the meantime, they fly to the main target instead.
  if (target.Get()) UIHelper::PlayFlyCoin(from, target.Get(), PopupTexts::VIDEO_COINS);
  else UIHelper::PlayFlyCoinToMain(from, PopupTexts::VIDEO_COINS);
}

void GetCoinPanelMediator::AfterHide() {
  UIPanel::AfterHide();
  UIAds::HideNative(NativeAdScene::GetCoin);
  UIAds::HideBanner(BannerScene::GetCoin);
}

// ---- The item popups -------------------------------------------------------------------------

void GetItemPanel::Init() {
  UIPanel::Init();
  const Parts p = parts();
  Subscribe(clicks_, this, {p.close});
  if (p.label) p.label->SetState(false, false);
  if (p.fx) {
    p.fx->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    p.fx->Clear();
  }
}

void GetItemPanel::LoadStaticTxt() {
  UIPanel::LoadStaticTxt();
  if (engine::SceneObject* root = ViewObject()) LoadKeyedTexts(*root);
  if (YellowHighlightedButton* label = parts().label; label && label->TxtBtn.Get())
    label->TxtBtn.Get()->SetText(ResultText(LabelKey()));
}

void GetItemPanel::BeforeShow() {
  UIPanel::BeforeShow();
  const Parts p = parts();
  if (p.label) p.label->Show();
  if (p.fx) p.fx->Play();
}

void GetItemPanel::DoShowLogic() {
  UIPanel::DoShowLogic();
  if (engine::ClipPlayer* clip = parts().clip) clip->Play(PopupTexts::SHOW_CLIP);
  UISound::Play(SoundNames::GetSkin);
}

void GetItemPanel::OnBtnClick(engine::Button* btn) {
  UIPanel::OnBtnClick(btn);
  if (btn != parts().close) return;
  // Taken before the close, which drops it; run once the popup has gone.
  std::function<void()> callback = std::exchange(callback_, nullptr);
  Close({});
  // Run from a local, so the function object stays alive even if the callback leads to callback_
  // being set or cleared.
  if (callback) callback();
}

void GetItemPanel::AfterHide() {
  UIPanel::AfterHide();
  const Parts p = parts();
  if (p.label) p.label->Hide();
  if (p.fx) p.fx->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
  // Native and Banner are answered by the subclass, so each popup hides the ads of its own scene,
  // whichever of the two was shown.
  UIAds::HideNative(Native());
  UIAds::HideBanner(Banner());
  ReportUe("close");
  // Closed by another screen: the callback is dropped, never run later.
  callback_ = nullptr;
}

// Reports one "ue" event with the popup's analytics scene. "close" is sent from AfterHide and so
// covers closing by the button as well as by another screen.
void GetItemPanel::ReportUe(const char* action) {
  ResultSdk::ReportEvent("ue", {{"scene", AnalyticsScene()}, {"ue_action", action}});
}

std::string GetItemPanel::ShownName() const { return parts().name ? parts().name->GetText() : std::string(); }

engine::Button* GetItemPanel::CloseButton() const { return parts().close; }

bool GetItemPanel::CloseShown() const {
  // Asks for the state in the hierarchy, so the answer is false while the popup itself is
  // inactive, and also while the motorbike popup still holds its button back.
  engine::Button* close = parts().close;
  return close && close->Owner().ActiveInHierarchy();
}

// ---- Get motorbike ---------------------------------------------------------------------------

views::GetMotoPanel* GetMotoPanelMediator::view() const { return static_cast<views::GetMotoPanel*>(View()); }

GetItemPanel::Parts GetMotoPanelMediator::parts() const {
  views::GetMotoPanel* v = view();
  // The values are positional and must follow the order in which Parts declares its fields: clip,
  // icon, name, label, effect, close button. The base class works on the view only through them.
  return {v->m_GetMotoPanel, v->m_Icon, v->m_TxtName, v->m_YellowHighlightedButton, v->m_VFX02, v->m_BtnClose};
}
BannerScene GetMotoPanelMediator::Banner() const { return BannerScene::GetMoto; }
NativeAdScene GetMotoPanelMediator::Native() const { return NativeAdScene::GetMoto; }

void GetMotoPanelMediator::Init() {
  GetItemPanel::Init();
  // The handler is made once with an action that does nothing, so icon_ can be cleared without a
  // null check. BeforeShow binds the real action for each showing.
  icon_ = Halden::ActionHandler<engine::SpriteRef>::Create([](engine::SpriteRef) {});
}

void GetMotoPanelMediator::BeforeShow() {
  GetItemPanel::BeforeShow();
  const OpenData& data = Need<OpenData>(_dataOpen, PanelType());
  callback_ = data.CallBack;
  itemId_ = data.Motor;
  views::GetMotoPanel* v = view();
  const auto& motors = TableHelper::AllTables().moto;
  // Drops the action of the last showing. This matters most for an unknown id, where no new action
  // is bound below.
  icon_->Clear();
  if (motors.Has(TableColumns::Id, data.Motor)) {
    const auto& row = motors(TableColumns::Id, data.Motor);
    ResultSdk::SetMotorSource(data.Motor, static_cast<int32_t>(data.Reason), data.LevelRewardId);
    engine::Ref<engine::Image> image(v->m_Icon);
    // The icon may arrive later, so the action holds a Ref and checks it, leaving a destroyed
    // image alone. Binding comes before LoadIconAsync so that an icon delivered at once is not
    // lost.
    icon_->Bind([image](engine::SpriteRef sprite) {
      if (engine::Image* i = image.Get()) i->SetSprite(std::move(sprite));
    });
    MotoIcons::Instance()->LoadIconAsync(row.Icon, icon_);
    v->m_TxtName->SetText(ResultText(row.DisplayNameId));
  } else {
    // An id missing from the table is still shown: motor 42 gives "#42", and the icon image keeps
    // its former sprite.
    v->m_TxtName->SetText("#" + std::to_string(data.Motor));
  }
  // The close button is held back for CloseDelaySeconds at each showing. It has to be switched off
  // here again because the last showing's timer may have left it on.
  v->m_BtnClose->Owner().SetActive(false);
  // A timer still running from an earlier showing would bring the button up before the new delay
  // is over.
  if (closeTimer_) closeTimer_->ClearAction();
  engine::Ref<engine::Button> close(v->m_BtnClose);
  // The timer also holds only a Ref, so it does nothing if the button is gone when the delay ends.
  closeTimer_ = Halden::TimerManager::Instance()->WaitUpdateTimeToDo(CloseDelaySeconds, [close] {
    if (engine::Button* b = close.Get()) b->Owner().SetActive(true);
  });
  Halden::EventCenter::Instance()->Notice(EventID::OnPanelOpen, PanelType::GetMoto);
  if (!UIAds::ShowNative(NativeAdScene::GetMoto)) UIAds::ShowBanner(BannerScene::GetMoto);
}

void GetMotoPanelMediator::AfterShow() {
  GetItemPanel::AfterShow();
  // This popup reports "open" once it has been shown; the pet and skin popups report it in
  // BeforeShow.
  ReportUe("open");
}

void GetMotoPanelMediator::AfterHide() {
  // Timer and icon action are dropped first, so neither can change the view after the popup has
  // gone.
  if (closeTimer_) closeTimer_->ClearAction();
  closeTimer_.reset();
  icon_->Clear();
  if (view()->m_VFX02) view()->m_VFX02->Clear();
  GetItemPanel::AfterHide();
  // Sent after the base step, so listeners hear of the close when the ads are hidden, the
  // particles stopped and the callback dropped.
  Halden::EventCenter::Instance()->Notice(EventID::OnPanelClose, PanelType::GetMoto);
}

// ---- Get pet ---------------------------------------------------------------------------------

views::GetPetPanel* GetPetPanelMediator::view() const { return static_cast<views::GetPetPanel*>(View()); }

GetItemPanel::Parts GetPetPanelMediator::parts() const {
  views::GetPetPanel* v = view();
  return {v->m_GetPetPanel, v->m_Icon, v->m_TxtName, v->m_YellowHighlightedButton, v->m_VFX02, v->m_BtnClose};
}
BannerScene GetPetPanelMediator::Banner() const { return BannerScene::GetPet; }
NativeAdScene GetPetPanelMediator::Native() const { return NativeAdScene::GetPet; }

void GetPetPanelMediator::BeforeShow() {
  // Read before anything else: without its data the popup throws before "open" is reported or the
  // label and particles start.
  const OpenData& data = Need<OpenData>(_dataOpen, PanelType());
  ReportUe("open");
  GetItemPanel::BeforeShow();
  callback_ = data.CallBack;
  itemId_ = data.PetId;
  views::GetPetPanel* v = view();
  const auto& pets = TableHelper::AllTables().pet;
  if (pets.Has(TableColumns::Id, data.PetId)) {
    const auto& row = pets(TableColumns::Id, data.PetId);
    v->m_Icon->SetSprite(UIHelper::GetIcon(row.Icon));
    v->m_TxtName->SetText(ResultText(row.AbilityDesc));
  } else {
    v->m_TxtName->SetText("#" + std::to_string(data.PetId));
  }
  if (!UIAds::ShowNative(NativeAdScene::GetPet)) UIAds::ShowBanner(BannerScene::GetPet);
}

// ---- Get skin --------------------------------------------------------------------------------

views::GetSkinPanel* GetSkinPanelMediator::view() const { return static_cast<views::GetSkinPanel*>(View()); }

GetItemPanel::Parts GetSkinPanelMediator::parts() const {
  views::GetSkinPanel* v = view();
  return {v->m_GetSkinPanel, v->m_Icon, v->m_TxtName, v->m_YellowHighlightedButton, v->m_VFX02, v->m_BtnClose};
}
BannerScene GetSkinPanelMediator::Banner() const { return BannerScene::GetSkin; }
NativeAdScene GetSkinPanelMediator::Native() const { return NativeAdScene::GetSkin; }

void GetSkinPanelMediator::LoadStaticTxt() {
  GetItemPanel::LoadStaticTxt();
  // The name line is one fixed text, set here and left alone by BeforeShow, so ShownName gives the
  // same answer for each skin.
  view()->m_TxtName->SetText(ResultText(NameKey));
}

void GetSkinPanelMediator::BeforeShow() {
  const OpenData& data = Need<OpenData>(_dataOpen, PanelType());
  ReportUe("open");
  GetItemPanel::BeforeShow();
  callback_ = data.CallBack;
  itemId_ = data.SkinId;
  views::GetSkinPanel* v = view();
  const auto& tables = TableHelper::AllTables();
  // Turns true only when the skin is in the table, a matching role is found for it, and that role
  // is in the table too. An unknown skin id leaves the icon as it was and shows no role mark.
  bool ofRole = false;
  if (tables.roleSkin.Has(TableColumns::Id, data.SkinId)) {
    const auto& row = tables.roleSkin(TableColumns::Id, data.SkinId);
    v->m_Icon->SetSprite(UIHelper::GetIcon(row.Icon));
    // The -1 is only a starting value; role is used after TryGetSkinMatchRole has returned true.
    int32_t role = -1;
    if (Halden::Excel2Json::Export::TableExtension::TryGetSkinMatchRole(row, role) && tables.role.Has(TableColumns::Id, role)) {
      ofRole = true;
      v->m_IconRole->SetSprite(UIHelper::GetIcon(tables.role(TableColumns::Id, role).Icon));
    }
  }
  // Set both ways at each showing, so the mark of an earlier skin does not stay on for a skin
  // without a role.
  if (v->m_RoleMark) Halden::CanvasGroupExtension::SetValid(*v->m_RoleMark, ofRole);
  if (!UIAds::ShowNative(NativeAdScene::GetSkin)) UIAds::ShowBanner(BannerScene::GetSkin);
}

}  // namespace Korvane
