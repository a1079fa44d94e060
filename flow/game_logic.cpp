/*
 * Starts, retries and leaves levels, and works out what a run earns: score, coins, experience,
 * player level and the three-choose-one offers. Each way into a level writes its request into the
 * GameManager singleton, then hands the song to a LevelLoadingTask together with what to do on
 * cancel. The formulas build on one another: the note count gives the maximum score, and the ratio
 * to that maximum gives the coins and one part of the experience. Offers are drawn from the items
 * still locked in the save and filled up with coins.
 */
#include "flow/game_logic.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/tables/table_helper.h"
#include "engine/core/engine.h"
#include "engine/io/log.h"
#include "engine/math/guid.h"
#include "flow/flow_services.h"
#include "framework/events/event_center.h"
#include "framework/prefs/local_settings.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/music_player.h"
#include "gameplay/songs/song_clips.h"
#include "startup/loading_task.h"
#include "startup/scene_loader.h"
#include "ui/framework/ui_helper.h"
#include "ui/framework/ui_manager.h"

namespace Korvane {

namespace {

using namespace Halden::Excel2Json::Export;

// Without a current engine the time reads 0, so the load stamps can still be written.
float EngineNow() {
  engine::Engine* eng = engine::Engine::CurrentOrNull();
  return eng ? static_cast<float>(eng->Time().Now()) : 0.f;
}

// Null when there is no music centre, so callers must check the result before using it.
MusicPlayer* PreviewPlayer() {
  return MusicCenter::HasInstance() ? MusicCenter::Instance()->MusicPlayer : nullptr;
}

void StopPreview() {
  if (MusicPlayer* player = PreviewPlayer()) player->Stop();
}

std::string PreviewSong() {
  MusicPlayer* player = PreviewPlayer();
  return player ? player->CurrentPreviewMusicId : std::string();
}

void StartLoading(const std::string& musicId, std::function<void()> onCancel,
                  std::function<void()> onLoaded) {
  // The shared pointer made here dies with this statement, so whatever keeps the task alive past
  // Start must hold its own share.
  std::make_shared<LevelLoadingTask>(musicId, std::move(onCancel), std::move(onLoaded))->Start();
}

void ReportEndFrame() {
  FlowServices::ReportEvent(GameLogic::EndFrameEvent,
                            {{"frame", 1.0},
                             {"loading_time", static_cast<double>(EngineNow()) -
                                                  static_cast<double>(GameManager::AppStartLoadingTime)}});
}

// The optional tells "not worked out yet" apart from a real result of 0, which an empty table
// gives.
struct LevelCaches {
  std::optional<int32_t> maxLevel;
  std::map<int32_t, int32_t> thresholds;
};
LevelCaches& Caches() {
  static LevelCaches caches;
  return caches;
}

// The ids of the rows of `table` named by the level-reward rows of one reward type; rows
// naming nothing that exists are skipped.
template <typename Rows>
std::vector<int32_t> LevelRewardIds(EnumRewardType type, const Rows& rows) {
  std::vector<int32_t> ids;
  for (const TableLevelReward& reward : TableHelper::AllTables().levelReward.Data) {
    const TableRewardType* rewardType = reward.__RewardType();
    if (!rewardType || rewardType->__Enum() != type) continue;
    // Arg1 is matched against the Name column, not the Id. An id may appear twice in the result,
    // which does no harm because the list is only searched for membership.
    if (rows.Has(TableColumns::Name, reward.Arg1))
      ids.push_back(rows(TableColumns::Name, reward.Arg1).Id);
  }
  return ids;
}

// Shuffled, then the level rewards moved after all others, then the first `max`.
std::vector<int32_t> PickCandidates(std::vector<int32_t> ids, const std::vector<int32_t>& levelRewards,
                                    int32_t max) {
  // Pairing each id with a fresh Guid and sorting the pairs gives the random order; the id itself
  // would decide only between equal Guids.
  std::vector<std::pair<engine::Guid, int32_t>> keyed;
  keyed.reserve(ids.size());
  for (int32_t id : ids) keyed.emplace_back(engine::Guid::New(), id);
  std::sort(keyed.begin(), keyed.end());
  auto isReward = [&](int32_t id) {
    return std::find(levelRewards.begin(), levelRewards.end(), id) != levelRewards.end();
  };
  // The sort must be stable to keep the shuffled order inside both groups. Shuffled ids 7, 3, 9, 5
  // with 3 as a level reward become 7, 9, 5, 3, so a max of 3 offers 7, 9, 5 and the level reward
  // is left for the player to earn by level.
  std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
    return !isReward(a.second) && isReward(b.second);
  });
  std::vector<int32_t> out;
  for (const auto& entry : keyed) {
    // Tested before adding, so a max of 0 or less gives an empty list, and a short list is
    // returned whole.
    if (static_cast<int32_t>(out.size()) >= max) break;
    out.push_back(entry.second);
  }
  return out;
}

// The offered models of one type: the candidates picked, each in the field of its type.
std::vector<ThreeOneRewardModel> Offer(ThreeOneRewardType type, std::vector<int32_t> ids,
                                       const std::vector<int32_t>& levelRewards) {
  std::vector<ThreeOneRewardModel> models;
  for (int32_t id : PickCandidates(std::move(ids), levelRewards,
                                   GameConfig::GetThreeOneRewardMaxCount(type))) {
    ThreeOneRewardModel model;
    model.Type = type;
    if (type == ThreeOneRewardType::Motor) model.MotorId = id;
    if (type == ThreeOneRewardType::Pet) model.PetId = id;
    if (type == ThreeOneRewardType::Skin) model.SkinId = id;
    models.push_back(model);
  }
  return models;
}

}  // namespace

const char* StartFromTypeName(StartFromType type) {
  // Indexed by the enum's numeric value, so a new StartFromType needs its name at the same
  // position here. Values past the end give "?", and so do negative ones, which turn into huge
  // indexes.
  static constexpr const char* kNames[] = {"Unknown",    "SplashRecommend", "Main",    "MusicList",
                                           "PauseRetry", "FailRetry",       "WinNext", "FailNext",
                                           "Test",       "Tutorial",        "RandomOldLevel"};
  const auto index = static_cast<size_t>(type);
  return index < std::size(kNames) ? kNames[index] : "?";
}

// ---- Entering and leaving a level ----

void GameLogic::EnterLevel(const std::string& musicId, StartFromType from,
                           std::optional<int32_t> motoId, bool overrideSceneStyle,
                           EnumSceneStyle style) {
  GameManager& request = *GameManager::Instance();
  request.LevelStartLoadTime = EngineNow();
  request.StartFromType = from;
  FlowServices::ClearRecord();
  // A motor passed in counts for this request only; the one chosen in the save is not changed
  // here.
  request.LevelMotoId = motoId ? *motoId : SaveData::DriveMotoId();
  request.IsTutorialLevel = false;
  request.IsOverrideSceneStyle = overrideSceneStyle;
  request.OverrideSceneStyle = style;
  // Noted before the preview is stopped, because cancelling the load plays this song again.
  request.CurPreviewMusic = PreviewSong();
  StopPreview();
  // Cancelling only resets the request and resumes the preview; no scene is loaded, unlike a
  // cancel in EnterNextLevel or RetryLevel.
  StartLoading(musicId, [] { RestorePreviewMusic(); }, nullptr);
}

void GameLogic::RestorePreviewMusic() {
  GameManager& request = *GameManager::Instance();
  // The song to resume is read after this reset, so ResetLevelData must leave CurPreviewMusic
  // alone.
  request.ResetLevelData();
  if (request.CurPreviewMusic.empty()) return;
  if (MusicPlayer* player = PreviewPlayer()) player->PlayBgm(request.CurPreviewMusic);
  // Cleared so that a second call does not start the same song again.
  request.CurPreviewMusic.clear();
}

void GameLogic::EnterNextLevel(const std::string& musicId, std::optional<int32_t> motoId,
                               bool fromWin, bool randomOld) {
  GameManager& request = *GameManager::Instance();
  request.LevelStartLoadTime = EngineNow();
  request.StartFromType = fromWin ? StartFromType::WinNext : StartFromType::FailNext;
  // A random old level takes precedence over fromWin: with both true the type is RandomOldLevel,
  // not WinNext.
  if (randomOld) request.StartFromType = StartFromType::RandomOldLevel;
  FlowServices::ClearRecord();
  request.LevelMotoId = motoId ? *motoId : SaveData::DriveMotoId();
  request.IsOverrideSceneStyle = false;
  request.IsTutorialLevel = false;
  request.IsSplashRecommendLevel = false;
  request.CurPreviewMusic = PreviewSong();
  StopPreview();
  StartLoading(musicId, [] { BackMain(nullptr); }, nullptr);
}

void GameLogic::RetryLevel(RetryFrom from) {
  // Checked before the request is touched, so a bad value throws and leaves the request as it was.
  if (from != RetryFrom::Pause && from != RetryFrom::Fail)
    throw std::out_of_range("RetryLevel: from = " + std::to_string(static_cast<int32_t>(from)) +
                            " is not a RetryFrom value");
  GameManager& request = *GameManager::Instance();
  request.StartFromType = from == RetryFrom::Fail ? StartFromType::FailRetry : StartFromType::PauseRetry;
  request.LevelStartLoadTime = EngineNow();
  // A retry takes the motor from the save, even when the first attempt was entered with another
  // one.
  request.LevelMotoId = SaveData::DriveMotoId();
  FlowServices::ClearRecord();
  StopPreview();
  // The song id is not passed in but read from the request, so the request must still name the
  // level being retried.
  StartLoading(request.LevelMusicId, [] { BackMain(nullptr); }, nullptr);
}

void GameLogic::EnterSplashRecommendLevel(const std::string& musicId,
                                          std::function<void()> cancelAction) {
  GameManager& request = *GameManager::Instance();
  request.LevelStartLoadTime = EngineNow();
  request.StartFromType = StartFromType::SplashRecommend;
  // Unlike the other ways into a level, this one builds the music centre itself, before the load
  // starts.
  MusicCenter::Instance()->Build();
  request.LevelMotoId = SaveData::DriveMotoId();
  request.IsTutorialLevel = false;
  request.IsOverrideSceneStyle = false;
  request.IsSplashRecommendLevel = true;
  StartLoading(
      musicId,
      [cancel = std::move(cancelAction)] {
        // The request is reset before the caller's action runs, so that action finds no leftovers
        // of the cancelled level.
        RestorePreviewMusic();
        if (cancel) cancel();
      },
      [] { ReportEndFrame(); });
}

void GameLogic::BackMain(std::function<void()> success) {
  FlowServices::ClearRecord();
  // Sent before the level data is reset, so a listener that runs during the notice can still read
  // which level is ending.
  Halden::EventCenter::Instance()->Notice(Halden::EventID::OnBackMain);
  GameManager::Instance()->ResetLevelData();
  // The level is over: its loading task goes with it.
  LevelLoadingTask::ForgetCurrent();
  StopPreview();
  UIHelper::ShowLoadingTipsById(BackMainTipsKey);
  IProgressProvider* progress = nullptr;
  // The loading tips stay up until the scene's callback hides them, and the caller's success
  // action runs after that; it may be empty.
  SceneLoader::Instance()->LoadScene(std::string(SceneLoader::MainSceneAddress), progress,
                                     [success = std::move(success)] {
                                       UIHelper::HideLoadingTips();
                                       if (success) success();
                                     });
}

void GameLogic::PreloadSongClip(const std::string& musicId) {
  // A song without clip information is skipped silently.
  if (!MusicCenter::Instance()->HasClipInfo(musicId)) return;
  engine::Log::Info("level flow: preloading the clip of ", musicId);
  IProgressProvider* progress = nullptr;
  SongClips::Instance()->LoadClip(musicId, nullptr, nullptr, progress);
}

bool GameLogic::IsReturningUser() {
  return Halden::LocalSettings::GetInt(Halden::IntPrefKey::user_lifenum) > 1;
}

bool GameLogic::CanAffordLockedMotor() {
  const auto& motors = TableHelper::AllTables().moto;
  for (const MotoData& locked : SaveData::GetLockedMotors()) {
    // The save may name a motor the table does not have, so the row is looked up only after this
    // check.
    if (!motors.Has(TableColumns::Id, locked.MotoId)) continue;
    const TableMoto& row = motors(TableColumns::Id, locked.MotoId);
    // A price equal to the coins held counts as affordable.
    if (row.IsValid && row.Price <= SaveData::Coin()) return true;
  }
  return false;
}

// ---- Formulas ----

int32_t GameLogic::GetNoteCount(const NoteJson& noteJson) {
  // Only these four lists count. The sum is the base of the maximum score, so changing it shifts
  // every ratio, coin and experience result.
  return static_cast<int32_t>(noteJson.Heavy.size() + noteJson.High.size() +
                              noteJson.Light.size() + noteJson.Platform.size());
}

int32_t GameLogic::CalculateScore(const ScoreBlackboard& board) {
  // Multiplied and added in 64 bits, so an oversized total is clamped to the int32 range instead
  // of overflowing. Only perfect and great hits earn score.
  const int64_t score = static_cast<int64_t>(board.Perfect) * GameConfig::PERFECT_SCORE +
                        static_cast<int64_t>(board.Great) * GameConfig::GREAT_SCORE;
  return static_cast<int32_t>(std::clamp<int64_t>(score, INT32_MIN, INT32_MAX));
}

int32_t GameLogic::GetMaxScore(const NoteJson& noteJson) {
  return GetNoteCount(noteJson) * GameConfig::PERFECT_SCORE;
}

float GameLogic::ScoreRatio(const ScoreBlackboard& board, const NoteJson& noteJson) {
  const int32_t max = GetMaxScore(noteJson);
  // Without a counted note there is nothing to score: 0, never 0/0.
  if (max <= 0) return 0.f;
  const float ratio = static_cast<float>(CalculateScore(board)) / static_cast<float>(max);
  // Keeps a score above the maximum, or below zero, from paying out more than a full run or less
  // than nothing.
  return std::clamp(ratio, 0.f, 1.f);
}

int32_t GameLogic::CalculateCoin(const ScoreBlackboard& board, const NoteJson& noteJson) {
  // The fraction is cut off, not rounded: with a factor of 25, a ratio of 0.5 gives 12 coins.
  return static_cast<int32_t>(ScoreRatio(board, noteJson) *
                              static_cast<float>(GameConfig::SettleCoinFactor));
}

int32_t GameLogic::DistanceExp() {
  // Rounded to the nearest whole, halves away from zero: a maximum of 50 and a factor of 0.25 give
  // 12.5, hence 13.
  return static_cast<int32_t>(std::lround(static_cast<double>(GameConfig::MAX_EXP_LEVEL) *
                                          static_cast<double>(GameConfig::EXP_PROCESS_FACTOR)));
}

// Taken as the remainder, not rounded on its own, so both shares always add up to MAX_EXP_LEVEL:
// 50 - 13 = 37.
int32_t GameLogic::ScoreExp() { return GameConfig::MAX_EXP_LEVEL - DistanceExp(); }

// Adds a share for the distance ridden and a share for the score. With shares of 13 and 37, half
// the distance at a ratio of 0.5 gives 6 + 18 = 24, where cutting off only the sum would give 25.
int32_t GameLogic::CalculateExp(const ScoreBlackboard& board, const NoteJson& noteJson,
                                float progress) {
  // A NaN progress (a song without length) rides nothing.
  const float ridden = std::isnan(progress) ? 0.f : std::clamp(progress, 0.f, 1.f);
  // Truncated separately: a full run with every note perfect gives exactly MAX_EXP_LEVEL.
  return static_cast<int32_t>(ridden * static_cast<float>(DistanceExp())) +
         static_cast<int32_t>(ScoreRatio(board, noteJson) * static_cast<float>(ScoreExp()));
}

// ---- Player level ----

const std::map<int32_t, int32_t>& GameLogic::GetLevelExpThresholds() {
  // The map is shared and refilled on every call, so a reference from an earlier call sees the new
  // content, and iterators into it do not survive another call.
  std::map<int32_t, int32_t>& thresholds = Caches().thresholds;
  thresholds.clear();
  int64_t sum = 0;
  for (const TableExp& row : TableHelper::AllTables().exp.Data) {
    // Stored before the row's own UpExp is added, so each row holds what the rows before it cost.
    // Ids 1, 2, 3 with UpExp 100, 200, 400 get 0, 100, 300. This relies on the rows being in level
    // order.
    thresholds[row.Id] = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
    sum += row.UpExp;
  }
  return thresholds;
}

int32_t GameLogic::GetPlayerLevel(int32_t exp) {
  // The lowest level is 1, even with an empty table or experience below every threshold. With
  // thresholds 0, 100, 300, an exp of 150 gives level 2, and exactly 300 gives level 3.
  int32_t level = 1;
  for (const auto& [id, threshold] : GetLevelExpThresholds())
    if (exp >= threshold && id > level) level = id;
  return level;
}

int32_t GameLogic::GetMaxPlayerLevel() {
  // Worked out once and kept until ClearCaches, so a change of the experience table shows here
  // only after that call. The thresholds are read afresh each time.
  std::optional<int32_t>& cached = Caches().maxLevel;
  if (!cached) {
    int32_t max = 0;
    for (const TableExp& row : TableHelper::AllTables().exp.Data) max = std::max(max, row.Id);
    cached = max;
  }
  return *cached;
}

// Also empties the map that references returned by GetLevelExpThresholds point to.
void GameLogic::ClearCaches() { Caches() = LevelCaches{}; }

// ---- Three-choose-one reward ----

std::vector<ThreeOneRewardModel> GameLogic::CalculateThreeOneRewardModels(ThreeOneRewardType type) {
  std::vector<ThreeOneRewardModel> models;
  switch (type) {
    case ThreeOneRewardType::Skin:
      models = CalculateSkinThreeOneRewardModels();
      break;
    case ThreeOneRewardType::Pet:
      models = CalculatePetThreeOneRewardModels();
      break;
    case ThreeOneRewardType::Motor:
      models = CalculateMotorThreeOneRewardModels();
      break;
    // Coins have no candidates of their own; the loop below fills the whole offer.
    case ThreeOneRewardType::Coin:
      break;
  }
  // Fills up when too few items are left: with a count of 3 and one locked pet, the offer is the
  // pet and two coin rewards. A list already long enough is not cut.
  while (static_cast<int32_t>(models.size()) < GameConfig::THREE_ONE_REWARD_COUNT) {
    ThreeOneRewardModel coin;
    coin.Type = ThreeOneRewardType::Coin;
    coin.Coin = GameConfig::ThreeOneRewardDefaultCoin;
    models.push_back(coin);
  }
  return models;
}

std::vector<ThreeOneRewardModel> GameLogic::CalculateMotorThreeOneRewardModels() {
  const auto& motors = TableHelper::AllTables().moto;
  std::vector<int32_t> ids;
  // A motor is offered only if its table row exists and is valid; pets and skins below are taken
  // from the save without such a check.
  for (const MotoData& locked : SaveData::GetLockedMotors())
    if (motors.Has(TableColumns::Id, locked.MotoId) && motors(TableColumns::Id, locked.MotoId).IsValid)
      ids.push_back(locked.MotoId);
  return Offer(ThreeOneRewardType::Motor, std::move(ids), LevelRewardIds(EnumRewardType::Motor, motors));
}

std::vector<ThreeOneRewardModel> GameLogic::CalculatePetThreeOneRewardModels() {
  std::vector<int32_t> ids;
  for (const PetData& locked : SaveData::GetLockPets()) ids.push_back(locked.PetId);
  return Offer(ThreeOneRewardType::Pet, std::move(ids),
               LevelRewardIds(EnumRewardType::Pet, TableHelper::AllTables().pet));
}

std::vector<ThreeOneRewardModel> GameLogic::CalculateSkinThreeOneRewardModels() {
  // Skins are matched to level rewards through the RoleSkin reward type, whose names are looked up
  // in the roleSkin table.
  std::vector<int32_t> ids;
  for (const RoleSkinData& locked : SaveData::GetLockedSkins()) ids.push_back(locked.SkinId);
  return Offer(ThreeOneRewardType::Skin, std::move(ids),
               LevelRewardIds(EnumRewardType::RoleSkin, TableHelper::AllTables().roleSkin));
}

}  // namespace Korvane
