#include "gameplay/pets/recommand_pet_component.h"

#include "data/localisation/language_manager.h"
#include "data/rules/game_config.h"
#include "data/tables/table_helper.h"
#include "engine/io/log.h"
#include "gameplay/input/level_records.h"
#include "gameplay/pets/pet_messages.h"

namespace Korvane {

void RecommandPetComponent::SwitchOn() {
  View.Visible = true;
  View.Interactable = true;
  const auto& row = Halden::Excel2Json::Export::TableHelper::AllTables().FindTablePetById(GameConfig::RecommendPet);
  View.Icon = row.Icon;
  View.TxtDesc = LanguageManager::HasInstance() ? LanguageManager::Instance().GetValue(row.AbilityDesc)
                                                : std::to_string(row.AbilityDesc);
  View.AnimationPlaying = true;
}

void RecommandPetComponent::SwitchOff() {
  View.Visible = false;
  View.Interactable = false;
  View.AnimationPlaying = false;
}

void RecommandPetComponent::BindButton() {
  click_ = View.BtnClicked.Subscribe([this] { OnBtnClick(); });
}

void RecommandPetComponent::OnBtnClick() {
  const auto& show = PetServices::Current().ShowRewardedVideo;
  if (!show) {
    engine::Log::Info("pet recommendation: no rewarded video here");
    return;
  }
  show(RewardedVideoScene::ad_pet, [] { RecommendPetReward::Run(); }, [] {});
}

}  // namespace Korvane
