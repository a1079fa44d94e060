/*
 * Runs the shop's three overlaid lists and carries a player's choice through to the save and the
 * live rider. Wishes arrive as events in HandleEvent, which picks a Select, OnEquip, OnBuy or
 * OnDrop method; the equip, buy and drop methods write the save first and then use a Select method
 * to move the marks and notify the level. motor_, skin_ and pet_ hold what is previewed, which can
 * differ from what is saved. Init makes the listener, LateInit the tabs, and AfterShow fills the
 * lists before listening starts; BeforeHide gives the items back and stops it.
 */
#include "ui/screens/home/game_shop.h"

#include <string>

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/tables/table_extension.h"
#include "data/tables/table_helper.h"
#include "framework/events/event_center.h"
#include "framework/extensions/rect_extension.h"
#include "gameplay/level/level_messages.h"
#include "ui/framework/ui_component.h"
#include "ui/items/item_rules.h"
#include "ui/items/shop_items.h"
#include "ui/items/shop_tab_items.h"
#include "ui/items/ui_sound.h"
#include "ui/views/game_views.h"

namespace Korvane {

namespace views = Halden::UI::GenerateCode;
using Halden::EventCenter;
using Halden::EventID;
using namespace Halden::Excel2Json::Export;

namespace {

// Puts a pooled item under the container at its origin, unrotated, at scale one.
template <typename Item>
Item* TakeItem(engine::RectTransform* container) {
  Item* item = UIComponent::CreateInstance<Item>();
  // Callers skip a null item, so the lists they fill hold none.
  if (!item) return nullptr;
  engine::Transform& t = item->GetTransform();
  if (container) t.SetParent(&container->GetTransform(), false);
  // A pooled item may come back with the pose of its last use, so position, rotation and scale are
  // all set afresh.
  t.SetLocalPosition(engine::Vec3(0.f));
  t.SetLocalRotation(engine::IdentityQuat());
  t.SetLocalScale(engine::Vec3(1.f));
  return item;
}

template <typename Item>
void GiveBack(std::vector<Item*>& items) {
  // Clearing matters as much as recycling: a pointer left in the list would be an item the pool
  // may hand out elsewhere, and the next call would recycle it a second time.
  for (Item* item : items)
    if (item) item->RecycleToPool();
  items.clear();
}

template <typename Rows>
int32_t PriceOf(const Rows& rows, int32_t id) {
  return rows.Has(TableColumns::Id, id) ? rows(TableColumns::Id, id).Price : 0;
}

// The pointer form of any_cast gives null for a payload of another type instead of throwing, which
// lets HandleEvent drop it. The type must match exactly: an id sent as int64_t is not found.
const int32_t* IdOf(const std::any& data) { return std::any_cast<int32_t>(&data); }

}  // namespace

SkinSubPanelMediator::SkinSubPanelMediator() = default;
SkinSubPanelMediator::~SkinSubPanelMediator() {
  // The listener was given a bare pointer to this panel, so it is disposed before the panel goes.
  if (listener_) listener_->Dispose();
}

views::SkinSubPanel* SkinSubPanelMediator::view() const { return dynamic_cast<views::SkinSubPanel*>(View()); }

void SkinSubPanelMediator::Init() {
  UISubPanel::Init();
  views::SkinSubPanel* v = view();
  // A wrong or absent view stops here with a clear error; LateInit and AfterShow rely on that and
  // use the view without a test.
  if (!v) throw UIError("SkinSubPanel: the view is not a SkinSubPanel");
  listener_ = std::make_unique<Halden::EventListener>(this, true);
  // The listener starts switched off, since the lists its handlers walk are filled only between
  // AfterShow and BeforeHide.
  listener_->DisableAll();
  // Each handler captures btn by value: the loop variable is gone when a click comes, and
  // OnBtnClick tells the buttons apart by comparing that pointer with the view's fields.
  for (engine::Button* btn : std::initializer_list<engine::Button*>{v->m_BtnClose, v->m_BtnBack, v->m_BtnAddCoin})
    if (btn) clicks_.push_back(btn->onClick.Subscribe([this, btn] { OnBtnClick(btn); }));
}

void SkinSubPanelMediator::LateInit() {
  UISubPanel::LateInit();
  views::SkinSubPanel* v = view();
  for (const auto& [tab, binding] : GameConfig::ShopTabIcons) {
    auto* item = TakeItem<GameShopTabItemMediator>(v->m_Tabs);
    if (!item) continue;
    item->SetTab(tab);
    tabs_.push_back(item);
  }
}

void SkinSubPanelMediator::LoadStaticTxt() {
  UISubPanel::LoadStaticTxt();
  if (views::SkinSubPanel* v = view(); v && v->m_TxtBtnBack)
    v->m_TxtBtnBack->SetText(LanguageManager::Instance().GetValue(kBackKey));
}

void SkinSubPanelMediator::AfterShow() {
  UISubPanel::AfterShow();
  views::SkinSubPanel* v = view();
  const int32_t motor = SaveData::DriveMotoId();
  const int32_t role = SaveData::CurrentSelectRole();
  const int32_t skin = SaveData::GetRoleData(role).SkinId;
  const int32_t pet = SaveData::CurrentEquipPet();
  const AllTables& tables = TableHelper::AllTables();

  // Each list is emptied before it is filled, so a second show without a hide between does not
  // list the same rows twice.
  GiveBack(motors_);
  for (const TableMoto& row : tables.moto.Data) {
    if (!row.IsValid) continue;
    if (auto* item = TakeItem<MotoItem_v2Mediator>(v->m_MotorItemContent)) {
      item->SetData(SaveData::FindMotoData(row.Id));
      motors_.push_back(item);
    }
  }
  GiveBack(skins_);
  // The row is looked up only after Has has found it; a role without a row leaves the skin list
  // empty.
  if (tables.role.Has(TableColumns::Id, role))
    for (int32_t id : TableExtension::GetSkins(tables.FindTableRoleById(role)))
      if (auto* item = TakeItem<SkinItemMediator>(v->m_SkinItemContent)) {
        item->SetData(id, UIItemUseScene::GameRoom);
        skins_.push_back(item);
      }
  for (SkinItemMediator* item : skins_) item->SetShown(true);
  GiveBack(pets_);
  for (const TablePet& row : tables.pet.Data)
    if (auto* item = TakeItem<PetItemMediator>(v->m_PetItemContainer)) {
      item->SetData(row.Id, UIItemUseScene::GameRoom);
      pets_.push_back(item);
    }

  // Force makes every selection run even if the id equals the one left from the last showing,
  // because the items were just taken from the pool and need their marks. Motor and pet are
  // selected without a notice, while SelectSkin sends ChangeRoleSkin here too.
  SelectMotor(motor, true, false);
  SelectSkin(skin, true);
  SelectTab(ShopTabType::Motor, true);
  SelectPet(pet, true, false);
  // Events are let in only now, when the lists are filled and the previewed ids are set.
  listener_->EnableAll();
  RefreshCoin();
  coins_ = SaveData::OnCoinValueChanged.Subscribe([this] { RefreshCoin(); });
}

void SkinSubPanelMediator::BeforeHide() {
  UISubPanel::BeforeHide();
  GiveBackItems();
  listener_->DisableAll();
  // Without this reset a change of balance would go on writing to the text of a hidden panel.
  coins_.Reset();
}

void SkinSubPanelMediator::GiveBackItems() {
  GiveBack(motors_);
  GiveBack(skins_);
  GiveBack(pets_);
}

engine::RectTransform* SkinSubPanelMediator::GetCoinFlyPoint() {
  views::SkinSubPanel* v = view();
  return v ? v->m_ImgCoin : nullptr;
}

void SkinSubPanelMediator::OnBtnClick(engine::Button* btn) {
  UISubPanel::OnBtnClick(btn);
  views::SkinSubPanel* v = view();
  if (!v || !btn) return;
  if (btn == v->m_BtnClose || btn == v->m_BtnBack) {
    Close();
    EventCenter::Instance()->Notice(EventID::OnCloseGameSkinSub);
  } else if (btn == v->m_BtnAddCoin) {
    UISound::Play(SoundNames::NormalClick);
    UIHelper::OpenGetCoinPanelFor(GetCoinSource::GetCoinBtn, *this);
  }
}

// Marks the item with this id and, with notify, sends it to be tried on the rider; nothing is
// saved. Without force an id already previewed is ignored, so choosing motor 3 twice in a row
// sends TryMotor once.
void SkinSubPanelMediator::SelectMotor(int32_t id, bool force, bool notify) {
  if (!force && id == motor_) return;
  motor_ = id;
  for (MotoItem_v2Mediator* item : motors_) item->SetSelected(id);
  if (notify) EventCenter::Instance()->Notice(EventID::TryMotor, TryMotorMsg{id, nullptr});
}

// There is no notify switch: every call that passes the first test sends ChangeRoleSkin. The items
// are refreshed here, so the skin handlers need no refresh of their own but must pass force. After
// a preview of skin 7, skin_ is already 7, and an unforced call on equipping it would leave the
// items as they were.
void SkinSubPanelMediator::SelectSkin(int32_t id, bool force) {
  if (!force && id == skin_) return;
  skin_ = id;
  for (SkinItemMediator* item : skins_) item->Refresh();
  for (SkinItemMediator* item : skins_) item->SetSelected(id);
  EventCenter::Instance()->Notice(EventID::ChangeRoleSkin, id);
}

void SkinSubPanelMediator::SelectPet(int32_t id, bool force, bool notify) {
  // The id is folded into -1 before the comparison, so different ways to say "no pet" count as
  // equal: with pet_ at -1, an unforced call with 0 ends at the next line.
  if (!HasPet(id)) id = -1;  // every id below 1 is "no pet"
  if (!force && id == pet_) return;
  pet_ = id;
  for (PetItemMediator* item : pets_) item->SetSelected(id);
  if (notify) EventCenter::Instance()->Notice(EventID::ChangePet, ChangePetMessage{id});
}

void SkinSubPanelMediator::SelectTab(ShopTabType tab, bool force) {
  if (!force && tab == tab_) return;
  tab_ = tab;
  for (GameShopTabItemMediator* item : tabs_) item->SetSelectedTab(tab);
  views::SkinSubPanel* v = view();
  // The lists lie over each other: only the shown one takes touches, as the Room tab's do.
  engine::CanvasGroup* shown = nullptr;
  switch (tab) {
    case ShopTabType::Motor: shown = v->m_MotoList; break;
    case ShopTabType::Skin: shown = v->m_SkinList; break;
    case ShopTabType::Pet: shown = v->m_PetList; break;
  }
  // Every list is set on each switch, so the one shown before need not be remembered: for Skin,
  // the motor and pet lists go off and the skin list on.
  for (engine::CanvasGroup* list : {v->m_MotoList, v->m_SkinList, v->m_PetList})
    if (list) Halden::CanvasGroupExtension::SetValid(*list, list == shown);
}

void SkinSubPanelMediator::RefreshCoin() {
  if (views::SkinSubPanel* v = view(); v && v->m_TxtCoin) v->m_TxtCoin->SetText(std::to_string(SaveData::Coin()));
}

// A balance equal to the price is enough: 500 coins pay for a price of 500. Nothing is spent here,
// so a buying handler has to call this before its first save call and return at once on false.
bool SkinSubPanelMediator::CanPay(int32_t price, GetCoinSource opener) {
  if (SaveData::Coin() >= price) return true;
  UIHelper::OpenGetCoinPanelFor(opener, *this);
  UISound::Play(SoundNames::AddCoinBtn);
  return false;
}

void SkinSubPanelMediator::OnEquipMotor(int32_t id) {
  SaveData::DriveMoto(id, true);
  SelectMotor(id, false, true);
  // SelectMotor returns early if the motor was already previewed, so the items are refreshed
  // separately to show the new equipped state.
  for (MotoItem_v2Mediator* item : motors_) item->Refresh();
  UIHelper::ShowMessageById(kEquippedMessage);
  UISound::Play(SoundNames::EquipSkin);
}

void SkinSubPanelMediator::OnBuyMotor(int32_t id) {
  // The test comes before all the save calls below, so a purchase the player cannot pay for leaves
  // no half-made record.
  if (!CanPay(PriceOf(TableHelper::AllTables().moto, id), GetCoinSource::BuyMoto)) return;
  SaveData::BuyMotor(id, true);
  SaveData::UnlockMoto(id, MotorUnlockReason::game_shop, std::nullopt, true);
  SaveData::DriveMoto(id, true);
  // The popup names the reason the unlock records.
  UIHelper::OpenGetMotoPanel(id, MotorUnlockReason::game_shop, nullptr, 0);
  // Unforced, so a motor that was already on trial sends no second TryMotor.
  SelectMotor(id, false, true);
  for (MotoItem_v2Mediator* item : motors_) item->Refresh();
}

void SkinSubPanelMediator::OnEquipSkin(int32_t id) {
  SaveData::EquipSkin(SaveData::CurrentSelectRole(), id, true);
  SelectSkin(id, true);
  UIHelper::ShowMessageById(kEquippedMessage);
}

void SkinSubPanelMediator::OnBuySkin(int32_t id) {
  if (!CanPay(PriceOf(TableHelper::AllTables().roleSkin, id), GetCoinSource::BuySkin)) return;
  SaveData::BuySkin(id, false);
  SaveData::UnlockSkin(id, SkinUnlockReason::game_shop, std::nullopt, false);
  // The panel keeps no role of its own, so the skin goes to whichever rider the save has selected
  // at this moment.
  SaveData::EquipSkin(SaveData::CurrentSelectRole(), id, true);
  SelectSkin(id, true);
  UIHelper::ShowMessageById(kSkinBoughtMessage);
}

void SkinSubPanelMediator::OnEquipPet(int32_t id) {
  SaveData::EquipPet(id, true);
  SelectPet(id, false, true);
  for (PetItemMediator* item : pets_) item->Refresh();
  UIHelper::ShowMessageById(kEquippedMessage);
  UISound::Play(SoundNames::EquipSkin);
}

void SkinSubPanelMediator::OnBuyPet(int32_t id) {
  if (!CanPay(PriceOf(TableHelper::AllTables().pet, id), GetCoinSource::BuyPet)) return;
  SaveData::BuyPet(id, true);
  SaveData::UnlockPet(id, PetUnlockReason::game_shop, std::nullopt, false);
  SaveData::EquipPet(id, true);
  UIHelper::OpenGetPetPanel(id, nullptr);
  SelectPet(id, false, true);
  // As with the motors, this cannot be left to SelectPet, which does nothing for a pet already
  // previewed.
  for (PetItemMediator* item : pets_) item->Refresh();
}

void SkinSubPanelMediator::OnDropPet() {
  SaveData::DropPet(true);
  // The save is asked what is equipped after the drop, and SelectPet turns any id below 1 into -1.
  // If "no pet" was already the preview, no ChangePet goes out.
  SelectPet(SaveData::CurrentEquipPet(), false, true);
  for (PetItemMediator* item : pets_) item->Refresh();
  UIHelper::ShowMessageById(kPetTakenOffMessage);
}

// Each event listed has its branch in HandleEvent; a new one has to be added in both places.
std::vector<EventID> SkinSubPanelMediator::EventList() {
  return {EventID::PreviewMotor, EventID::EquipMotor, EventID::BuyMotor, EventID::ChangeShopTab,
          EventID::PreviewSkin,  EventID::EquipSkin,  EventID::BuySkin,  EventID::PreviewPet,
          EventID::EquipPet,     EventID::BuyPet,     EventID::DropPet};
}

void SkinSubPanelMediator::HandleEvent(EventID id, const std::any& data) {
  // DropPet needs no payload and ChangeShopTab carries a ShopTabType, so both are handled before
  // the int32_t test below, which would discard them.
  if (id == EventID::DropPet) {
    OnDropPet();
    return;
  }
  if (id == EventID::ChangeShopTab) {
    if (const auto* tab = std::any_cast<ShopTabType>(&data)) SelectTab(*tab, false);
    return;
  }
  const int32_t* item = IdOf(data);
  if (!item) return;
  switch (id) {
    case EventID::PreviewMotor: SelectMotor(*item, false, true); break;
    case EventID::EquipMotor: OnEquipMotor(*item); break;
    case EventID::BuyMotor: OnBuyMotor(*item); break;
    case EventID::PreviewSkin: SelectSkin(*item, false); break;
    case EventID::EquipSkin: OnEquipSkin(*item); break;
    case EventID::BuySkin: OnBuySkin(*item); break;
    case EventID::PreviewPet: SelectPet(*item, false, true); break;
    case EventID::EquipPet: OnEquipPet(*item); break;
    case EventID::BuyPet: OnBuyPet(*item); break;
    default: break;
  }
}

}  // namespace Korvane
