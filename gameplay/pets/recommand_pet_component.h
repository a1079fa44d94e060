#pragma once
// The pre-start pet selector's recommendation: the recommended pet (GameConfig::RecommendPet)
// with its icon and ability text, to get for a rewarded video (placement ad_pet). On reward the
// pet is unlocked, equipped, its get-pet screen shown and swapped into the level
// (RecommendPetReward); a failed or skipped video changes nothing.
//
// The view is a record of what the widget shows until the screen layouts carry its controls:
// the canvas group's shown state and touches, the icon and the text, the attention animation,
// and the button's click.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "gameplay/actors/actor_interfaces.h"

namespace Korvane {

struct RecommandPetView {
  // The canvas group: shown (opaque) and taking touches, or neither.
  bool Visible = false;
  bool Interactable = false;
  std::string Icon;     // the sprite name of the pet row's icon
  std::string TxtDesc;  // the localised ability text
  bool AnimationPlaying = false;
  // The button's click listeners (BindButton adds the widget's own).
  engine::Event<> BtnClicked;

  // A click as the button passes it on: none while the widget takes no touches.
  void Click() {
    if (Visible && Interactable) BtnClicked.Raise();
  }
};

class RecommandPetComponent : public engine::Component, public ISwitch {
 public:
  RecommandPetView View;

  RecommandPetComponent() = default;
  RecommandPetComponent(const RecommandPetComponent& other) : engine::Component(other) {}

  // Shown and taking touches, the recommended pet's icon and ability text, the animation on.
  void SwitchOn() override;
  // Hidden, ignoring touches, the animation stopped.
  void SwitchOff() override;
  // OnBtnClick as the button's listener (once, when the selector sets up).
  void BindButton();
  // Asks for the rewarded video; on success RecommendPetReward runs.
  void OnBtnClick();

 private:
  engine::Subscription click_;
};

}  // namespace Korvane
