#pragma once
// SaveData: the static facade through which the game reads and changes the player's save.
// Typed getters, change operations that keep the rules of the economy, change events for the
// screens, and counters derived from the records. It keeps no state of its own apart from its
// events; the save object is SaveDataTool::Data().
//
// Every change operation takes a final `save` flag: the change is made in memory and, when
// the flag is true, the whole save is written afterwards. Callers that make several changes
// pass false to all but the last. Events are raised inside the changing operation, before it
// saves. Look-ups by id raise Halden::KeyNotFoundError when the save has no such record.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/save/save_records.h"
#include "data/save/save_storage.h"
#include "engine/core/event.h"

namespace Korvane {

// What the save needs to know of a song of the song list (MusicInfo): its id, whether it is
// free and its unlock price.
struct SongSaveInfo {
  std::string musicId;
  bool isFree = true;
  int32_t unlockCost = 0;

  // From a song-list record with `musicId`, `IsFree()` and `GetUnlockCost()`.
  template <typename Song>
  static SongSaveInfo From(const Song& song) {
    return {song.musicId, song.IsFree(), song.GetUnlockCost()};
  }
};

class SaveData : public SaveDataTool {
 public:
  // ---- Events ----
  static inline engine::Event<> OnCoinValueChanged;
  static inline engine::Event<> OnExpChanged;
  static inline engine::Event<> OnDriveMotoChanged;
  static inline engine::Event<> OnRoleChanged;
  static inline engine::Event<> OnPetChanged;
  static inline engine::Event<int32_t> OnMotorDataUnlocked;
  static inline engine::Event<int32_t> OnPetUnlocked;
  // A new calendar day of play (the local settings' daily reset follows it).
  static inline engine::Event<> OnLoginDayChanged;
  // For subscribers; no operation of the facade raises it.
  static inline engine::Event<> OnCareerAwardStateChanged;

  // ---- Properties: the setters raise their event only when the value changes ----
  static int32_t Coin();
  static void SetCoin(int32_t value);
  static int32_t Exp();
  static void SetExp(int32_t value);
  // The motorbike, rider and pet in use: a stored id that names no table row (or a rider the
  // save has no record of, a pet it does not own) reads as the default motorbike, the first
  // rider or no pet, logged once; the stored value is left in the save.
  static int32_t DriveMotoId();
  static void SetDriveMotoId(int32_t value);
  static int32_t CurrentSelectRole();
  static void SetCurrentSelectRole(int32_t value);
  static int32_t CurrentEquipPet();
  static void SetCurrentEquipPet(int32_t value);
  static std::vector<MusicData> MusicDataList();

  // ---- Coins and experience ----
  // Adds value to the balance, clamped to 0..INT32_MAX; the running sums of level and shop
  // coins and analytics see the amount by which the balance really changed.
  static void ModifyCoin(int32_t value, CoinChangeReason reason, bool save);
  static void ModifyExp(int32_t value, bool save);
  // Pays the song's price and unlocks it; the caller checks the balance first.
  static void BySong(const SongSaveInfo& info, bool save);
  // Pay the table price; the caller unlocks separately.
  static void BuyMotor(int32_t motoId, bool save);
  static void BuyPet(int32_t petId, bool save);
  static void BuySkin(int32_t skinId, bool save);

  // ---- Songs ----
  static bool HasMusicData(const std::string& musicId);
  static MusicData& FindMusicData(const std::string& musicId);
  static void UnlockSong(const std::string& musicId, bool save);
  static void UnlockAllSong(bool save);
  static void ChangeLikeState(const std::string& musicId, bool save);
  // Counts a win and keeps the best score and ratio; true for a new best score.
  static bool SettleWinMusicData(const std::string& musicId, int32_t score, float tpRatio,
                                 bool save);
  // Keeps the best score; true for a new best score.
  static bool SettleFailMusicData(const std::string& musicId, int32_t score, bool save);
  static void AddLevelEnterTimes(const std::string& musicId, bool save);
  static int32_t GetLevelEnterTimes(const std::string& musicId);

  // ---- Counters (each adds 1 once the first tutorial level is completed) ----
  static int32_t GetTotalFinishLevelTimes();
  static int32_t GetTotalFinishLevelTimesWithDiffSong();
  static int32_t GetTotalEnterTimes();
  static int32_t GetTotalEnterTimesWithDiffSong();
  static int32_t GetPlayerLv();

  // ---- Motorbikes ----
  static bool HasMotoData(int32_t motoId);
  static MotoData& FindMotoData(int32_t motoId);
  static void UnlockMoto(int32_t motoId, MotorUnlockReason reason,
                         std::optional<int32_t> levelRewardId, bool save);
  static void DriveMoto(int32_t motoId, bool save);
  static std::vector<MotoData> GetLockedMotors();
  static int32_t GetUnlockMotorCount();
  static void AppendNewMotor();

  // ---- Riders and skins ----
  static RoleDataV2& GetRoleData(int32_t role);
  static std::vector<RoleDataV2> GetRoles();
  // Every rider, locked ones included.
  static std::vector<RoleDataV2> GetUnlockRoles();
  static void UnlockRole(int32_t role, bool save);
  static void ChangeRole(int32_t role, bool save);
  // Dresses the rider in the skin when the skin is one of the rider's; saves either way.
  static void EquipSkin(int32_t role, int32_t skin, bool save);
  static std::vector<int32_t> GetEquipSkins();
  static RoleSkinData& GetSkinData(int32_t skinId);
  static std::vector<RoleSkinData> GetLockedSkins();
  static void UnlockSkin(int32_t skinId, SkinUnlockReason reason,
                         std::optional<int32_t> levelRewardId, bool save);
  static void AppendNewRoleV2();
  static void AppendNewSkin();

  // ---- Pets ----
  static PetData& GetPetData(int32_t petId);
  static void UnlockPet(int32_t petId, PetUnlockReason reason,
                        std::optional<int32_t> levelRewardId, bool save);
  static void EquipPet(int32_t petId, bool save);
  static void DropPet(bool save);
  static bool IsEquipPet(int32_t petId);
  static std::vector<PetData> GetLockPets();
  static std::vector<int32_t> GetUnlockPets();
  static int32_t GetTotalUnlockPet();
  // A locked level-1 record for every pet table row without one.
  static void AppendNewPet();

  // ---- Level awards and the level reward ----
  static std::vector<LvAwardData> GetLvAwardData();
  static LvAwardData& FindAwardData(int32_t lvAwardId);
  // Grants the level reward of `level` (a count of finished levels) once: true when the
  // level has a reward not settled before; rewardId is then the level and isOwn tells that
  // the motor, pet or skin was owned already.
  static bool TrySettleLevelReward(int32_t level, int32_t& rewardId, bool& isOwn);

  // ---- Login day ----
  // On a new local calendar day raises OnLoginDayChanged; with save true also moves the
  // stored day to today and saves.
  static void TryUpgradeLoginToday(bool save);

  // ---- Start-up refresh ----
  // A record for every new song (free songs unlocked), then the records of new motors,
  // riders, skins and pets; always saves.
  static void UpdateData(std::span<const SongSaveInfo> infos);

 private:
  static void SaveIf(bool save);
  static int32_t ChosenOrDefault(const char* field, int32_t stored, bool usable, int32_t fallback);
};

}  // namespace Korvane
