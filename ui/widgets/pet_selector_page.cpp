/*
 * Shows the equipped pet on a button that steps through the unlocked pets, or a recommendation
 * when the player has none. Init must run first to hide the page and hook up the button; SwitchOn
 * and SwitchOff then show and hide it and hold the save-data subscriptions in between. Refresh
 * derives the whole display from the save data, and both subscriptions lead back to it. A click
 * equips the next pet and announces the change without redrawing the page itself.
 */
#include "ui/widgets/pet_selector_page.h"

#include <algorithm>
#include <mutex>

#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/tables/all_tables.h"
#include "data/tables/table_helper.h"
#include "engine/assets/object_layout.h"
#include "framework/events/event_center.h"
#include "framework/extensions/rect_extension.h"
#include "gameplay/level/level_messages.h"
#include "ui/framework/ui_helper.h"
#include "ui/widgets/widget_fields.h"

namespace Korvane {

namespace {

void SetValid(const engine::Ref<engine::CanvasGroup>& group, bool valid) {
  // An unset group is skipped, so a layout may leave out parts of the page.
  if (engine::CanvasGroup* g = group.Get()) Halden::CanvasGroupExtension::SetValid(*g, valid);
}

int32_t IndexOf(const std::vector<int32_t>& ids, int32_t id) {
  const auto it = std::find(ids.begin(), ids.end(), id);
  return it == ids.end() ? -1 : static_cast<int32_t>(it - ids.begin());
}

// The pet's icon, or none when the tables have no row for it.
engine::SpriteRef PetIcon(int32_t petId) {
  using namespace Halden::Excel2Json::Export;
  const AllTables& tables = TableHelper::AllTables();
  // The row is checked before the lookup, so an id saved without a matching table row gives an
  // empty sprite.
  if (!tables.pet.Has(TableColumns::Id, petId)) return nullptr;
  return UIHelper::GetIcon(tables.FindTablePetById(petId).Icon);
}

}  // namespace

// Only the references are copied. The subscriptions capture the original's this, so a copy needs
// its own Init before its button responds.
PetSelectorPage::PetSelectorPage(const PetSelectorPage& other)
    : engine::Component(other),
      View(other.View),
      RecommandPetComponent(other.RecommandPetComponent),
      BtnPetView(other.BtnPetView),
      BtnPet(other.BtnPet),
      IconPet(other.IconPet),
      StateChange(other.StateChange) {}

void PetSelectorPage::OnRemapAfterClone(const engine::CloneMap& map) {
  View = map.Map(View);
  RecommandPetComponent = map.Map(RecommandPetComponent);
  BtnPetView = map.Map(BtnPetView);
  BtnPet = map.Map(BtnPet);
  IconPet = map.Map(IconPet);
  StateChange = map.Map(StateChange);
}

void PetSelectorPage::Init() {
  SetValid(View, false);
  if (auto* recommend = RecommandPetComponent.Get()) {
    recommend->BindButton();
    recommend->SwitchOff();
  }
  // The click subscription lasts until OnDestroyed; SwitchOff drops only the two save-data ones.
  if (engine::Button* button = BtnPet.Get()) click_ = button->onClick.Subscribe([this] { SwitchToNextPet(); });
}

void PetSelectorPage::SwitchOn() {
  if (on_) return;
  on_ = true;
  SetValid(View, true);
  // Nothing is heard while the page is off, so the display has to catch up with the save data
  // here.
  Refresh();
  // Replacing a subscription removes the earlier one first.
  petUnlocked_ = SaveData::OnPetUnlocked.Subscribe([this](int32_t id) { OnPetUnlocked(id); });
  petChanged_ = SaveData::OnPetChanged.Subscribe([this] { Refresh(); });
}

void PetSelectorPage::SwitchOff() {
  if (!on_) return;
  on_ = false;
  SetValid(View, false);
  Unsubscribe();
}

void PetSelectorPage::Unsubscribe() {
  petUnlocked_.Reset();
  petChanged_.Reset();
}

void PetSelectorPage::Refresh() {
  const int32_t finished = SaveData::GetTotalFinishLevelTimes();
  UnlockPets = SaveData::GetUnlockPets();
  const size_t n = UnlockPets.size();
  const int32_t equipped = SaveData::CurrentEquipPet();
  // Pet ids start at 1; below that the player has no pet (the items' HasPet rule).
  CurrentSelectPetIndex = equipped >= 1 ? IndexOf(UnlockPets, equipped) : -1;

  // The comparison is strict: with a factor of 3, say, the page opens at 4 finished levels. Once
  // open, no pets shows the recommendation, and an equipped pet from the list shows the button.
  // Pets without an equipped one show neither, as does a closed page.
  const bool open = finished > GameConfig::PetSelectorOpeningLevelFactor;
  if (open && n > 0) {
    const bool shown = CurrentSelectPetIndex >= 0;
    SetValid(BtnPetView, shown);
    if (shown) {
      if (engine::Image* icon = IconPet.Get()) icon->SetSprite(PetIcon(UnlockPets[static_cast<size_t>(CurrentSelectPetIndex)]));
      // The switch hint needs a second pet, matching the guard in SwitchToNextPet.
      SetValid(StateChange, n > 1);
    }
  } else {
    SetValid(BtnPetView, false);
  }
  if (auto* recommend = RecommandPetComponent.Get()) {
    if (open && n == 0)
      recommend->SwitchOn();
    else
      recommend->SwitchOff();
  }
}

void PetSelectorPage::SwitchToNextPet() {
  // UnlockPets dates from the last Refresh. This guard also keeps the modulo below away from an
  // empty list.
  if (UnlockPets.size() < 2) return;
  const int32_t equipped = SaveData::CurrentEquipPet();
  const int32_t at = IndexOf(UnlockPets, equipped);
  // Wraps after the last pet: with ids 1, 4, 7 and 7 equipped, at is 2 and next is 3 % 3 = 0,
  // which is pet 1. An equipped id that is not in the list gives -1 and so also starts at the
  // first pet.
  const size_t next = static_cast<size_t>(at + 1) % UnlockPets.size();
  const int32_t id = UnlockPets[next];
  // The list may be older than the save data, so the unlock is checked again. The id can equal the
  // equipped one only if the list repeats an id.
  if (!SaveData::GetPetData(id).IsUnlocked || id == equipped) return;
  // Equipping comes before the notice so that a ChangePet listener reading the save data finds the
  // new pet.
  SaveData::EquipPet(id, true);
  Halden::EventCenter::Instance()->NoticeMessage(Halden::EventID::ChangePet, ChangePetMessage{id});
  UIHelper::ShowMessageById(PET_CHANGED_MESSAGE_KEY);
}

// The id is not needed, since Refresh reads the full list again.
void PetSelectorPage::OnPetUnlocked(int32_t) { Refresh(); }

void PetSelectorPage::OnDestroyed() {
  Unsubscribe();
  // The click handler captures this, so it must not outlive the page.
  click_.Reset();
}

void RegisterPetSelectorPageComponent() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The recommendation widget the page switches.
    engine::ObjectLayout::RegisterComponent(
        "RecommandPetComponent", [](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
          namespace wf = widget_fields;
          wf::Only(f, {"view", "btn", "icon", "txtDesc", "animation"}, "RecommandPetComponent");
          auto* c = o.Add<Korvane::RecommandPetComponent>();
          wf::Link(o, f, "view", c->View, "CanvasGroup");
          wf::Link(o, f, "btn", c->Btn, "Button");
          wf::Link(o, f, "icon", c->Icon, "Image");
          wf::Link(o, f, "txtDesc", c->TxtDesc, "Text");
          wf::Link(o, f, "animation", c->Animation, "ClipPlayer");
        });
    engine::ObjectLayout::RegisterComponent(
        "PetSelectorPage", [](engine::SceneObject& o, const engine::Json& f, const engine::LayoutContext&) {
          namespace wf = widget_fields;
          wf::Only(f, {"view", "recommand", "btnPetView", "btnPet", "iconPet", "stateChange"}, "PetSelectorPage");
          auto* c = o.Add<PetSelectorPage>();
          wf::Link(o, f, "view", c->View, "CanvasGroup");
          // This path leads to an object carrying the component that the maker above adds, which
          // is why both are registered together.
          wf::Link(o, f, "recommand", c->RecommandPetComponent, "RecommandPetComponent");
          wf::Link(o, f, "btnPetView", c->BtnPetView, "CanvasGroup");
          wf::Link(o, f, "btnPet", c->BtnPet, "Button");
          wf::Link(o, f, "iconPet", c->IconPet, "Image");
          wf::Link(o, f, "stateChange", c->StateChange, "CanvasGroup");
        });
  });
}

}  // namespace Korvane
