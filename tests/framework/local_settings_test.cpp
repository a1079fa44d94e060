// Local settings over the stored settings, and layered values.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/settings/settings.h"
#include "framework/prefs/layer_value.h"
#include "framework/prefs/local_settings.h"
#include "framework/services/save_data_hooks.h"
#include "tests/framework/stored_settings_fixture.h"

namespace {

using namespace Halden;

using LocalSettingsTest = TestSupport::StoredSettingsTest;

TEST_F(LocalSettingsTest, FreshInstallReadsTheDefaults) {
  EXPECT_EQ(LocalSettings::GetMusicVolume(), 1.f);
  EXPECT_EQ(LocalSettings::GetSoundVolume(), 1.f);
  EXPECT_EQ(LocalSettings::GetSensitivity(), 0.3f);
  EXPECT_EQ(LocalSettings::GetTutorialProgress(), TutorialProgress::None);
  EXPECT_FALSE(LocalSettings::IsTutorialLevel1Completed());
  // This must run before GetVibration, which creates the key as a side effect.
  EXPECT_FALSE(engine::Settings::Stored().Has(LocalSettings::PLAYER_PREF_VIBRATION));
  EXPECT_TRUE(LocalSettings::GetVibration());
  // The fallback of -1 tells a stored 1 from a key that is still absent.
  EXPECT_EQ(engine::Settings::Stored().GetInt(LocalSettings::PLAYER_PREF_VIBRATION, -1), 1)
      << "the first read stores the default";
}

TEST_F(LocalSettingsTest, VolumeEventsFireOnlyOnARealChangeAndNothingIsFlushed) {
  // One row per float setting, so all three go through the same steps. event is a reference to the
  // event LocalSettings raises, and current is the value a fresh install reads, which a setter
  // must treat as no change.
  struct Setting {
    void (*set)(float);
    float (*get)();
    ConcurrentEvent<float>& event;
    const char* key;
    float current;
  };
  const std::vector<Setting> settings = {
      {&LocalSettings::SetMusicVolume, &LocalSettings::GetMusicVolume,
       LocalSettings::OnMusicVolumeChangedEvent(), LocalSettings::PLAYER_PREF_MUSIC_VOLUME, 1.f},
      {&LocalSettings::SetSoundVolume, &LocalSettings::GetSoundVolume,
       LocalSettings::OnSoundVolumeChangedEvent(), LocalSettings::PLAYER_PREF_SOUND_VOLUME, 1.f},
      {&LocalSettings::SetSensitivity, &LocalSettings::GetSensitivity,
       LocalSettings::OnSensitiveChangedEvent(), LocalSettings::PLAYER_PREF_SENSITIVE, 0.3f},
  };
  for (const auto& s : settings) {
    std::vector<float> seen;
    auto token = s.event.Subscribe([&](float v) { seen.push_back(v); });
    s.set(s.current);
    EXPECT_TRUE(seen.empty()) << s.key;
    EXPECT_FALSE(engine::Settings::Stored().Has(s.key)) << s.key << ": the same value writes nothing";
    // 1.75 differs from each row's current value and is exact as a float, so the comparisons need
    // no tolerance. The repeated call must add no second event.
    s.set(1.75f);  // no clamping
    s.set(1.75f);
    EXPECT_EQ(seen, std::vector<float>{1.75f}) << s.key;
    EXPECT_EQ(s.get(), 1.75f);
    // OnDisk shows what has been written out, not the values in memory. The new value stays in
    // memory until the single Save after the loop, which writes all three keys.
    EXPECT_FALSE(OnDisk().Has(s.key)) << s.key << ": setters never flush";
  }
  LocalSettings::Save();
  for (const auto& s : settings) EXPECT_EQ(OnDisk().GetFloat(s.key), 1.75f) << s.key;
}

TEST_F(LocalSettingsTest, VibrationComparesWithTheStoredDefault) {
  std::vector<bool> seen;
  auto token = LocalSettings::OnVibrationChangedEvent().Subscribe([&](bool v) { seen.push_back(v); });
  LocalSettings::SetVibration(true);
  EXPECT_TRUE(seen.empty()) << "already on by default";
  // Unlike the float setters, this one leaves a key behind even when nothing changes, because
  // comparing with the current value stores the default first.
  EXPECT_EQ(engine::Settings::Stored().GetInt(LocalSettings::PLAYER_PREF_VIBRATION, -1), 1);
  LocalSettings::SetVibration(false);
  LocalSettings::SetVibration(false);
  EXPECT_EQ(seen, std::vector<bool>{false});
  EXPECT_FALSE(LocalSettings::GetVibration());
  // After the reset the change back to true is still made but reaches no handler, so seen keeps
  // its single entry.
  token.Reset();
  LocalSettings::SetVibration(true);
  EXPECT_EQ(seen.size(), 1u) << "an unsubscribed handler is not called";
}

TEST_F(LocalSettingsTest, SubscribingFromOtherThreadsIsSafe) {
  std::vector<std::thread> threads;
  // The vector gets its full size before any thread starts. Each thread then assigns only its own
  // element and nothing reallocates, so the test needs no lock of its own.
  std::vector<engine::Subscription> tokens(16);
  for (size_t i = 0; i < tokens.size(); ++i)
    threads.emplace_back([&, i] { tokens[i] = LocalSettings::OnSoundVolumeChangedEvent().Subscribe([](float) {}); });
  // Counting makes sense only after each thread has finished subscribing.
  for (auto& t : threads) t.join();
  EXPECT_EQ(LocalSettings::OnSoundVolumeChangedEvent().Count(), tokens.size());
  // The threads are joined by now. Destroying one that is still joinable would end the process.
  threads.clear();
  for (size_t i = 0; i < tokens.size(); ++i) threads.emplace_back([&, i] { tokens[i].Reset(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(LocalSettings::OnSoundVolumeChangedEvent().Count(), 0u);
}

TEST_F(LocalSettingsTest, TutorialProgressSavedSurvivesARestart) {
  LocalSettings::SetTutorialProgress(TutorialProgress::CompleteTutorialLevel1, true);
  EXPECT_TRUE(LocalSettings::IsTutorialLevel1Completed());
  // Dropping the values in memory forces the next read to come from disk, so the progress survives
  // only because it was set with the save flag.
  engine::Settings::ResetStored();  // the next run
  EXPECT_TRUE(LocalSettings::IsTutorialLevel1Completed());
}

TEST_F(LocalSettingsTest, DailyResetRunsOnEveryDayChangeAndFlushes) {
  LocalSettings::EnsureInitialized();
  // Puts both daily values in a used state, so that a later 0 can only come from the reset.
  auto arm = [] {
    PlayerPrefTools::SetBool(LocalSettings::FREE_COIN_RECEIVED_KEY, true);
    IntPlayerPref::Set(IntPrefKey::PopUpReview, 4, false);
  };
  arm();
  EXPECT_EQ(IntPlayerPref::Get(IntPrefKey::PopUpReview), 4) << "no day change, no reset";
  for (int day = 0; day < 2; ++day) {
    SaveDataHooks::OnLoginDayChanged().Raise();
    // A missing key would read as -1, so 0 proves that the reset wrote the value and flushed it.
    EXPECT_EQ(OnDisk().GetInt(LocalSettings::FREE_COIN_RECEIVED_KEY, -1), 0) << day;
    EXPECT_EQ(OnDisk().GetInt(IntPlayerPref::GetKeyName(IntPrefKey::PopUpReview), -1), 0) << day;
    // Arming again gives the second day something to clear. A handler that ran only once would
    // fail in that pass.
    arm();
  }
  // A repeated call must not add another handler; the count of 1 below would otherwise be 2.
  LocalSettings::EnsureInitialized();
  SaveDataHooks::OnLoginDayChanged().Raise();
  EXPECT_EQ(IntPlayerPref::Get(IntPrefKey::PopUpReview), 0);
  EXPECT_EQ(SaveDataHooks::OnLoginDayChanged().Count(), 1u) << "subscribed once per process";
}

TEST_F(LocalSettingsTest, TypedShortcutsForwardToTheBindings) {
  LocalSettings::SetBool(BoolPrefKey::DynamicObstacle, true, false);
  LocalSettings::SetInt(IntPrefKey::max_level, 3, false);
  LocalSettings::SetFloat(FloatPrefKey::DynamicObstacleCountWeight, 0.4f, false);
  LocalSettings::SetString(StringPrefKey::lastMusicId, "m1", false);
  // Only this last call asks for a save, yet max_level is found on disk below: a flush writes the
  // pending values of the other keys too.
  LocalSettings::SetStyleType(StyleTypeKey::Tone, StyleType::Second, true);
  EXPECT_TRUE(BoolPlayerPref::Get(BoolPrefKey::DynamicObstacle));
  EXPECT_EQ(LocalSettings::GetInt(IntPrefKey::max_level), 3);
  EXPECT_EQ(LocalSettings::GetFloat(FloatPrefKey::DynamicObstacleCountWeight), 0.4f);
  EXPECT_EQ(LocalSettings::GetString(StringPrefKey::lastMusicId), "m1");
  EXPECT_EQ(LocalSettings::GetStyleType(StyleTypeKey::Tone), StyleType::Second);
  EXPECT_TRUE(LocalSettings::GetBool(BoolPrefKey::DynamicObstacle));
  EXPECT_EQ(OnDisk().GetInt(IntPlayerPref::GetKeyName(IntPrefKey::max_level)), 3);
}

TEST(LayerValue, HoldersAndMaskTestsDifferOnlyWhereTheyShould) {
  // 5 is binary 101, so layers 0 and 2 are on. LayerIsOn needs every layer of the mask: 5 & 3 = 1
  // is not 3, so mask 3 fails.
  IntLayerValue i(5);
  LongLayerValue l(5);
  EXPECT_TRUE(i.LayerIsOn(1));
  EXPECT_FALSE(i.LayerIsOn(3));
  EXPECT_TRUE(l.LayerIsOn(1));
  EXPECT_FALSE(l.LayerIsOn(3));
  // Mask 3: layer 0 on, layer 1 off.
  EXPECT_FALSE(i.LayerIsClose(3)) << "a layer of the mask is on";
  // The int holder calls a mask closed when value & mask is 0, the long holder when it differs
  // from the mask. Here 5 & 3 = 1, which gives false for the first and true for the second. The
  // static helper in the next line reads an int the way the long holder does.
  EXPECT_TRUE(l.LayerIsClose(3)) << "a layer of the mask is off";
  EXPECT_TRUE(LayerValueUtlis::LayerIsClose(int32_t{5}, int32_t{3}));
  // A single layer: both readings agree.
  EXPECT_TRUE(i.LayerIsClose(2));
  EXPECT_TRUE(l.LayerIsClose(2));
  EXPECT_TRUE(i.IsMatch(5));
  // The empty mask.
  EXPECT_TRUE(i.LayerIsOn(0));
  // Any value & 0 equals 0. That matches the empty mask, so it counts as on for both holders, and
  // the int holder reports it closed as well.
  EXPECT_TRUE(l.LayerIsOn(0));
  EXPECT_TRUE(i.LayerIsClose(0));
  EXPECT_FALSE(l.LayerIsClose(0));
  EXPECT_FALSE(LayerValueUtlis::LayerIsClose(int64_t{7}, int64_t{0}));
  // Bit 40 would vanish if the value passed through 32 bits on its way.
  EXPECT_TRUE(LayerValueUtlis::LayerIsOn(int64_t{1} << 40, int64_t{1} << 40));

  i.OpenAll();
  i.Close(1);
  l.OpenAll();
  l.Close(1);
  // OpenAll sets each bit, which is -1 as a signed number, and clearing bit 0 leaves -2.
  EXPECT_EQ(i.LayerValue, -2);
  EXPECT_EQ(l.LayerValue, int64_t{-2});
  l.CloseAll();
  l.Open(int64_t{1} << 40);
  EXPECT_EQ(l.LayerValue, int64_t{1} << 40);
}

TEST(LayerValue, LayerCalculatorNamesThirtyTwoLayers) {
  LayerCalculator calc;
  ASSERT_EQ(calc.Layers.size(), 32u);
  EXPECT_FALSE(calc.Layers[0].has_value()) << "empty slots until reset";
  calc.ResetLayer();
  for (int n = 0; n < 32; ++n) {
    ASSERT_TRUE(calc.Layers[n].has_value());
    EXPECT_EQ(calc.Layers[n]->Layer, n);
    // A reset slot has its number but no name yet, and the name decides whether it is valid.
    EXPECT_FALSE(calc.Layers[n]->IsValid());
  }
  // Layer 31 is the sign bit of a 32-bit int, so its mask is negative.
  EXPECT_EQ(calc.Layers[31]->LayerValue(), INT32_MIN);
  LayerCalculator::LayerInfo info;
  info.Layer = 33;
  // The shift count wraps at 32, so layer 33 acts as layer 1 and gives 2.
  EXPECT_EQ(info.LayerValue(), 2);
  info.Name = "  ";
  EXPECT_FALSE(info.IsValid());
  info.Name = "Road";
  // Layer is still 33 here: validity looks at the name and not at the range of the number.
  EXPECT_TRUE(info.IsValid());
}

}  // namespace
