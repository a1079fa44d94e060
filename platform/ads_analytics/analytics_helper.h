#pragma once
// The game's own analytics payloads: the level start and result events, the UI events of the
// revival, result and in-game screens, the coin consume event and the unlock payloads, the user
// properties at level start and end, and the stored values they read (per-song play counts and
// three song queues). Each event goes to the facade at once; nothing is queued here. No payload
// carries a device id, a user id or a token.
//
// The stored queues are bounded: play_queue and select_queue stop at 20 songs, and
// play_queue_with_sort holds only ids of songs that were started, so it never grows past the
// song catalogue. A value that is not a finite number goes out as 0.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads_analytics/analytics_vocabulary.h"
#include "platform/sdk/kv_items.h"

namespace Korvane {
struct SongResultEventReportData;
}

namespace Orvex {

class AnalyticsHelper {
 public:
  // The stored queues stop growing at this many songs (the sorted one has no limit).
  static constexpr size_t QueueLimit = 20;
  static constexpr std::string_view QueueSeparator = ",";
  static constexpr std::string_view LevelNameSeparator = "_";
  static constexpr std::string_view PlayCountPrefix = "analytics_song_playcnt_";
  static constexpr std::string_view DefaultSongName = "Unknown";
  static constexpr std::string_view TutorialProgressKey = "tutorial_prog";
  static constexpr std::string_view TutorialProgressLabels[4] = {"p25", "p50", "p75", "p100"};

  // Level state, read by the start and result events.
  static inline float HardFactor = 0.f;
  static inline int32_t FinishTimes = 0;
  static inline int32_t LevelId = 0;
  static inline std::string LevelName;
  static inline std::string SkyBox;
  static inline float BossAttackTime = 0.f;
  static inline std::string MotorSource;
  static inline int32_t LevelHeart = 3;
  // The level the in-game UI events name: set by the level start.
  static inline int32_t GameUiLevelId = 0;
  static inline std::string GameUiSongId;
  static inline std::string GameUiSongName;
  static inline float BossAppearTime = 0.f;
  static inline float BossDisappearTime = 0.f;
  static inline std::string SceneStyle;

  static void ReportEvent(AnalyticsEventId id, const KVItems& items);
  static void ReportEventFlag(AnalyticsEventId id, AnalyticsParam key);
  static void ReportUiAction(UiEventSource source, AnalyticsParam action);
  static void ReportPanelOpen(UiEventSource source, const std::optional<std::string>& openFrom);
  static void ReportWinPanelOpen(bool hasPopup);
  static void ReportFailPanelOpen(bool hasPopup);
  static void ReportGameUiAction(AnalyticsParam action);
  static void ReportLevelStart();
  static void ReportLevelStartUserProperties();
  static void ReportLevelResult(const Korvane::SongResultEventReportData& data);
  static void ReportUserLifeNum();
  static void ReportConsume(CurrencyType currency, int32_t amount, const std::string& reason,
                            const std::optional<std::string>& typeName = std::nullopt);
  static KVItems BuildObtain(CurrencyType currency, int32_t amount, const std::string& reason);
  static KVItems BuildUnlockMotor(int32_t motorId, MotorUnlockReason reason, std::optional<int32_t> levelIndex);
  static KVItems BuildUnlockPet(int32_t petId, PetUnlockReason reason, std::optional<int32_t> levelIndex);
  static KVItems BuildUnlockSkin(int32_t skinId, SkinUnlockReason reason, std::optional<int32_t> levelIndex);
  static void SetMotorSource(int32_t motorId, MotorUnlockReason reason, int32_t levelIndex);
  static void EmptyReport() {}

  static int32_t GetSongPlayCount(const std::string& songId);
  static void SetSongPlayCount(const std::string& songId, int32_t count);
  static std::vector<std::string> GetPlayQueue();
  static std::vector<std::string> GetSelectQueue();
  static std::vector<std::string> GetSortedPlayQueue();
  static std::string AddToPlayQueue(const std::string& songId);
  static std::string AddToSelectQueue(const std::string& songId);
  static std::string AddToSortedPlayQueue(const std::string& songId);
  static std::string JoinQueue(const std::vector<std::string>& items);

  // The level state back to its start (tests).
  static void ResetForTests();
};

}  // namespace Orvex
