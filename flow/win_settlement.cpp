/*
 * Turns a finished run into save changes, popups and the result screen. Settle and SettleFail work
 * out coins, experience and score from the score board and the chart, book them in the save, raise
 * a notice and open the panel. The run comes in as the argument, but the song and the tutorial
 * flag are read from the shared GameManager request, which must still describe the level just
 * played. The steps depend on their order: the song's record is written before the finished-level
 * count is read for the reward, the boss notice and the analytics. GameWinSettler runs Settle when
 * the GameWin event arrives.
 */
#include "flow/win_settlement.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "data/rules/game_config.h"
#include "data/save/save_data.h"
#include "data/save/tutorial_record.h"
#include "data/tables/table_helper.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "flow/flow_services.h"
#include "flow/game_logic.h"
#include "framework/events/event_center.h"
#include "framework/prefs/local_settings.h"
#include "framework/singleton/errors.h"
#include "gameplay/level/game_manager.h"
#include "gameplay/songs/music_center.h"
#include "gameplay/songs/next_song_selector.h"
#include "ui/framework/ui_helper.h"
#include "ui/framework/ui_manager.h"

namespace Korvane {

using namespace Halden::Excel2Json::Export;

namespace {

// std::clamp lets NaN through, because comparisons with it are false, and the later conversion of
// the percentage to an integer would then be undefined.
float Clamp01(float value) { return std::isnan(value) ? 0.f : std::clamp(value, 0.f, 1.f); }

// A whole number with optional blanks around it and a leading '+'; 0 otherwise.
int32_t WholeNumber(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return 0;
  const char* begin = text.data() + first;
  const char* end = text.data() + text.find_last_not_of(" \t\r\n") + 1;
  // from_chars accepts a minus sign but no plus, so the plus is stepped over by hand.
  if (*begin == '+') ++begin;
  int32_t value = 0;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  // The whole text must be used up: " +25 " gives 25, while "12a" and "1 2" give 0. A number too
  // large for int32_t sets ec and gives 0 as well.
  return ec == std::errc() && ptr == end ? value : 0;
}

// Expects the name to exist; Settle catches the not-found errors of a reward row that names
// nothing.
template <typename Rows>
int32_t IdByName(const Rows& rows, const std::string& name) {
  return rows(TableColumns::Name, name).Id;
}

// The coin bonus of the motorbike ridden; one the tables do not know brings none, but the
// level still counts.
float MotorBuff(int32_t motorId, const char* settlement) {
  const auto& motors = TableHelper::AllTables().moto;
  if (motors.Has(TableColumns::Id, motorId)) return motors(TableColumns::Id, motorId).Buff;
  engine::Log::Error(settlement, ": motorbike ", motorId, " has no table row; no coin bonus");
  return 0.f;
}

// The result screen's numbers of a settled level, won or lost.
WinFailData ResultData(const ScoreBlackboard& board, const GameManager& request, int32_t coins, int32_t exp,
                       float progress, int32_t score, const std::string& nextSong) {
  // Widened before the first addition, so the sum of three 32-bit counts cannot overflow.
  const int64_t judged = static_cast<int64_t>(board.Perfect) + board.Great + board.Miss;
  WinFailData data;
  data.PerfectNum = board.Perfect;
  data.GreatNum = board.Great;
  data.MissNum = board.Miss;
  data.CoinNum = coins;
  data.ExpNum = exp;
  // Cut off, not rounded: a progress of 0.999 is shown as 99.
  data.PercentNum = static_cast<int32_t>(progress * 100.f);
  data.CurentMusicID = request.LevelMusicId;
  data.Score = score;
  data.NextSong = nextSong;
  data.IsTutorial = request.IsTutorialLevel;
  data.TutorialLevelId = request.TutorialLevelId;
  // 45 Perfect, 3 Great and 2 Miss give 2 / 50 = 0.04. A run without judged notes gives 0 instead
  // of dividing by zero.
  data.MissRatio = judged < 1 ? 0.f : static_cast<float>(board.Miss) / static_cast<float>(judged);
  return data;
}

}  // namespace

// Lets the save settle the reward due at the current finished-level count, then reads its table
// row to describe it. This is not a mere query: the save changes when a reward is settled, so call
// it once per win and only after the win is counted.
LevelRewardResult WinSettlement::CalculateLevelReward() {
  LevelRewardResult result;
  int32_t rewardId = -1;
  bool isOwn = false;
  if (!SaveData::TrySettleLevelReward(SaveData::GetTotalFinishLevelTimes(), rewardId, isOwn))
    return result;
  const AllTables& tables = TableHelper::AllTables();
  const TableLevelReward& row = tables.FindTableLevelRewardById(rewardId);
  const TableRewardType* type = row.__RewardType();
  // A row without a reward type becomes None, which the switch hands back without setting Success.
  result.RewardType = type ? type->__Enum() : EnumRewardType::None;
  result.LevelRewardId = row.Id;
  switch (result.RewardType) {
    case EnumRewardType::Coin: {
      result.Success = true;
      // The save granted the coins already; it accepts only a whole number here.
      result.Coin = WholeNumber(row.Arg1);
      return result;
    }
    case EnumRewardType::Motor:
      // Setting Success ahead of the lookup has no effect on failure: when IdByName throws, this
      // result never reaches the caller.
      result.Success = true;
      result.MotorId = IdByName(tables.moto, row.Arg1);
      break;
    case EnumRewardType::Pet:
      result.Success = true;
      result.PetId = IdByName(tables.pet, row.Arg1);
      break;
    case EnumRewardType::RoleSkin:
      result.Success = true;
      result.SkinId = IdByName(tables.roleSkin, row.Arg1);
      break;
    default:
      return result;
  }
  // Exactly one of the two is set: an item the player already owns is replaced by the
  // three-choose-one offer, a new one gets its own popup. Coin rewards have returned before this
  // point.
  result.ActiveThreeOne = isOwn;
  result.PopUp = !isOwn;
  return result;
}

// Books a won level and returns the same data the panel was opened with. Each call adds experience
// and coins again, so it must run once per win.
WinFailData WinSettlement::Settle(const WonLevel& level) {
  if (!level.Notes) throw Halden::ArgumentError("win settlement: the level has no chart");
  const NoteJson& notes = *level.Notes;
  const ScoreBlackboard& board = level.Score;
  GameManager& request = *GameManager::Instance();

  // The result of the run, before anything in the save changes.
  const float progress =
      level.ClipLength > 0.f ? Clamp01(level.FollowTime / level.ClipLength) : 0.f;
  const int32_t coin = GameLogic::CalculateCoin(board, notes);
  const int32_t exp = GameLogic::CalculateExp(board, notes, progress);
  const int32_t score = GameLogic::CalculateScore(board);
  const float tpRatio = GameLogic::ScoreRatio(board, notes);

  // Experience and coins, the motorbike's buff included.
  if (exp >= 1) SaveData::ModifyExp(exp, false);
  const float buff = MotorBuff(level.MotorId, "win settlement");
  // With a buff of 0.25, 101 coins become 25.25 + 101 = 126.25, cut to 126. This amount is booked
  // at once; the variable stays changeable because a coin reward is added later for the display.
  int32_t coins = static_cast<int32_t>(buff * static_cast<float>(coin) + static_cast<float>(coin));
  SaveData::ModifyCoin(coins, CoinChangeReason::winsettle, false);

  // The song's record. The tutorial level counts no song win, but its progress is saved
  // all the same.
  bool newRecord = true;
  // In the tutorial newRecord keeps its initial true, so the result screen is told of a new
  // record.
  if (request.IsTutorialLevel) {
    // Must precede ConfirmWin, which relies on the win's experience and coins being in the save.
    SaveData::Save();
    TutorialRecord::ConfirmWin();  // the save holds the win the end cut-scene's mark promised
  } else
    newRecord = SaveData::SettleWinMusicData(request.LevelMusicId, score, tpRatio, true);

  // The level reward of the finished-level count (this win included), and the popups it brings.
  std::shared_ptr<RewardPopupQueue> queue = RewardPopupQueue::Create();
  LevelRewardResult reward;
  try {
    // The assignment happens only on a normal return, so after a caught error reward still has its
    // defaults and the settlement carries on with the remaining steps.
    reward = CalculateLevelReward();
  } catch (const Halden::KeyNotFoundError& e) {
    // A level-reward row naming nothing that exists: no reward this time (the save keeps it
    // unsettled).
    engine::Log::Error("win settlement: the level reward cannot be settled: ", e.what());
  } catch (const Halden::Excel2Json::Export::KeyNotFoundError& e) {
    // The table code and the framework each have a KeyNotFoundError, so each needs its own
    // handler.
    engine::Log::Error("win settlement: the level reward cannot be settled: ", e.what());
  } catch (const engine::FormatError& e) {
    engine::Log::Error("win settlement: the level reward cannot be settled: ", e.what());
  }
  if (reward.Success) {
    switch (reward.RewardType) {
      case EnumRewardType::Coin:
        coins += reward.Coin;  // shown only: the settle granted them
        break;
      case EnumRewardType::Motor:
        // The first true is autoDrive: the queue switches to the new motorbike when this popup's
        // turn comes, not here.
        if (reward.PopUp)
          queue->AddGetMotor(reward.MotorId, MotorUnlockReason::level_reward, true,
                             reward.LevelRewardId, false);
        break;
      case EnumRewardType::Pet:
        if (reward.PopUp) queue->AddGetPet(reward.PetId, PetUnlockReason::level_reward, true, false);
        break;
      case EnumRewardType::RoleSkin:
        if (reward.PopUp)
          queue->AddGetSkin(reward.SkinId, SkinUnlockReason::level_reward, true, false);
        break;
      default:
        break;
    }
    if (reward.ActiveThreeOne) {
      // CalculateLevelReward sets the flag only for motorbikes, pets and skins, so the last branch
      // means a motorbike.
      const ThreeOneRewardType offer = reward.RewardType == EnumRewardType::RoleSkin ? ThreeOneRewardType::Skin
                                       : reward.RewardType == EnumRewardType::Pet  ? ThreeOneRewardType::Pet
                                                                                   : ThreeOneRewardType::Motor;
      queue->AddThreeOne(GameLogic::CalculateThreeOneRewardModels(offer), false);
    }
  }

  // The notice that the next level brings a boss.
  const int32_t finished = SaveData::GetTotalFinishLevelTimes();
  // The finished count already includes this win, so the boss check looks at the level to be
  // played next.
  const int32_t coming = GameConfig::NextLevelNumber(finished);
  int32_t bossId = 0;
  if (GameConfig::IsBossLevel(coming, bossId) && GameConfig::BossNotificationIsOpening())
    queue->AddBossAttack(false);

  // The rate-us offer, once per installation.
  if (GameConfig::IsGoogleChannel() && !Halden::LocalSettings::GetBool(Halden::BoolPrefKey::pop_up_rate_us) &&
      GameConfig::POP_RATE_UP_LEVEL_FACTOR < coming &&
      (GameConfig::IsAmazonApp() || GameConfig::GooglePopUpRateUsFlag)) {
    // The offer goes behind the reward popups. Its flag is set when it is queued, not when it is
    // shown, so the offer is used up even if the player leaves before the queue reaches it.
    queue->AddRateUs();
    Halden::LocalSettings::SetBool(Halden::BoolPrefKey::pop_up_rate_us, true, true);
  }

  // Totals for analytics, counted with this win.
  FlowServices::SetUserProperties(
      {{"level_total_finish_times", SaveData::GetTotalFinishLevelTimes()},
       {"level_total_finish_times_with_diff_song", SaveData::GetTotalFinishLevelTimesWithDiffSong()},
       {"level_total_enter_times", SaveData::GetTotalEnterTimes()},
       {"level_total_enter_times_with_diff_song", SaveData::GetTotalEnterTimesWithDiffSong()}});

  // The next song, unlocked on the first win of this one.
  const NextSongSelector* selector = MusicCenter::Instance()->NextSongSelector;
  // Asked once and used for both the unlock and the result screen, so the two name the same song.
  // Without a selector the id stays empty.
  const std::string nextSong = selector ? selector->GetNextSong() : std::string();
  // The win is booked by now, so a FinishTime of 1 means this was the first one; later wins unlock
  // nothing. The tutorial books no song win and passes by its own flag. HasMusicData comes first
  // because FindMusicData needs a record to return.
  if (SaveData::HasMusicData(request.LevelMusicId) &&
      (SaveData::FindMusicData(request.LevelMusicId).FinishTime == 1 || request.IsTutorialLevel)) {
    if (SaveData::HasMusicData(nextSong))
      SaveData::UnlockSong(nextSong, true);
    else
      engine::Log::Warning("win settlement: no next song to unlock");
  }

  // The win, for whoever listens, once the save holds it.
  Halden::EventCenter::Instance()->Notice(Halden::EventID::OnGameWin);

  // The result screen, with the popup queue it runs when it closes.
  WinFailData data = ResultData(board, request, coins, exp, progress, score, nextSong);
  data.GameWinFlag = true;
  data.NewRecordFlag = newRecord;
  data.TpRatio = tpRatio;
  data.PopUpQueue = queue;
  // The load-error panel takes the place of the result screen only while fewer than two finished
  // levels are counted; it receives the same data.
  const PanelType panel = GameConfig::IsLoadResourceError && SaveData::GetTotalFinishLevelTimes() < 2
                              ? PanelType::LoadErrorPanel
                              : PanelType::WinFaill;
  UIManager::Instance().OpenPanel(panel, data);
  return data;
}

// Pays experience and coins for the part ridden, buff included, just as a win does, but settles no
// level reward, queues no popups and unlocks no song.
WinFailData WinSettlement::SettleFail(const LostLevel& level) {
  if (!level.Notes) throw Halden::ArgumentError("fail settlement: the level has no chart");
  const NoteJson& notes = *level.Notes;
  const ScoreBlackboard& board = level.Score;
  GameManager& request = *GameManager::Instance();

  // A FollowTime of 90 over a ClipLength of 120 gives 0.75. Riding past the end is held at 1, and
  // a clip length of 0 gives 0 rather than a division by zero.
  const float progress =
      level.ClipLength > 0.f ? Clamp01(level.FollowTime / level.ClipLength) : 0.f;
  const int32_t coin = GameLogic::CalculateCoin(board, notes);
  const int32_t exp = GameLogic::CalculateExp(board, notes, progress);
  const int32_t score = GameLogic::CalculateScore(board);
  if (exp > 0) SaveData::ModifyExp(exp, false);
  const float buff = MotorBuff(level.MotorId, "fail settlement");
  const int32_t coins = static_cast<int32_t>(buff * static_cast<float>(coin) + static_cast<float>(coin));
  SaveData::ModifyCoin(coins, CoinChangeReason::failsettle, false);
  // The tutorial books no song result on a fail either, so its experience and coins are written by
  // the explicit Save.
  if (!request.IsTutorialLevel) SaveData::SettleFailMusicData(request.LevelMusicId, score, true);
  else SaveData::Save();

  // Sent after the booking above, so the totals are those the save now holds.
  FlowServices::SetUserProperties(
      {{"level_total_finish_times", SaveData::GetTotalFinishLevelTimes()},
       {"level_total_finish_times_with_diff_song", SaveData::GetTotalFinishLevelTimesWithDiffSong()},
       {"level_total_enter_times", SaveData::GetTotalEnterTimes()},
       {"level_total_enter_times_with_diff_song", SaveData::GetTotalEnterTimesWithDiffSong()}});
  // Unlike Settle, this path closes the game panel itself, before the fail notice goes out and the
  // result screen opens.
  UIManager::Instance().ClosePanel(PanelType::Game);

  // The same song again when the catalogue has it, else the next one proposed.
  std::string nextSong = request.LevelMusicId;
  if (!MusicCenter::Instance()->HasMusic(nextSong)) {
    const NextSongSelector* selector = MusicCenter::Instance()->NextSongSelector;
    nextSong = selector ? selector->GetNextSong() : std::string();
  }
  Halden::EventCenter::Instance()->Notice(Halden::EventID::OnGameFail);

  WinFailData data = ResultData(board, request, coins, exp, progress, score, nextSong);
  data.GameWinFlag = false;
  data.NewRecordFlag = false;
  // A fail reports a ratio of 0 whatever was scored; the points themselves are still in
  // data.Score.
  data.TpRatio = 0.f;
  UIManager::Instance().OpenPanel(PanelType::WinFaill, data);
  return data;
}

// The listener is given this object's address, so the settler must not be moved or copied to
// another place while the listener exists.
GameWinSettler::GameWinSettler(Source source)
    : source_(std::move(source)), listener_(std::make_unique<Halden::EventListener>(this, true)) {}

void GameWinSettler::HandleEvent(Halden::EventID eventId, const std::any&) {
  // Without a source the event is ignored and nothing is settled.
  if (eventId != Halden::EventID::GameWin || !source_) return;
  // The run is fetched when the event arrives, not when the settler is built, so the source must
  // be able to describe the finished level at that moment.
  const WonLevel level = source_();
  // The returned data can be dropped because Settle has already opened the panel. Settle raises
  // OnGameWin, a different event from GameWin, so it does not lead back into this handler.
  WinSettlement::Settle(level);
}

}  // namespace Korvane
