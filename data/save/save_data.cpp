/*
 * Reads and changes the player's save in memory through Data(), with events, analytics and the
 * write to storage tied to each change. Purchases go through ModifyCoin, which keeps the balance
 * in range before the coin setter stores it and raises its event; TrySettleLevelReward joins table
 * look-ups, payments and unlocks into one grant. Look-ups by id need an existing record, so
 * UpdateData has to add the missing ones before songs or items new to the game are used. Counters
 * and balances are summed in 64 bits and clamped back to 32, so extreme stored numbers do not
 * wrap.
 */
#include "data/save/save_data.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "data/save/save_services.h"
#include "data/save/save_texts.h"
#include "data/tables/table_extension.h"
#include "data/tables/table_helper.h"
#include "engine/io/json.h"
#include "engine/io/log.h"
#include "framework/prefs/player_prefs.h"

namespace Korvane {

using Halden::EnumToString;
using Halden::Excel2Json::Export::AllTables;
using Halden::Excel2Json::Export::EnumRewardType;
namespace TableColumns = Halden::Excel2Json::Export::TableColumns;
using Halden::Excel2Json::Export::TableExtension;
using Halden::Excel2Json::Export::TableHelper;

namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();

// After the clamp the cast loses nothing: 3000000000 becomes 2147483647, where a bare cast would
// give a negative number.
int32_t ClampToInt32(int64_t v) { return static_cast<int32_t>(std::clamp(v, kInt32Min, kInt32Max)); }

// Minus a table price, without overflow for any stored price.
int32_t Cost(int32_t price) { return ClampToInt32(-static_cast<int64_t>(price)); }

// A counter that never overflows: the sum of the non-negative values, at most INT32_MAX.
template <typename Range, typename Get>
int32_t SumNonNegative(const Range& range, Get get) {
  int64_t sum = 0;
  for (const auto& item : range) {
    const int64_t v = get(item);
    // Negative items, as a damaged save may hold, are skipped and not subtracted: 3, -5 and 4 give
    // 7. Capping at each step keeps the sum within INT32_MAX, so one more counter cannot overflow
    // the 64-bit total.
    if (v > 0) sum = std::min(sum + v, kInt32Max);
  }
  return static_cast<int32_t>(sum);
}

int32_t TutorialBit() { return SaveServices::IsTutorialLevel1Completed() ? 1 : 0; }

const AllTables& Tables() { return TableHelper::AllTables(); }

// A level reward's coin amount: a whole number, white space around it allowed.
int32_t ParseCoinArgument(const std::string& text, int32_t level) {
  const auto first = text.find_first_not_of(" \t\r\n");
  const auto last = text.find_last_not_of(" \t\r\n");
  int32_t value = 0;
  if (first != std::string::npos) {
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over by
    // hand.
    if (*begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Both tests are needed: ec catches missing digits and numbers beyond int32_t, ptr catches
    // trailing text. " 250 " gives 250, while "2.5" stops at the point and falls through to the
    // error, as blank text does.
    if (ec == std::errc() && ptr == end) return value;
  }
  throw engine::FormatError("the level reward of level " + std::to_string(level) +
                            " gives coins \"" + text + "\", not a whole number");
}

template <typename Record, typename Dictionary, typename Keep>
std::vector<Record> Values(const Dictionary& dict, Keep keep) {
  std::vector<Record> out;
  for (const auto& [key, value] : dict) {
    if (keep(value)) out.push_back(value);
  }
  return out;
}

// A property setter: stores the value and raises the event only when it changes.
void Store(int32_t& field, int32_t value, const engine::Event<>& changed) {
  if (field == value) return;
  // Written before the event, so that a subscriber calling the getter already sees the new value.
  field = value;
  changed.Raise();
}

void SetUserProperty(std::string_view key, int64_t value) {
  if (ISaveAnalytics* analytics = SaveServices::Analytics()) {
    analytics->SetUserProperties({{std::string(key), value}});
  }
}

}  // namespace

void SaveData::SaveIf(bool save) {
  if (save) Save();
}

// ---- Properties ----

int32_t SaveData::Coin() { return Data().Coin; }
void SaveData::SetCoin(int32_t value) { Store(Data().Coin, value, OnCoinValueChanged); }

int32_t SaveData::Exp() { return Data().Exp; }
void SaveData::SetExp(int32_t value) { Store(Data().Exp, value, OnExpChanged); }

// A stored choice that names nothing the tables and the save still hold (a damaged save, a
// content update that removed the row) is read as the default; the stored value stays in the
// save, and is logged once.
int32_t SaveData::ChosenOrDefault(const char* field, int32_t stored, bool usable, int32_t fallback) {
  if (usable) return stored;
  static std::mutex mutex;
  // Shared by the getters for the life of the process, hence the mutex. The key is the field
  // together with the value, so a getter called often warns once, yet another bad value of the
  // same field is logged too.
  static std::set<std::pair<std::string, int32_t>> logged;
  std::lock_guard lock(mutex);
  if (logged.emplace(field, stored).second)
    engine::Log::Warning("the save's ", field, " ", stored, " names nothing the game has; using ", fallback,
                         " (the save keeps its value)");
  return fallback;
}

int32_t SaveData::DriveMotoId() {
  const int32_t id = Data().DriveMotoId;
  return ChosenOrDefault("DriveMotoId", id, Tables().moto.Has(TableColumns::Id, id),
                         GameConfig::DEFAULT_UNLOCK_MOTO_ID);
}
void SaveData::SetDriveMotoId(int32_t value) {
  Store(Data().DriveMotoId, value, OnDriveMotoChanged);
}

int32_t SaveData::CurrentSelectRole() {
  const auto& d = Data();
  const int32_t id = d.CurrentSelectRole;
  // Both a table row and a save record are needed, since the rider's record is looked up with this
  // id and a missing one raises an error.
  return ChosenOrDefault("CurrentSelectRole", id, Tables().role.Has(TableColumns::Id, id) && d.RolesV2.Contains(id),
                         GameConfig::FirstRoleID);
}
void SaveData::SetCurrentSelectRole(int32_t value) {
  Store(Data().CurrentSelectRole, value, OnRoleChanged);
}

int32_t SaveData::CurrentEquipPet() {
  const auto& d = Data();
  const int32_t id = d.EquipPet;
  // -1 is the stored form of "no pet" and a normal state, so it returns before the check that
  // would log it as a broken id.
  if (id == -1) return id;
  const PetData* pet = d.Pets.Find(id);
  return ChosenOrDefault("EquipPet", id, pet && pet->IsUnlocked && Tables().pet.Has(TableColumns::Id, id), -1);
}
void SaveData::SetCurrentEquipPet(int32_t value) { Store(Data().EquipPet, value, OnPetChanged); }

std::vector<MusicData> SaveData::MusicDataList() {
  return Values<MusicData>(Data().MusicData, [](const MusicData&) { return true; });
}

// ---- Coins and experience ----

void SaveData::ModifyCoin(int32_t value, CoinChangeReason reason, bool save) {
  const int32_t before = Coin();
  // Added in 64 bits before the clamp: a balance of 2147483600 plus 100 ends at 2147483647, and a
  // balance of 30 minus 50 ends at 0.
  const int32_t after =
      static_cast<int32_t>(std::clamp(static_cast<int64_t>(before) + value, int64_t{0}, kInt32Max));
  SetCoin(after);
  // What the player really gained or lost: a clamp at 0 limits a payment to the balance.
  const int32_t change = ClampToInt32(static_cast<int64_t>(after) - before);

  using Halden::IntPlayerPref;
  using Halden::IntPrefKey;
  switch (reason) {
    case CoinChangeReason::failsettle:
    case CoinChangeReason::winsettle:
      // Modify runs while the argument is built, before SetUserProperty looks for analytics, so
      // the running sum is kept even when no analytics is set. It takes the real change, not the
      // requested value.
      SetUserProperty(SaveTexts::UserCoinNumLevel,
                      IntPlayerPref::Modify(IntPrefKey::sum_coin_from_level, change));
      break;
    case CoinChangeReason::goldshop_active:
    case CoinChangeReason::goldshop_passive:
      SetUserProperty(SaveTexts::UserCoinNumBuy,
                      IntPlayerPref::Modify(IntPrefKey::sum_coin_from_ad, change));
      break;
    default:
      break;
  }
  if (ISaveAnalytics* analytics = SaveServices::Analytics()) {
    const std::string why = EnumToString(reason);
    // A change of 0, such as a payment from an empty balance, is reported as neither. Paying 50
    // from a balance of 30 reports 30 consumed, with the sign turned because consumption is passed
    // as a positive amount.
    if (change > 0) {
      analytics->BuildObtain(SaveTexts::CurrencyCoin, change, why);
    } else if (change < 0) {
      analytics->ReportConsume(SaveTexts::CurrencyCoin, ClampToInt32(-static_cast<int64_t>(change)),
                               why);
    }
  }
  SaveIf(save);
}

void SaveData::ModifyExp(int32_t value, bool save) {
  SetExp(static_cast<int32_t>(
      std::clamp(static_cast<int64_t>(Exp()) + value, int64_t{0}, kInt32Max)));
  SaveIf(save);
}

void SaveData::BySong(const SongSaveInfo& info, bool save) {
  ModifyCoin(Cost(info.unlockCost), CoinChangeReason::unlocksong, true);
  UnlockSong(info.musicId, false);
  SaveIf(save);
}

// A table price of 500 becomes a change of -500 through Cost. ModifyCoin stops at 0 and does not
// refuse a payment the balance cannot cover, so the balance has to be checked before this call;
// the same holds for pets and skins.
void SaveData::BuyMotor(int32_t motoId, bool save) {
  ModifyCoin(Cost(Tables().FindTableMotoById(motoId).Price), CoinChangeReason::buy_motor, save);
}

void SaveData::BuyPet(int32_t petId, bool save) {
  ModifyCoin(Cost(Tables().FindTablePetById(petId).Price), CoinChangeReason::buy_pet, save);
}

void SaveData::BuySkin(int32_t skinId, bool save) {
  ModifyCoin(Cost(Tables().FindTableRoleSkinById(skinId).Price), CoinChangeReason::buy_role_skin,
             save);
}

// ---- Songs ----

bool SaveData::HasMusicData(const std::string& musicId) { return Data().MusicData.Contains(musicId); }

// Returns a reference into the save: a change made through it is in memory at once and reaches
// storage with the next Save().
MusicData& SaveData::FindMusicData(const std::string& musicId) {
  return Data().MusicData.At(musicId, "the saved songs");
}

void SaveData::UnlockSong(const std::string& musicId, bool save) {
  FindMusicData(musicId).IsUnlock = true;
  SaveIf(save);
}

void SaveData::UnlockAllSong(bool save) {
  for (auto& [id, song] : Data().MusicData) song.IsUnlock = true;
  SaveIf(save);
}

void SaveData::ChangeLikeState(const std::string& musicId, bool save) {
  MusicData& song = FindMusicData(musicId);
  song.IsLike = !song.IsLike;
  SaveIf(save);
}

bool SaveData::SettleWinMusicData(const std::string& musicId, int32_t score, float tpRatio,
                                  bool save) {
  MusicData& song = FindMusicData(musicId);
  // Taken before the best score is raised below, when the comparison still means something. An
  // equal score is no record.
  const bool record = score > song.Score;
  song.FinishTime = ClampToInt32(static_cast<int64_t>(song.FinishTime) + 1);
  song.Score = std::max(song.Score, score);
  song.TpRatio = std::max(song.TpRatio, tpRatio);
  SaveIf(save);
  return record;
}

bool SaveData::SettleFailMusicData(const std::string& musicId, int32_t score, bool save) {
  // A failed run leaves FinishTime and TpRatio alone, so it does not add to the counters of
  // finished levels.
  MusicData& song = FindMusicData(musicId);
  const bool record = score > song.Score;
  song.Score = std::max(song.Score, score);
  SaveIf(save);
  return record;
}

void SaveData::AddLevelEnterTimes(const std::string& musicId, bool save) {
  Data().AddLevelEnterTimes(musicId);
  SaveIf(save);
}

int32_t SaveData::GetLevelEnterTimes(const std::string& musicId) {
  return Data().GetLevelEnterTimes(musicId);
}

// ---- Counters ----

int32_t SaveData::GetTotalFinishLevelTimes() {
  // Every win of a song counts here: songs with 3 and 2 wins give 5, or 6 with the tutorial done.
  // The counter of different songs gives 2, or 3, for the same save.
  const int32_t wins =
      SumNonNegative(Data().MusicData, [](const auto& e) { return e.second.FinishTime; });
  return ClampToInt32(static_cast<int64_t>(wins) + TutorialBit());
}

int32_t SaveData::GetTotalFinishLevelTimesWithDiffSong() {
  const int32_t songs =
      SumNonNegative(Data().MusicData, [](const auto& e) { return e.second.FinishTime > 0 ? 1 : 0; });
  return ClampToInt32(static_cast<int64_t>(songs) + TutorialBit());
}

int32_t SaveData::GetTotalEnterTimes() {
  const int32_t starts = SumNonNegative(Data().LevelEnterTimes, [](const auto& e) { return e.second; });
  return ClampToInt32(static_cast<int64_t>(starts) + TutorialBit());
}

int32_t SaveData::GetTotalEnterTimesWithDiffSong() {
  // The number of keys is the number of different songs started, whatever count is stored under
  // each.
  return ClampToInt32(static_cast<int64_t>(Data().LevelEnterTimes.size()) + TutorialBit());
}

int32_t SaveData::GetPlayerLv() { return SaveServices::PlayerLevel(Exp()); }

// ---- Motorbikes ----

bool SaveData::HasMotoData(int32_t motoId) { return Data().MotoData.Contains(motoId); }

MotoData& SaveData::FindMotoData(int32_t motoId) {
  return Data().MotoData.At(motoId, "the saved motors");
}

void SaveData::UnlockMoto(int32_t motoId, MotorUnlockReason reason,
                          std::optional<int32_t> levelRewardId, bool save) {
  // The flag is set first because subscribers and GetUnlockMotorCount below must already see the
  // motorbike as unlocked. An id without a record fails here, before any event, report or save.
  FindMotoData(motoId).IsUnlock = true;
  OnMotorDataUnlocked.Raise(motoId);
  if (ISaveAnalytics* analytics = SaveServices::Analytics()) {
    analytics->BuildUnlockMotor(motoId, reason, levelRewardId);
    analytics->SetUserProperties({{std::string(SaveTexts::MotorNum), GetUnlockMotorCount()},
                                  {SaveTexts::MotorUnlockedKey(motoId), 1}});
  }
  SaveIf(save);
}

void SaveData::DriveMoto(int32_t motoId, bool save) {
  SetDriveMotoId(motoId);
  SaveIf(save);
}

std::vector<MotoData> SaveData::GetLockedMotors() {
  return Values<MotoData>(Data().MotoData, [](const MotoData& m) { return !m.IsUnlock; });
}

int32_t SaveData::GetUnlockMotorCount() {
  return SumNonNegative(Data().MotoData, [](const auto& e) { return e.second.IsUnlock ? 1 : 0; });
}

void SaveData::AppendNewMotor() { Data().AppendNewMotorData(); }

// ---- Riders and skins ----

RoleDataV2& SaveData::GetRoleData(int32_t role) { return Data().RolesV2.At(role, "the saved riders"); }

std::vector<RoleDataV2> SaveData::GetRoles() {
  return Values<RoleDataV2>(Data().RolesV2, [](const RoleDataV2&) { return true; });
}

std::vector<RoleDataV2> SaveData::GetUnlockRoles() { return GetRoles(); }

void SaveData::UnlockRole(int32_t role, bool save) {
  GetRoleData(role).Unlocked = true;
  SaveIf(save);
}

void SaveData::ChangeRole(int32_t role, bool save) {
  SetCurrentSelectRole(role);
  SaveIf(save);
}

void SaveData::EquipSkin(int32_t role, int32_t skin, bool save) {
  if (TableExtension::GetSkins(Tables().FindTableRoleById(role)).Contains(skin)) {
    GetRoleData(role).SkinId = skin;
  }
  SaveIf(save);
}

std::vector<int32_t> SaveData::GetEquipSkins() {
  std::vector<int32_t> skins;
  for (const RoleDataV2& role : GetUnlockRoles()) skins.push_back(role.SkinId);
  return skins;
}

RoleSkinData& SaveData::GetSkinData(int32_t skinId) {
  return Data().RoleSkins.At(skinId, "the saved skins");
}

std::vector<RoleSkinData> SaveData::GetLockedSkins() {
  return Values<RoleSkinData>(Data().RoleSkins, [](const RoleSkinData& s) { return !s.IsUnlocked; });
}

void SaveData::UnlockSkin(int32_t skinId, SkinUnlockReason reason,
                          std::optional<int32_t> levelRewardId, bool save) {
  GetSkinData(skinId).IsUnlocked = true;
  if (ISaveAnalytics* analytics = SaveServices::Analytics()) {
    analytics->BuildUnlockSkin(skinId, reason, levelRewardId);
  }
  SaveIf(save);
}

void SaveData::AppendNewRoleV2() {
  auto& roles = Data().RolesV2;
  for (const auto& row : Tables().role.Data) {
    if (!roles.Contains(row.Id)) {
      // New riders start locked and wear their default skin. Riders with a record are left alone,
      // so an unlock and a chosen skin survive each start.
      roles.Set(row.Id, RoleDataV2(row.Id, false, TableExtension::GetDefaultSkin(row).Id));
    }
  }
}

void SaveData::AppendNewSkin() {
  auto& skins = Data().RoleSkins;
  const auto defaults = TableExtension::GetAllDefaultSkinId(Tables().role);
  for (const auto& row : Tables().roleSkin.Data) {
    if (!skins.Contains(row.Id)) skins.Set(row.Id, {row.Id, defaults.Contains(row.Id)});
  }
}

// ---- Pets ----

PetData& SaveData::GetPetData(int32_t petId) { return Data().Pets.At(petId, "the saved pets"); }

void SaveData::UnlockPet(int32_t petId, PetUnlockReason reason,
                         std::optional<int32_t> levelRewardId, bool save) {
  GetPetData(petId).IsUnlocked = true;
  OnPetUnlocked.Raise(petId);
  if (ISaveAnalytics* analytics = SaveServices::Analytics()) {
    analytics->BuildUnlockPet(petId, reason, levelRewardId);
  }
  SaveIf(save);
}

void SaveData::EquipPet(int32_t petId, bool save) {
  SetCurrentEquipPet(petId);
  SaveIf(save);
}

void SaveData::DropPet(bool save) {
  SetCurrentEquipPet(-1);
  SaveIf(save);
}

// Compares with the checked getter, not the stored id, so a stored pet that is no longer usable
// counts as not equipped. Asking for -1 gives true while no pet is in use.
bool SaveData::IsEquipPet(int32_t petId) { return petId == CurrentEquipPet(); }

std::vector<PetData> SaveData::GetLockPets() {
  return Values<PetData>(Data().Pets, [](const PetData& p) { return !p.IsUnlocked; });
}

std::vector<int32_t> SaveData::GetUnlockPets() {
  std::vector<int32_t> ids;
  for (const auto& [id, pet] : Data().Pets) {
    if (pet.IsUnlocked) ids.push_back(id);
  }
  return ids;
}

int32_t SaveData::GetTotalUnlockPet() { return static_cast<int32_t>(GetUnlockPets().size()); }

void SaveData::AppendNewPet() { Data().InitializePets(); }

// ---- Level awards and the level reward ----

std::vector<LvAwardData> SaveData::GetLvAwardData() {
  return Values<LvAwardData>(Data().AwardData, [](const LvAwardData&) { return true; });
}

LvAwardData& SaveData::FindAwardData(int32_t lvAwardId) {
  return Data().AwardData.At(lvAwardId, "the saved level awards");
}

bool SaveData::TrySettleLevelReward(int32_t level, int32_t& rewardId, bool& isOwn) {
  // Both results are set before the first return, so a refused call leaves -1 and false and not
  // the values of an earlier call.
  rewardId = -1;
  isOwn = false;
  auto& d = Data();
  // CurrentLevelReward only moves up, so any level at or below it is refused: after level 5 is
  // settled, level 3 yields nothing, even if it was passed over.
  if (d.CurrentLevelReward >= level) return false;
  const auto& tables = Tables();
  if (!tables.levelReward.Has(TableColumns::Id, level)) return false;
  rewardId = level;
  const auto& row = tables.FindTableLevelRewardById(level);
  const auto* type = row.__RewardType();
  // A row without a reward type is treated as None and reaches the default case: nothing is
  // granted, yet the level is marked as settled.
  switch (type ? type->__Enum() : EnumRewardType::None) {
    case EnumRewardType::Coin:
      ModifyCoin(ParseCoinArgument(row.Arg1, level), CoinChangeReason::level_reward, true);
      break;
    case EnumRewardType::Motor: {
      const int32_t id = tables.FindTableMotoByName(row.Arg1).Id;
      // Read before the unlock, since it would be true afterwards. An item owned already is not
      // unlocked again, which avoids a second event and report.
      isOwn = FindMotoData(id).IsUnlock;
      if (!isOwn) UnlockMoto(id, MotorUnlockReason::level_reward, level, true);
      break;
    }
    case EnumRewardType::Pet: {
      const int32_t id = tables.FindTablePetByName(row.Arg1).Id;
      isOwn = GetPetData(id).IsUnlocked;
      if (!isOwn) UnlockPet(id, PetUnlockReason::level_reward, level, true);
      break;
    }
    case EnumRewardType::RoleSkin: {
      const int32_t id = tables.FindTableRoleSkinByName(row.Arg1).Id;
      isOwn = GetSkinData(id).IsUnlocked;
      if (!isOwn) UnlockSkin(id, SkinUnlockReason::level_reward, level, true);
      break;
    }
    default:
      break;
  }
  // Moved only after the grant, so a reward that throws, for instance on coin text that is no
  // number, leaves the level unsettled.
  d.CurrentLevelReward = level;
  Save();
  return true;
}

// ---- Login day ----

void SaveData::TryUpgradeLoginToday(bool save) {
  auto& d = Data();
  const int64_t now = SaveServices::Now();
  if (SameLocalDay(d.LastLoginDayStamp, now)) return;
  OnLoginDayChanged.Raise();
  if (save) {
    // Stored as the start of today, so later calls on the same day return above. With save false
    // the old stamp stays, and the next call sees a new day again.
    d.LastLoginDayStamp = LocalMidnight(now);
    Save();
  }
}

// ---- Start-up refresh ----

void SaveData::UpdateData(std::span<const SongSaveInfo> infos) {
  auto& songs = Data().MusicData;
  for (const SongSaveInfo& info : infos) {
    // An existing record keeps its score and like; it changes only when the song is free, and is
    // then unlocked. A song that stops being free is not locked again, and records of songs absent
    // from infos stay.
    if (!songs.Contains(info.musicId)) {
      MusicData song;
      song.MusicId = info.musicId;
      song.IsUnlock = info.isFree;
      songs.Set(info.musicId, std::move(song));
    } else if (info.isFree) {
      UnlockSong(info.musicId, false);
    }
  }
  AppendNewMotor();
  AppendNewRoleV2();
  AppendNewSkin();
  // Pets added to the table after the save was made get their records too.
  AppendNewPet();
  // One write covers all the additions, which is why UnlockSong above is passed false.
  Save();
}

}  // namespace Korvane
