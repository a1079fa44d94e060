#pragma once
// Typed preferences over the engine's stored settings.
//
// A binding turns a key enumeration member into a stored key text and a value of its type
// into one of the store's three kinds (int32, float, string). Callers use the static face of
// the concrete binding:
//
//   IntPlayerPref::Set(IntPrefKey::max_level, 3, /*save=*/false);
//   int level = IntPlayerPref::Get(IntPrefKey::max_level);
//
// `Get` reads the store afresh each time and gives the store's own zero for an absent key;
// the per-key defaults registered by AddDefaultValues are only what `GetDefault` answers.
// Writes stay in memory until a flush (`save` true, or any other caller's flush).

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/settings/settings.h"
#include "framework/utils/enum_traits.h"
#include "framework/utils/framework_texts.h"

namespace Halden {

// The store every preference reads and writes: the process's stored settings.
inline engine::Settings& PrefStore() { return engine::Settings::Stored(); }

// The value-type name that goes into a binding's key prefix; specialised per value type.
template <typename TValue, typename = void>
struct PrefTypeName;

template <>
struct PrefTypeName<bool> {
  static constexpr std::string_view kName = FrameworkTexts::kPrefTypeBool;
};
template <>
struct PrefTypeName<int32_t> {
  static constexpr std::string_view kName = FrameworkTexts::kPrefTypeInt;
};
template <>
struct PrefTypeName<float> {
  static constexpr std::string_view kName = FrameworkTexts::kPrefTypeFloat;
};
template <>
struct PrefTypeName<std::string> {
  static constexpr std::string_view kName = FrameworkTexts::kPrefTypeString;
};
// An enumeration value type is named by its own simple name ("StyleType").
template <typename TValue>
struct PrefTypeName<TValue, std::enable_if_t<std::is_enum_v<TValue>>> {
  static constexpr std::string_view kName = [] {
    constexpr std::string_view full = EnumTraits<TValue>::kName;
    constexpr auto dot = full.rfind('.');
    return dot == std::string_view::npos ? full : full.substr(dot + 1);
  }();
};

template <typename TEnum, typename TValue, typename TSubClass>
class PrefBinding {
 public:
  virtual ~PrefBinding() = default;
  PrefBinding(const PrefBinding&) = delete;
  PrefBinding& operator=(const PrefBinding&) = delete;

  // The single instance of the concrete binding, made on first use (thread-safe). A
  // constructor that throws leaves no instance behind; the next call tries again.
  static TSubClass& Instance() {
    if (TSubClass* existing = InstanceSlot().load(std::memory_order_acquire)) return *existing;
    std::lock_guard lock(Lock());
    if (TSubClass* existing = InstanceSlot().load(std::memory_order_relaxed)) return *existing;
    auto made = std::make_unique<TSubClass>();
    // The per-key defaults are in place before anyone can read through the instance.
    static_cast<PrefBinding*>(made.get())->AddDefaultValues();
    TSubClass* instance = made.get();
    Owner() = std::move(made);
    InstanceSlot().store(instance, std::memory_order_release);
    return *instance;
  }

  // The stored value, or the store's zero of the stored kind when the key is absent.
  static TValue Get(TEnum key) { return Instance()._Get(key); }
  static void Set(TEnum key, const TValue& value, bool save) {
    Instance()._Set(key, value);
    if (save) PrefStore().Flush();
  }
  static bool Has(TEnum key) { return PrefStore().Has(GetKeyName(key)); }
  static void Delete(TEnum key, bool save) {
    PrefStore().Delete(GetKeyName(key));
    if (save) PrefStore().Flush();
  }
  // The per-key default when one is registered, else the binding's DefaultValue.
  static TValue GetDefault(TEnum key) { return Instance().GetDefaultValue(key); }
  // The stored key text: lead + value type name + tail + member name.
  static std::string GetKeyName(TEnum key) {
    std::string name(Instance().Prefix());
    name += EnumToString(key);
    return name;
  }

  TValue _Get(TEnum key) { return HowToGet(GetKeyName(key)); }
  void _Set(TEnum key, const TValue& value) { HowToSet(GetKeyName(key), value); }
  TValue GetDefaultValue(TEnum key) const {
    auto it = OverrideValuesDictionary.find(key);
    return it != OverrideValuesDictionary.end() ? it->second : DefaultValue();
  }

 protected:
  PrefBinding() = default;

  virtual TValue DefaultValue() const = 0;
  // Registers per-key defaults through AddDefault; run once when the instance is made.
  virtual void AddDefaultValues() = 0;
  virtual TValue HowToGet(const std::string& keyName) = 0;
  // Stores without flushing.
  virtual void HowToSet(const std::string& keyName, const TValue& value) = 0;

  void AddDefault(TEnum enumValue, TValue value) {
    OverrideValuesDictionary[enumValue] = std::move(value);
  }
  const std::string& Prefix() {
    if (!_prefix) {
      std::string prefix(FrameworkTexts::kPrefKeyLead);
      prefix += PrefTypeName<TValue>::kName;
      prefix += FrameworkTexts::kPrefKeyTail;
      _prefix = std::move(prefix);
    }
    return *_prefix;
  }

  std::map<TEnum, TValue> OverrideValuesDictionary;

 private:
  std::optional<std::string> _prefix;

  static std::atomic<TSubClass*>& InstanceSlot() {
    static std::atomic<TSubClass*> instance{nullptr};
    return instance;
  }
  static std::unique_ptr<TSubClass>& Owner() {
    static std::unique_ptr<TSubClass> owner;
    return owner;
  }
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
};

}  // namespace Halden
