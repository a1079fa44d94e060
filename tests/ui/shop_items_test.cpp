// The shop items and tabs over the bundled tables and a fresh save: the button sets per state
// and shop, the buff and level-progress lines, the driven motorbike, motor icons that arrive
// late or never, the clicks' sounds and events, and the tabs' selection, icon sizes and taps.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/tables/table_helper.h"
#include "tests/ui/item_test_support.h"
#include "ui/items/shop_items.h"
#include "ui/items/shop_tab_items.h"

namespace item_test {
namespace {

// Row ids in the bundled tables. The prices and sprite names expected below belong to these rows,
// so a table change can break the tests without any change in the items.
constexpr int32_t kBolt = 1001, kBubble = 1002;
constexpr int32_t kKaiClassic = 101, kKaiStreet = 102, kMikaClassic = 201;
constexpr int32_t kDart = 1, kRookie = 2, kAurora = 6;  // 0.05, 0 and 0.25 buff; Aurora the level-15 reward

// The tests put a state into SaveData or a MotoData record, hand it to an item through SetData or
// Refresh, and then read back which groups are visible, the texts, the sprites and the events
// sent.
class ShopItemsTest : public ItemTest {
 protected:
  std::vector<std::string> Pictures() const override { return {"moto_icon_01", "moto_icon_02", "moto_icon_06"}; }
  std::vector<EventID> Events() const override {
    return {EventID::PreviewPet, EventID::EquipPet,    EventID::BuyPet,      EventID::DropPet,
            EventID::PreviewSkin, EventID::EquipSkin,  EventID::BuySkin,     EventID::PreviewMotor,
            EventID::EquipMotor, EventID::BuyMotor,    EventID::ChooseRole,  EventID::ChangeShopTab};
  }
  // Fills in only the id and the lock. Which motor is driven comes from SaveData, so a record can
  // say locked for the motor being driven, and some tests rely on that.
  static MotoData Motor(int32_t id, bool unlocked) {
    MotoData data;
    data.MotoId = id;
    data.IsUnlock = unlocked;
    return data;
  }
  // Expected texts are built from the same language keys and values as the item's, so the tests
  // don't depend on the wording.
  static std::string Text(int32_t key, std::initializer_list<std::string> values) {
    return LanguageManager::Instance().GetValueToFormat(key, values);
  }
  static const std::string& Text(int32_t key) { return LanguageManager::Instance().GetValue(key); }
  // Finished levels: the wins of one song (the tutorial level counts one more once done).
  void Finished(int32_t levels) { SetWins(flow_test::kNeonDrive, levels - SaveData::GetTotalFinishLevelTimes() +
                                                                      SaveData::FindMusicData(flow_test::kNeonDrive).FinishTime); }
};

// "buy equip drop" as the pet item shows them.
std::string PetSets(const PetItemMediator& pet) {
  // "buy " and "equip " end in a space and "drop" does not, which is why the expected strings
  // differ in that way. Two sets visible at once would give "buy equip " and fail.
  return std::string(Valid(pet.m_BtnBuy_CanvasGroup) ? "buy " : "") + (Valid(pet.m_BtnEquip_CanvasGroup) ? "equip " : "") +
         (Valid(pet.m_BtnDrop_CanvasGroup) ? "drop" : "");
}

TEST_F(ShopItemsTest, APetShowsTheSetOfItsStateInTheGameShopAndNoneInTheRoomTab) {
  auto* pet = Make<PetItemMediator>();
  pet->SetData(kBolt, UIItemUseScene::GameRoom);
  EXPECT_EQ(PetSets(*pet), "buy ");
  EXPECT_EQ(pet->m_TxtBtnBuy_Text->GetText(), "1200");
  EXPECT_EQ(SpriteName(pet->m_Icon), "icon_pet_01");
  // Writes into the save record itself. The item is not told, so the new state shows only after
  // Refresh.
  SaveData::GetPetData(kBolt).IsUnlocked = true;
  pet->Refresh();
  EXPECT_EQ(PetSets(*pet), "equip ");
  SaveData::EquipPet(kBolt, false);
  pet->Refresh();
  EXPECT_EQ(PetSets(*pet), "drop");
  // The host takes it off on DropPet and refreshes: the equip set is back.
  Click(pet->m_BtnDrop_MultiImageButton);
  EXPECT_EQ(Notices(), std::vector<std::string>{Line(EventID::DropPet, "1001")});
  EXPECT_EQ(sounds, std::vector<SoundNames>{SoundNames::NormalClick});
  // The click only sent the event and left the save as it was, so the test does the host's part
  // here.
  SaveData::DropPet(false);
  pet->Refresh();
  EXPECT_EQ(PetSets(*pet), "equip ");

  // The pet is still unlocked and would show the equip set in the game shop, so the empty result
  // comes from the scene alone.
  pet->SetData(kBolt, UIItemUseScene::MainRoom);
  EXPECT_EQ(PetSets(*pet), "");
  // An unknown shop raises once the item is shown.
  EXPECT_THROW(pet->SetData(kBubble, static_cast<UIItemUseScene>(2)), std::invalid_argument);
  // The id, the icon and the buy set already belong to the new pet, so the exception does not roll
  // the item back to the previous one.
  EXPECT_EQ(pet->PetId, kBubble);
  EXPECT_EQ(SpriteName(pet->m_Icon), "icon_pet_02");
  EXPECT_EQ(PetSets(*pet), "buy ");
}

TEST_F(ShopItemsTest, ASkinWornByAnyRiderShowsTheWornSetWhileAnotherRiderIsChosen) {
  auto* skin = Make<SkinItemMediator>();
  auto sets = [&] {
    return std::string(Valid(skin->m_BtnBuy_CanvasGroup) ? "buy " : "") + (Valid(skin->m_BtnEquip_CanvasGroup) ? "equip " : "") +
           (Valid(skin->m_StateEquiped) ? "worn" : "");
  };
  // Guards the case under test: if rider 2 were the chosen one, the worn mark would prove nothing
  // about other riders.
  ASSERT_NE(SaveData::CurrentSelectRole(), 2);
  const std::vector<int32_t> worn = SaveData::GetEquipSkins();
  ASSERT_NE(std::find(worn.begin(), worn.end(), kMikaClassic), worn.end()) << "each rider wears its first skin";
  skin->SetData(kMikaClassic, UIItemUseScene::GameRoom);
  EXPECT_EQ(sets(), "worn");
  skin->SetData(kKaiStreet, UIItemUseScene::GameRoom);
  EXPECT_EQ(sets(), "buy ");
  EXPECT_EQ(skin->m_TxtBtnBuy_Text->GetText(), "600");
  EXPECT_EQ(SpriteName(skin->m_Icon), "clothes_1");
  EXPECT_EQ(SpriteName(skin->m_Grade), "c");
  SaveData::GetSkinData(kKaiStreet).IsUnlocked = true;
  skin->Refresh();
  EXPECT_EQ(sets(), "equip ");
  skin->SetData(kKaiClassic, UIItemUseScene::MainRoom);
  // The string covers the worn mark as well as both buttons, so all three must be hidden in this
  // scene.
  EXPECT_EQ(sets(), "");
  EXPECT_THROW(skin->SetData(kKaiClassic, static_cast<UIItemUseScene>(-1)), std::invalid_argument);

  // Filtered out: no room in the layout, not seen, not touched.
  skin->SetShown(false);
  EXPECT_TRUE(skin->m_SkinItem_LayoutElement->IgnoreLayout());
  EXPECT_FALSE(Valid(skin->m_SkinItem_CanvasGroup));
  skin->SetShown(true);
  EXPECT_FALSE(skin->m_SkinItem_LayoutElement->IgnoreLayout());
  // The argument is the selected skin's id, which the item compares with its own. It still holds
  // kKaiClassic here, so the next id, kKaiStreet, takes the mark away.
  skin->SetSelected(kKaiClassic);
  EXPECT_TRUE(Valid(skin->m_StateSelect));
  skin->SetSelected(kKaiStreet);
  EXPECT_FALSE(Valid(skin->m_StateSelect));
}

TEST_F(ShopItemsTest, TheInGameMotorShowsPriceBuffProgressAndTheDrivenMotorWhateverItsLock) {
  auto* motor = Make<MotoItem_v2Mediator>();
  auto sets = [&] {
    return std::string(Valid(motor->m_BtnBuy_CanvasGroup) ? "buy " : "") + (Valid(motor->m_BuffBg) ? "buff " : "") +
           (Valid(motor->m_SpecialUnlock) ? "special " : "") + (Valid(motor->m_BtnEquip_CanvasGroup) ? "equip " : "") +
           (Valid(motor->m_StateEquiped) ? "driven" : "");
  };
  // The cases below need Rookie to be the driven motor and Aurora and Dart not to be.
  ASSERT_EQ(SaveData::DriveMotoId(), kRookie);
  motor->SetData(Motor(kAurora, false));
  Finished(7);
  motor->Refresh();
  EXPECT_EQ(sets(), "buy buff special ");
  EXPECT_EQ(motor->m_TxtBtnBuy_Text->GetText(), "4500");
  // The table's fraction is shown as a whole percentage: 0.25 becomes 25, and Dart's 0.05 becomes
  // 5 further down.
  EXPECT_EQ(motor->m_TxtBuff_Text->GetText(), Text(ShopItemTexts::Buff, {"25"}));
  EXPECT_EQ(motor->m_TxtSpecialUnlock_Text->GetText(), Text(ShopItemTexts::LevelProgress, {"7", "15"}));
  // Finished replaces this song's wins and keeps what other levels add. If 6 of the 7 came from
  // the song, it sets 15 - 7 + 6 = 14 wins, and the remaining one makes 15.
  Finished(15);
  motor->Refresh();
  EXPECT_EQ(sets(), "buy buff ") << "15 of 15 finished and still locked: no line";
  motor->SetData(Motor(kAurora, true));
  EXPECT_EQ(sets(), "buff special equip ") << "an owned level-reward motor keeps the progress text";
  EXPECT_EQ(motor->m_TxtSpecialUnlock_Text->GetText(), Text(ShopItemTexts::LevelProgress, {"15", "15"}));

  motor->SetData(Motor(kRookie, false));  // driven, though the record says locked
  // Buy follows the record's lock while the driven mark follows the save, so both show together.
  // The buff is missing because Rookie's is 0.
  EXPECT_EQ(sets(), "buy driven");
  motor->SetData(Motor(kDart, true));
  EXPECT_EQ(sets(), "buff special equip ");
  // Dart is not a level reward, so once owned it shows the plain owned text where Aurora kept its
  // progress.
  EXPECT_EQ(motor->m_TxtSpecialUnlock_Text->GetText(), Text(ShopItemTexts::Owned));
  EXPECT_EQ(motor->m_TxtBuff_Text->GetText(), Text(ShopItemTexts::Buff, {"5"}));

  struct Tap {
    engine::Button* button;
    EventID event;
  };
  // The item still holds Dart, so each event carries id 1. The buy set is hidden for an owned
  // motor, yet a click on its button still sends BuyMotor.
  for (const Tap& tap : {Tap{motor->m_BtnEquip_MultiImageButton, EventID::EquipMotor},
                         Tap{motor->m_BtnBuy_MultiImageButton, EventID::BuyMotor}, Tap{motor->m_BtnSelect, EventID::PreviewMotor}})
    Click(tap.button);
  EXPECT_EQ(Notices(), (std::vector<std::string>{Line(EventID::EquipMotor, "1"), Line(EventID::BuyMotor, "1"),
                                                 Line(EventID::PreviewMotor, "1")}));
  EXPECT_EQ(sounds.size(), 3u);
  // A null button matches none of the item's buttons, so no fourth event is sent.
  motor->OnBtnClick(nullptr);
  EXPECT_EQ(Notices().size(), 3u);
}

TEST_F(ShopItemsTest, AMotorShowsThePlaceholderUntilItsIconArrivesAndDropsALateOne) {
  auto* motor = Make<MotoItem_v2Mediator>();
  motor->SetData(Motor(kDart, true));
  EXPECT_EQ(SpriteName(motor->m_Icon), "icon_item_placeholder");
  Step(3);
  EXPECT_EQ(SpriteName(motor->m_Icon), "moto_icon_01");
  // This icon was not requested earlier in the test, yet it appears without a step, so the first
  // load also served motors other than the one that asked.
  motor->SetData(Motor(kRookie, true));
  EXPECT_EQ(SpriteName(motor->m_Icon), "moto_icon_02") << "loaded: inside the call";

  // A rebind before the load ends shows only the last motor's icon, never the previous one.
  MotoIcons::SetInstanceNull();
  // With the icon singleton dropped, the pictures have to load again, so both SetData calls below
  // run while that load is pending.
  auto* room = Make<MotorItem_v3Mediator>();
  room->SetData(Motor(kDart, true), UIItemUseScene::MainRoom);
  room->SetData(Motor(kAurora, true), UIItemUseScene::MainRoom);
  EXPECT_EQ(SpriteName(room->m_Icon), "icon_item_placeholder");
  Step(3);
  EXPECT_EQ(SpriteName(room->m_Icon), "moto_icon_06");
  // The placeholder returns although the icon is loaded by now.
  room->ClearIcon();
  EXPECT_EQ(SpriteName(room->m_Icon), "icon_item_placeholder");

}

TEST_F(ShopItemsTest, AFailedIconLoadLeavesThePlaceholderAndTheNextRequestLoadsAgain) {
  failPictureLoads = true;
  auto* room = Make<MotorItem_v3Mediator>();
  room->SetData(Motor(kDart, true), UIItemUseScene::MainRoom);
  Step(3);
  EXPECT_EQ(SpriteName(room->m_Icon), "icon_item_placeholder");
  // A failed load must also end the loading state, or the Refresh below would wait for a load that
  // is already over.
  EXPECT_FALSE(MotoIcons::Instance()->IsLoading());
  failPictureLoads = false;
  room->Refresh();
  Step(3);
  EXPECT_EQ(SpriteName(room->m_Icon), "moto_icon_01");
  // One failed load and one that worked: the failure is not remembered as a result, and nothing
  // retries before the next request.
  EXPECT_EQ(pictureLoads, 2);
}

TEST_F(ShopItemsTest, TheRoomMotorsBottomLinePrefersDrivenOverOwnedOverProgress) {
  auto* motor = Make<MotorItem_v3Mediator>();
  // Gives "hidden" instead of the label's text when the line is not visible, so a text left over
  // from an earlier motor cannot pass for a shown one.
  auto bottom = [&] { return Valid(motor->m_BottomTips) ? motor->m_TxtBottom_Text->GetText() : std::string("hidden"); };
  Finished(7);
  motor->SetData(Motor(kAurora, false), UIItemUseScene::MainRoom);
  EXPECT_EQ(bottom(), Text(ShopItemTexts::LevelProgress, {"7", "15"}));
  EXPECT_FALSE(Valid(motor->m_BuffBg)) << "the Room tab shows no buff";
  motor->SetData(Motor(kAurora, false), UIItemUseScene::GameRoom);
  EXPECT_TRUE(Valid(motor->m_BuffBg));
  EXPECT_EQ(motor->m_TxtBuff_Text->GetText(), Text(ShopItemTexts::Buff, {"25"}));
  motor->SetData(Motor(kAurora, true), UIItemUseScene::MainRoom);
  EXPECT_EQ(bottom(), Text(ShopItemTexts::Owned));
  motor->SetData(Motor(kRookie, false), UIItemUseScene::MainRoom);
  // The record says locked, so this text can only come from the save's driven motor, which is
  // checked before the lock.
  EXPECT_EQ(bottom(), Text(ShopItemTexts::Driving));
  motor->SetData(Motor(kDart, false), UIItemUseScene::MainRoom);
  // Dart is not driven, not owned and not a level reward, so there is nothing to put on the line.
  EXPECT_EQ(bottom(), "hidden");
  EXPECT_EQ(motor->GetMotoId(), kDart);
  Click(motor->m_BtnSelect);
  EXPECT_EQ(Notices(), std::vector<std::string>{Line(EventID::PreviewMotor, "1")});
}

TEST_F(ShopItemsTest, TheRiderItemFramesTheChosenRiderAndChoosesSilently) {
  auto* rider = Make<RoleItemMediator>();
  const int32_t chosen = SaveData::CurrentSelectRole();
  rider->SetData(chosen);
  EXPECT_TRUE(Valid(rider->m_StateSlectFrame));
  EXPECT_EQ(SpriteName(rider->m_Icon), Halden::Excel2Json::Export::TableHelper::AllTables().FindTableRoleById(chosen).Icon);
  // Picks a rider other than the chosen one: 2 when rider 1 is chosen, otherwise 1.
  rider->SetData(chosen == 1 ? 2 : 1);
  EXPECT_FALSE(Valid(rider->m_StateSlectFrame));
  rider->SetUseScene(0);
  EXPECT_FALSE(Valid(rider->m_StateSlectFrame));
  Click(rider->m_Btn_MultiImageButton);
  EXPECT_EQ(Notices(), std::vector<std::string>{Line(EventID::ChooseRole, std::to_string(rider->RoleId))});
  EXPECT_TRUE(sounds.empty());
}

TEST_F(ShopItemsTest, TheTabsShowTheSelectedTabAndAskForATabOnEveryTap) {
  std::vector<ShopTabItemMediator*> room;
  std::vector<GameShopTabItemMediator*> game;
  // This order fixes the indexes used below: 0 is Motor, 1 is Skin and 2 is Pet.
  for (ShopTabType tab : {ShopTabType::Motor, ShopTabType::Skin, ShopTabType::Pet}) {
    room.push_back(Make<ShopTabItemMediator>());
    // White and black differ in the red channel, 1 against 0, so reading red alone later tells
    // which preset is active. The presets must be in place before Reset and SetTab.
    room.back()->m_Icon_GraphicColorSelector->Preset = {{"on", engine::Color::White()}, {"off", engine::Color::Black()}};
    room.back()->m_Icon_GraphicColorSelector->Reset();
    room.back()->SetTab(tab);
    game.push_back(Make<GameShopTabItemMediator>());
    game.back()->SetTab(tab);
  }
  // Each tab is told which one is selected and compares it with its own, so the same call turns
  // one on and the other two off.
  for (auto* tab : room) tab->SetSelectedTab(ShopTabType::Skin);
  for (auto* tab : game) tab->SetSelectedTab(ShopTabType::Skin);
  for (size_t i = 0; i < 3; ++i) {
    const bool skin = i == 1;
    SCOPED_TRACE(i);
    EXPECT_EQ(Valid(room[i]->m_StateActive), skin);
    EXPECT_EQ(room[i]->m_Icon_Image->GetColor().r, skin ? 1.f : 0.f) << "colour preset " << (skin ? 0 : 1);
    EXPECT_EQ(Valid(game[i]->m_StateSelected), skin);
    const engine::Color tint = game[i]->m_Icon->GetColor();
    EXPECT_EQ(tint.g, skin ? 1.f : 0.4f);
    // The icon scale depends on the tab and not on the selection: Motor keeps full size though
    // unselected, and Skin stays at 0.68 though selected.
    const float scale = i == 0 ? 1.f : 0.68f;
    EXPECT_FLOAT_EQ(room[i]->m_Icon_Image->GetTransform().LocalScale().x, scale);
    EXPECT_FLOAT_EQ(game[i]->m_Icon->GetTransform().LocalScale().y, scale);
  }
  EXPECT_EQ(SpriteName(room[2]->m_Icon_Image), "icon_pet");
  Click(room[1]->m_Content);  // already selected: asked all the same
  Click(game[2]->m_Content);
  // Stops the test here if an event is missing, since the next lines index both entries.
  ASSERT_EQ(noticed->seen.size(), 2u);
  EXPECT_EQ(std::any_cast<ShopTabType>(noticed->seen[0].second), ShopTabType::Skin);
  EXPECT_EQ(std::any_cast<ShopTabType>(noticed->seen[1].second), ShopTabType::Pet);
  EXPECT_TRUE(sounds.empty());
}

}  // namespace
}  // namespace item_test
