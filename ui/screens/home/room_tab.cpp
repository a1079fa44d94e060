/*
 * Runs a shop tab with lists of motors, riders, skins and pets, a preview of the chosen
 * combination, and one action area for the item in view. Four selected ids and the current tab are
 * the shared state: the Select methods change them, then redraw the preview, the item highlights
 * and the buttons from them. A button click posts an event, and HandleEvent turns it into a save
 * change followed by a new selection. Showing the tab fills the lists and turns events and save
 * notices on; hiding it turns them off and gives the motor, skin and pet items back to the pool.
 */
#include "ui/screens/home/room_tab.h"

#include <stdexcept>
#include <string>

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/tables/table_extension.h"
#include "data/tables/table_helper.h"
#include "framework/events/event_center.h"
#include "framework/extensions/rect_extension.h"
#include "ui/framework/ui_component.h"
#include "ui/framework/ui_helper.h"
#include "ui/items/item_rules.h"
#include "ui/items/shop_items.h"
#include "ui/items/shop_tab_items.h"
#include "ui/items/ui_ads.h"
#include "ui/items/ui_sound.h"
#include "ui/screens/home/ui_model_center.h"

namespace Korvane {

namespace views = Halden::UI::GenerateCode;
using Halden::EventID;
using Halden::Excel2Json::Export::TableExtension;
namespace TableColumns = Halden::Excel2Json::Export::TableColumns;

namespace {
const auto& Tables() { return Halden::Excel2Json::Export::TableHelper::AllTables(); }
const std::string& Localised(int32_t key) { return LanguageManager::Instance().GetValue(key); }

// A null group is skipped, so a view without this part needs no check at the call.
void SetValid(engine::CanvasGroup* group, bool valid) {
  if (group) Halden::CanvasGroupExtension::SetValid(*group, valid);
}
// Shown and in the layout, or hidden and out of it.
void SetShown(engine::CanvasGroup* group, engine::LayoutElement* layout, bool shown) {
  SetValid(group, shown);
  if (layout) layout->SetIgnoreLayout(!shown);
}

// The item under the container, its transform reset.
template <typename T>
T* TakeItem(engine::RectTransform* container) {
  // The item comes from a pool and may carry the pose of its last use, which is why its transform,
  // rotation and visibility are all set again here.
  T* item = UIComponent::CreateInstance<T>();
  if (!item) throw std::runtime_error(std::string("the Room tab got no item from the pool of ") + engine::TypeName<T>());
  if (container) item->Owner().GetTransform().SetParent(&container->GetTransform(), false);
  item->ResetTransformPram();
  item->GetTransform().SetLocalRotation(engine::IdentityQuat());
  item->SetVisible(true);
  return item;
}

// Clearing the list right after recycling matters: the pool may hand the same items out elsewhere,
// so no pointer to them may stay behind. Calling it on an empty list does nothing.
template <typename T>
void GiveBack(std::vector<T*>& items) {
  for (T* item : items) item->RecycleToPool();
  items.clear();
}

// Later siblings come after earlier ones in a layout, so this has to run after the items have been
// added, or the placeholder would stand in front of them.
void MoveLast(engine::RectTransform* rect) {
  if (rect) rect->GetTransform().SetAsLastSibling();
}

// Null when there is no stage, so callers test the result before using it.
UIModelCenter* Stage() { return UIModelCenter::HasInstance() ? UIModelCenter::Instance() : nullptr; }

// The pointer form of any_cast gives null instead of throwing, so a payload that is empty or of
// another type becomes -1. The type must match exactly: a payload of int32_t 7 gives 7, while a
// 64-bit 7 gives -1.
int32_t IdOf(const std::any& data) {
  const auto* id = std::any_cast<int32_t>(&data);
  return id ? *id : -1;
}
}  // namespace

// The pending interstitial is cancelled here as well as at hide, for a tab destroyed while it is
// still showing.
RoomSubPanelMediator::~RoomSubPanelMediator() { UIAds::CancelInter(interstitialTimer_); }

// The cast is unchecked: the panel must have been given a RoomSubPanel. Init rejects a null view,
// so the other methods use the result without a test.
views::RoomSubPanel* RoomSubPanelMediator::view() const { return static_cast<views::RoomSubPanel*>(View()); }

void RoomSubPanelMediator::Init() {
  UISubPanel::Init();
  views::RoomSubPanel* v = view();
  if (!v) throw std::invalid_argument("the Room tab needs a RoomSubPanel view");
  // Both buttons lead to the one OnBtnClick, which tells them apart by pointer. The subscriptions
  // are kept in clicks_ because the lambdas capture this.
  for (engine::Button* btn : std::initializer_list<engine::Button*>{v->m_BtnEquip_MultiImageButton, v->m_BtnBuy_MultiImageButton})
    clicks_.push_back(btn->onClick.Subscribe([this, btn] { OnBtnClick(btn); }));
  listener_ = std::make_unique<Halden::EventListener>(this, true);
  // The listener stays off until AfterShow, so events raised while the tab is hidden do not change
  // its selection.
  listener_->DisableAll();
}

void RoomSubPanelMediator::LateInit() {
  UISubPanel::LateInit();
  // The tab items are made here and not in AfterShow, so showing the tab again does not add a
  // second set. GiveBackItems leaves them alone for the same reason.
  for (const auto& [tab, binding] : GameConfig::ShopTabIcons) {
    auto* item = TakeItem<ShopTabItemMediator>(view()->m_LayoutTop);
    item->SetTab(tab);
    tabs_.push_back(item);
  }
}

void RoomSubPanelMediator::LoadStaticTxt() {
  UISubPanel::LoadStaticTxt();
  views::RoomSubPanel* v = view();
  v->m_TxtBtnUse->SetText(Localised(kUseKey));
  v->m_FakeNextMotorTxtTitle->SetText(Localised(kComingSoonKey));
  v->m_FakeNextSkinTxtTitle->SetText(Localised(kComingSoonKey));
}

// Each id listed here has its own case in HandleEvent; a new event needs both.
std::vector<EventID> RoomSubPanelMediator::EventList() {
  return {EventID::PreviewMotor, EventID::EquipMotor, EventID::BuyMotor, EventID::ChooseRole,
          EventID::ChangeShopTab, EventID::PreviewSkin, EventID::EquipSkin, EventID::BuySkin,
          EventID::PreviewPet,   EventID::EquipPet,    EventID::BuyPet,    EventID::DropPet};
}

// Previews change just the selection, while Equip, Buy and Drop also write the save. SelectMotor
// does not redraw the buttons itself, so its case does so afterwards. An event with an unexpected
// payload type reaches the handlers as -1, except ChangeShopTab, which is then ignored.
void RoomSubPanelMediator::HandleEvent(EventID id, const std::any& data) {
  switch (id) {
    case EventID::PreviewMotor: SelectMotor(IdOf(data), false); RefreshButtons(); break;
    case EventID::EquipMotor: OnEquipMotor(IdOf(data)); break;
    case EventID::BuyMotor: OnBuyMotor(IdOf(data)); break;
    case EventID::ChooseRole: SelectRole(IdOf(data), false); break;
    case EventID::ChangeShopTab:
      if (const auto* tab = std::any_cast<ShopTabType>(&data)) SelectTab(*tab, false);
      break;
    case EventID::PreviewSkin: SelectSkin(IdOf(data), false); RefreshButtons(); break;
    case EventID::EquipSkin: OnEquipSkin(IdOf(data)); break;
    case EventID::BuySkin: OnBuySkin(IdOf(data)); break;
    case EventID::PreviewPet: SelectPet(IdOf(data), false); RefreshButtons(); break;
    case EventID::EquipPet: OnEquipPet(IdOf(data)); break;
    case EventID::BuyPet: OnBuyPet(IdOf(data)); break;
    case EventID::DropPet: OnDropPet(); break;
    default: break;
  }
}

// Order matters here: ids first, then the lists, then the forced selections, and the save
// subscriptions last. The selections highlight items, so the lists must be complete by then.
void RoomSubPanelMediator::AfterShow() {
  UISubPanel::AfterShow();
  views::RoomSubPanel* v = view();
  const int32_t role = SaveData::CurrentSelectRole();
  const int32_t motor = SaveData::DriveMotoId();
  const int32_t skin = SaveData::GetRoleData(role).SkinId;
  const int32_t pet = SaveData::CurrentEquipPet();
  // The lists below refresh the action area before the selection is forced: it reads these.
  motorId_ = motor;
  roleId_ = role;
  skinId_ = skin;
  petId_ = pet;
  listener_->EnableAll();

  // BeforeHide has normally emptied the lists already; repeating it keeps a second showing without
  // a hide from doubling the items. Icons are cleared first, while the list still holds the items.
  for (MotorItem_v3Mediator* item : motors_) item->ClearIcon();
  GiveBack(motors_);
  for (const auto& row : Tables().moto.Data) {
    // Rows marked invalid get no item. This filter applies to motors alone; the rider, skin and
    // pet lists take each row of their table.
    if (!row.IsValid) continue;
    auto* item = TakeItem<MotorItem_v3Mediator>(v->m_MotorItemContent);
    item->SetData(SaveData::FindMotoData(row.Id), UIItemUseScene::MainRoom);
    motors_.push_back(item);
  }
  MoveLast(v->m_FakeNextMotor);

  // Rider items are made at the first showing and kept across hides, so later showings just
  // refresh them. The flag is set after the loop, once the list is complete.
  if (!rolesMade_) {
    for (const auto& row : Tables().role.Data) {
      auto* item = TakeItem<RoleItemMediator>(v->m_RoleItemView);
      item->SetData(row.Id);
      roles_.push_back(item);
    }
    rolesMade_ = true;
  } else {
    for (RoleItemMediator* item : roles_) item->Refresh();
  }

  GiveBack(skins_);
  for (const auto& row : Tables().roleSkin.Data) {
    auto* item = TakeItem<SkinItemMediator>(v->m_SkinItemContent);
    item->SetData(row.Id, UIItemUseScene::MainRoom);
    skins_.push_back(item);
  }
  MoveLast(v->m_FakeNextSkin);
  RefreshSkins();
  // The loop above made an item for each skin of each rider; this leaves visible those belonging
  // to the rider in roleId_.
  FilterSkinItems();

  GiveBack(pets_);
  for (const auto& row : Tables().pet.Data) {
    auto* item = TakeItem<PetItemMediator>(v->m_PetItemContainer);
    item->SetData(row.Id, UIItemUseScene::MainRoom);
    pets_.push_back(item);
  }

  // Any earlier request is dropped before a new one starts, since the handle can hold one timer
  // and an overwritten one could no longer be cancelled at hide.
  UIAds::CancelInter(interstitialTimer_);
  interstitialTimer_ = UIAds::ShowInter(InterstitialScene::Moto, 0.5f);
  // The stage's picture of the rider on its motor; without a stage the image stays off (an
  // empty raw image would draw a white square).
  UIModelCenter* stage = Stage();
  v->m_RawImgRole->SetTexture(stage ? stage->OpenCamera(kStageTextureSize, kStageTextureSize) : nullptr);
  v->m_RawImgRole->SetEnabled(stage != nullptr);

  // Forced, because the ids were already stored at the top: without force each call would see an
  // unchanged id and return before highlighting anything or drawing the stage.
  SelectMotor(motor, true);
  SelectRole(role, true);
  SelectSkin(skin, true);
  SelectPet(pet, true);
  // Each showing opens on the motors, whichever tab was left open last time.
  SelectTab(ShopTabType::Motor, true);
  RefreshButtons();

  // Subscriptions replace the ones before, so a handler is never registered twice.
  driveMoto_ = SaveData::OnDriveMotoChanged.Subscribe([this] { OnDriveMotoChanged(); });
  // Subscribed after SelectRole above, which calls ChangeRole for an unlocked rider: after a hide,
  // a notice raised by that call finds no handler here.
  role_ = SaveData::OnRoleChanged.Subscribe([this] { OnRoleChanged(); });
  pet_ = SaveData::OnPetChanged.Subscribe([this] { OnPetChanged(); });
}

// Notices and events are cut off before the items go back, so no handler runs on a half-emptied
// tab.
void RoomSubPanelMediator::BeforeHide() {
  UISubPanel::BeforeHide();
  driveMoto_.Reset();
  role_.Reset();
  pet_.Reset();
  listener_->DisableAll();
  if (UIModelCenter* stage = Stage()) stage->HideCamera();
  // The stage keeps its texture; the image lets it go until the next showing.
  view()->m_RawImgRole->SetTexture(nullptr);
  view()->m_RawImgRole->SetEnabled(false);
  UIAds::CancelInter(interstitialTimer_);
  GiveBackItems();
}

// Rider and tab items are not returned, as they are made once and reused.
void RoomSubPanelMediator::GiveBackItems() {
  for (MotorItem_v3Mediator* item : motors_) item->ClearIcon();
  GiveBack(motors_);
  GiveBack(skins_);
  GiveBack(pets_);
}

void RoomSubPanelMediator::BeforeDispose() {
  UISubPanel::BeforeDispose();
  driveMoto_.Reset();
  role_.Reset();
  pet_.Reset();
  // The listener is made in Init, so it is still null if the panel is disposed of before that.
  if (listener_) listener_->Dispose();
}

// ---- Previews -------------------------------------------------------------------------------

void RoomSubPanelMediator::SelectMotor(int32_t id, bool force) {
  if (!force && id == motorId_) return;
  motorId_ = id;
  RefreshStage();
  // Each item receives the selected id and not a yes or no, so one pass both marks the new item
  // and unmarks the old one.
  for (MotorItem_v3Mediator* item : motors_) item->SetSelected(id);
  RefreshBuff();
}

// A motor missing from the table counts as buff 0, and a buff of 0 or less hides the label. The
// text is left as it was while hidden.
void RoomSubPanelMediator::RefreshBuff() {
  views::RoomSubPanel* v = view();
  const auto& moto = Tables().moto;
  const float buff = moto.Has(TableColumns::Id, motorId_)
                         ? Tables().FindTableMotoById(motorId_).Buff
                         : 0.f;
  const bool shown = buff > 0.f;
  SetValid(v->m_TxtBuff_CanvasGroup, shown);
  if (shown)
    v->m_TxtBuff_Text->SetText(
        LanguageManager::Instance().GetValueToFormat(kBuffKey, {std::to_string(BuffPercent(buff))}));
}

// Switches the previewed rider and moves to the skin saved for it. roleId_ is set first because
// the skin filter, the stage and the skin handlers read it.
void RoomSubPanelMediator::SelectRole(int32_t id, bool force) {
  if (!force && id == roleId_) return;
  roleId_ = id;
  FilterSkinItems();
  SelectSkin(SaveData::GetRoleData(id).SkinId, false);
  // SelectSkin returns early when the new rider's skin id equals the current one, so the buttons
  // and the stage are redrawn here too; otherwise the old rider could stay on the stage.
  RefreshButtons();
  RefreshStage();
  // A locked rider is only previewed.
  if (SaveData::GetRoleData(id).Unlocked) SaveData::ChangeRole(id, true);
  // The highlight follows the previewed rider, locked or not, so it can differ from the rider
  // stored in the save.
  for (RoleItemMediator* item : roles_) item->SetSelected(id);
}

void RoomSubPanelMediator::SelectSkin(int32_t id, bool force) {
  if (!force && id == skinId_) return;
  skinId_ = id;
  RefreshSkins();
  RefreshStage();
  RefreshButtons();
}

// Refreshes all items, not just the selected one, since equipping a skin also changes the state of
// the one worn before.
void RoomSubPanelMediator::RefreshSkins() {
  for (SkinItemMediator* item : skins_) item->Refresh();
  for (SkinItemMediator* item : skins_) item->SetSelected(skinId_);
  RefreshButtons();
}

void RoomSubPanelMediator::SelectPet(int32_t id, bool force) {
  if (!force && id == petId_) return;
  petId_ = id;
  RefreshStage();
  for (PetItemMediator* item : pets_) item->SetSelected(id);
  RefreshButtons();
}

// Shows one list and hides the other two. The ids of the hidden tabs are kept, so switching back
// returns to the same preview.
void RoomSubPanelMediator::SelectTab(ShopTabType tab, bool force) {
  if (!force && tab == tab_) return;
  tab_ = tab;
  views::RoomSubPanel* v = view();
  SetValid(v->m_MotorList, tab == ShopTabType::Motor);
  SetValid(v->m_SkinList, tab == ShopTabType::Skin);
  SetValid(v->m_PetList, tab == ShopTabType::Pet);
  for (ShopTabItemMediator* item : tabs_) item->SetSelectedTab(tab);
  RefreshButtons();
}

// Skins of other riders are hidden, not removed, so changing rider needs no new items. A rider
// missing from the table leaves the set as constructed. One of the two placeholder labels shows,
// depending on whether the rider is kHelmetRider.
void RoomSubPanelMediator::FilterSkinItems() {
  const auto& roles = Tables().role;
  Halden::Excel2Json::Export::IdSet skins;
  if (roles.Has(TableColumns::Id, roleId_))
    skins = TableExtension::GetSkins(Tables().FindTableRoleById(roleId_));
  for (SkinItemMediator* item : skins_) item->SetShown(skins.Contains(item->SkinId));
  views::RoomSubPanel* v = view();
  SetValid(v->m_FakeNextSkinLabHelmet, roleId_ == kHelmetRider);
  SetValid(v->m_FakeNextSkinLabClothes, roleId_ != kHelmetRider);
}

// All four ids go to the stage together, so a change of one redraws the whole combination. Without
// a stage nothing happens.
void RoomSubPanelMediator::RefreshStage() {
  if (UIModelCenter* stage = Stage()) stage->ShowRoom(motorId_, roleId_, skinId_, petId_);
}

// ---- The action area ------------------------------------------------------------------------

RoomSubPanelMediator::BtnMode RoomSubPanelMediator::GetBtnMode() const {
  // Being in use is tested before being unlocked, so an item in use never offers Equip. Example:
  // with motor 3 driven, selecting 3 gives Use; selecting 5 gives Equip if unlocked, else Buy.
  switch (tab_) {
    case ShopTabType::Motor:
      if (motorId_ == SaveData::DriveMotoId()) return BtnMode::Use;
      return SaveData::FindMotoData(motorId_).IsUnlock ? BtnMode::Equip : BtnMode::Buy;
    case ShopTabType::Skin: {
      for (int32_t worn : SaveData::GetEquipSkins())
        if (worn == skinId_) return BtnMode::Use;
      return SaveData::GetSkinData(skinId_).IsUnlocked ? BtnMode::Equip : BtnMode::Buy;
    }
    case ShopTabType::Pet:
      // With no pet selected there is nothing to act on, so no button shows. Pets are also the one
      // kind that can be taken off; a motor or skin in use gives Use instead.
      if (!HasPet(petId_)) return BtnMode::None;
      if (petId_ == SaveData::CurrentEquipPet()) return BtnMode::TakeOff;
      return SaveData::GetPetData(petId_).IsUnlocked ? BtnMode::Equip : BtnMode::Buy;
  }
  // Reached when tab_ holds none of the three values, since each case above returns.
  throw std::invalid_argument("the Room tab has no tab " + std::to_string(static_cast<int>(tab_)));
}

// The price of the item in view, for the Buy label. The buying handlers look the price up by the
// id in the event instead.
int32_t RoomSubPanelMediator::GetPrice() const {
  switch (tab_) {
    case ShopTabType::Motor: return Tables().FindTableMotoById(motorId_).Price;
    case ShopTabType::Skin: return Tables().FindTableRoleSkinById(skinId_).Price;
    case ShopTabType::Pet: return Tables().FindTablePetById(petId_).Price;
  }
  throw std::invalid_argument("the Room tab has no price for this tab");
}

// Everything is switched off first and then one mode switched on, so the result does not depend on
// what was shown before and repeated calls do no harm.
void RoomSubPanelMediator::RefreshButtons() {
  views::RoomSubPanel* v = view();
  SetShown(v->m_BtnEquip_CanvasGroup, v->m_BtnEquip_LayoutElement, false);
  SetShown(v->m_BtnBuy_CanvasGroup, v->m_BtnBuy_LayoutElement, false);
  SetShown(v->m_TxtMotorSpecialUnlocked_CanvasGroup, v->m_TxtMotorSpecialUnlocked_LayoutElement, false);
  SetShown(v->m_BtnUse_CanvasGroup, v->m_BtnUse_LayoutElement, false);
  switch (GetBtnMode()) {
    case BtnMode::Use:
      SetShown(v->m_BtnUse_CanvasGroup, v->m_BtnUse_LayoutElement, true);
      break;
    case BtnMode::Buy:
      SetShown(v->m_BtnBuy_CanvasGroup, v->m_BtnBuy_LayoutElement, true);
      v->m_TxtBtnBuy->SetText(std::to_string(GetPrice()));
      break;
    case BtnMode::Equip:
      SetShown(v->m_BtnEquip_CanvasGroup, v->m_BtnEquip_LayoutElement, true);
      v->m_TxtBtnEquip->SetText(Localised(kEquipKey));
      break;
    case BtnMode::TakeOff:
      SetShown(v->m_BtnEquip_CanvasGroup, v->m_BtnEquip_LayoutElement, true);
      v->m_TxtBtnEquip->SetText(Localised(kTakeOffKey));
      break;
    case BtnMode::None: break;
  }
  // The level progress line belongs to motors and comes on top of the button chosen above, so it
  // can stand beside Buy.
  if (tab_ != ShopTabType::Motor) return;
  int32_t level = 0;
  const int32_t finished = SaveData::GetTotalFinishLevelTimes();
  // The call stands first because it fills level, which the comparison then reads. With level 10
  // and 4 levels finished the text gets 4 and 10; at 10 finished, 10 < 10 fails and the line stays
  // hidden.
  if (TableExtension::CanUnlockByLevelReward(Tables().FindTableMotoById(motorId_), level) && finished < level) {
    SetShown(v->m_TxtMotorSpecialUnlocked_CanvasGroup, v->m_TxtMotorSpecialUnlocked_LayoutElement, true);
    v->m_TxtMotorSpecialUnlocked_Text->SetText(LanguageManager::Instance().GetValueToFormat(
        kLevelProgressKey, {std::to_string(finished), std::to_string(level)}));
  }
}

void RoomSubPanelMediator::OnBtnClick(engine::Button* btn) {
  UISubPanel::OnBtnClick(btn);
  views::RoomSubPanel* v = view();
  // This array and the two event arrays below are indexed by the tab's enum value, so they rely on
  // Motor, Skin and Pet being 0, 1 and 2. Reordering ShopTabType means reordering all three.
  const int32_t ids[] = {motorId_, skinId_, petId_};
  const int32_t current = ids[static_cast<int>(tab_)];
  if (btn == v->m_BtnEquip_MultiImageButton) {
    UISound::Play(SoundNames::NormalClick);
    // One button serves both Equip and TakeOff, so the mode is worked out again at the click
    // instead of being read from the label.
    const BtnMode mode = GetBtnMode();
    if (mode == BtnMode::TakeOff) {
      Halden::EventCenter::Instance()->Notice(EventID::DropPet, std::any(petId_));
    } else if (mode == BtnMode::Equip) {
      const EventID events[] = {EventID::EquipMotor, EventID::EquipSkin, EventID::EquipPet};
      Halden::EventCenter::Instance()->Notice(events[static_cast<int>(tab_)], std::any(current));
    }
  } else if (btn == v->m_BtnBuy_MultiImageButton) {
    UISound::Play(SoundNames::NormalClick);
    const EventID events[] = {EventID::BuyMotor, EventID::BuySkin, EventID::BuyPet};
    Halden::EventCenter::Instance()->Notice(events[static_cast<int>(tab_)], std::any(current));
  }
}

// ---- Actions --------------------------------------------------------------------------------

bool RoomSubPanelMediator::CanPay(int32_t price, GetCoinSource from) {
  // Having exactly the price is enough: 100 coins pay for 100, while 99 open the panel for getting
  // coins and return false. Buying handlers must call this before any save write, and stop on
  // false.
  if (SaveData::Coin() >= price) return true;
  UIHelper::OpenGetCoinPanel(from, nullptr);
  UISound::Play(SoundNames::AddCoinBtn);
  return false;
}

void RoomSubPanelMediator::OnEquipMotor(int32_t id) {
  SaveData::DriveMoto(id, true);
  SelectMotor(id, false);
  // SelectMotor does nothing when the motor was already previewed, the usual case, so the button
  // is redrawn here to go from Equip to Use.
  RefreshButtons();
}

// The motor is bought, unlocked and then driven, all before the items and buttons are redrawn, as
// those read the save.
void RoomSubPanelMediator::OnBuyMotor(int32_t id) {
  if (!CanPay(Tables().FindTableMotoById(id).Price, GetCoinSource::BuyMoto)) return;
  SaveData::BuyMotor(id, true);
  SaveData::UnlockMoto(id, MotorUnlockReason::shop, std::nullopt, true);
  SaveData::DriveMoto(id, true);
  UIHelper::OpenGetMotoPanel(id, MotorUnlockReason::shop, nullptr, 0);
  // The item keeps a copy of the record: it is given the saved one again.
  for (MotorItem_v3Mediator* item : motors_)
    if (item->GetMotoId() == id) item->SetData(SaveData::FindMotoData(id), item->UseScene);
  SelectMotor(id, false);
  RefreshButtons();
}

void RoomSubPanelMediator::OnEquipSkin(int32_t id) {
  SaveData::EquipSkin(roleId_, id, true);
  // Forced, because the skin is usually the one already in view; without force the items would
  // keep showing the old state.
  SelectSkin(id, true);
  RefreshButtons();
  // This class subscribes to no notice for skins, so the message is shown here; for motors and
  // pets it comes from the save notice handlers.
  UIHelper::ShowMessageById(kEquippedKey);
}

void RoomSubPanelMediator::OnBuySkin(int32_t id) {
  if (!CanPay(Tables().FindTableRoleSkinById(id).Price, GetCoinSource::BuySkin)) return;
  SaveData::BuySkin(id, false);
  SaveData::UnlockSkin(id, SkinUnlockReason::shop, std::nullopt, false);
  // The event carries just the skin's id; the rider who gets it is the one in view.
  SaveData::EquipSkin(roleId_, id, true);
  SelectSkin(id, true);
  RefreshButtons();
  UIHelper::ShowMessageById(kSkinBoughtKey);
}

void RoomSubPanelMediator::OnEquipPet(int32_t id) {
  SaveData::EquipPet(id, true);
  SelectPet(id, false);
  RefreshButtons();
}

void RoomSubPanelMediator::OnBuyPet(int32_t id) {
  if (!CanPay(Tables().FindTablePetById(id).Price, GetCoinSource::BuyPet)) return;
  SaveData::BuyPet(id, false);
  SaveData::UnlockPet(id, PetUnlockReason::shop, std::nullopt, false);
  SaveData::EquipPet(id, true);
  UIHelper::OpenGetPetPanel(id, nullptr);
  // The bought pet's item is refreshed by hand because SelectPet returns early when that pet was
  // already selected.
  for (PetItemMediator* item : pets_)
    if (item->PetId == id) item->Refresh();
  SelectPet(id, false);
  RefreshButtons();
}

void RoomSubPanelMediator::OnDropPet() {
  SaveData::DropPet(true);
  // Read after the drop, so the selection follows what the save now holds. If that id is no pet,
  // GetBtnMode gives None and the button disappears.
  SelectPet(SaveData::CurrentEquipPet(), false);
  RefreshButtons();
}

// ---- Save notices ---------------------------------------------------------------------------

void RoomSubPanelMediator::OnDriveMotoChanged() {
  UIHelper::ShowMessageById(kEquippedKey);
  UISound::Play(SoundNames::EquipSkin);
  // All items get their record again, not just the new motor's, because the one driven before has
  // changed state as well.
  for (MotorItem_v3Mediator* item : motors_) item->SetData(SaveData::FindMotoData(item->GetMotoId()), item->UseScene);
}

// Just the items' state is refreshed; the highlight was already set by SelectRole.
void RoomSubPanelMediator::OnRoleChanged() {
  for (RoleItemMediator* item : roles_) item->Refresh();
}

void RoomSubPanelMediator::OnPetChanged() {
  // One notice covers both putting on and taking off, so the pet now in the save tells which
  // message and sound fit.
  if (!HasPet(SaveData::CurrentEquipPet())) {
    UIHelper::ShowMessageById(kPetTakenOffKey);
    UISound::Play(SoundNames::CancelClick);
  } else {
    UIHelper::ShowMessageById(kEquippedKey);
    UISound::Play(SoundNames::EquipSkin);
  }
  for (PetItemMediator* item : pets_) item->Refresh();
}

}  // namespace Korvane
