/*
 * Shows queued popups one after another by chaining close callbacks. ShowNext takes an item,
 * applies its automatic equipping to the save, opens the panel and returns; the step given to that
 * panel calls ShowNext again. While a panel is open the queue is idle and is kept alive by the
 * shared pointer inside the step. A panel that never calls its step therefore stops the chain
 * there, and the finished callback does not run.
 */
#include "flow/reward_popup_queue.h"

#include <utility>

#include "data/save/save_data.h"
#include "data/tables/table_extension.h"
#include "data/tables/table_helper.h"
#include "engine/io/log.h"
#include "ui/framework/ui_helper.h"
#include "ui/framework/ui_manager.h"

namespace Korvane {

using namespace Halden::Excel2Json::Export;

// There is no default label, so a compiler can point out a newly added kind that lacks a name; "?"
// is left for values cast from outside the enumeration.
const char* RewardPopupTypeName(RewardPopupType type) {
  switch (type) {
    case RewardPopupType::GetMotor: return "GetMotor";
    case RewardPopupType::GetPet: return "GetPet";
    case RewardPopupType::BossAttack: return "BossAttack";
    case RewardPopupType::ThreeOne: return "ThreeOne";
    case RewardPopupType::GetSkin: return "GetSkin";
    case RewardPopupType::RateUs: return "RateUs";
  }
  return "?";
}

// The constructor is private, out of make_shared's reach, hence the plain new. A shared owner must
// exist before NextStep calls shared_from_this, which would throw otherwise.
std::shared_ptr<RewardPopupQueue> RewardPopupQueue::Create() {
  return std::shared_ptr<RewardPopupQueue>(new RewardPopupQueue());
}

void RewardPopupQueue::Enqueue(RewardPopupItem item) { _queue.push_back(std::move(item)); }

// Repeated calls come out reversed: A and then B pushed to the front show B before A.
void RewardPopupQueue::PushFront(RewardPopupItem item) { _queue.push_front(std::move(item)); }

void RewardPopupQueue::Add(RewardPopupItem item, bool first) {
  if (first)
    PushFront(std::move(item));
  else
    Enqueue(std::move(item));
}

void RewardPopupQueue::AddGetMotor(int32_t motoId, MotorUnlockReason reason, bool autoDrive,
                                   std::optional<int32_t> levelRewardId, bool first) {
  // The braces follow the record's field order, where LevelRewardId precedes AutoDrive, unlike the
  // parameters.
  Add({RewardPopupType::GetMotor, GetMotorPopupData{motoId, reason, levelRewardId.value_or(-1), autoDrive}},
      first);
}

void RewardPopupQueue::AddGetPet(int32_t petId, PetUnlockReason reason, bool autoEquip, bool first) {
  Add({RewardPopupType::GetPet, GetPetPopupData{petId, reason, autoEquip}}, first);
}

void RewardPopupQueue::AddGetSkin(int32_t skinId, SkinUnlockReason reason, bool autoEquip,
                                  bool first) {
  Add({RewardPopupType::GetSkin, GetSkinPopupData{skinId, reason, autoEquip}}, first);
}

void RewardPopupQueue::AddThreeOne(std::vector<ThreeOneRewardModel> rewards, bool first) {
  Add({RewardPopupType::ThreeOne, ThreeOnePopupData{std::move(rewards)}}, first);
}

void RewardPopupQueue::AddBossAttack(bool first) { Add({RewardPopupType::BossAttack, {}}, first); }

void RewardPopupQueue::AddRateUs() { Enqueue({RewardPopupType::RateUs, {}}); }

// With nothing queued, onFinished runs before this call returns.
void RewardPopupQueue::Run(std::function<void()> onFinished) {
  _onFinished = std::move(onFinished);
  ShowNext();
}

std::function<void()> RewardPopupQueue::NextStep() {
  // The flag lives on the heap because std::function copies its captures: with a plain bool, each
  // copy of the callback could advance the queue once.
  auto used = std::make_shared<bool>(false);
  return [self = shared_from_this(), used] {
    if (*used) return;
    *used = true;
    self->ShowNext();
  };
}

void RewardPopupQueue::ShowNext() {
  // Items of an unknown kind (or a record of the wrong shape) are skipped.
  while (!_queue.empty()) {
    // Taken off the queue before the panel opens, since a panel that calls its step at once
    // re-enters ShowNext and must find the following item in front.
    RewardPopupItem item = std::move(_queue.front());
    _queue.pop_front();
    switch (item.Type) {
      case RewardPopupType::GetMotor:
        if (const auto* data = std::any_cast<GetMotorPopupData>(&item.Data)) {
          if (data->AutoDrive) SaveData::DriveMoto(data->MotoId, true);
          UIHelper::OpenGetMotoPanel(data->MotoId, data->Reason, NextStep(), data->LevelRewardId);
          return;
        }
        // Reached only when the record does not match the kind; the loop then goes on to the next
        // item.
        break;
      case RewardPopupType::GetPet:
        if (const auto* data = std::any_cast<GetPetPopupData>(&item.Data)) {
          if (data->AutoEquip) SaveData::EquipPet(data->PetId, true);
          UIHelper::OpenGetPetPanel(data->PetId, NextStep());
          return;
        }
        break;
      case RewardPopupType::GetSkin:
        if (const auto* data = std::any_cast<GetSkinPopupData>(&item.Data)) {
          const auto& skins = TableHelper::AllTables().roleSkin;
          int32_t role = -1;
          // Has guards the row lookup. A skin without a row or a matching role is not equipped,
          // but its panel still opens.
          if (data->AutoEquip && skins.Has(TableColumns::Id, data->SkinId) &&
              TableExtension::TryGetSkinMatchRole(skins(TableColumns::Id, data->SkinId), role)) {
            SaveData::EquipSkin(role, data->SkinId, false);
            SaveData::ChangeRole(role, true);
          }
          UIHelper::OpenGetSkinPanel(data->SkinId, NextStep());
          return;
        }
        break;
      case RewardPopupType::ThreeOne:
        if (const auto* data = std::any_cast<ThreeOnePopupData>(&item.Data)) {
          UIManager::Instance().OpenPanel(PanelType::ThreeOneReward,
                                          ThreeOneRewardOpenData{data->Rewards, NextStep()});
          return;
        }
        break;
      case RewardPopupType::BossAttack:
        UIManager::Instance().OpenPanel(PanelType::BossNotification,
                                        BossNotificationOpenData{NextStep()});
        return;
      case RewardPopupType::RateUs:
        UIManager::Instance().OpenPanel(PanelType::RateUs, RateUsOpenData{NextStep()});
        return;
    }
    engine::Log::Warning("reward popups: skipped an item of kind ", static_cast<int32_t>(item.Type));
  }
  // Moved out before Dispose clears the member, and called last, so the callback may fill and run
  // this queue again without its new items being wiped.
  std::function<void()> finished = std::move(_onFinished);
  Dispose();
  if (finished) finished();
}

// A panel still open keeps its step; closing it afterwards finds an empty queue and no callback,
// and nothing more happens.
void RewardPopupQueue::Dispose() {
  _queue.clear();
  _onFinished = nullptr;
}

}  // namespace Korvane
