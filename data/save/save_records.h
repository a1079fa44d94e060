#pragma once
// The records of the player's save (songs, motorbikes, riders, skins, pets, level awards), the
// reasons that travel with coin changes and unlocks, and the insertion-ordered dictionary that
// holds the records.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/serial/dictionary.h"
#include "framework/singleton/errors.h"
#include "framework/utils/enum_traits.h"

namespace Korvane {

// A dictionary whose iteration order is the order keys were first added, as the platform's
// hash dictionary enumerates while nothing is removed (screens list records in that order).
// It also keeps the dictionary's change count and bucket count as the save file stores them,
// so that a file read and written again gives the same bytes.
template <typename K, typename V>
class SaveDictionary {
 public:
  using Entry = std::pair<K, V>;

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  bool Contains(const K& key) const { return index_.count(key) > 0; }
  V* Find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  const V* Find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  // Halden::KeyNotFoundError naming `what` and the key when absent.
  V& At(const K& key, std::string_view what) {
    if (V* v = Find(key)) return *v;
    throw Halden::KeyNotFoundError(std::string(what) + " has no entry " + KeyText(key));
  }
  const V& At(const K& key, std::string_view what) const {
    if (const V* v = Find(key)) return *v;
    throw Halden::KeyNotFoundError(std::string(what) + " has no entry " + KeyText(key));
  }

  // Adds the entry at the end, or replaces the value in place (its position stays).
  void Set(const K& key, V value) {
    BumpVersion();
    if (V* v = Find(key)) {
      *v = std::move(value);
      return;
    }
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
    HasPairs = true;
    const int32_t buckets = engine::serial::DictionaryBucketCount(entries_.size());
    if (buckets > HashSize) HashSize = buckets;
  }
  void Clear() {
    if (entries_.empty()) return;
    BumpVersion();
    entries_.clear();
    index_.clear();
  }
  // Entries as read from a file, with the stored counts; a repeated key keeps its first entry.
  void Restore(std::vector<Entry> entries, int32_t version, int32_t hashSize, bool hasPairs) {
    entries_.clear();
    index_.clear();
    for (auto& e : entries) {
      if (index_.emplace(e.first, entries_.size()).second) entries_.push_back(std::move(e));
    }
    Version = version;
    HashSize = hashSize;
    HasPairs = hasPairs;
  }

  friend bool operator==(const SaveDictionary& a, const SaveDictionary& b) {
    return a.entries_ == b.entries_ && a.Version == b.Version && a.HashSize == b.HashSize &&
           a.HasPairs == b.HasPairs;
  }

  // The platform dictionary's bookkeeping (see engine/serial/dictionary.h). The change count
  // wraps as the platform's unchecked counter does: a stored INT32_MAX goes on to INT32_MIN.
  int32_t Version = 0;
  int32_t HashSize = 0;
  bool HasPairs = false;

 private:
  void BumpVersion() { Version = static_cast<int32_t>(static_cast<uint32_t>(Version) + 1u); }
  static std::string KeyText(const K& key) {
    if constexpr (std::is_same_v<K, std::string>) {
      return "\"" + key + "\"";
    } else {
      return std::to_string(key);
    }
  }
  std::vector<Entry> entries_;
  std::unordered_map<K, size_t> index_;
};

// One song of the player: unlocked, best score and ratio, liked, wins.
struct MusicData {
  std::string MusicId;
  bool IsUnlock = false;
  int32_t Score = 0;     // best score
  bool IsLike = false;
  float TpRatio = 0.f;   // best ratio of score to maximum score, 0..1
  int32_t FinishTime = 0;  // number of wins
  friend bool operator==(const MusicData&, const MusicData&) = default;
};

struct MotoData {
  int32_t MotoId = 0;
  bool IsUnlock = false;
  friend bool operator==(const MotoData&, const MotoData&) = default;
};

struct PetData {
  int32_t PetId = 0;
  int32_t Level = 0;
  bool IsUnlocked = false;
  friend bool operator==(const PetData&, const PetData&) = default;
};

// A rider as version 13 stored it; later versions convert it to RoleDataV2.
struct RoleData {
  int32_t RoleId = 0;
  bool Unlocked = false;
  friend bool operator==(const RoleData&, const RoleData&) = default;
};

// Read-only views of a rider record.
class IRoleId {
 public:
  virtual ~IRoleId() = default;
  virtual int32_t GetRoleId() const = 0;
};
class IUnlocked {
 public:
  virtual ~IUnlocked() = default;
  virtual bool IsUnlocked() const = 0;
};
class ISkinId {
 public:
  virtual ~ISkinId() = default;
  virtual int32_t GetSkinId() const = 0;
};
class IRoleData : public IRoleId, public IUnlocked, public ISkinId {};

struct RoleDataV2 final : IRoleData {
  int32_t RoleId = 0;
  bool Unlocked = false;
  int32_t SkinId = 0;  // the skin the rider wears

  RoleDataV2() = default;
  RoleDataV2(int32_t roleId, bool unlocked, int32_t skinId)
      : RoleId(roleId), Unlocked(unlocked), SkinId(skinId) {}
  int32_t GetRoleId() const override { return RoleId; }
  bool IsUnlocked() const override { return Unlocked; }
  int32_t GetSkinId() const override { return SkinId; }
  friend bool operator==(const RoleDataV2& a, const RoleDataV2& b) {
    return a.RoleId == b.RoleId && a.Unlocked == b.Unlocked && a.SkinId == b.SkinId;
  }
};

struct RoleSkinData {
  int32_t SkinId = 0;
  bool IsUnlocked = false;
  friend bool operator==(const RoleSkinData&, const RoleSkinData&) = default;
};

struct LvAwardData {
  int32_t LvAwardId = 0;
  bool IsReceive = false;
  friend bool operator==(const LvAwardData&, const LvAwardData&) = default;
};

// Why coins changed; the member name is the reason text analytics receives.
enum class CoinChangeReason : int32_t {
  unknown = 0,
  failsettle = 1,
  winsettle = 2,
  goldshop_active = 3,
  goldshop_passive = 4,
  grade_award = 5,
  unlocksong = 6,
  unlockskin = 7,
  try_motor = 8,
  three_one = 9,
  buy_role_skin = 10,
  buy_pet = 11,
  level_reward = 12,
  buy_motor = 13,
  rete_us = 14,
};

enum class MotorUnlockReason : int32_t {
  unknown = 0,
  career_reward = 1,
  shop = 2,
  game_shop = 3,
  recommend = 4,
  three_one = 5,
  level_reward = 6,
  rate_us = 7,
};

enum class PetUnlockReason : int32_t {
  normal = 0,
  shop = 1,
  game_shop = 2,
  three_one = 3,
  level_reward = 4,
  ad = 5,
};

enum class SkinUnlockReason : int32_t {
  shop = 0,
  game_shop = 1,
  three_one = 2,
  level_reward = 3,
};

}  // namespace Korvane

namespace Halden {

template <>
struct EnumTraits<Korvane::CoinChangeReason> {
  using E = Korvane::CoinChangeReason;
  static constexpr std::string_view kName = "Korvane.CoinChangeReason";
  static constexpr EnumEntry<E> kEntries[] = {
      {E::unknown, "unknown"},
      {E::failsettle, "failsettle"},
      {E::winsettle, "winsettle"},
      {E::goldshop_active, "goldshop_active"},
      {E::goldshop_passive, "goldshop_passive"},
      {E::grade_award, "grade_award"},
      {E::unlocksong, "unlocksong"},
      {E::unlockskin, "unlockskin"},
      {E::try_motor, "try_motor"},
      {E::three_one, "three_one"},
      {E::buy_role_skin, "buy_role_skin"},
      {E::buy_pet, "buy_pet"},
      {E::level_reward, "level_reward"},
      {E::buy_motor, "buy_motor"},
      {E::rete_us, "rete_us"},
  };
};

template <>
struct EnumTraits<Korvane::MotorUnlockReason> {
  using E = Korvane::MotorUnlockReason;
  static constexpr std::string_view kName = "Korvane.MotorUnlockReason";
  static constexpr EnumEntry<E> kEntries[] = {
      {E::unknown, "unknown"},     {E::career_reward, "career_reward"},
      {E::shop, "shop"},           {E::game_shop, "game_shop"},
      {E::recommend, "recommend"}, {E::three_one, "three_one"},
      {E::level_reward, "level_reward"}, {E::rate_us, "rate_us"},
  };
};

template <>
struct EnumTraits<Korvane::PetUnlockReason> {
  using E = Korvane::PetUnlockReason;
  static constexpr std::string_view kName = "Korvane.PetUnlockReason";
  static constexpr EnumEntry<E> kEntries[] = {
      {E::normal, "normal"},       {E::shop, "shop"},
      {E::game_shop, "game_shop"}, {E::three_one, "three_one"},
      {E::level_reward, "level_reward"}, {E::ad, "ad"},
  };
};

template <>
struct EnumTraits<Korvane::SkinUnlockReason> {
  using E = Korvane::SkinUnlockReason;
  static constexpr std::string_view kName = "Korvane.SkinUnlockReason";
  static constexpr EnumEntry<E> kEntries[] = {
      {E::shop, "shop"},
      {E::game_shop, "game_shop"},
      {E::three_one, "three_one"},
      {E::level_reward, "level_reward"},
  };
};

}  // namespace Halden
