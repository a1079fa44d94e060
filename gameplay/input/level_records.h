#pragma once
// Small records and a cached lookup that the level and its screens share: the channel-setting
// row of the running build, the report record of one played song, the motor-unlock record, and
// the reward of the pet recommendation's rewarded video.

#include <cstdint>
#include <functional>
#include <string>

#include "data/save/save_records.h"
#include "data/tables/table_rows.h"

namespace Korvane {

using Halden::Excel2Json::Export::TableChannelSetting;

// The channel-setting row of the build's channel, looked up once per process (also when the
// tables hold no row for the channel: then it stays empty).
class ChannelSettingCache {
 public:
  // Null when the tables have no row for the channel. TableStateError when no tables are
  // loaded at the first call (nothing is cached then).
  static const TableChannelSetting* Get();
  // Forgets the cached row (tests that load other tables).
  static void Reset();
  // How many lookups the cache has made since the last Reset.
  static int LookupCount() { return lookups_; }

 private:
  static inline const TableChannelSetting* row_ = nullptr;
  static inline bool cached_ = false;
  static inline int lookups_ = 0;
};

// Where a song was started from.
enum class SongEntryScene : int32_t {
  splashRecommend = 0,
  songMain = 1,
  songList = 2,
  again = 3,
  failagain = 4,
  winnext = 5,
  failnext = 6,
  unknown = 7,
  tutorial = 8,
  random_old = 9,
};

// One played song, as the level's result report fills and sends it.
struct SongResultEventReportData {
  SongEntryScene TriggerScene = SongEntryScene::unknown;
  int32_t ReviveNum = 0;
  bool IsBreakReturn = false;  // left through pause (retry or back)
  float MissRate = 0.f;        // misses / judged, 0 when nothing was judged
  float CompleteRate = 0.f;    // declared; nothing fills it
  bool IsWin = false;
  std::string MusicId;
  float CurrentDuration = 0.f;  // the carrier's follow time when filled, seconds
  float TotalDuration = 0.f;    // the carrier's duration, seconds
};

struct UnlockMotorItem {
  int32_t MotorId = 0;
  MotorUnlockReason Reason{};
  int32_t LvAwardID = 0;
  UnlockMotorItem() = default;
  UnlockMotorItem(int32_t motorId, MotorUnlockReason reason, int32_t lvAwardId)
      : MotorId(motorId), Reason(reason), LvAwardID(lvAwardId) {}
};

// The reward of the pet recommendation's rewarded video: the recommended pet unlocked (reason
// ad), equipped, its get-pet screen shown and ChangePet noticed.
class RecommendPetReward {
 public:
  static void Run();
};

}  // namespace Korvane
