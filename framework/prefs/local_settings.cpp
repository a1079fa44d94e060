/*
 * Reads and writes the device-local settings through the preference helpers and announces changes
 * of volume, sensitivity and vibration. Public getters and setters run EnsureInitialized first, so
 * whichever access comes first also connects the daily reset to the day-change event. Setters with
 * an event compare, store, then raise on the calling thread. Flushing is left to the save flags,
 * Save and the resets.
 */
#include "framework/prefs/local_settings.h"

#include <mutex>

#include "engine/settings/settings.h"
#include "framework/services/save_data_hooks.h"

namespace Halden {

// A function-local static is built on first use, with thread-safe initialization, so subscribers
// can reach the event even while other globals are still being constructed.
ConcurrentEvent<float>& LocalSettings::OnMusicVolumeChangedEvent() {
  static ConcurrentEvent<float> event;
  return event;
}
ConcurrentEvent<float>& LocalSettings::OnSoundVolumeChangedEvent() {
  static ConcurrentEvent<float> event;
  return event;
}
ConcurrentEvent<float>& LocalSettings::OnSensitiveChangedEvent() {
  static ConcurrentEvent<float> event;
  return event;
}
ConcurrentEvent<bool>& LocalSettings::OnVibrationChangedEvent() {
  static ConcurrentEvent<bool> event;
  return event;
}

void LocalSettings::EnsureInitialized() {
  // Once per process, never undone.
  static std::once_flag once;
  // The id Connect returns is dropped, so nothing here can remove the subscription later.
  // Concurrent first callers wait until the connection is made; if it throws, the next call tries
  // again.
  std::call_once(once, [] { SaveDataHooks::OnLoginDayChanged().Connect([] { DailyReset(); }); });
}

namespace {
// Stores a float setting and raises its event, only when the value really changes.
void ChangeFloat(const char* key, float fallback, float value, ConcurrentEvent<float>& event) {
  // The fallback stands in for a value not stored yet: setting the music volume to 1 on a new
  // device matches the default and raises nothing. The comparison is exact, and no range is
  // enforced.
  if (value == PlayerPrefTools::GetFloat(key, fallback)) return;
  PlayerPrefTools::SetFloat(key, value);
  // Raised after the store, so a handler that calls the getter sees the new value.
  event.Raise(value);
}
}  // namespace

float LocalSettings::GetMusicVolume() {
  EnsureInitialized();
  return PlayerPrefTools::GetFloat(PLAYER_PREF_MUSIC_VOLUME, kDefaultMusicVolume);
}
void LocalSettings::SetMusicVolume(float value) {
  EnsureInitialized();
  ChangeFloat(PLAYER_PREF_MUSIC_VOLUME, kDefaultMusicVolume, value, OnMusicVolumeChangedEvent());
}
float LocalSettings::GetSoundVolume() {
  EnsureInitialized();
  return PlayerPrefTools::GetFloat(PLAYER_PREF_SOUND_VOLUME, kDefaultSoundVolume);
}
void LocalSettings::SetSoundVolume(float value) {
  EnsureInitialized();
  ChangeFloat(PLAYER_PREF_SOUND_VOLUME, kDefaultSoundVolume, value, OnSoundVolumeChangedEvent());
}
float LocalSettings::GetSensitivity() {
  EnsureInitialized();
  return PlayerPrefTools::GetFloat(PLAYER_PREF_SENSITIVE, kDefaultSensitivity);
}
void LocalSettings::SetSensitivity(float value) {
  EnsureInitialized();
  ChangeFloat(PLAYER_PREF_SENSITIVE, kDefaultSensitivity, value, OnSensitiveChangedEvent());
}
bool LocalSettings::GetVibration() {
  EnsureInitialized();
  return PlayerPrefTools::GetBool(PLAYER_PREF_VIBRATION, kDefaultVibration);
}
void LocalSettings::SetVibration(bool value) {
  EnsureInitialized();
  if (value == GetVibration()) return;
  PlayerPrefTools::SetBool(PLAYER_PREF_VIBRATION, value);
  OnVibrationChangedEvent().Raise(value);
}

TutorialProgress LocalSettings::GetTutorialProgress() {
  EnsureInitialized();
  // The stored number is cast unchecked, so a value outside the enum comes through as it is; the
  // fallback 0 is None.
  return static_cast<TutorialProgress>(PlayerPrefTools::GetInt(TUTORIAL_PROCESS_KEY, 0));
}
void LocalSettings::SetTutorialProgress(TutorialProgress value, bool save) {
  EnsureInitialized();
  PlayerPrefTools::SetInt(TUTORIAL_PROCESS_KEY, static_cast<int32_t>(value));
  if (save) PlayerPrefTools::Save();
}
bool LocalSettings::IsTutorialLevel1Completed() {
  // Tests for equality, not for at least: a stored 2 would give false although it is higher than
  // CompleteTutorialLevel1.
  return GetTutorialProgress() == TutorialProgress::CompleteTutorialLevel1;
}

void LocalSettings::Save() {
  EnsureInitialized();
  PlayerPrefTools::Save();
}

void LocalSettings::ResetPlayerProgress() {
  EnsureInitialized();
  engine::Settings& store = engine::Settings::Stored();
  // Deleting, rather than writing zeros, lets later reads fall back to their defaults.
  store.Delete(TUTORIAL_PROCESS_KEY);
  store.Delete(FREE_COIN_RECEIVED_KEY);
  for (BoolPrefKey key : {BoolPrefKey::is_new_user, BoolPrefKey::pop_up_rate_us}) BoolPlayerPref::Delete(key, false);
  // Every listed int key except the one excluded here is deleted, so a new entry is reset by
  // default, while bool and string keys survive unless they are named in their loops.
  for (const auto& entry : EnumTraits<IntPrefKey>::kEntries)
    if (entry.value != IntPrefKey::fire_base_version) IntPlayerPref::Delete(entry.value, false);
  for (StringPrefKey key : {StringPrefKey::lastMusicId, StringPrefKey::play_queue_with_sort, StringPrefKey::play_queue,
                            StringPrefKey::select_queue})
    StringPlayerPref::Delete(key, false);
  PlayerPrefTools::Save();
}

// Keeps no date of its own: each call clears both values, however often it runs in a day.
void LocalSettings::DailyReset() {
  ResetFreeCoinReceived();
  ResetPopUpReview();
}
void LocalSettings::ResetFreeCoinReceived() {
  PlayerPrefTools::SetBool(FREE_COIN_RECEIVED_KEY, false);
  PlayerPrefTools::Save();
}
void LocalSettings::ResetPopUpReview() { IntPlayerPref::Set(IntPrefKey::PopUpReview, 0, true); }

// From here on the accessors pass straight to the typed bindings, and none of them raises this
// class's change events.
bool LocalSettings::GetBool(BoolPrefKey key) {
  EnsureInitialized();
  return BoolPlayerPref::Get(key);
}
void LocalSettings::SetBool(BoolPrefKey key, bool value, bool save) {
  EnsureInitialized();
  BoolPlayerPref::Set(key, value, save);
}
int32_t LocalSettings::GetInt(IntPrefKey key) {
  EnsureInitialized();
  return IntPlayerPref::Get(key);
}
void LocalSettings::SetInt(IntPrefKey key, int32_t value, bool save) {
  EnsureInitialized();
  IntPlayerPref::Set(key, value, save);
}
float LocalSettings::GetFloat(FloatPrefKey key) {
  EnsureInitialized();
  return FloatPlayerPref::Get(key);
}
void LocalSettings::SetFloat(FloatPrefKey key, float value, bool save) {
  EnsureInitialized();
  FloatPlayerPref::Set(key, value, save);
}
std::string LocalSettings::GetString(StringPrefKey key) {
  EnsureInitialized();
  return StringPlayerPref::Get(key);
}
void LocalSettings::SetString(StringPrefKey key, const std::string& value, bool save) {
  EnsureInitialized();
  StringPlayerPref::Set(key, value, save);
}
StyleType LocalSettings::GetStyleType(StyleTypeKey key) {
  EnsureInitialized();
  return StyleTypePlayerPref::Get(key);
}
void LocalSettings::SetStyleType(StyleTypeKey key, StyleType value, bool save) {
  EnsureInitialized();
  StyleTypePlayerPref::Set(key, value, save);
}

}  // namespace Halden
