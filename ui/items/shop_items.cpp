/*
 * Fills the shop lists' items from the save and the tables and turns their taps into events. Bind
 * comes first: it groups each item's views into sets and subscribes the clicks, and SetData uses
 * those sets without checking that they exist. SetData stores the id or record it is given, writes
 * the texts and icons, then switches the sets by locked, owned and equipped state. Refresh and the
 * click handlers work from the stored value, so they follow the latest SetData. Motorbike icons
 * arrive later through a box that each motorbike item owns and empties before it goes back to the
 * pool.
 */
#include "ui/items/shop_items.h"

#include <algorithm>
#include <any>
#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/tables/table_extension.h"
#include "data/tables/table_helper.h"
#include "framework/events/event_center.h"
#include "framework/extensions/rect_extension.h"
#include "ui/items/item_rules.h"
#include "ui/items/ui_sound.h"
#include "ui/screens/home/moto_icons.h"

namespace Korvane {

namespace {

using Halden::EventID;
using Halden::UI::GenerateCode::MultiImageButton;

const auto& Tables() { return Halden::Excel2Json::Export::TableHelper::AllTables(); }
const std::string& Localised(int32_t key) { return LanguageManager::Instance().GetValue(key); }

// A view the prefab lacks is null here, and it is skipped so the rest of the item still draws.
void SetValid(engine::CanvasGroup* group, bool valid) {
  if (group) Halden::CanvasGroupExtension::SetValid(*group, valid);
}
void SetText(engine::Text* text, std::string value) {
  if (text) text->SetText(std::move(value));
}
void SetIcon(engine::Image* image, const std::string& name) {
  if (image) image->SetSprite(UIHelper::GetIcon(name));
}
// A row without a grade leaves the image as it was.
template <typename Row>
void SetGrade(engine::Image* image, const Row& row) {
  if (const auto* grade = row.__Grade()) SetIcon(image, GameConfig::GetGradeIcon(grade->__Enum()));
}

// Null views are left out, so a set can hold fewer groups than were named, or none.
CanvasGroupSet Set(std::initializer_list<engine::CanvasGroup*> groups) {
  std::vector<engine::Ref<engine::CanvasGroup>> refs;
  for (engine::CanvasGroup* g : groups)
    if (g) refs.emplace_back(g);
  return CanvasGroupSet(std::move(refs));
}

// A click that plays the click sound (when asked) and notices the event with the id.
void OnClick(std::vector<engine::Subscription>& clicks, MultiImageButton* button, bool sound, EventID event,
             const int32_t* id) {
  // The subscription keeps the address of the item's id, not its value. Bind runs before any data
  // is set, and the tap reads the id of that moment: bound while PetId is 0, then given pet 7, the
  // button sends 7. The address must stay valid as long as the subscription, which holds because
  // the item owns both. The event carries a plain int32_t, and a handler must cast the std::any to
  // exactly that type.
  if (!button) return;
  clicks.push_back(button->onClick.Subscribe([sound, event, id] {
    if (sound) UISound::Play(SoundNames::NormalClick);
    Halden::EventCenter::Instance()->Notice(event, std::any(*id));
  }));
}

// Only the two shops exist; the item's texts and sets are already shown when this raises.
void CheckScene(UIItemUseScene scene) {
  if (scene != UIItemUseScene::MainRoom && scene != UIItemUseScene::GameRoom)
    throw std::invalid_argument("an item's use scene is MainRoom (0) or GameRoom (1), not " +
                                std::to_string(static_cast<int32_t>(scene)));
}

std::string BuffText(float buff) {
  return LanguageManager::Instance().GetValueToFormat(ShopItemTexts::Buff, {std::to_string(BuffPercent(buff))});
}

// The finished count fills the first slot of the format and the level to reach the second.
std::string ProgressText(int32_t finished, int32_t level) {
  return LanguageManager::Instance().GetValueToFormat(ShopItemTexts::LevelProgress,
                                                      {std::to_string(finished), std::to_string(level)});
}

}  // namespace

void LoadMotorIcon(engine::Image* image, const std::string& iconName,
                   std::shared_ptr<Halden::ActionHandler<engine::SpriteRef>>& box) {
  // Cuts off the request made before. If the loader still holds this box, its late answer finds no
  // action, and the new request gets a box of its own below; otherwise a reused item could show
  // the icon of the motorbike it showed earlier.
  if (box) box->Clear();
  // Set before the request, so that an answer arriving within the call is not covered by the
  // placeholder.
  if (image) image->SetSprite(UIHelper::GetIconPlaceholder());
  // A box the loader no longer holds (its answer came) is taken again.
  if (!box || box.use_count() > 1) box = std::make_shared<Halden::ActionHandler<engine::SpriteRef>>();
  // The callback holds a reference instead of the raw pointer and looks it up when the answer
  // comes, as the image may be gone by then.
  engine::Ref<engine::Image> target(image);
  // The action is bound before the box is handed to the loader, so even an immediate answer finds
  // it. An empty sprite means no icon was found, and the placeholder stays.
  box->Bind([target](engine::SpriteRef sprite) {
    if (engine::Image* i = target.Get()) i->SetSprite(sprite ? std::move(sprite) : UIHelper::GetIconPlaceholder());
  });
  MotoIcons::Instance()->LoadIconAsync(iconName, box);
}

// ---- Pet ----------------------------------------------------------------------------------------

void PetItemMediator::Bind() {
  // The base binds first, because the sets and clicks below take the view pointers as they stand
  // at this moment.
  PetItem::Bind();
  buy_ = Set({m_BtnBuy_CanvasGroup, m_TxtBtnBuy_CanvasGroup, m_Coin});
  drop_ = Set({m_BtnDrop_CanvasGroup, m_TxtBtnDrop_CanvasGroup});
  equip_ = Set({m_BtnEquip_CanvasGroup, m_TxtBtnEquip_CanvasGroup});
  // Emptied first, so binding again does not leave two subscriptions on one button and send each
  // event twice.
  clicks_.clear();
  OnClick(clicks_, m_BtnEquip_MultiImageButton, true, EventID::EquipPet, &PetId);
  OnClick(clicks_, m_BtnBuy_MultiImageButton, true, EventID::BuyPet, &PetId);
  OnClick(clicks_, m_BtnSelect, true, EventID::PreviewPet, &PetId);
  OnClick(clicks_, m_BtnDrop_MultiImageButton, true, EventID::DropPet, &PetId);
}

void PetItemMediator::SetData(int32_t petId, UIItemUseScene scene) {
  // Stored before anything is drawn, since the click subscriptions and Refresh read these fields.
  PetId = petId;
  UseScene = scene;
  const PetData& record = SaveData::GetPetData(petId);
  const auto& row = Tables().FindTablePetById(petId);
  SetText(m_TxtBtnEquip_Text, Localised(ShopItemTexts::Equip));
  SetText(m_TxtBtnDrop_Text, Localised(ShopItemTexts::TakeOff));
  SetText(m_TxtDesc_Text, Localised(row.AbilityDesc));
  const bool unlocked = record.IsUnlocked;
  const bool equipped = SaveData::IsEquipPet(petId);
  // The price is written only while the pet is locked; afterwards the buy set that contains the
  // text is hidden, so the old price cannot be seen.
  if (!unlocked) SetText(m_TxtBtnBuy_Text, std::to_string(row.Price));
  SetIcon(m_Icon, row.Icon);
  // A locked pet offers buying. An owned pet offers equipping or taking off, one or the other,
  // depending on whether it is the equipped one.
  buy_->SetValid(!unlocked);
  equip_->SetValid(unlocked && !equipped);
  drop_->SetValid(equipped);
  // Has to follow the three calls above, which would show the buttons again. In the Room tab the
  // item itself offers no action besides the preview tap.
  if (scene == UIItemUseScene::MainRoom) {
    buy_->SetValid(false);
    equip_->SetValid(false);
    drop_->SetValid(false);
  }
  CheckScene(scene);
}

// The host can pass the same id to every item: the one that holds it lights up and the others go
// dark.
void PetItemMediator::SetSelected(int32_t petId) { SetValid(m_StateSelect, petId == PetId); }

// ---- Skin ---------------------------------------------------------------------------------------

void SkinItemMediator::Bind() {
  SkinItem::Bind();
  buy_ = Set({m_BtnBuy_CanvasGroup, m_TxtBtnBuy_CanvasGroup, m_Coin});
  equip_ = Set({m_BtnEquip_CanvasGroup, m_TxtBtnEquip_CanvasGroup});
  // A worn skin gets a state label where a pet gets a button to take it off, so there is no drop
  // event here.
  worn_ = Set({m_StateEquiped, m_TxtStateEquiped_CanvasGroup});
  clicks_.clear();
  OnClick(clicks_, m_BtnEquip_MultiImageButton, true, EventID::EquipSkin, &SkinId);
  OnClick(clicks_, m_BtnBuy_MultiImageButton, true, EventID::BuySkin, &SkinId);
  OnClick(clicks_, m_BtnSelect, true, EventID::PreviewSkin, &SkinId);
}

void SkinItemMediator::SetData(int32_t skinId, UIItemUseScene scene) {
  SkinId = skinId;
  UseScene = scene;
  const RoleSkinData& record = SaveData::GetSkinData(skinId);
  const auto& row = Tables().FindTableRoleSkinById(skinId);
  SetText(m_TxtBtnEquip_Text, Localised(ShopItemTexts::Equip));
  SetGrade(m_Grade, row);
  const bool unlocked = record.IsUnlocked;
  // Several skins can be worn at once, so the skin is looked up in a list instead of being
  // compared with a single id.
  const std::vector<int32_t> worn = SaveData::GetEquipSkins();
  const bool isWorn = std::find(worn.begin(), worn.end(), skinId) != worn.end();
  if (!unlocked) SetText(m_TxtBtnBuy_Text, std::to_string(row.Price));
  SetIcon(m_Icon, row.Icon);
  // For an owned skin the equip button and the worn label exclude each other.
  buy_->SetValid(!unlocked);
  equip_->SetValid(unlocked && !isWorn);
  worn_->SetValid(isWorn);
  // Runs last for the same reason as in the pet item: the Room tab hides what the lines above have
  // just shown.
  if (scene == UIItemUseScene::MainRoom) {
    worn_->SetValid(false);
    buy_->SetValid(false);
    equip_->SetValid(false);
  }
  CheckScene(scene);
}

void SkinItemMediator::SetSelected(int32_t skinId) { SetValid(m_StateSelect, skinId == SkinId); }

void SkinItemMediator::SetShown(bool shown) {
  // Hiding the canvas group alone would leave an empty gap in the list, so the layout is told to
  // skip the item as well.
  if (m_SkinItem_LayoutElement) m_SkinItem_LayoutElement->SetIgnoreLayout(!shown);
  SetValid(m_SkinItem_CanvasGroup, shown);
}

// ---- In-game motorbike ----------------------------------------------------------------------------

void MotoItem_v2Mediator::Bind() {
  MotoItem_v2::Bind();
  buy_ = Set({m_BtnBuy_CanvasGroup, m_TxtBtnBuy_CanvasGroup, m_Coin});
  buff_ = Set({m_BuffBg, m_TxtBuff_CanvasGroup});
  special_ = Set({m_SpecialUnlock, m_TxtSpecialUnlock_CanvasGroup});
  equip_ = Set({m_BtnEquip_CanvasGroup, m_TxtBtnEquip_CanvasGroup});
  driven_ = Set({m_StateEquiped, m_TxtStateEquiped_CanvasGroup});
  clicks_.clear();
  // All three buttons share one handler, which tells them apart by pointer. It reads data_ at the
  // tap, so the subscriptions survive a change of motorbike.
  for (MultiImageButton* button : {m_BtnBuy_MultiImageButton, m_BtnEquip_MultiImageButton, m_BtnSelect})
    if (button) clicks_.push_back(button->onClick.Subscribe([this, button] { OnBtnClick(button); }));
}

void MotoItem_v2Mediator::OnBeforeRecycle() {
  MotoItem_v2::OnBeforeRecycle();
  // An icon still on its way must not land on the item while it sits in the pool or after it shows
  // another motorbike.
  if (icon_) icon_->Clear();
}

void MotoItem_v2Mediator::SetData(const MotoData& data) {
  data_ = data;
  const auto& row = Tables().FindTableMotoById(data.MotoId);
  SetText(m_TxtBtnEquip_Text, Localised(ShopItemTexts::Drive));
  SetText(m_TxtStateEquiped_Text, Localised(ShopItemTexts::Driving));
  SetText(m_TxtName, Localised(row.DisplayNameId));
  SetGrade(m_Grade, row);
  const bool unlocked = data.IsUnlock;
  // Read from the save on each call, so a Refresh notices that another motorbike is now driven.
  const bool driven = SaveData::DriveMotoId() == data.MotoId;
  buy_->SetValid(!unlocked);
  if (!unlocked) SetText(m_TxtBtnBuy_Text, std::to_string(row.Price));
  // A buff of zero or less hides the label together with its background, and the text is then left
  // alone.
  buff_->SetValid(row.Buff > 0.f);
  if (row.Buff > 0.f) SetText(m_TxtBuff_Text, BuffText(row.Buff));
  int32_t level = 0;
  bool inProgress = false;
  // The call also fills in the level that earns the motorbike. With level 10 and 4 levels finished
  // the text gets 4 and 10 and inProgress is true; at 10 finished it turns false. The owned text
  // is used only for an owned motorbike without such a level reward.
  if (Halden::Excel2Json::Export::TableExtension::CanUnlockByLevelReward(row, level)) {
    const int32_t finished = SaveData::GetTotalFinishLevelTimes();
    SetText(m_TxtSpecialUnlock_Text, ProgressText(finished, level));
    inProgress = finished < level;
  } else if (unlocked) {
    SetText(m_TxtSpecialUnlock_Text, Localised(ShopItemTexts::Owned));
  }
  // A locked motorbike shows this label only while its level is still to be reached; one with no
  // level reward shows just the price.
  special_->SetValid(unlocked || inProgress);
  LoadMotorIcon(m_Icon, row.Icon, icon_);
  equip_->SetValid(unlocked && !driven);
  driven_->SetValid(driven);
}

void MotoItem_v2Mediator::SetSelected(int32_t motoId) { SetValid(m_StateSelect, motoId == data_.MotoId); }

void MotoItem_v2Mediator::OnBtnClick(engine::Button* btn) {
  EventID event;
  // The null test comes first because an absent view field is null too and would match a null
  // button. An unknown button returns before the sound, so event is never used unset.
  if (btn && btn == m_BtnEquip_MultiImageButton) event = EventID::EquipMotor;
  else if (btn && btn == m_BtnBuy_MultiImageButton) event = EventID::BuyMotor;
  else if (btn && btn == m_BtnSelect) event = EventID::PreviewMotor;
  else return;
  UISound::Play(SoundNames::NormalClick);
  Halden::EventCenter::Instance()->Notice(event, std::any(data_.MotoId));
}

// ---- Room motorbike -------------------------------------------------------------------------------

void MotorItem_v3Mediator::Bind() {
  MotorItem_v3::Bind();
  bottom_ = Set({m_BottomTips, m_TxtBottom_CanvasGroup});
  buff_ = Set({m_BuffBg, m_TxtBuff_CanvasGroup});
  clicks_.clear();
  // Only the body can be tapped; this item has no buy or equip button.
  if (MultiImageButton* body = m_BtnSelect)
    clicks_.push_back(body->onClick.Subscribe([this, body] { OnBtnClick(body); }));
}

void MotorItem_v3Mediator::OnBeforeRecycle() {
  MotorItem_v3::OnBeforeRecycle();
  // Same rule as for the in-game motorbike: no icon may arrive on a recycled item.
  if (icon_) icon_->Clear();
}

void MotorItem_v3Mediator::SetData(const MotoData& data, UIItemUseScene scene) {
  data_ = data;
  UseScene = scene;
  const auto& row = Tables().FindTableMotoById(data.MotoId);
  SetText(m_TxtName, Localised(row.DisplayNameId));
  SetGrade(m_Grade, row);
  const bool unlocked = data.IsUnlock;
  const bool driven = SaveData::DriveMotoId() == data.MotoId;
  int32_t level = 0;
  bool inProgress = false;
  // Later lines win: the driven text over the owned text over the progress text.
  if (Halden::Excel2Json::Export::TableExtension::CanUnlockByLevelReward(row, level)) {
    const int32_t finished = SaveData::GetTotalFinishLevelTimes();
    SetText(m_TxtBottom_Text, ProgressText(finished, level));
    inProgress = finished < level;
  }
  if (unlocked) SetText(m_TxtBottom_Text, Localised(ShopItemTexts::Owned));
  if (driven) SetText(m_TxtBottom_Text, Localised(ShopItemTexts::Driving));
  // A locked motorbike with no level reward, or with its level already reached, hides the label.
  // With level 10 and 4 finished it shows the progress, once owned the owned text, and while
  // driven the driving text.
  bottom_->SetValid(driven || unlocked || inProgress);
  // The Room tab never shows the buff, however large it is; in any other scene it needs a value
  // above zero.
  const bool buff = scene != UIItemUseScene::MainRoom && row.Buff > 0.f;
  buff_->SetValid(buff);
  if (buff) SetText(m_TxtBuff_Text, BuffText(row.Buff));
  LoadMotorIcon(m_Icon, row.Icon, icon_);
}

void MotorItem_v3Mediator::SetSelected(int32_t motoId) { SetValid(m_StateSelect, motoId == data_.MotoId); }

void MotorItem_v3Mediator::ClearIcon() {
  // The box is emptied before the placeholder is set, or the pending answer would replace the
  // placeholder later.
  if (icon_) icon_->Clear();
  if (m_Icon) m_Icon->SetSprite(UIHelper::GetIconPlaceholder());
}

void MotorItem_v3Mediator::OnBtnClick(engine::Button* btn) {
  if (!btn || btn != m_BtnSelect) return;
  UISound::Play(SoundNames::NormalClick);
  Halden::EventCenter::Instance()->Notice(EventID::PreviewMotor, std::any(data_.MotoId));
}

// ---- Rider --------------------------------------------------------------------------------------

void RoleItemMediator::Bind() {
  RoleItem::Bind();
  clicks_.clear();
  // The false leaves out the click sound, which the other items' taps play.
  OnClick(clicks_, m_Btn_MultiImageButton, false, EventID::ChooseRole, &RoleId);
}

void RoleItemMediator::SetData(int32_t roleId) {
  RoleId = roleId;
  SetIcon(m_Icon, Tables().FindTableRoleById(roleId).Icon);
  // The frame follows the save's current rider at once. The other items leave their selection mark
  // alone in SetData and wait for SetSelected.
  SetValid(m_StateSlectFrame, roleId == SaveData::CurrentSelectRole());
}

void RoleItemMediator::SetSelected(int32_t roleId) { SetValid(m_StateSlectFrame, roleId == RoleId); }

}  // namespace Korvane
