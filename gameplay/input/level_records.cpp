/*
 * Caches one table row for the running build and grants a recommended pet. The cache fills on the
 * first successful lookup and then answers from static fields until Reset; the grant saves first,
 * then shows its screen, then tells listeners.
 */
#include "gameplay/input/level_records.h"

#include <any>

#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/services/game_services.h"
#include "data/tables/table_helper.h"
#include "engine/io/log.h"
#include "framework/events/event_center.h"
#include "gameplay/level/level_messages.h"
#include "ui/framework/ui_helper.h"
#include "ui/framework/ui_manager.h"

namespace Korvane {

namespace Export = Halden::Excel2Json::Export;

const TableChannelSetting* ChannelSettingCache::Get() {
  // A separate flag is tested because a null row is also a valid cached answer.
  if (cached_) return row_;
  // Fetched before anything is changed, so a throw here leaves the cache empty and the next call
  // tries again.
  const Export::AllTables& tables = Export::TableHelper::AllTables();
  ++lookups_;
  const int32_t channel = static_cast<int32_t>(DataServices::BuildChannel());
  row_ = tables.channelSetting.Has(Export::TableColumns::Id, channel)
             ? &tables.FindTableChannelSettingById(channel)
             : nullptr;
  cached_ = true;
  return row_;
}

void ChannelSettingCache::Reset() {
  row_ = nullptr;
  cached_ = false;
  lookups_ = 0;
}

void RecommendPetReward::Run() {
  const int32_t petId = GameConfig::RecommendPet;
  SaveData::UnlockPet(petId, PetUnlockReason::ad, std::nullopt, false);  // the equip saves both
  SaveData::EquipPet(petId, true);
  try {
    UIHelper::OpenGetPetPanel(petId, nullptr);
  } catch (const UIError& e) {
    // The reward is kept; only the screen is missing.
    engine::Log::Error("pet recommendation reward: ", e.what());
  }
  // Reached after a UIError too, since the pet is equipped by then.
  Halden::EventCenter::Instance()->Notice(Halden::EventID::ChangePet,
                                          std::any(ChangePetMessage{petId}));
}

}  // namespace Korvane
