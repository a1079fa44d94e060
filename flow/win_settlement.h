#pragma once
// Settling a won level: experience and coins, the song's record, the level reward, the queue
// of popups that follow, the totals for analytics, the next song unlocked on a first win, the
// OnGameWin notice and the result screen with everything it shows.
//
// The level world's win system calls Settle (through its LevelServices hook) with what it reads
// from the world cache when the end cut-scene raises GameWin; GameWinSettler does the same for a run without a world (it
// listens to GameWin itself and asks its source for the level's result).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/tables/table_rows.h"
#include "flow/reward_popup_queue.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "gameplay/chart/note_json.h"
#include "gameplay/chart/score_blackboard.h"
#include "gameplay/level/level_messages.h"

namespace Korvane {

// What the settlement of one level reward gave.
struct LevelRewardResult {
  bool Success = false;
  bool ActiveThreeOne = false;  // the reward was owned already: offer three-choose-one instead
  Halden::Excel2Json::Export::EnumRewardType RewardType =
      Halden::Excel2Json::Export::EnumRewardType::None;
  int32_t Coin = 0;
  int32_t MotorId = 0;
  int32_t PetId = 0;
  int32_t SkinId = 0;
  bool PopUp = false;  // announce the new motorbike, pet or skin by its own popup
  int32_t LevelRewardId = 0;
};

// What the result screen shows (the fail settlement fills the same record).
struct WinFailData {
  bool GameWinFlag = false;
  bool NewRecordFlag = false;
  int32_t PerfectNum = 0;
  int32_t GreatNum = 0;
  int32_t MissNum = 0;
  int32_t CoinNum = 0;
  int32_t ExpNum = 0;
  int32_t PercentNum = 0;
  std::string CurentMusicID;
  int32_t Score = 0;
  float TpRatio = 0.f;
  std::string NextSong;
  bool IsTutorial = false;
  int32_t TutorialLevelId = 0;
  float MissRatio = 0.f;
  std::shared_ptr<RewardPopupQueue> PopUpQueue;
};

class WinSettlement {
 public:
  // Settles the reward of the finished-level count (which includes this win), granting it.
  static LevelRewardResult CalculateLevelReward();
  // The whole settlement; opens the result screen and returns what it was given.
  // Halden::ArgumentError when the level has no chart.
  static WinFailData Settle(const WonLevel& level);
  // The settlement of a lost level: the experience of the share ridden, the coins (granted
  // even when 0), the song's failed attempt (not in the tutorial), the in-game screen closed,
  // OnGameFail, and the result screen. Halden::ArgumentError when the level has no chart.
  static WinFailData SettleFail(const LostLevel& level);
};

// Settles on GameWin, for a run that has no level world to do it.
class GameWinSettler final : public Halden::IHandleEvent {
 public:
  using Source = std::function<WonLevel()>;
  // `source` is asked for the won level at each GameWin; registers with the event centre.
  explicit GameWinSettler(Source source);

  std::vector<Halden::EventID> EventList() override { return {Halden::EventID::GameWin}; }
  void HandleEvent(Halden::EventID eventId, const std::any& data) override;

 private:
  Source source_;
  std::unique_ptr<Halden::EventListener> listener_;
};

}  // namespace Korvane
