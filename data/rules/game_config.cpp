/*
 * Answers rule questions from three sources: the mutable static values of GameConfig, the loaded
 * tables and services such as player progress and the build channel. The boss functions turn the
 * finished-level count into a coming level, then into a boss level number, and use that number to
 * pick the table row, its optional override and the timing. ApplyRemoteConfig overwrites some of
 * the shared values, and later calls compute from whatever is current. The low-memory answer and
 * the local clip queue are worked out on first use and then kept until RestoreStartValues clears
 * them.
 */
#include "data/rules/game_config.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "data/services/ab_test.h"
#include "data/services/device_facts.h"
#include "data/services/game_services.h"
#include "data/tables/table_helper.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "engine/math/random.h"
#include "framework/prefs/player_prefs.h"

namespace Korvane {

using namespace Halden::Excel2Json::Export;

namespace GameConfigDefaults {

// Order matters: neighbouring bands share a bound, and CalculateGrade takes the first match, so
// exactly 0.9f is an S and not an A.
GradeSettingList GradeSettings() {
  return {{GradeLevel::S, 0.9f, 1.0f},
          {GradeLevel::A, 0.8f, 0.9f},
          {GradeLevel::B, 0.7f, 0.8f},
          {GradeLevel::C, 0.6f, 0.7f},
          {GradeLevel::D, 0.0f, 0.6f}};
}

// The six orderings of the three lanes.
BossAttackXOffsetsTable BossAttackXOffsetsList() {
  // The outer lanes sit at the same 2.9 as MOTO_MOVING_RANGE, but written out here, so a new lane
  // width has to be changed in both places.
  return {{-2.9f, 0.f, 2.9f}, {-2.9f, 2.9f, 0.f}, {0.f, -2.9f, 2.9f},
          {0.f, 2.9f, -2.9f}, {2.9f, -2.9f, 0.f}, {2.9f, 0.f, -2.9f}};
}

// GetGradeIcon throws for a grade with no entry here, so a new grade needs a row as well.
GradeIconMap GradeIcons() {
  return {{EnumGrade::S, std::string(GameTexts::GradeIconS)},
          {EnumGrade::A, std::string(GameTexts::GradeIconA)},
          {EnumGrade::B, std::string(GameTexts::GradeIconB)},
          {EnumGrade::C, std::string(GameTexts::GradeIconC)},
          {EnumGrade::D, std::string(GameTexts::GradeIconD)}};
}

// The address lookup reports ISO 3166 alpha-2 codes; the remote configuration keys a few
// countries by their alpha-3 code. Language labels name the song list's language edition.
CountryBindingList CountryBindings() {
  // Only the JP row uses this constant; the other rows with this level write 127 out, so a new
  // default has to be changed there too.
  const int32_t tut = 127;  // TutDefaultLevelId
  return {
      {"US", "US", "en_US", 116, -1},   {"GB", "GBR", "en_GB", 16, 800},
      {"CA", "CA", "en_CA", 115, -1},   {"AU", "AU", "en_AU", 25, 1100},
      {"BR", "BR", "pt_BR", 133, 800},  {"DE", "DEU", "de_DE", 26, 1100},
      {"FR", "FRA", "fr_FR", 74, -1},   {"JP", "JP", "ja_JP", tut, -1},
      {"KR", "KOR", "ko_KR", 114, -1},  {"RU", "RUS", "ru_RU", 32, -1},
      {"MX", "MEX", "es_MX", 138, -1},  {"ES", "ESP", "es_ES", 127, -1},
      {"IT", "ITA", "it_IT", 127, -1},  {"TW", "TWN", "zh_TW", 127, -1},
      {"HK", "HK", "zh_HK", 127, -1},   {"SG", "SG", "en_SG", 127, -1},
      {"IN", "IN", "en_IN", 127, -1},   {"ID", "ID", "id_ID", 127, -1},
      {"TH", "TH", "th_TH", 127, -1},   {"VN", "VN", "vi_VN", 127, -1},
      {"PH", "PH", "en_PH", 127, -1},   {"MY", "MY", "ms_MY", 127, -1},
      {"TR", "TR", "tr_TR", 127, -1},   {"SA", "SA", "ar_SA", 127, -1},
      {"MC", "MC", "fr_FR", 127, -1},
  };
}

// Each type appears twice, as the map key and inside the binding, and the two must agree.
ShopTabIconMap ShopTabIcons() {
  return {{ShopTabType::Motor, {ShopTabType::Motor, std::string(GameTexts::ShopTabIconMotor), 1.f, 1.f}},
          {ShopTabType::Skin, {ShopTabType::Skin, std::string(GameTexts::ShopTabIconSkin), 0.68f, 0.68f}},
          {ShopTabType::Pet, {ShopTabType::Pet, std::string(GameTexts::ShopTabIconPet), 0.68f, 0.68f}}};
}

CameraShakeMap CameraShakes() {
  return {{CameraShakeType::Light,
           ShakeCameraData({0.1f, 0.1f, 0.1f}, {0.5f, 0.5f, 0.5f}, 0.5f)},
          {CameraShakeType::Heavy, ShakeCameraData({0.1f, 0.1f, 0.1f}, {1.f, 1.f, 1.f}, 3.f)}};
}

}  // namespace GameConfigDefaults

// Expands the header's value list into one assignment per entry, so a value added to that list is
// restored without a change here. Containers are replaced whole, which invalidates references and
// pointers taken from them earlier, such as a binding from TryGetCountryBinding. The stored clip
// queue preference is not touched; only its cached copy is dropped.
void GameConfig::RestoreStartValues() {
#define TONERUN_GAME_CONFIG_RESTORE(type, name, start) name = start;
  TONERUN_GAME_CONFIG_VALUES(TONERUN_GAME_CONFIG_RESTORE)
#undef TONERUN_GAME_CONFIG_RESTORE
}

// ---- Boss schedule ----

int32_t GameConfig::GetCurrentFinishTimes() { return DataServices::TotalFinishLevelTimes(); }

// The test comes before the addition because INT32_MAX + 1 would be signed overflow.
int32_t GameConfig::NextLevelNumber(int32_t finished) {
  return finished == std::numeric_limits<int32_t>::max() ? finished : finished + 1;
}

// Counts boss levels up to and including levelId, with 1 as the floor. With both values at 3,
// levels 3 to 5 give 1, levels 6 to 8 give 2, and level 9 gives 3. Levels before the first boss
// level also give 1, and the factor test keeps the division from dividing by zero.
int32_t GameConfig::CalculateBossLevelNumber(int32_t levelId) {
  if (levelId < FirstBossLevelId || BossLevelFactor <= 0) return 1;
  // levelId >= FirstBossLevelId, so the difference cannot overflow in 64 bits.
  const int64_t n = (static_cast<int64_t>(levelId) - FirstBossLevelId) / BossLevelFactor + 1;
  return static_cast<int32_t>(n);
}

// Uses the coming level, not the last finished one: with 8 levels finished the level is 9 and the
// result is 3. The sum is made in 64 bits and capped, so a huge saved count cannot overflow.
int32_t GameConfig::GetCurrentBossLevelNum() {
  const int64_t next = static_cast<int64_t>(GetCurrentFinishTimes()) + 1;
  return CalculateBossLevelNumber(static_cast<int32_t>(std::min<int64_t>(next, INT32_MAX)));
}

namespace {

const AllTables& Tables() { return TableHelper::AllTables(); }

// The boss-table row of boss level n (n >= 1), in table order, wrapping round.
const TableBoss& BossOfLevelNumber(int32_t n) {
  const auto& bosses = Tables().boss.Data;
  if (bosses.empty()) throw KeyNotFoundError("the boss table has no rows");
  // With 3 rows, n = 3 gives index 2 and n = 4 wraps to index 0. An n below 1 would turn into a
  // large unsigned number and pick an arbitrary row.
  const uint32_t index = static_cast<uint32_t>(n - 1) % static_cast<uint32_t>(bosses.size());
  return bosses[index];
}

// Overrides are keyed by boss level number, not by player level: at the start values, row 2
// applies to level 6. Having no row is the normal case and gives null, which callers read as "keep
// the boss table's choice".
const TableOverridebosslevel* OverrideOfLevelNumber(int32_t n) {
  const auto& overrides = Tables().overridebosslevel;
  if (!overrides.Has(TableColumns::Id, n)) return nullptr;
  return &overrides(TableColumns::Id, n);
}

}  // namespace

int32_t GameConfig::GetFirstBoss() {
  const auto& bosses = Tables().boss.Data;
  if (bosses.empty()) throw KeyNotFoundError("the boss table has no rows");
  return bosses.front().Id;
}

// bossId is written even when the answer is false: it then holds the first boss, so callers must
// go by the return value. An empty boss table throws for every level, boss level or not. On a boss
// level the rotation picks the boss first, and an override row for the same number then replaces
// it.
bool GameConfig::IsBossLevel(int32_t levelId, int32_t& bossId) {
  bossId = GetFirstBoss();
  if (BossLevelFactor <= 0 || levelId < FirstBossLevelId ||
      (static_cast<int64_t>(levelId) - FirstBossLevelId) % BossLevelFactor != 0)
    return false;
  const int32_t n = CalculateBossLevelNumber(levelId);
  bossId = BossOfLevelNumber(n).Id;
  if (const TableOverridebosslevel* row = OverrideOfLevelNumber(n)) {
    const TableBoss* boss = row->__Boss();
    // A broken link in an override row is raised as an error instead of quietly falling back to
    // the boss from the rotation.
    if (!boss)
      throw KeyNotFoundError("overridebosslevel row " + std::to_string(row->Id) +
                             " names no boss");
    bossId = boss->Id;
  }
  return true;
}

int32_t GameConfig::GetNextBossLevelId(int32_t levelId, int32_t& bossId) {
  bossId = GetFirstBoss();
  if (levelId < FirstBossLevelId) {
    // The first boss level, with the boss that really comes there (overrides applied).
    IsBossLevel(FirstBossLevelId, bossId);
    return FirstBossLevelId;
  }
  // Boss levels are BossLevelFactor apart, so that many steps are enough to meet the next one.
  // From level 4 with factor 3, candidate 5 fails and 6 is returned. The search starts at k = 1,
  // so a levelId that is itself a boss level yields the one after it.
  for (int32_t k = 1; k <= BossLevelFactor; ++k) {
    const int64_t candidate = static_cast<int64_t>(levelId) + k;
    // Levels past INT32_MAX cannot be returned, so the search ends there and the result is -1.
    if (candidate > INT32_MAX) break;
    int32_t boss = 0;
    if (IsBossLevel(static_cast<int32_t>(candidate), boss)) {
      bossId = boss;
      return static_cast<int32_t>(candidate);
    }
  }
  bossId = GetFirstBoss();
  return -1;
}

// Compares finished levels, not the coming one: at the start value 3 it still holds with 2
// finished, when the first boss level is next, and stops once 3 are finished.
bool GameConfig::BossNotificationIsOpening() { return GetCurrentFinishTimes() < FirstBossLevelId; }

// Bosses come earlier in the clip as their number rises, down to a floor. At the start values boss
// level 1 gives 0.25 - 0.03 = 0.22 of the clip, and number 6 would give 0.07 but is held at 0.1.
// The fraction is also written to the shared boss report, so calling this has a side effect.
float GameConfig::GetBossAppearTime(float clipLength) {
  const int32_t n = GetCurrentBossLevelNum();
  const float f = std::clamp(BossAppearNormalized - BossAppearNormalizedFactor * static_cast<float>(n),
                             BossAppearNormalizedLimit, 1.f);
  DataServices::BossReport().AppearFraction = f;
  return f * clipLength;
}

// Mirror of the appear time: the boss stays longer as its number rises, up to a ceiling. Boss
// level 1 gives 0.75 + 0.03 = 0.78 of the clip, and number 6 would give 0.93 but is held at 0.9.
float GameConfig::GetBossDisappearTime(float clipLength) {
  const int32_t n = GetCurrentBossLevelNum();
  const float f =
      std::clamp(BossDisappearNormalized + BossDisappearNormalizedFactor * static_cast<float>(n),
                 0.f, BossDisappearNormalizedLimit);
  DataServices::BossReport().DisappearFraction = f;
  return f * clipLength;
}

float GameConfig::GetBossAttackMinIntervalTime() {
  const int32_t n = GetCurrentBossLevelNum();
  float interval = BossOfLevelNumber(n).AttackInterval;
  // The interval comes from the override row itself, not from the boss that row links to.
  if (const TableOverridebosslevel* row = OverrideOfLevelNumber(n)) interval = row->AttackInterval;
  DataServices::BossReport().AttackInterval = interval;
  return interval;
}

// A boss without an entry is drawn at scale 1, so only bosses that need another size have to be
// listed.
float GameConfig::GetBossIconScale(int32_t bossId) {
  auto it = BossIconScales.find(bossId);
  return it == BossIconScales.end() ? 1.f : it->second;
}

BossAttackXOffsets GameConfig::RandomBossAttackXOffsets() {
  if (BossAttackXOffsetsList.empty()) throw std::out_of_range("no boss attack offsets");
  // The list size is passed as the upper bound and the index is used unchecked, so this relies on
  // Range leaving that bound out.
  const int index =
      engine::Random::Shared().Range(0, static_cast<int>(BossAttackXOffsetsList.size()));
  return BossAttackXOffsetsList[static_cast<size_t>(index)];
}

// ---- Grades, shakes, scene styles ----

GradeLevel GameConfig::CalculateGrade(float tpRatio) {
  // A ratio that no band holds, NaN included, falls through to D.
  for (const GradeSetting& band : GradeSettings)
    if (band.Min <= tpRatio && tpRatio <= band.Max) return band.Grade;
  return GradeLevel::D;
}

const std::string& GameConfig::GetGradeIcon(EnumGrade grade) {
  auto it = GradeIcons.find(grade);
  if (it == GradeIcons.end())
    throw KeyNotFoundError("no grade icon for grade " + std::to_string(static_cast<int>(grade)));
  return it->second;
}

const std::string& GameConfig::GetGradeIcon(GradeLevel grade) {
  // The cast goes by number, so both grade enumerations must keep the same values for the same
  // grades.
  return GetGradeIcon(static_cast<EnumGrade>(grade));
}

ShakeCameraData GameConfig::GetCameraShakeData(CameraShakeType shakeType) {
  auto it = CameraShakes.find(shakeType);
  if (it == CameraShakes.end())
    throw KeyNotFoundError("no camera shake of type " +
                           std::to_string(static_cast<int>(shakeType)));
  return it->second;
}

// The same seed gives the same style only while the ignored set is unchanged, since leaving a
// style out changes both the list and the divisor. With 5 styles left, seed -7 has magnitude 7 and
// picks index 2.
EnumSceneStyle GameConfig::GetSceneStyle(int32_t num) {
  std::vector<int32_t> styles;
  for (const TableSceneStyle& row : Tables().sceneStyle.Data)
    if (!_ignoreSceneStyles.count(static_cast<EnumSceneStyle>(row.Id))) styles.push_back(row.Id);
  if (styles.empty()) throw std::out_of_range("every scene style is left out of the choice");
  // The magnitude in unsigned arithmetic: defined for every seed, INT32_MIN included
  // (whose absolute value does not fit an int).
  const uint32_t magnitude =
      num < 0 ? 0u - static_cast<uint32_t>(num) : static_cast<uint32_t>(num);
  return static_cast<EnumSceneStyle>(styles[magnitude % static_cast<uint32_t>(styles.size())]);
}

void GameConfig::RemoveSceneStyle(EnumSceneStyle style) { _ignoreSceneStyles.insert(style); }

// Writes one value for every difficulty into SAME_LIGHT_TONE_DELAY_MS_DIC; despite the name,
// NEAR_LIGHT_TONE_MS_DIC keeps its values.
void GameConfig::OverrideNearLightToneMsFactor(float ms) {
  for (auto& [difficulty, value] : SAME_LIGHT_TONE_DELAY_MS_DIC) value = ms;
}

// ---- Device ----

void GameConfig::SetRenderScale(float fps) {
  // GameFps only ever goes down here, so one slow reading keeps the scale low even if later
  // readings are better. From 60, a reading of 45 gives 1 - 0.15 = 0.85, while 30 gives 0.7 and is
  // raised to the floor of 0.8.
  if (fps < GameFps) GameFps = fps;
  // (60 - fps) / 100 to the nearest 0.001, halves to even (the default rounding mode).
  const double drop = static_cast<double>((60.f - GameFps) / 100.f);
  const double rounded = std::nearbyint(drop * 1000.0) / 1000.0;
  RenderScale = static_cast<float>(1.0 - rounded);
  if (RenderScale < 0.8f) RenderScale = 0.8f;
}

bool GameConfig::IsLowDevice() {
  // The memory size is read and logged once; later calls return the kept answer. 4000 MB counts as
  // low, 4001 does not.
  if (!_isLowDevice) {
    const int32_t mb = DeviceFacts::GetSystemMemorySizeMb();
    engine::Log::Info(GameTexts::LowDeviceLogPrefix, mb, GameTexts::LowDeviceLogSuffix);
    _isLowDevice = mb < 4001;
  }
  return *_isLowDevice;
}

// The match is exact, letter case included. The returned pointer leads into CountryBindings
// itself, so it is valid only until that list is changed or restored.
bool GameConfig::TryGetCountryBinding(std::string_view aaCode, const CountryBinding*& binding) {
  for (const CountryBinding& b : CountryBindings) {
    if (b.AACountryCode == aaCode) {
      binding = &b;
      return true;
    }
  }
  binding = nullptr;
  return false;
}

// ---- Local clip queue ----

TextList& GameConfig::LocalClipLoadQueue() {
  // Read from the preferences on first use only. The caller gets the live cached list, and
  // changing it directly does not save it; TryAddLocalClipLoadQueue does both.
  if (!_localClipLoadQueue) {
    TextList queue;
    const std::string stored = Halden::StringPlayerPref::Get(Halden::StringPrefKey::local_clip_load_queue);
    // A stored text that is not a JSON array of texts counts as an empty queue.
    try {
      const engine::Json parsed = engine::json::Parse(stored, "local_clip_load_queue");
      if (parsed.is_array())
        for (const auto& id : parsed)
          if (id.is_string()) queue.push_back(id.get<std::string>());
    } catch (const engine::FormatError&) {
    }
    _localClipLoadQueue = std::move(queue);
  }
  return *_localClipLoadQueue;
}

void GameConfig::TryAddLocalClipLoadQueue(std::string_view musicId, ClipSourceType sourceType) {
  if (!ABTest::HasInstance() || sourceType != ClipSourceType::Local) return;
  const int32_t cap = ABTest::Instance().rc_local_max_level_num;
  // A negative cap must be caught before the cast below, where -1 would become a huge size and
  // lift the limit. A cap of 0 lets nothing in.
  if (cap < 0) return;
  TextList& queue = LocalClipLoadQueue();
  if (queue.size() >= static_cast<size_t>(cap)) return;
  if (std::find(queue.begin(), queue.end(), musicId) != queue.end()) return;
  queue.emplace_back(musicId);
  // The whole queue is stored again as a JSON array, the form LocalClipLoadQueue reads back.
  Halden::StringPlayerPref::Set(Halden::StringPrefKey::local_clip_load_queue,
                                engine::Json(queue).dump(), true);
}

// ---- Small rules ----

bool GameConfig::ShowWinFailInterAfter() {
  return GetCurrentFinishTimes() <= 1 && ABTest::HasInstance() &&
         ABTest::Instance().rc_inter_show_after == 1;
}

int32_t GameConfig::GetThreeOneRewardMaxCount(ThreeOneRewardType type) {
  switch (type) {
    case ThreeOneRewardType::Motor:
    case ThreeOneRewardType::Pet:
    case ThreeOneRewardType::Skin:
      return 2;
    default:
      return THREE_ONE_REWARD_COUNT;
  }
}

std::string GameConfig::GetCoverDatabaseLoadPath() {
  return std::string(GameTexts::CoverDatabaseLoadPath);
}

std::string GameConfig::SongListLoadPath() { return std::string(GameTexts::SongListLoadPath); }

// ---- Build channel ----

bool GameConfig::IsGoogleChannel() {
  const AppChannel c = DataServices::BuildChannel();
  return c == AppChannel::Google || c == AppChannel::PavliGoogle;
}

// Every channel accepted by IsGoogleChannel is accepted here too, plus the overseas iOS one.
bool GameConfig::IsSeaChannel() {
  const AppChannel c = DataServices::BuildChannel();
  return c == AppChannel::Google || c == AppChannel::IOSOverseas || c == AppChannel::PavliGoogle;
}

bool GameConfig::IsMiniGame() {
  switch (DataServices::BuildChannel()) {
    case AppChannel::ByteDanceMiniGame:
    case AppChannel::WeChat:
    case AppChannel::ByteDanceMiniGameIOS:
    case AppChannel::OppoMini:
    case AppChannel::VivoMini:
      return true;
    default:
      return false;
  }
}

// The channel value alone cannot tell an Amazon build: it runs under the Google channel and is
// marked by a separate setting. PavliGoogle never counts.
bool GameConfig::IsAmazonApp() {
  return DataServices::BuildChannel() == AppChannel::Google && DataServices::IsAmazonAppSetting();
}

// ---- Remote configuration ----

void GameConfig::ApplyRemoteConfig(const ABTest& rc) {
  // Tests with > 0 guard values for which zero is refused too; those with >= 0 let zero through as
  // a real setting. A refused value leaves the current one in place, which may come from an
  // earlier call and not be the start value.
  if (rc.rc_light_tone_near_generate_ms_factor > 0)
    OverrideNearLightToneMsFactor(rc.rc_light_tone_near_generate_ms_factor);
  if (rc.rc_continue_light_tone_max_count > 0)
    ContinuousLightToneMax = rc.rc_continue_light_tone_max_count;
  if (rc.rc_speed_rate > 0) SpeedRate = rc.rc_speed_rate;
  if (rc.rc_settle_coin_factor > 0) SettleCoinFactor = rc.rc_settle_coin_factor;
  if (rc.rc_boss_level_factor > 0) {
    // One remote number sets both the spacing and the first boss level, so 5 puts bosses on levels
    // 5, 10 and 15. The > 0 test also keeps zero out of the divisions in the boss schedule.
    BossLevelFactor = rc.rc_boss_level_factor;
    FirstBossLevelId = rc.rc_boss_level_factor;
  }
  if (rc.rc_boss_appear_normalized >= 0) BossAppearNormalized = rc.rc_boss_appear_normalized;
  if (rc.rc_boss_appear_normalized_factor >= 0)
    BossAppearNormalizedFactor = rc.rc_boss_appear_normalized_factor;
  if (rc.rc_boss_appear_normalized_limit >= 0)
    BossAppearNormalizedLimit = rc.rc_boss_appear_normalized_limit;
  if (rc.rc_boss_disappear_normalized >= 0)
    BossDisappearNormalized = rc.rc_boss_disappear_normalized;
  if (rc.rc_boss_disappear_normalized_factor >= 0)
    BossDisappearNormalizedFactor = rc.rc_boss_disappear_normalized_factor;
  if (rc.rc_boss_disappear_normalized_limit >= 0)
    BossDisappearNormalizedLimit = rc.rc_boss_disappear_normalized_limit;
  if (rc.rc_boss_hp >= 0) BossHp = rc.rc_boss_hp;
  if (rc.rc_boss_hp_factor >= 0) BossHpUpFactor = rc.rc_boss_hp_factor;
  if (rc.rc_boss_max_hp >= 0) BossMaxHp = rc.rc_boss_max_hp;
  // These switches work one way: 1 turns the effect on, and a later configuration without it does
  // not undo it.
  if (rc.rc_close_scene_r5 == 1) RemoveSceneStyle(EnumSceneStyle::R5);
  if (rc.rc_google_open_rate_us == 1) GooglePopUpRateUsFlag = true;
  if (rc.rc_rate_us_popup_level >= 1) POP_RATE_UP_LEVEL_FACTOR = rc.rc_rate_us_popup_level;
}

}  // namespace Korvane
