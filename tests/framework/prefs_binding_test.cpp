// Typed preference bindings and the string-keyed preference tools over the stored settings.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/io/files.h"
#include "engine/settings/settings.h"
#include "framework/prefs/player_prefs.h"

namespace {

namespace fs = std::filesystem;
using namespace Halden;

// Each test gets an empty persistent folder and a fresh process store over it.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    folder_ = fs::temp_directory_path() /
              ("tonerun-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    engine::Paths::SetPersistentFolder(folder_);
    engine::Settings::ResetStored();
  }
  void TearDown() override {
    engine::Settings::ResetStored();
    fs::remove_all(folder_);
  }
  // What a restarted game would read from the disk.
  engine::Settings OnDisk() const { return engine::Settings(folder_ / "settings.json"); }

  fs::path folder_;
};

TEST_F(PrefsTest, BoolReadsTrueOnlyForAStoredOne) {
  const auto key = BoolPrefKey::is_new_user;
  EXPECT_FALSE(BoolPlayerPref::Get(key)) << "never written";
  engine::Settings::Stored().SetInt(BoolPlayerPref::GetKeyName(key), 2);
  EXPECT_FALSE(BoolPlayerPref::Get(key)) << "a stored 2 is not true";
  BoolPlayerPref::Set(key, true, false);
  EXPECT_EQ(engine::Settings::Stored().GetInt(BoolPlayerPref::GetKeyName(key), -1), 1);
  EXPECT_TRUE(BoolPlayerPref::Get(key));
  BoolPlayerPref::Set(key, false, false);
  EXPECT_EQ(engine::Settings::Stored().GetInt(BoolPlayerPref::GetKeyName(key), -1), 0);
}

TEST_F(PrefsTest, GetGivesTheStoresZeroWhileGetDefaultGivesThePerKeyDefault) {
  EXPECT_EQ(StringPlayerPref::Get(StringPrefKey::local_clip_load_queue), "");
  EXPECT_EQ(StringPlayerPref::GetDefault(StringPrefKey::local_clip_load_queue), "[]");
  EXPECT_EQ(StringPlayerPref::GetDefault(StringPrefKey::play_queue), "");
  EXPECT_EQ(IntPlayerPref::Get(IntPrefKey::max_level), 0);
  EXPECT_EQ(FloatPlayerPref::Get(FloatPrefKey::DynamicObstacleCountWeight), 0.f);
  EXPECT_EQ(StyleTypePlayerPref::Get(StyleTypeKey::Tone), StyleType::Default);
  EXPECT_EQ(StyleTypePlayerPref::GetDefault(StyleTypeKey::Tone), StyleType::Default);
}

TEST_F(PrefsTest, ValuesOfEveryKindReadBackAfterARestartOnlyWhenFlushed) {
  IntPlayerPref::Set(IntPrefKey::user_lifenum, 7, false);
  FloatPlayerPref::Set(FloatPrefKey::DynamicObstacleDoubleSideWeight, 0.25f, false);
  StringPlayerPref::Set(StringPrefKey::lastMusicId, "song_03", false);
  StyleTypePlayerPref::Set(StyleTypeKey::Tone, StyleType::Second, false);
  EXPECT_EQ(IntPlayerPref::Get(IntPrefKey::user_lifenum), 7) << "readable at once";
  EXPECT_FALSE(fs::exists(folder_ / "settings.json")) << "nothing reaches the disk before a flush";

  BoolPlayerPref::Set(BoolPrefKey::pop_up_rate_us, true, true);  // flushes everything
  engine::Settings disk = OnDisk();
  EXPECT_EQ(disk.GetInt(IntPlayerPref::GetKeyName(IntPrefKey::user_lifenum)), 7);
  EXPECT_EQ(disk.GetFloat(FloatPlayerPref::GetKeyName(FloatPrefKey::DynamicObstacleDoubleSideWeight)),
            0.25f);
  EXPECT_EQ(disk.GetString(StringPlayerPref::GetKeyName(StringPrefKey::lastMusicId)), "song_03");
  EXPECT_EQ(disk.GetInt(StyleTypePlayerPref::GetKeyName(StyleTypeKey::Tone)), 1);
  EXPECT_EQ(disk.GetInt(BoolPlayerPref::GetKeyName(BoolPrefKey::pop_up_rate_us)), 1);
}

TEST_F(PrefsTest, ModifyStartsFromZeroAndAlwaysFlushes) {
  EXPECT_EQ(IntPlayerPref::Modify(IntPrefKey::inters_pop_up_times, 1), 1);
  EXPECT_EQ(OnDisk().GetInt(IntPlayerPref::GetKeyName(IntPrefKey::inters_pop_up_times)), 1);
  EXPECT_EQ(IntPlayerPref::Modify(IntPrefKey::sum_coin_from_level, -40), -40);
  EXPECT_EQ(IntPlayerPref::Modify(IntPrefKey::sum_coin_from_level, 100), 60);
  EXPECT_EQ(OnDisk().GetInt(IntPlayerPref::GetKeyName(IntPrefKey::sum_coin_from_level)), 60);

  // 32-bit addition wraps rather than failing.
  IntPlayerPref::Set(IntPrefKey::sum_coin_from_ad, 2147483647, false);
  EXPECT_EQ(IntPlayerPref::Modify(IntPrefKey::sum_coin_from_ad, 1), -2147483647 - 1);
}

TEST_F(PrefsTest, DeleteTakesEffectAtOnceAndReachesTheDiskAtTheNextFlush) {
  StringPlayerPref::Set(StringPrefKey::firebaseData, "{}", true);
  ASSERT_TRUE(StringPlayerPref::Has(StringPrefKey::firebaseData));
  StringPlayerPref::Delete(StringPrefKey::firebaseData, false);
  EXPECT_FALSE(StringPlayerPref::Has(StringPrefKey::firebaseData));
  const std::string key = StringPlayerPref::GetKeyName(StringPrefKey::firebaseData);
  EXPECT_TRUE(OnDisk().Has(key)) << "not flushed yet";
  PlayerPrefTools::Save();
  EXPECT_FALSE(OnDisk().Has(key));
}

TEST_F(PrefsTest, KeyTextsAreStableAndDistinctAcrossMembersAndBindings) {
  // Stored keys are read back by later versions of the game: their text must not drift.
  EXPECT_EQ(IntPlayerPref::GetKeyName(IntPrefKey::max_level), "PrefBinding_Int32_max_level");
  EXPECT_EQ(BoolPlayerPref::GetKeyName(BoolPrefKey::is_new_user), "PrefBinding_Boolean_is_new_user");
  EXPECT_EQ(StyleTypePlayerPref::GetKeyName(StyleTypeKey::Tone), "PrefBinding_StyleType_Tone");

  std::vector<std::string> names;
  for (const auto& e : EnumTraits<BoolPrefKey>::kEntries) names.push_back(BoolPlayerPref::GetKeyName(e.value));
  for (const auto& e : EnumTraits<IntPrefKey>::kEntries) names.push_back(IntPlayerPref::GetKeyName(e.value));
  for (const auto& e : EnumTraits<FloatPrefKey>::kEntries) names.push_back(FloatPlayerPref::GetKeyName(e.value));
  for (const auto& e : EnumTraits<StringPrefKey>::kEntries) names.push_back(StringPlayerPref::GetKeyName(e.value));
  for (const auto& e : EnumTraits<StyleTypeKey>::kEntries) names.push_back(StyleTypePlayerPref::GetKeyName(e.value));
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  // The same member text under two bindings still gives two keys (the prefixes differ).
  EXPECT_NE(IntPlayerPref::GetKeyName(static_cast<IntPrefKey>(42)),
            FloatPlayerPref::GetKeyName(static_cast<FloatPrefKey>(42)));
}

TEST_F(PrefsTest, AValueOutsideTheEnumerationStillHasItsOwnKey) {
  const auto odd = static_cast<IntPrefKey>(42);
  EXPECT_EQ(IntPlayerPref::GetKeyName(odd), "PrefBinding_Int32_42");
  IntPlayerPref::Set(odd, 5, false);
  EXPECT_EQ(IntPlayerPref::Get(odd), 5);
  EXPECT_EQ(IntPlayerPref::Get(IntPrefKey::max_level), 0);
}

TEST_F(PrefsTest, InstanceIsMadeOnceUnderConcurrentFirstUse) {
  std::vector<std::thread> threads;
  std::vector<const FloatPlayerPref*> seen(8, nullptr);
  std::atomic<bool> go{false};
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      seen[i] = &FloatPlayerPref::Instance();
    });
  go = true;
  for (auto& t : threads) t.join();
  for (const auto* p : seen) EXPECT_EQ(p, seen.front());
}

TEST_F(PrefsTest, PlayerPrefToolsBoolWritesItsDefaultOnTheFirstRead) {
  EXPECT_TRUE(PlayerPrefTools::GetBool("k", true));
  EXPECT_EQ(engine::Settings::Stored().GetInt("k", -1), 1);
  EXPECT_TRUE(PlayerPrefTools::GetBool("k", false)) << "the stored value wins over a later default";
  EXPECT_FALSE(fs::exists(folder_ / "settings.json")) << "the first-read write is not flushed";

  EXPECT_FALSE(PlayerPrefTools::GetBool("off", false));
  EXPECT_EQ(engine::Settings::Stored().GetInt("off", -1), 0);
  PlayerPrefTools::SetBool("off", true);
  EXPECT_TRUE(PlayerPrefTools::GetBool("off", false));
}

TEST_F(PrefsTest, PlayerPrefToolsGiveTheCallersDefaultForAbsentKeys) {
  EXPECT_EQ(PlayerPrefTools::GetInt("i", 9), 9);
  EXPECT_EQ(PlayerPrefTools::GetFloat("f", 0.5f), 0.5f);
  EXPECT_EQ(PlayerPrefTools::GetString("s", "x"), "x");
  EXPECT_FALSE(engine::Settings::Stored().Has("i")) << "plain getters write nothing";
  PlayerPrefTools::SetInt("i", 3);
  PlayerPrefTools::SetFloat("f", 1.5f);
  PlayerPrefTools::SetString("s", "y");
  EXPECT_EQ(PlayerPrefTools::GetInt("i", 9), 3);
  EXPECT_EQ(PlayerPrefTools::GetFloat("f", 0.5f), 1.5f);
  EXPECT_EQ(PlayerPrefTools::GetString("s", "x"), "y");
  PlayerPrefTools::Save();
  EXPECT_EQ(OnDisk().GetString("s"), "y");
}

}  // namespace
