#pragma once
// The player's device-local settings: music and sound volume, control sensitivity, the
// vibration switch (each with a change event), the tutorial progress and the daily reset of
// the daily flags, plus typed shortcuts to the preference bindings. Every value lives in the
// stored settings; nothing here is part of the save file. The setters never flush: the
// settings screen calls Save when it closes.

#include <cstdint>
#include <string>

#include "framework/prefs/concurrent_event.h"
#include "framework/prefs/player_prefs.h"

namespace Halden {

enum class TutorialProgress : int32_t {
  None = 0,
  CompleteTutorialLevel1 = 1,
};

class LocalSettings {
 public:
  // Stored key texts, used as they stand.
  static constexpr const char* PLAYER_PREF_MUSIC_VOLUME = "PLAYER_PREF_MUSIC_VOLUME";
  static constexpr const char* PLAYER_PREF_SOUND_VOLUME = "PLAYER_PREF_SOUND_VOLUME";
  static constexpr const char* PLAYER_PREF_SENSITIVE = "PLAYER_PREF_SENSITIVE";
  static constexpr const char* PLAYER_PREF_VIBRATION = "PLAYER_PREF_VIBRATION";
  static constexpr const char* TUTORIAL_PROCESS_KEY = "TUTORIAL_PROCESS_KEY";
  static constexpr const char* FREE_COIN_RECEIVED_KEY = "FREE_COIN_RECEIVED_KEY";

  static constexpr float kDefaultMusicVolume = 1.f;
  static constexpr float kDefaultSoundVolume = 1.f;
  static constexpr float kDefaultSensitivity = 0.3f;
  static constexpr bool kDefaultVibration = true;

  // Raised with the new value when a setter really changes it. Subscribing and
  // unsubscribing are safe from any thread; handlers run inside the setter.
  static ConcurrentEvent<float>& OnMusicVolumeChangedEvent();
  static ConcurrentEvent<float>& OnSoundVolumeChangedEvent();
  static ConcurrentEvent<float>& OnSensitiveChangedEvent();
  static ConcurrentEvent<bool>& OnVibrationChangedEvent();

  static float GetMusicVolume();
  static void SetMusicVolume(float value);
  static float GetSoundVolume();
  static void SetSoundVolume(float value);
  static float GetSensitivity();
  static void SetSensitivity(float value);
  // A first read stores the default (on), not flushed.
  static bool GetVibration();
  static void SetVibration(bool value);

  static TutorialProgress GetTutorialProgress();
  static void SetTutorialProgress(TutorialProgress value, bool save);
  static bool IsTutorialLevel1Completed();

  static void Save();
  // A new player on this device: forgets the tutorial's progress, the day's free-coin flag and
  // the counters and histories the settings keep for the player (levels started, coins
  // summed, prompts shown, songs played), and flushes. Keeps what the player chose (music and
  // sound volume, sensitivity, vibration, language) and what the device keeps (downloaded
  // songs, the remote configuration, the debug switches).
  static void ResetPlayerProgress();
  // Makes sure the daily reset follows the save facade's day changes; does nothing else.
  static void EnsureInitialized();
  // Clears the day's free-coin flag and the review prompt counter, flushing each.
  static void DailyReset();

  static bool GetBool(BoolPrefKey key);
  static void SetBool(BoolPrefKey key, bool value, bool save);
  static int32_t GetInt(IntPrefKey key);
  static void SetInt(IntPrefKey key, int32_t value, bool save);
  static float GetFloat(FloatPrefKey key);
  static void SetFloat(FloatPrefKey key, float value, bool save);
  static std::string GetString(StringPrefKey key);
  static void SetString(StringPrefKey key, const std::string& value, bool save);
  static StyleType GetStyleType(StyleTypeKey key);
  static void SetStyleType(StyleTypeKey key, StyleType value, bool save);

 private:
  static void ResetFreeCoinReceived();
  static void ResetPopUpReview();
};

}  // namespace Halden
