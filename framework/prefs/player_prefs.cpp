/*
 * Moves typed preference values between the bindings and the process-wide store behind
 * PrefStore(). The static Get and Set of a binding build the key text and then call its HowToGet
 * or HowToSet here, so these overrides deal only with the value's stored form. Set flushes only
 * when asked to, while PlayerPrefTools takes the caller's key as it is and leaves flushing to
 * Save.
 */
#include "framework/prefs/player_prefs.h"

namespace Halden {

bool BoolPlayerPref::HowToGet(const std::string& keyName) {
  return PrefStore().GetInt(keyName, 0) == 1;
}
void BoolPlayerPref::HowToSet(const std::string& keyName, const bool& value) {
  PrefStore().SetInt(keyName, value ? 1 : 0);
}

int32_t IntPlayerPref::HowToGet(const std::string& keyName) {
  return PrefStore().GetInt(keyName, 0);
}
void IntPlayerPref::HowToSet(const std::string& keyName, const int32_t& value) {
  PrefStore().SetInt(keyName, value);
}
// An absent key counts as 0, so a first Modify by 5 stores and returns 5. At the upper limit,
// 2147483647 plus 1 gives -2147483648.
int32_t IntPlayerPref::Modify(IntPrefKey key, int32_t modify) {
  // Wraps on overflow instead of being undefined.
  const auto sum = static_cast<int32_t>(static_cast<uint32_t>(Get(key)) +
                                        static_cast<uint32_t>(modify));
  Set(key, sum, true);
  return sum;
}

float FloatPlayerPref::HowToGet(const std::string& keyName) {
  return PrefStore().GetFloat(keyName, 0.f);
}
void FloatPlayerPref::HowToSet(const std::string& keyName, const float& value) {
  PrefStore().SetFloat(keyName, value);
}

// Affects GetDefault alone: it answers "[]" for this key, while Get on an absent key still gives
// empty text, which a JSON reader has to handle.
void StringPlayerPref::AddDefaultValues() {
  AddDefault(StringPrefKey::local_clip_load_queue, kEmptyJsonList);
}
std::string StringPlayerPref::HowToGet(const std::string& keyName) {
  return PrefStore().GetString(keyName, std::string());
}
void StringPlayerPref::HowToSet(const std::string& keyName, const std::string& value) {
  PrefStore().SetString(keyName, value);
}

StyleType StyleTypePlayerPref::HowToGet(const std::string& keyName) {
  // The cast takes whatever integer is stored, so the result may match no named member.
  return static_cast<StyleType>(PrefStore().GetInt(keyName, 0));
}
void StyleTypePlayerPref::HowToSet(const std::string& keyName, const StyleType& value) {
  PrefStore().SetInt(keyName, EnumValue(value));
}

int32_t PlayerPrefTools::GetInt(std::string_view key, int32_t defaultValue) {
  return PrefStore().GetInt(key, defaultValue);
}
float PlayerPrefTools::GetFloat(std::string_view key, float defaultValue) {
  return PrefStore().GetFloat(key, defaultValue);
}
std::string PlayerPrefTools::GetString(std::string_view key, const std::string& defaultValue) {
  return PrefStore().GetString(key, defaultValue);
}
void PlayerPrefTools::SetInt(const std::string& key, int32_t value) {
  PrefStore().SetInt(key, value);
}
void PlayerPrefTools::SetFloat(const std::string& key, float value) {
  PrefStore().SetFloat(key, value);
}
void PlayerPrefTools::SetString(const std::string& key, const std::string& value) {
  PrefStore().SetString(key, value);
}
bool PlayerPrefTools::GetBool(std::string_view key, bool defaultValue) {
  engine::Settings& store = PrefStore();
  // Storing the default makes the first one stick: after GetBool(key, true) on an absent key,
  // GetBool(key, false) also returns true.
  if (!store.Has(key)) store.SetInt(std::string(key), defaultValue ? 1 : 0);
  return store.GetInt(key, 0) == 1;
}
void PlayerPrefTools::SetBool(const std::string& key, bool value) {
  PrefStore().SetInt(key, value ? 1 : 0);
}
void PlayerPrefTools::Save() { PrefStore().Flush(); }

}  // namespace Halden
