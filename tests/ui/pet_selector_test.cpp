// The pre-start pet selector: when it offers pets, which pet its button shows, the press that
// equips the next unlocked pet (wrapping) and tells the level, and the recommendation widget.
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "data/localisation/language_manager.h"
#include "framework/events/event_center.h"
#include "gameplay/level/level_messages.h"
#include "gameplay/pets/pet_messages.h"
#include "tests/flow/flow_test_support.h"
#include "ui/widgets/pet_selector_page.h"

namespace flow_test {
namespace {

using Halden::EventID;

// Wires a PetSelectorPage by hand, prepares the save (finished levels, unlocked pets, equipped
// pet), switches the page on and checks which of its groups are shown. A group counts as shown
// here when it is fully opaque and takes touches. Presses raise a button's handler directly, and
// their effects are read from the save, from the ChangePet notices that PetChanges records and
// from the stubbed UI. The save outlives a table case, so the tests with several cases lock the
// pets and drop the equipped one before each.
bool Valid(const engine::Ref<engine::CanvasGroup>& g) { return g->Alpha() == 1.f && g->BlocksRaycasts(); }

// Records the ChangePet notices.
class PetChanges : public Halden::IHandleEvent {
 public:
  PetChanges() : listener_(this, true) {}
  std::vector<EventID> EventList() override { return {EventID::ChangePet}; }
  // EventList names ChangePet alone, so the id is not checked. A notice with another payload type
  // would make any_cast throw.
  void HandleEvent(EventID, const std::any& data) override { pets.push_back(std::any_cast<ChangePetMessage>(data).Pet); }
  std::vector<int32_t> pets;

 private:
  // The listener is made with the object, so a recorder must exist before the press it should
  // hear. Being the last member, it is destroyed before pets.
  Halden::EventListener listener_;
};

class PetSelectorTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    // Needs at least one valid song after the base set-up, since front() on an empty list is
    // undefined.
    song_ = MusicCenter::Instance()->ValidMusic.front().musicId;
    engine::SceneObject* root = engine_->CreateObject("PetSelectorPage");
    page_ = root->Add<PetSelectorPage>();
    page_->View = root->Add<engine::CanvasGroup>();
    auto part = [this, root](const char* name) {
      engine::SceneObject* o = engine_->CreateObject(name, &root->GetTransform());
      return o;
    };
    engine::SceneObject* recommend = part("Recommend");
    page_->RecommandPetComponent = recommend->Add<RecommandPetComponent>();
    page_->RecommandPetComponent->View = recommend->Add<engine::CanvasGroup>();
    page_->RecommandPetComponent->Btn = recommend->Add<engine::Button>();
    page_->RecommandPetComponent->Icon = recommend->Add<engine::Image>();
    engine::SceneObject* button = part("BtnPet");
    page_->BtnPetView = button->Add<engine::CanvasGroup>();
    page_->BtnPet = button->Add<engine::Button>();
    page_->IconPet = part("IconPet")->Add<engine::Image>();
    page_->StateChange = part("StateChange")->Add<engine::CanvasGroup>();
    // Init runs after the views, buttons and icons are assigned, so whatever it hooks up is
    // already in place.
    page_->Init();
    // Later checks compare this message, one of them with empty, so anything left from the set-up
    // is cleared.
    ui_stub::S().message.clear();
  }
  void TearDown() override {
    // The page was created through engine_ and is not owned here, so the pointer is dropped before
    // the base tear-down.
    page_ = nullptr;
    FlowTest::TearDown();
  }
  // Adds to the pets already unlocked and locks none: Own({1002}) followed by Own({1003}) leaves
  // two.
  void Own(std::initializer_list<int32_t> pets) {
    for (int32_t id : pets) SaveData::UnlockPet(id, PetUnlockReason::normal, std::nullopt, false);
  }
  void Finished(int32_t levels) { SetWins(song_, levels); }
  bool Recommending() const { return page_->RecommandPetComponent->IsShown(); }
  // Raises the handler without asking whether the button is shown.
  // NoPetEquippedPressesToTheFirstPet relies on this, because its button is hidden at the press.
  void Press() { page_->BtnPet->onClick.Raise(); }

  std::string song_;
  PetSelectorPage* page_ = nullptr;
};

TEST_F(PetSelectorTest, PetsAreOfferedOnlyAboveTwoFinishedLevels) {
  struct Case {
    const char* what;
    int32_t finished;
    bool ownPets, equip;
    bool button, recommend;
  };
  // The limit lies between 2 and 3 finished levels. Above it an equipped pet brings the button and
  // owning no pet brings the recommendation; pets owned with none equipped bring neither.
  const Case cases[] = {
      {"2 finished, pets owned", 2, true, true, false, false},
      {"2 finished, no pet", 2, false, false, false, false},
      {"3 finished, pets owned and one equipped", 3, true, true, true, false},
      {"3 finished, pets owned, none equipped", 3, true, false, false, false},
      {"3 finished, no pet: the recommendation", 3, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t id : {1001, 1002, 1003, 1004}) SaveData::GetPetData(id).IsUnlocked = false;
    SaveData::DropPet(false);
    Finished(c.finished);
    if (c.ownPets) Own({1001, 1003});
    if (c.equip) SaveData::EquipPet(1003, false);
    page_->SwitchOn();
    EXPECT_EQ(Valid(page_->BtnPetView), c.button);
    EXPECT_EQ(Recommending(), c.recommend);
    if (c.button) {
      // Pet 1003 is the second of the unlocked 1001 and 1003, hence index 1.
      EXPECT_EQ(page_->CurrentSelectPetIndex, 1);
      EXPECT_TRUE(Valid(page_->StateChange)) << "two pets: the pet can change";
    }
    // Switched off so that the next case can change the save without refreshing the page half-way.
    page_->SwitchOff();
  }
}

TEST_F(PetSelectorTest, APressEquipsTheNextUnlockedPetWrappingAndTellsTheLevel) {
  Finished(3);
  Own({1001, 1002, 1004});
  SaveData::EquipPet(1004, false);
  PetChanges changes;
  page_->SwitchOn();
  ASSERT_EQ(page_->UnlockPets, (std::vector<int32_t>{1001, 1002, 1004}));
  // Pet 1004 is last at index 2, so the first press wraps to index 0, pet 1001, and the second
  // goes on to index 1, pet 1002.
  EXPECT_EQ(page_->CurrentSelectPetIndex, 2);

  Press();
  EXPECT_EQ(SaveData::CurrentEquipPet(), 1001) << "after the last pet comes the first";
  EXPECT_EQ(changes.pets, (std::vector<int32_t>{1001}));
  EXPECT_EQ(page_->CurrentSelectPetIndex, 0) << "the save's change refreshed the page";
  // The expected toast is the table's text when a language manager exists, otherwise the id behind
  // a hash sign.
  const std::string toast = LanguageManager::HasInstance() ? LanguageManager::Instance().GetValue(1005004) : "#1005004";
  EXPECT_EQ(ui_stub::S().message, toast);

  Press();
  EXPECT_EQ(SaveData::CurrentEquipPet(), 1002);
  EXPECT_EQ(changes.pets, (std::vector<int32_t>{1001, 1002}));

  // Switched off, the page no longer follows the save.
  page_->SwitchOff();
  SaveData::EquipPet(1004, false);
  // Still index 1, pet 1002, although the save now holds 1004, which would be index 2.
  EXPECT_EQ(page_->CurrentSelectPetIndex, 1);
}

TEST_F(PetSelectorTest, OnePetEquippedShowsItsIconAndAPressChangesNothing) {
  Finished(3);
  Own({1002});
  SaveData::EquipPet(1002, false);
  PetChanges changes;
  page_->SwitchOn();
  EXPECT_TRUE(Valid(page_->BtnPetView));
  EXPECT_FALSE(Valid(page_->StateChange));
  // With a single pet the next one is the same pet, so neither a notice nor a toast may follow.
  Press();
  EXPECT_EQ(SaveData::CurrentEquipPet(), 1002);
  EXPECT_TRUE(changes.pets.empty());
  EXPECT_TRUE(ui_stub::S().message.empty());

  // A pet unlocked while the page is on shows at once.
  Own({1003});
  // SwitchOn is not called again: the page refreshes from the save's change while it is on.
  EXPECT_EQ(page_->UnlockPets.size(), 2u);
  EXPECT_TRUE(Valid(page_->StateChange));
}

TEST_F(PetSelectorTest, NoPetEquippedPressesToTheFirstPet) {
  // A stored id below 1 means no pet: the press starts from the top of the list.
  Finished(3);
  Own({1001, 1002});
  SaveData::DropPet(false);
  PetChanges changes;
  page_->SwitchOn();
  // Index -1 stands for no pet in the list, so the press goes to -1 + 1 = 0, pet 1001.
  EXPECT_EQ(page_->CurrentSelectPetIndex, -1);
  EXPECT_FALSE(Valid(page_->BtnPetView));
  Press();
  EXPECT_EQ(changes.pets, (std::vector<int32_t>{1001}));
}

TEST_F(PetSelectorTest, APressOnTheRecommendationGetsThePetForAVideoAndThePageThenShowsIt) {
  struct Case {
    const char* what;
    bool watched;
  };
  const Case cases[] = {{"the video is skipped: nothing changes", false}, {"the video is watched: the pet", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t id : {1001, 1002, 1003, 1004}) SaveData::GetPetData(id).IsUnlocked = false;
    SaveData::DropPet(false);
    Finished(3);
    std::vector<RewardedVideoScene> asked;
    // The double answers inside the call, so all effects can be checked right after the press. It
    // captures this case's locals by reference, which is why the services are emptied at the end
    // of the loop body.
    PetServices::Current().ShowRewardedVideo = [&asked, &c](RewardedVideoScene scene, std::function<void()> ok,
                                                            std::function<void()> fail) {
      asked.push_back(scene);
      c.watched ? ok() : fail();
    };
    int getPetScreen = 0;
    ui_stub::StubUI::Handle(PanelType::GetPet, [&getPetScreen](const std::any& data) {
      getPetScreen = std::any_cast<const GetPetOpenData&>(data).PetId;
    });
    PetChanges changes;
    page_->SwitchOn();
    ASSERT_TRUE(Recommending());
    page_->RecommandPetComponent->Btn->onClick.Raise();
    // Comparing the whole list also proves that one press asks for one video.
    EXPECT_EQ(asked, std::vector<RewardedVideoScene>{RewardedVideoScene::ad_pet});
    const int32_t pet = GameConfig::RecommendPet;
    if (c.watched) {
      EXPECT_TRUE(SaveData::GetPetData(pet).IsUnlocked);
      EXPECT_EQ(SaveData::CurrentEquipPet(), pet);
      EXPECT_EQ(getPetScreen, pet);
      EXPECT_EQ(changes.pets, std::vector<int32_t>{pet}) << "the level swaps the pet in";
      // The save's change refreshed the page: the pet's button, one pet, nothing to change.
      EXPECT_FALSE(Recommending());
      EXPECT_TRUE(Valid(page_->BtnPetView));
      EXPECT_EQ(page_->CurrentSelectPetIndex, 0);
      EXPECT_FALSE(Valid(page_->StateChange));
    } else {
      EXPECT_FALSE(SaveData::GetPetData(pet).IsUnlocked);
      EXPECT_EQ(getPetScreen, 0);
      EXPECT_TRUE(changes.pets.empty());
      EXPECT_TRUE(Recommending());
    }
    page_->SwitchOff();
    PetServices::Current() = {};
  }
}

}  // namespace
}  // namespace flow_test
