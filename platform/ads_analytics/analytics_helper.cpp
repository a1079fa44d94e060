/*
 * Builds the key-value lists for level, UI, currency and unlock events, sends them through the SDK
 * extension, and sets user properties on the platform SDK directly. ReportLevelStart counts the
 * play in the player prefs and fills static fields such as LevelId, LevelName and FinishTimes. The
 * panel, game UI and level result reports read those fields later, so they describe the level
 * whose start was reported last. Play counts and three song queues live in the prefs as text or
 * numbers, while the static fields last only as long as the process.
 */
#include "platform/ads_analytics/analytics_helper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "engine/core/engine.h"
#include "framework/prefs/player_prefs.h"
#include "gameplay/bosses/boss.h"
#include "gameplay/input/level_records.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/level/world_cache.h"
#include "gameplay/pets/pet.h"
#include "gameplay/songs/music_center.h"
#include "platform/ads_analytics/orvex_sdk_extension.h"
#include "platform/sdk/platform_sdk.h"

namespace Orvex {

namespace {

using Halden::IntPlayerPref;
using Halden::IntPrefKey;
using Halden::StringPlayerPref;
using Halden::StringPrefKey;
using P = AnalyticsParam;

// NaN and both infinities become 0, so a bad measurement cannot reach an event or the clamping in
// ReportLevelResult.
float Finite(float v) { return std::isfinite(v) ? v : 0.f; }

// A count one higher, held at the largest int32 rather than wrapping (stored counts are
// outside input).
int32_t OneMore(int32_t count) { return count < std::numeric_limits<int32_t>::max() ? count + 1 : count; }

// Splits the stored text at commas, the reverse of JoinQueue, so QueueSeparator has to stay a
// comma and a song id must not contain one. Empty pieces are kept: "a,,b" gives three entries.
std::vector<std::string> ReadQueue(StringPrefKey key) {
  std::vector<std::string> out;
  const std::string text = StringPlayerPref::Get(key);
  // Without this return the loop would turn an empty text into a list holding one empty id.
  if (text.empty()) return out;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(',', start);
    // With "a,b" the first pass finds the comma at 1 and takes "a"; the second starts at 2, finds
    // no comma, takes the rest "b" and ends.
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return out;
}

// Keeps the first QueueLimit distinct songs in the order they came, and returns the stored text
// for the caller to report. A song already in the list keeps its place.
std::string AddToLimitedQueue(StringPrefKey key, const std::string& songId) {
  std::vector<std::string> list = ReadQueue(key);
  // A full queue takes no more songs and drops none of its old ones, so nothing is written.
  if (list.size() >= AnalyticsHelper::QueueLimit) return StringPlayerPref::Get(key);
  if (std::find(list.begin(), list.end(), songId) == list.end()) list.push_back(songId);
  const std::string text = AnalyticsHelper::JoinQueue(list);
  StringPlayerPref::Set(key, text, true);
  return text;
}

// Gives ReportLevelStart its scene value. A start type without a case here is reported as unknown,
// so a new one needs its own line.
LevelEntrySource EntrySource(Korvane::StartFromType from) {
  using S = Korvane::StartFromType;
  switch (from) {
    case S::SplashRecommend: return LevelEntrySource::splashRecommend;
    case S::Main: return LevelEntrySource::songMain;
    case S::MusicList: return LevelEntrySource::songList;
    case S::PauseRetry: return LevelEntrySource::again;
    case S::FailRetry: return LevelEntrySource::failagain;
    case S::WinNext: return LevelEntrySource::winnext;
    case S::FailNext: return LevelEntrySource::failnext;
    case S::Tutorial: return LevelEntrySource::tutorial;
    case S::RandomOldLevel: return LevelEntrySource::random_old;
    default: return LevelEntrySource::unknown;
  }
}

// The scene id, and the style emptied on a loop scene.
int32_t SceneId() {
  if (Korvane::WorldCache::HasInstance() &&
      Korvane::WorldCache::Instance()->LoadSceneType == Korvane::LoadSceneType::LoopScene) {
    // This clears the shared field, so a caller must run SceneId before it reads SceneStyle into
    // its items.
    AnalyticsHelper::SceneStyle.clear();
    // One is added so that loop scene index 0 is reported as 1, apart from the 0 that stands for
    // every other scene type.
    return Korvane::GameConfig::LoopSceneIndex + 1;
  }
  return 0;
}

// Null means no world cache or no boss, and the level reports then leave out the boss items. A
// non-null result also tells them that the world cache exists, so they can read BossId from it.
Korvane::BossBlackboard* LevelBoss() {
  if (!Korvane::WorldCache::HasInstance()) return nullptr;
  Korvane::Boss* boss = Korvane::WorldCache::Instance()->Boss.Get();
  return boss ? boss->Blackboard : nullptr;
}

Korvane::Pet* LevelPet() {
  return Korvane::WorldCache::HasInstance() ? Korvane::WorldCache::Instance()->Pet.Get() : nullptr;
}

// Dereferences the instance without a check, so the game manager has to exist by the time a report
// calls this.
Korvane::GameManager& Request() { return *Korvane::GameManager::Instance(); }

// Shared by motorbike, pet and skin unlocks, which differ only in the id's key and the reason
// enum. Each Reason type needs a level_reward value for this to compile.
template <typename Reason>
KVItems BuildUnlock(P idKey, int32_t id, Reason reason, std::optional<int32_t> levelIndex) {
  KVItems items{{P::reason, Halden::EnumToString(reason)}, {idKey, id}};
  // The level number goes out only with a level reward; an index passed along with another reason
  // is ignored.
  if (reason == Reason::level_reward && levelIndex) items.Add(P::level_reward_num, *levelIndex);
  return items;
}

}  // namespace

// Every event in this class leaves through here; user properties do not.
void AnalyticsHelper::ReportEvent(AnalyticsEventId id, const KVItems& items) {
  OrvexSdkExtension::ReportEvent(PlatformSdk::Instance(), id, items);
}

void AnalyticsHelper::ReportEventFlag(AnalyticsEventId id, AnalyticsParam key) { ReportEvent(id, KVItems{{key, 1}}); }

void AnalyticsHelper::ReportUiAction(UiEventSource source, AnalyticsParam action) {
  ReportEvent(AnalyticsEventId::ue,
              {{P::scene, Halden::EnumToString(source)}, {P::ue_action, Halden::EnumToString(action)}});
}

void AnalyticsHelper::ReportPanelOpen(UiEventSource source, const std::optional<std::string>& openFrom) {
  KVItems items{{P::scene, Halden::EnumToString(source)}, {P::ue_action, Halden::EnumToString(P::open)}};
  // The origin is left out when not given, whereas an empty string that was given is still sent.
  if (openFrom) items.Add(P::open_from, *openFrom);
  ReportEvent(AnalyticsEventId::ue, items);
}

void AnalyticsHelper::ReportWinPanelOpen(bool hasPopup) {
  ReportEvent(AnalyticsEventId::ue, {{P::scene, Halden::EnumToString(UiEventSource::win)},
                                     {P::ue_action, Halden::EnumToString(P::open)},
                                     {P::has_popup, hasPopup ? 1 : 0},
                                     {P::level_id, LevelId}});
}

void AnalyticsHelper::ReportFailPanelOpen(bool hasPopup) {
  ReportEvent(AnalyticsEventId::ue, {{P::scene, Halden::EnumToString(UiEventSource::fail)},
                                     {P::ue_action, Halden::EnumToString(P::open)},
                                     {P::has_popup, hasPopup ? 1 : 0},
                                     {P::level_id, LevelId}});
}

// The level and song come from the copies ReportLevelStart made, not from the game manager's
// current request.
void AnalyticsHelper::ReportGameUiAction(AnalyticsParam action) {
  ReportEvent(AnalyticsEventId::ue, {{P::scene, Halden::EnumToString(UiEventSource::game)},
                                     {P::ue_action, Halden::EnumToString(action)},
                                     {P::level_id, GameUiLevelId},
                                     {P::song_id, GameUiSongId},
                                     {P::song_name, GameUiSongName}});
}

// Updates the stored counts and queues first, then the static fields, then builds the event from
// both. Each call counts as one more play, so it should run once per level start.
void AnalyticsHelper::ReportLevelStart() {
  Korvane::GameManager& request = Request();
  const LevelEntrySource source = EntrySource(request.StartFromType);
  engine::Engine* eng = engine::Engine::CurrentOrNull();
  const double now = eng ? eng->Time().Now() : 0.0;
  const std::string songId = request.LevelMusicId;
  int32_t newSongs = IntPlayerPref::Get(IntPrefKey::max_level);
  // Read before the count is raised below; read afterwards it would be at least 1 for a new song,
  // and the first entry would go unnoticed.
  const int32_t plays = GetSongPlayCount(songId);
  int32_t firstEnter = 0;
  if (plays < 1) {
    // Only a song's first play raises this total, so it counts different songs rather than plays.
    newSongs = IntPlayerPref::Modify(IntPrefKey::max_level, 1);
    firstEnter = 1;
  }
  SetSongPlayCount(songId, OneMore(plays));
  const std::string played = AddToSortedPlayQueue(songId);
  FinishTimes = Korvane::GameConfig::GetCurrentFinishTimes();
  LevelHeart = request.LevelHp;
  std::string songName(DefaultSongName);
  // A missing music center or an id it does not know leaves the default name in place.
  if (Korvane::MusicCenter::HasInstance() && Korvane::MusicCenter::Instance()->HasMusic(songId))
    songName = Korvane::MusicCenter::Instance()->GetMusicInfo(songId).musicName;
  // Has to come before the item list, since on a loop scene it empties the SceneStyle that the
  // list copies.
  const int32_t sceneId = SceneId();
  // The level being played is one past those finished: with 4 finish times it is level 5.
  LevelId = OneMore(FinishTimes);
  LevelName = songId + std::string(LevelNameSeparator) + songName;
  GameUiLevelId = LevelId;
  GameUiSongId = songId;
  GameUiSongName = songName;

  // The loading time is subtracted as doubles and only then narrowed to float, which keeps short
  // spans exact when the clock is large.
  KVItems items{{P::level_id, LevelId},
                {P::level_name, LevelName},
                {P::song_id, songId},
                {P::level_status, Halden::EnumToString(P::start)},
                {P::loading_time, Finite(static_cast<float>(now - request.LevelStartLoadTime))},
                {P::first_enter, firstEnter},
                {P::scene, Halden::EnumToString(source)},
                {P::played_song_list, played},
                {P::total_new_songs, newSongs},
                {P::hard_factor, Finite(HardFactor)},
                {P::finish_times, FinishTimes},
                {P::sky_box, SkyBox},
                {P::level_heart, LevelHeart},
                {P::scene_style, SceneStyle},
                {P::scene_id, sceneId}};
  if (Korvane::BossBlackboard* boss = LevelBoss()) {
    items.Add(P::boss_level_id, Korvane::WorldCache::Instance()->BossId);
    items.Add(P::boss_attack_time, Finite(BossAttackTime));
    items.Add(P::boss_max_hp, boss->MaxHp);
    items.Add(P::boss_hp, boss->Hp());
    items.Add(P::boss_appear_time, Finite(BossAppearTime));
    items.Add(P::boss_disappear_time, Finite(BossDisappearTime));
  }
  if (Korvane::Pet* pet = LevelPet()) items.Add(P::pet_id, pet->PetId);
  ReportEvent(AnalyticsEventId::level, items);
}

// Reads the finish count afresh instead of using FinishTimes, so it does not depend on
// ReportLevelStart. It also writes: the song joins the play queue, and the select queue when it
// was picked from the music list.
void AnalyticsHelper::ReportLevelStartUserProperties() {
  Korvane::GameManager& request = Request();
  const std::string songId = request.LevelMusicId;
  KVItems items{{UserPropertyKey::play_queue, AddToPlayQueue(songId)},
                {UserPropertyKey::finish_level, Korvane::GameConfig::GetCurrentFinishTimes()},
                {UserPropertyKey::level_total_enter_times, Korvane::SaveData::GetTotalEnterTimes()},
                {UserPropertyKey::level_total_enter_times_with_diff_song,
                 Korvane::SaveData::GetTotalEnterTimesWithDiffSong()}};
  if (request.StartFromType == Korvane::StartFromType::MusicList)
    items.Add(UserPropertyKey::select_queue, AddToSelectQueue(songId));
  PlatformSdk::Instance()->SetUserProperty(items);
}

void AnalyticsHelper::ReportLevelResult(const Korvane::SongResultEventReportData& data) {
  // Cleaned before the clamps below, because clamping a NaN gives NaN back.
  const float total = Finite(data.TotalDuration);
  const float current = Finite(data.CurrentDuration);
  // A road of no length was not ridden at all.
  const float levelTime = total > 0.f ? std::clamp(current, 0.f, total) : 0.f;
  // With a total of 200, a current value of 50 gives 0.25 and one of 230 is held at 1. The test
  // for a positive total also prevents a division by zero.
  const float completeRate = total > 0.f ? std::clamp(current / total, 0.f, 1.f) : 0.f;
  const int32_t newSongs = IntPlayerPref::Get(IntPrefKey::max_level);
  const std::string played = JoinQueue(GetSortedPlayQueue());
  const int32_t plays = GetSongPlayCount(data.MusicId);
  const int32_t sceneId = SceneId();

  // TriggerScene is cast by number, not mapped by EntrySource, so its values must line up with
  // LevelEntrySource. First entry is a play count of exactly 1, because the level start has
  // already counted this play.
  KVItems items{{P::level_id, LevelId},
                {P::level_name, LevelName},
                {P::level_status, Halden::EnumToString(data.IsWin ? P::win : P::fail)},
                {P::level_time, levelTime},
                {P::scene, Halden::EnumToString(static_cast<LevelEntrySource>(data.TriggerScene))},
                {P::song_id, data.MusicId},
                {P::revive_num, data.ReviveNum},
                {P::is_exception, data.IsBreakReturn ? 1 : 0},
                {P::miss_rate, Finite(data.MissRate)},
                {P::complete_rate, completeRate},
                {P::played_song_list, played},
                {P::total_new_songs, newSongs},
                {P::first_enter, plays == 1 ? 1 : 0},
                {P::hard_factor, Finite(HardFactor)},
                {P::finish_times, FinishTimes},
                {P::sky_box, SkyBox},
                {P::level_heart, LevelHeart},
                {P::scene_style, SceneStyle},
                {P::scene_id, sceneId}};
  if (Korvane::BossBlackboard* boss = LevelBoss()) {
    items.Add(P::boss_level_id, Korvane::WorldCache::Instance()->BossId);
    items.Add(P::boss_attack_time, Finite(BossAttackTime));
    items.Add(P::boss_max_hp, boss->MaxHp);
    items.Add(P::boss_hp, boss->Hp());
    // Health at or below zero at the moment of the report counts as a kill.
    items.Add(P::kill_boss, boss->Hp() <= 0 ? 1 : 0);
  }
  if (Korvane::Pet* pet = LevelPet()) items.Add(P::pet_id, pet->PetId);
  // HasInstance is asked first because Request dereferences the manager.
  if (Korvane::GameManager::HasInstance() && Request().IsTutorialLevel) {
    // Each band includes its upper bound: 0.25 takes label 0, 0.3 label 1, 0.75 label 2, and
    // anything above that label 3. The label table therefore needs four entries.
    const size_t label = completeRate <= 0.25f ? 0 : completeRate <= 0.5f ? 1 : completeRate <= 0.75f ? 2 : 3;
    items.Add(std::string(TutorialProgressKey), std::string(TutorialProgressLabels[label]));
  }
  ReportEvent(AnalyticsEventId::level, items);
  PlatformSdk::Instance()->SetUserProperty(KVItems{{UserPropertyKey::cur_career_lv, Korvane::SaveData::GetPlayerLv()}});
}

void AnalyticsHelper::ReportUserLifeNum() {
  PlatformSdk::Instance()->SetUserProperty(
      KVItems{{UserPropertyKey::user_life_num, IntPlayerPref::Get(IntPrefKey::user_lifenum)}});
}

// The amount is passed on as given, and the type name is added only when the caller has one.
void AnalyticsHelper::ReportConsume(CurrencyType currency, int32_t amount, const std::string& reason,
                                    const std::optional<std::string>& typeName) {
  KVItems items{{P::name, Halden::EnumToString(currency)}, {P::num, amount}, {P::scene, reason}};
  if (typeName) items.Add(P::typename_, *typeName);
  ReportEvent(AnalyticsEventId::consume, items);
}

// Only builds the items, in the same shape as ReportConsume without a type name; sending them is
// left to the caller, as with the unlock builders below.
KVItems AnalyticsHelper::BuildObtain(CurrencyType currency, int32_t amount, const std::string& reason) {
  return KVItems{{P::name, Halden::EnumToString(currency)}, {P::num, amount}, {P::scene, reason}};
}

KVItems AnalyticsHelper::BuildUnlockMotor(int32_t motorId, MotorUnlockReason reason, std::optional<int32_t> levelIndex) {
  return BuildUnlock(P::motor_id, motorId, reason, levelIndex);
}

KVItems AnalyticsHelper::BuildUnlockPet(int32_t petId, PetUnlockReason reason, std::optional<int32_t> levelIndex) {
  return BuildUnlock(P::pet_id, petId, reason, levelIndex);
}

KVItems AnalyticsHelper::BuildUnlockSkin(int32_t skinId, SkinUnlockReason reason, std::optional<int32_t> levelIndex) {
  return BuildUnlock(P::skin_id, skinId, reason, levelIndex);
}

// The motorbike id is not used. A level reward gets its index appended, so index 12 ends the text
// with "_12"; other reasons stand alone.
void AnalyticsHelper::SetMotorSource(int32_t, MotorUnlockReason reason, int32_t levelIndex) {
  MotorSource = Halden::EnumToString(reason);
  if (reason == MotorUnlockReason::level_reward) MotorSource += "_" + std::to_string(levelIndex);
}

// A song never played has no entry and reads as 0, which ReportLevelStart takes as a first entry.
int32_t AnalyticsHelper::GetSongPlayCount(const std::string& songId) {
  return Halden::PlayerPrefTools::GetInt(std::string(PlayCountPrefix) + songId, 0);
}

void AnalyticsHelper::SetSongPlayCount(const std::string& songId, int32_t count) {
  Halden::PlayerPrefTools::SetInt(std::string(PlayCountPrefix) + songId, count);
  // Saved at once, so the count does not wait for some later save.
  Halden::PlayerPrefTools::Save();
}

std::vector<std::string> AnalyticsHelper::GetPlayQueue() { return ReadQueue(StringPrefKey::play_queue); }
std::vector<std::string> AnalyticsHelper::GetSelectQueue() { return ReadQueue(StringPrefKey::select_queue); }
std::vector<std::string> AnalyticsHelper::GetSortedPlayQueue() { return ReadQueue(StringPrefKey::play_queue_with_sort); }

std::string AnalyticsHelper::AddToPlayQueue(const std::string& songId) {
  return AddToLimitedQueue(StringPrefKey::play_queue, songId);
}

std::string AnalyticsHelper::AddToSelectQueue(const std::string& songId) {
  return AddToLimitedQueue(StringPrefKey::select_queue, songId);
}

// Unlike the other two queues this one has no limit and grows with every new song.
std::string AnalyticsHelper::AddToSortedPlayQueue(const std::string& songId) {
  std::vector<std::string> list = GetSortedPlayQueue();
  if (std::find(list.begin(), list.end(), songId) == list.end()) {
    list.push_back(songId);
    // The ids are compared as text, so "10" sorts before "9".
    std::sort(list.begin(), list.end());
  }
  const std::string text = JoinQueue(list);
  StringPlayerPref::Set(StringPrefKey::play_queue_with_sort, text, true);
  return text;
}

// The separator goes before each item but the first, so nothing trails at the end. An empty list
// gives an empty text, which ReadQueue turns back into an empty list.
std::string AnalyticsHelper::JoinQueue(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += QueueSeparator;
    out += items[i];
  }
  return out;
}

// Resets the static fields only; play counts and queues in the player prefs stay, so a test that
// relies on them has to clear them itself.
void AnalyticsHelper::ResetForTests() {
  HardFactor = 0.f;
  FinishTimes = 0;
  LevelId = 0;
  LevelName.clear();
  SkyBox.clear();
  BossAttackTime = 0.f;
  MotorSource.clear();
  // The one field whose starting value is not zero or empty.
  LevelHeart = 3;
  GameUiLevelId = 0;
  GameUiSongId.clear();
  GameUiSongName.clear();
  BossAppearTime = BossDisappearTime = 0.f;
  SceneStyle.clear();
}

}  // namespace Orvex
