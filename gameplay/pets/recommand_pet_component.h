#pragma once
// The pre-start pet selector's recommendation: the recommended pet (GameConfig::RecommendPet)
// with its icon and ability text, to get for a rewarded video (placement ad_pet). On reward the
// pet is unlocked, equipped, its get-pet screen shown and swapped into the level
// (RecommendPetReward); a failed or skipped video changes nothing.
//
// Its parts are set in the screen's layout: the widget's canvas group, its button, the icon, the
// ability text and the attention animation (the clip player's first clip, looping while shown).

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "gameplay/actors/actor_interfaces.h"

namespace Korvane {

class RecommandPetComponent : public engine::Component, public ISwitch {
 public:
  engine::Ref<engine::CanvasGroup> View;
  engine::Ref<engine::Button> Btn;
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::Text> TxtDesc;
  engine::Ref<engine::ClipPlayer> Animation;

  RecommandPetComponent() = default;
  RecommandPetComponent(const RecommandPetComponent& other)
      : engine::Component(other),
        View(other.View),
        Btn(other.Btn),
        Icon(other.Icon),
        TxtDesc(other.TxtDesc),
        Animation(other.Animation) {}

  // Shown and taking touches, the recommended pet's icon and ability text, the animation on.
  void SwitchOn() override;
  // Hidden, ignoring touches, the animation stopped.
  void SwitchOff() override;
  // Whether the widget is shown (its canvas group opaque).
  bool IsShown() const;
  // OnBtnClick as the button's listener (once, when the selector sets up).
  void BindButton();
  // Asks for the rewarded video; on success RecommendPetReward runs.
  void OnBtnClick();

 protected:
  void OnRemapAfterClone(const engine::CloneMap& map) override;
  void OnDestroyed() override { click_.Reset(); }

 private:
  engine::Subscription click_;
};

}  // namespace Korvane
