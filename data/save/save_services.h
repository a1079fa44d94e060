#pragma once
// What the save asks of services built elsewhere: analytics (through the platform SDK), the
// tutorial progress of the local settings, the player level rule and the wall clock. Each is
// a hook the composition fills once; until then the defaults below answer (no analytics, the
// first tutorial level not completed, the experience-table rule, the system clock).
//
// The daily reset of the local settings follows SaveData::OnLoginDayChanged: the composition
// connects it there.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/save/save_records.h"

namespace Korvane {

// The analytics calls of the save facade: records built for the analytics module and the
// events and user properties it sends.
class ISaveAnalytics {
 public:
  virtual ~ISaveAnalytics() = default;
  virtual void BuildObtain(std::string_view currency, int32_t amount, std::string_view reason) = 0;
  virtual void ReportConsume(std::string_view currency, int32_t amount,
                             std::string_view reason) = 0;
  // The level-reward id is given only with the level_reward reason.
  virtual void BuildUnlockMotor(int32_t motorId, MotorUnlockReason reason,
                                std::optional<int32_t> levelRewardId) = 0;
  virtual void BuildUnlockPet(int32_t petId, PetUnlockReason reason,
                              std::optional<int32_t> levelRewardId) = 0;
  virtual void BuildUnlockSkin(int32_t skinId, SkinUnlockReason reason,
                               std::optional<int32_t> levelRewardId) = 0;
  // One call with a bag of user properties.
  virtual void SetUserProperties(const std::vector<std::pair<std::string, int64_t>>& items) = 0;
};

struct SaveServices {
  // Null: analytics calls go nowhere.
  std::shared_ptr<ISaveAnalytics> AnalyticsSink;
  // Whether the first tutorial level is completed (LocalSettings.IsTutorialLevel1Completed).
  std::function<bool()> TutorialLevel1CompletedSource;
  // The player level of an amount of experience (GameLogic.GetPlayerLevel).
  std::function<int32_t(int32_t exp)> PlayerLevelSource;
  // Unix seconds now (UTC). Tests set a fixed clock.
  std::function<int64_t()> Clock;

  // The services of this process (a test resets them with `= {}`).
  static SaveServices& Current();

  // ---- The calls, with the answers of unset hooks ----
  static ISaveAnalytics* Analytics() { return Current().AnalyticsSink.get(); }
  // Default: false.
  static bool IsTutorialLevel1Completed();
  // Default: the highest experience-table level whose threshold (the sum of UpExp of the
  // rows before it) is reached, at least 1.
  static int32_t PlayerLevel(int32_t exp);
  // Default: the system clock.
  static int64_t Now();

  // Makes GameConfig's count of finished levels read the save facade.
  static void ConnectDataServices();
};

// Unix seconds of the local midnight that starts the local day of `unixSeconds`.
int64_t LocalMidnight(int64_t unixSeconds);
// Whether two instants fall on the same local calendar day.
bool SameLocalDay(int64_t a, int64_t b);

}  // namespace Korvane
