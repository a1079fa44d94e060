#pragma once
// The five concrete preference bindings and the plain string-keyed companion.

#include <any>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/prefs/pref_binding.h"
#include "framework/prefs/pref_keys.h"

namespace Halden {

// Stored as integer 1 (true) or 0; any other stored integer reads false.
class BoolPlayerPref final : public PrefBinding<BoolPrefKey, bool, BoolPlayerPref> {
 public:
  BoolPlayerPref() = default;

 protected:
  bool DefaultValue() const override { return false; }
  void AddDefaultValues() override {}
  bool HowToGet(const std::string& keyName) override;
  void HowToSet(const std::string& keyName, const bool& value) override;
};

class IntPlayerPref : public PrefBinding<IntPrefKey, int32_t, IntPlayerPref> {
 public:
  IntPlayerPref() = default;
  // Adds `modify` to the stored value (wrapping like 32-bit integers), stores and flushes;
  // returns the new value.
  static int32_t Modify(IntPrefKey key, int32_t modify);

 protected:
  int32_t DefaultValue() const override { return 0; }
  void AddDefaultValues() override {}
  int32_t HowToGet(const std::string& keyName) override;
  void HowToSet(const std::string& keyName, const int32_t& value) override;
};

class FloatPlayerPref : public PrefBinding<FloatPrefKey, float, FloatPlayerPref> {
 public:
  FloatPlayerPref() = default;

 protected:
  float DefaultValue() const override { return 0.f; }
  void AddDefaultValues() override {}
  float HowToGet(const std::string& keyName) override;
  void HowToSet(const std::string& keyName, const float& value) override;
};

class StringPlayerPref : public PrefBinding<StringPrefKey, std::string, StringPlayerPref> {
 public:
  StringPlayerPref() = default;
  // The JSON text of an empty list of song ids.
  static constexpr const char* kEmptyJsonList = "[]";

 protected:
  std::string DefaultValue() const override { return {}; }
  void AddDefaultValues() override;
  std::string HowToGet(const std::string& keyName) override;
  void HowToSet(const std::string& keyName, const std::string& value) override;
};

// Stored as the enumeration's integer value.
class StyleTypePlayerPref : public PrefBinding<StyleTypeKey, StyleType, StyleTypePlayerPref> {
 public:
  StyleTypePlayerPref() = default;

 protected:
  StyleType DefaultValue() const override { return StyleType::Default; }
  void AddDefaultValues() override {}
  StyleType HowToGet(const std::string& keyName) override;
  void HowToSet(const std::string& keyName, const StyleType& value) override;
};

// A key and a value of any kind; kept for callers that list preferences.
struct PlayerPrefPair {
  std::string Key;
  std::any Value;
};

// Preferences under key texts the caller chooses. Only Save flushes.
class PlayerPrefTools {
 public:
  static int32_t GetInt(std::string_view key, int32_t defaultValue);
  static float GetFloat(std::string_view key, float defaultValue);
  static std::string GetString(std::string_view key, const std::string& defaultValue);
  static void SetInt(const std::string& key, int32_t value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  // An absent key first gets `defaultValue` stored (1 or 0, not flushed); then the stored
  // integer is compared with 1.
  static bool GetBool(std::string_view key, bool defaultValue);
  static void SetBool(const std::string& key, bool value);
  static void Save();
};

}  // namespace Halden
