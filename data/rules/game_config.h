#pragma once
// The game's tuning values and the small rules computed from them and from the tables: the
// boss schedule, when a boss comes and goes, grades, the scene style of a level seed, the
// render scale, the low-memory test, country bindings, the local clip queue and the build
// channel predicates.
//
// Constants are compile-time values. The other values are set when the program starts, some
// are replaced by the remote configuration (ApplyRemoteConfig), and some are run-time state
// written by the flows that own them. Every such value is declared once, in the list below,
// with its start value, so RestoreStartValues (tests and tools) can put them all back.

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_texts.h"
#include "data/rules/rule_types.h"
#include "data/services/app_channel.h"
#include "data/tables/table_rows.h"
#include "engine/math/color.h"

namespace Korvane {

class ABTest;

using DifficultyValues = std::map<LevelDifficulty, float>;
using GradeIconMap = std::map<Halden::Excel2Json::Export::EnumGrade, std::string>;
using BossAttackXOffsets = std::array<float, 3>;
using BossAttackXOffsetsTable = std::vector<BossAttackXOffsets>;
using BossIconScaleMap = std::map<int32_t, float>;
using ShopTabIconMap = std::map<ShopTabType, ShopTabItemBinding>;
using CameraShakeMap = std::map<CameraShakeType, ShakeCameraData>;
using SceneStyleSet = std::set<Halden::Excel2Json::Export::EnumSceneStyle>;
using TextSet = std::set<std::string>;
using GradeSettingList = std::vector<GradeSetting>;
using CountryBindingList = std::vector<CountryBinding>;
using TextList = std::vector<std::string>;

namespace GameConfigDefaults {
GradeSettingList GradeSettings();
BossAttackXOffsetsTable BossAttackXOffsetsList();
GradeIconMap GradeIcons();
CountryBindingList CountryBindings();
ShopTabIconMap ShopTabIcons();
CameraShakeMap CameraShakes();
}  // namespace GameConfigDefaults

// X(type, name, start value). (R) marks values the remote configuration may replace.
#define TONERUN_GAME_CONFIG_VALUES(X)                                                          \
  X(std::string, LOCAL_FAKE_COUNTRY_CODE, std::string(GameTexts::LOCAL_FAKE_COUNTRY_CODE))     \
  X(int32_t, SpeedRate, 70) /* (R) road length per second of song */                           \
  X(int32_t, RoadSplineTemplateDuration, 30)                                                   \
  X(float, RoadSplineSampleGap, 50.f)                                                          \
  X(engine::Vec2, ENV_BEGIN_Z_RANGE, (engine::Vec2{0.f, 0.f}))                                 \
  X(engine::Vec2, ENV_FINISH_Z_RANGE, (engine::Vec2{-150.f, 500.f}))                           \
  /* (R) light tones closer than this (ms) stay on one lane */                                 \
  X(DifficultyValues, SAME_LIGHT_TONE_DELAY_MS_DIC,                                            \
    (DifficultyValues{{LevelDifficulty::Easy, 700.f}, {LevelDifficulty::Normal, 700.f},        \
                      {LevelDifficulty::Hard, 700.f}, {LevelDifficulty::Tutorial, 700.f},      \
                      {LevelDifficulty::Rookie, 700.f}}))                                      \
  /* light tones closer than this (ms) change lane */                                          \
  X(DifficultyValues, NEAR_LIGHT_TONE_MS_DIC,                                                  \
    (DifficultyValues{{LevelDifficulty::Easy, 1000.f}, {LevelDifficulty::Normal, 1000.f},      \
                      {LevelDifficulty::Hard, 1000.f},                                         \
                      {LevelDifficulty::Tutorial, std::numeric_limits<float>::max()},          \
                      {LevelDifficulty::Rookie, 1000.f}}))                                     \
  X(engine::Vec2, TONE_HIGH_RANGE, (engine::Vec2{-25.f, 25.f}))                                \
  X(float, PLATFORM_HEIGHT_MS_FACTOR, 1000.f)                                                  \
  X(float, PLATFORM_TONE_OFFSET, 1.f)                                                          \
  X(float, LIGHT_TONE_PLATFORM_GENERATE_TIME, 1000.f)                                          \
  X(float, LIGHT_TONE_PLATFORM_DURATION_FACTOR, 0.8f)                                          \
  /* obstacle factor of a difficulty */                                                        \
  X(DifficultyValues, DifficultyDictionary,                                                    \
    (DifficultyValues{{LevelDifficulty::Easy, 0.05f}, {LevelDifficulty::Normal, 0.08f},        \
                      {LevelDifficulty::Hard, 0.2f}, {LevelDifficulty::Tutorial, 0.f},         \
                      {LevelDifficulty::Rookie, 0.25f}}))                                      \
  X(int32_t, ContinuousLightToneMax, 1000) /* (R) */                                           \
  X(engine::Color, SKY_BOX_COLOR_NORMAL, (engine::Color{0.5f, 0.5f, 0.5f, 1.f}))               \
  X(engine::Color, SKY_BOX_COLOR_SPECIAL_1,                                                    \
    (engine::Color{176.f / 255.f, 94.f / 255.f, 128.f / 255.f, 1.f}))                          \
  X(engine::Color, SKY_BOX_COLOR_SPECIAL_2,                                                    \
    (engine::Color{149.f / 255.f, 76.f / 255.f, 67.f / 255.f, 1.f}))                           \
  X(float, ROAD_FOLLOW_PLANE_WIDTH, 4.5f) /* 4.5 in a normal scene, 7.5 in a loop scene */     \
  X(GradeSettingList, GradeSettings, GameConfigDefaults::GradeSettings())                      \
  X(int32_t, SettleCoinFactor, 400) /* (R) coins of a full-score result */                     \
  X(engine::Vec2, SENSITIVE_RANGE, (engine::Vec2{10.f, 30.f}))                                 \
  X(int32_t, POP_RATE_UP_LEVEL_FACTOR, 3) /* (R) */                                            \
  X(bool, GooglePopUpRateUsFlag, false)   /* (R) */                                            \
  X(std::optional<TextList>, _localClipLoadQueue, std::nullopt)                                \
  X(float, BossAppearWarnTime, 2.f)                                                            \
  X(float, BossAppearNormalized, 0.25f)          /* (R) */                                     \
  X(float, BossAppearNormalizedFactor, 0.03f)    /* (R) */                                     \
  X(float, BossAppearNormalizedLimit, 0.1f)      /* (R) */                                     \
  X(float, BossDisappearNormalized, 0.75f)       /* (R) */                                     \
  X(float, BossDisappearNormalizedFactor, 0.03f) /* (R) */                                     \
  X(float, BossDisappearNormalizedLimit, 0.9f)   /* (R) */                                     \
  X(int32_t, BossHp, 3)                          /* (R) */                                     \
  X(float, BossHpUpFactor, 0.3f)                 /* (R) */                                     \
  X(int32_t, BossMaxHp, 8)                       /* (R) */                                     \
  X(float, BOSS_ATTACK_MIN_INTERVAL, 2.f)                                                      \
  X(BossAttackXOffsetsTable, BossAttackXOffsetsList, GameConfigDefaults::BossAttackXOffsetsList()) \
  X(float, DAMAGE_RADIUS, 1.3f)                                                                \
  X(int32_t, BossLevelFactor, 3)  /* (R) a boss level every this many levels */                \
  X(int32_t, FirstBossLevelId, 3) /* (R) */                                                    \
  X(BossIconScaleMap, BossIconScales, (BossIconScaleMap{{1, 1.f}, {2, 1.3f}, {3, 1.f}}))       \
  X(int32_t, FirstRoleID, 1)                                                                   \
  X(int32_t, ThreeOneRewardDefaultCoin, 200)                                                   \
  X(int32_t, THREE_ONE_REWARD_COUNT, 3)                                                        \
  X(int32_t, UnlockSongCost, 200)                                                              \
  X(GradeIconMap, GradeIcons, GameConfigDefaults::GradeIcons())                                \
  X(float, RevivalPopUpFactor, 0.75f)                                                          \
  X(int32_t, ReviveCountDown, 3)                                                               \
  X(float, NewMotorDeliveryAutoCloseTime, 3.f)                                                 \
  X(TextSet, LocalMusicClipBundlesState, TextSet{})                                            \
  X(TextSet, CountryQueue, TextSet{})                                                          \
  X(TextSet, LocalCoversAssetPaths, TextSet{})                                                 \
  X(int32_t, TutDefaultLevelId, 127)                                                           \
  X(CountryBindingList, CountryBindings, GameConfigDefaults::CountryBindings())                \
  X(ShopTabIconMap, ShopTabIcons, GameConfigDefaults::ShopTabIcons())                          \
  X(engine::Vec3, PetOffset, (engine::Vec3{0.6f, 1.f, -1.1f}))                                 \
  X(std::vector<int32_t>, DefaultUnlockPets, std::vector<int32_t>{})                           \
  X(int32_t, PetSelectorOpeningLevelFactor, 2)                                                 \
  X(int32_t, RecommendPet, 1002)                                                               \
  X(int32_t, GamePanelBtnHomeOpiningLevelFactor, 2)                                            \
  X(float, MotorRushDuration, 5.f)                                                             \
  X(CameraShakeMap, CameraShakes, GameConfigDefaults::CameraShakes())                          \
  X(SceneStyleSet, _ignoreSceneStyles, SceneStyleSet{}) /* (R) */                              \
  X(float, SceneSpeed, 0.f)                                                                    \
  X(float, ObstacleLimit, 10.f)                                                                \
  X(int32_t, LoopSceneIndex, 0)                                                                \
  X(float, LoopSceneMaxIndex, 16.f)                                                            \
  X(bool, IsLoadingLoopScene, false)                                                           \
  X(int32_t, MapLoadSceneIndex, -1)                                                            \
  X(std::string, MapCdnFileName, std::string(GameTexts::MapCdnFileName))                       \
  X(std::string, MapCdnLoadFileName, std::string(GameTexts::MapCdnLoadFileName))               \
  X(int32_t, LoadMapSceneMax, 2)                                                               \
  X(std::optional<bool>, _isLowDevice, std::nullopt)                                           \
  X(float, GameFps, 60.f)                                                                      \
  X(float, RenderScale, 1.f)                                                                   \
  X(int32_t, StartDurdationLv, 3)                                                              \
  X(int32_t, RecordDurdationLvNum, 1)                                                          \
  X(int32_t, RateUsCoin, 500)                                                                  \
  X(bool, NetworkConnect, false)                                                               \
  X(std::string, nextMusicId, std::string(GameTexts::LOCAL_FAKE_COUNTRY_CODE))                 \
  X(bool, IsFirstPlayGame, true)                                                               \
  X(bool, IsFirstLoad, true)                                                                   \
  X(bool, IsLoadResourceError, true)

class GameConfig {
 public:
  // ---- Constants ----
  static constexpr int32_t TARGET_FRAME = 60;
  static constexpr float BUILDING_GAP_MIN = 15.f;
  static constexpr float BUILDING_GAP_MAX = 25.f;
  static constexpr std::string_view ENV_BEGIN = "Env_Begin";
  static constexpr std::string_view ENV_FINISH = "Env_End";
  static constexpr float TUNNEL_BONE_LENGTH = 6.f;
  static constexpr bool HIGH_STATE_OBSTACLE_FLAG = true;
  static constexpr float JUMP_RANGE_BUILDING_GENERATE_TIME_MS = 1000.f;
  static constexpr int32_t JUMP_RANGE_BUILDING_SAMPLE_TIMES = 50;
  static constexpr std::string_view MUSIC_JSON_FOLDER = "Assets/GameData/NoteJson";
  static constexpr float ELEMENT_GENERATE_RANGE = 1200.f;
  static constexpr float ELEMENT_DISAPPEAR_RANGE = -100.f;
  static constexpr float TONE_LIGHT_TRIGGER_SIZE = 1.25f;
  static constexpr float TONE_LIGHT_PERFECT_TRIGGER_SIZE = 0.4f;
  static constexpr float TONE_OBSTACLE_TRIGGER_SIZE = 1.45f;
  static constexpr float MOTO_MOVING_RANGE = 2.9f;
  static constexpr float PLATFORM_JUMP_HIGH_FACTOR = 0.12f;
  static constexpr float PLATFORM_EXPAND_TIME = 0.1f;
  static constexpr float PLATFORM_ANGLE_LOW = -40.f;
  static constexpr float PLATFORM_ANGLE_HIGH = -40.f;
  static constexpr float HIGH_TONE_PLATFORM_OFFSET = 50.f;
  static constexpr float SKY_BOX_COLOR_TWINKLE_TIME = 0.5f;
  static constexpr float ROAD_FOLLOW_PLANE_LENGTH = 120.f;
  static constexpr float ROAD_FOLLOW_PLANE_LOOP_SCENCE_WIDTH = 7.5f;
  static constexpr float ROAD_FOLLOW_PLANE_NORMAl_SCENCE_WIDTH = 4.5f;
  static constexpr int32_t DEFAULT_UNLOCK_MOTO_ID = 2;
  static constexpr int32_t AD_GET_COIN_COUNT = 300;
  static constexpr int32_t PERFECT_SCORE = 10;
  static constexpr int32_t GREAT_SCORE = 6;
  static constexpr int32_t MAX_EXP_LEVEL = 110;
  static constexpr float EXP_PROCESS_FACTOR = 0.6f;
  static constexpr int32_t POP_UP_REVIEW_MAX_COUNT_EVERYDAY = 2;
  static constexpr float RELEASE_MP3_TIME = 30.f;
  static constexpr int32_t FireBaseVersion = 137300;
  static constexpr std::string_view RcNetworkCheckTime = "game";

  // Boss attack timing, in seconds.
  class BossLandMineAttackConfig {
   public:
    static constexpr float PlantEarly = 1.2f;  // a mine is planted this long before its time
    static constexpr float LiftTime = 5.f;     // added to a mine's clip time
    static constexpr float PlantTimeLength = 1.f;
  };
  class BossMissileAttackConfig {
   public:
    static constexpr float LockedTargetDuration = 0.5f;
    static constexpr float WarnDuration = 0.3f;
    static constexpr float FlyDuration = 0.5f;
  };

  // ---- Values with start values ----
#define TONERUN_GAME_CONFIG_FIELD(type, name, start) static inline type name = start;
  TONERUN_GAME_CONFIG_VALUES(TONERUN_GAME_CONFIG_FIELD)
#undef TONERUN_GAME_CONFIG_FIELD

  // Puts every value back to its start value (tests, tools).
  static void RestoreStartValues();

  // ---- Boss schedule (level numbers count from 1; the coming level is finished + 1) ----
  static int32_t GetCurrentFinishTimes();
  // The number of the level after `finished` finished ones (the coming level), held at
  // INT32_MAX: a save may store any count.
  static int32_t NextLevelNumber(int32_t finished);
  static int32_t GetComingLevelNumber() { return NextLevelNumber(GetCurrentFinishTimes()); }
  static int32_t CalculateBossLevelNumber(int32_t levelId);
  static int32_t GetCurrentBossLevelNum();
  static int32_t GetFirstBoss();
  static bool IsBossLevel(int32_t levelId, int32_t& bossId);
  // The first boss level after levelId with its boss (the boss-level overrides applied, as
  // IsBossLevel applies them), or -1 with the first boss.
  static int32_t GetNextBossLevelId(int32_t levelId, int32_t& bossId);
  static bool BossNotificationIsOpening();
  static float GetBossAppearTime(float clipLength);
  static float GetBossDisappearTime(float clipLength);
  static float GetBossAttackMinIntervalTime();
  static float GetBossIconScale(int32_t bossId);
  static BossAttackXOffsets RandomBossAttackXOffsets();

  // ---- Grades, shakes, scene styles ----
  static GradeLevel CalculateGrade(float tpRatio);
  static const std::string& GetGradeIcon(GradeLevel grade);
  static const std::string& GetGradeIcon(Halden::Excel2Json::Export::EnumGrade grade);
  static ShakeCameraData GetCameraShakeData(CameraShakeType shakeType);
  // The scene style of a level seed: the seed's magnitude, taken unsigned so every 32-bit seed
  // has one, modulo the styles not ignored, in table order.
  static Halden::Excel2Json::Export::EnumSceneStyle GetSceneStyle(int32_t num);
  static void RemoveSceneStyle(Halden::Excel2Json::Export::EnumSceneStyle style);
  static void OverrideNearLightToneMsFactor(float ms);

  // ---- Device ----
  static void SetRenderScale(float fps);
  static bool IsLowDevice();
  static bool TryGetCountryBinding(std::string_view aaCode, const CountryBinding*& binding);

  // ---- Local clip queue ----
  static TextList& LocalClipLoadQueue();
  static void TryAddLocalClipLoadQueue(std::string_view musicId, ClipSourceType sourceType);
  // A song's clip source: anything with MusicId and SourceType.
  template <typename SongClipSource>
  static void TryAddLocalClipLoadQueue(const SongClipSource& info) {
    TryAddLocalClipLoadQueue(info.MusicId, info.SourceType);
  }

  // ---- Small rules ----
  static bool ShowWinFailInterAfter();
  static int32_t GetThreeOneRewardMaxCount(ThreeOneRewardType type);
  static std::string GetCoverDatabaseLoadPath();
  static std::string SongListLoadPath();

  // ---- Build channel (read on every call) ----
  static bool IsGoogleChannel();
  static bool IsSeaChannel();
  static bool IsMiniGame();
  static bool IsAmazonApp();

  // ---- Remote configuration ----
  // Replaces the values the remote configuration sets, in order, each only when its remote
  // value passes its test (unset values are -1 and never pass).
  static void ApplyRemoteConfig(const ABTest& remote);
};

}  // namespace Korvane
