#pragma once
// The pre-start pet selector of the game screen: the equipped pet's icon on a button, each
// press equipping the next unlocked pet (save order, wrapping), so the player can cycle through
// owned pets without the shop. It offers pets only once the player has finished more than
// GameConfig::PetSelectorOpeningLevelFactor (2) levels; a player past that who owns no pet sees
// the pet recommendation widget instead.
//
// Off (after Init) and on; the save-data subscriptions exist only while on.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "gameplay/actors/actor_interfaces.h"
#include "gameplay/pets/recommand_pet_component.h"

namespace Korvane {

class PetSelectorPage : public engine::Component, public ISwitch {
 public:
  // The toast shown after a press changed the pet.
  static constexpr int32_t PET_CHANGED_MESSAGE_KEY = 1005004;

  // Set in the view.
  engine::Ref<engine::CanvasGroup> View;
  engine::Ref<Korvane::RecommandPetComponent> RecommandPetComponent;
  engine::Ref<engine::CanvasGroup> BtnPetView;
  engine::Ref<engine::Button> BtnPet;
  engine::Ref<engine::Image> IconPet;
  // Shown when more than one pet is owned (a press changes the pet).
  engine::Ref<engine::CanvasGroup> StateChange;

  // The equipped pet's place in UnlockPets, -1 when none.
  int32_t CurrentSelectPetIndex = -1;
  // The unlocked pets in the save's order.
  std::vector<int32_t> UnlockPets;

  PetSelectorPage() = default;
  PetSelectorPage(const PetSelectorPage& other);

  // Once, when the game screen is made: hidden, the recommendation bound and off, the button
  // wired to SwitchToNextPet.
  void Init();
  void LateInit() {}
  void SwitchOn() override;
  void SwitchOff() override;
  bool IsOn() const { return on_; }

  void Refresh();
  // Equips the next unlocked pet after the equipped one (the first when none is equipped),
  // tells the level to swap the pet and shows the toast. Nothing with fewer than two pets.
  void SwitchToNextPet();
  void OnPetUnlocked(int32_t petId);

 protected:
  void OnDestroyed() override;
  void OnRemapAfterClone(const engine::CloneMap& map) override;

 private:
  void Unsubscribe();

  bool on_ = false;
  engine::Subscription click_;
  engine::Subscription petUnlocked_;
  engine::Subscription petChanged_;
};

// The object-layout makers "PetSelectorPage" (its members are paths: "view", "recommand",
// "btnPetView", "btnPet", "iconPet", "stateChange") and "RecommandPetComponent" ("view", "btn",
// "icon", "txtDesc", "animation").
void RegisterPetSelectorPageComponent();

}  // namespace Korvane
