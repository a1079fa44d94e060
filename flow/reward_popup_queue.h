#pragma once
// The popups due after a won level (a new motorbike, pet or skin, the three-choose-one offer,
// the boss notice, the rate-us request, the reward picked in the offer), shown one at a time:
// each popup gets the queue's next step as its close callback, so closing one opens the
// next; once the queue is empty it calls its finished callback and clears itself.

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/save/save_records.h"
#include "flow/game_logic.h"
#include "framework/singleton/interfaces.h"

namespace Korvane {

enum class RewardPopupType : int32_t {
  GetMotor = 0,
  GetPet = 1,
  BossAttack = 2,
  ThreeOne = 3,
  GetSkin = 4,
  RateUs = 5,
};

const char* RewardPopupTypeName(RewardPopupType type);

struct GetMotorPopupData {
  int32_t MotoId = 0;
  MotorUnlockReason Reason = MotorUnlockReason::unknown;
  int32_t LevelRewardId = -1;  // -1: not a level reward
  bool AutoDrive = false;
};
struct GetPetPopupData {
  int32_t PetId = 0;
  PetUnlockReason Reason = PetUnlockReason::normal;
  bool AutoEquip = false;
};
struct GetSkinPopupData {
  int32_t SkinId = 0;
  SkinUnlockReason Reason = SkinUnlockReason::shop;
  bool AutoEquip = false;
};
struct ThreeOnePopupData {
  std::vector<ThreeOneRewardModel> Rewards;
};

struct RewardPopupItem {
  RewardPopupType Type = RewardPopupType::RateUs;
  std::any Data;  // the type's record; empty for the boss notice and rate-us
};

class RewardPopupQueue final : public Halden::IDispose,
                               public std::enable_shared_from_this<RewardPopupQueue> {
 public:
  // Every queue is shared: the open popup's close callback holds it.
  static std::shared_ptr<RewardPopupQueue> Create();

  void Enqueue(RewardPopupItem item);
  // The item first, then the items queued before, in their order.
  void PushFront(RewardPopupItem item);

  // Each puts its item at the front when `first`, else at the back.
  void AddGetMotor(int32_t motoId, MotorUnlockReason reason, bool autoDrive,
                   std::optional<int32_t> levelRewardId, bool first);
  void AddGetPet(int32_t petId, PetUnlockReason reason, bool autoEquip, bool first);
  void AddGetSkin(int32_t skinId, SkinUnlockReason reason, bool autoEquip, bool first);
  void AddThreeOne(std::vector<ThreeOneRewardModel> rewards, bool first);
  void AddBossAttack(bool first);
  // Always at the back.
  void AddRateUs();

  bool HasPending() const { return !_queue.empty(); }
  size_t Count() const { return _queue.size(); }
  // The queued items, front first (for the result screen and tests).
  const std::deque<RewardPopupItem>& Items() const { return _queue; }

  // Stores onFinished (replacing an earlier one) and shows the first popup.
  void Run(std::function<void()> onFinished);
  // Shows the next popup, or finishes when none is left.
  void ShowNext();
  // Empties the queue and drops the finished callback.
  void Dispose() override;

 private:
  RewardPopupQueue() = default;
  void Add(RewardPopupItem item, bool first);
  // A close callback that advances this queue once, however often the screen calls it.
  std::function<void()> NextStep();

  std::deque<RewardPopupItem> _queue;
  std::function<void()> _onFinished;
};

}  // namespace Korvane
