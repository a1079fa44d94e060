/*
 * Shows the recommended pet's widget and starts the rewarded video when its button is pressed.
 * SwitchOn fills the parts from the pet table, BindButton connects the click, and the reward runs
 * from the video's success callback.
 */
#include "gameplay/pets/recommand_pet_component.h"

#include <string>

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/tables/table_helper.h"
#include "engine/io/log.h"
#include "framework/extensions/rect_extension.h"
#include "gameplay/input/level_records.h"
#include "gameplay/pets/pet_messages.h"
#include "ui/framework/ui_helper.h"

namespace Korvane {

namespace {
// Shown and taking touches, or neither.
void Show(engine::CanvasGroup* group, bool shown) {
  if (!group) return;
  Halden::CanvasGroupExtension::SetValid(*group, shown);
  group->SetInteractable(shown);
}
}  // namespace

void RecommandPetComponent::SwitchOn() {
  Show(View.Get(), true);
  using namespace Halden::Excel2Json::Export;
  const AllTables& tables = TableHelper::AllTables();
  // The id is checked first; without a row the icon and text keep what they had.
  if (tables.pet.Has(TableColumns::Id, GameConfig::RecommendPet)) {
    const auto& row = tables.FindTablePetById(GameConfig::RecommendPet);
    if (engine::Image* icon = Icon.Get()) icon->SetSprite(UIHelper::GetIcon(row.Icon));
    // Without a language manager the text's numeric id is shown in place of the words.
    if (engine::Text* text = TxtDesc.Get())
      text->SetText(LanguageManager::HasInstance() ? LanguageManager::Instance().GetValue(row.AbilityDesc)
                                                   : std::to_string(row.AbilityDesc));
  }
  if (engine::ClipPlayer* animation = Animation.Get(); animation && !animation->Clips().empty()) {
    animation->Stop();
    animation->Play(animation->Clips().front()->name);
  }
}

void RecommandPetComponent::SwitchOff() {
  Show(View.Get(), false);
  if (engine::ClipPlayer* animation = Animation.Get()) animation->Stop();
}

bool RecommandPetComponent::IsShown() const {
  const engine::CanvasGroup* group = View.Get();
  // An alpha above 0 counts as shown, so a group at 0.5 does too.
  return group && group->Alpha() > 0.f;
}

void RecommandPetComponent::BindButton() {
  if (engine::Button* button = Btn.Get()) click_ = button->onClick.Subscribe([this] { OnBtnClick(); });
}

void RecommandPetComponent::OnBtnClick() {
  const auto& show = PetServices::Current().ShowRewardedVideo;
  // The service is optional; when unset, a press only writes a log line.
  if (!show) {
    engine::Log::Info("pet recommendation: no rewarded video here");
    return;
  }
  // The callbacks capture nothing, so they do not depend on this widget still existing when the
  // video ends.
  show(RewardedVideoScene::ad_pet, [] { RecommendPetReward::Run(); }, [] {});
}

// The copy constructor copies the original's references; here they are turned to the clone's own
// parts.
void RecommandPetComponent::OnRemapAfterClone(const engine::CloneMap& map) {
  View = map.Map(View);
  Btn = map.Map(Btn);
  Icon = map.Map(Icon);
  TxtDesc = map.Map(TxtDesc);
  Animation = map.Map(Animation);
}

}  // namespace Korvane
