/*
 * Converts remote JSON values and plain texts into the typed fields of one shared ABTest object,
 * and those fields back into user properties. The header's value table is expanded inside Load,
 * SetValue and UserPropertyValues, where each field's type selects the FromJson, FromText or
 * Reported overload. Conversions go through a temporary, so a refused value leaves its field
 * untouched.
 */
#include "data/services/ab_test.h"

#include <cmath>
#include <limits>

#include "framework/utils/invariant_number.h"

namespace Korvane {
namespace {

std::unique_ptr<ABTest>& Holder() {
  static std::unique_ptr<ABTest> holder;
  return holder;
}

bool FromJson(const engine::Json& value, int32_t& out) {
  if (value.is_string()) return ParseInvariant(value.get_ref<const std::string&>(), out);
  if (value.is_number_integer()) {
    // Unsigned values are compared as uint64_t, since one beyond the int64_t range would turn
    // negative if read as signed. 3000000000 is refused here.
    if (value.is_number_unsigned()) {
      const uint64_t v = value.get<uint64_t>();
      if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
      out = static_cast<int32_t>(v);
      return true;
    }
    const int64_t v = value.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  return false;  // a fraction is not an integer value
}

template <typename T>
bool FromJsonReal(const engine::Json& value, T& out) {
  if (value.is_string()) return ParseInvariant(value.get_ref<const std::string&>(), out);
  if (!value.is_number()) return false;
  // The finite check follows the narrowing: 1e39 is finite as a double but becomes infinite as a
  // float, and is refused.
  const T v = static_cast<T>(value.get<double>());
  if (!std::isfinite(v)) return false;
  out = v;
  return true;
}
bool FromJson(const engine::Json& value, float& out) { return FromJsonReal(value, out); }
bool FromJson(const engine::Json& value, double& out) { return FromJsonReal(value, out); }

bool FromJson(const engine::Json& value, std::string& out) {
  if (value.is_string()) {
    out = value.get<std::string>();
    return true;
  }
  // A text field also accepts a JSON number, stored as its JSON text: 5 becomes "5". Booleans,
  // arrays and objects are refused.
  if (value.is_number()) {
    out = value.dump();
    return true;
  }
  return false;
}

bool FromText(std::string_view text, int32_t& out) { return ParseInvariant(text, out); }
bool FromText(std::string_view text, float& out) { return ParseInvariant(text, out); }
bool FromText(std::string_view text, double& out) { return ParseInvariant(text, out); }
bool FromText(std::string_view text, std::string& out) {
  out = std::string(text);
  return true;
}

bool IsEmptyText(const engine::Json& value) {
  return value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty());
}

engine::Json Reported(int32_t value, int) { return value; }
// Multiplies in float before widening. An unset -1 at scale 100 is therefore reported as -100.
engine::Json Reported(float value, int scale) { return static_cast<double>(value * static_cast<float>(scale)); }
engine::Json Reported(double value, int scale) { return value * scale; }
engine::Json Reported(const std::string& value, int) { return value; }

}  // namespace

std::string_view UserPropertyName(UserPropertyKey key) {
  switch (key) {
// Each enumerator returns its own spelling. A number without one, such as 3, falls through to the
// empty result.
#define TONERUN_UP_NAME(name, number) \
  case UserPropertyKey::name:         \
    return #name;
    TONERUN_USER_PROPERTY_KEYS(TONERUN_UP_NAME)
#undef TONERUN_UP_NAME
  }
  return {};
}

UserProperties ABTest::UserPropertyValues() const {
  UserProperties out;
// Rows with property -1 add nothing. The sent name comes from the row's number, not its field
// name, so a wrong number would report the value under another property.
#define TONERUN_AB_REPORT(type, name, fallback, remote, property, scale) \
  if constexpr (property >= 0)                                          \
    out.push_back({std::string(UserPropertyName(static_cast<UserPropertyKey>(property))), Reported(name, scale)});
  TONERUN_AB_TEST_VALUES(TONERUN_AB_REPORT)
#undef TONERUN_AB_REPORT
  return out;
}

bool ParseInvariant(std::string_view text, int32_t& out) {
  auto value = Halden::InvariantNumber::ParseInt32(text);
  if (!value) return false;
  out = *value;
  return true;
}

// Non-finite values ("NaN", "Infinity") are refused: no tuning value means them.
bool ParseInvariant(std::string_view text, float& out) {
  auto value = Halden::InvariantNumber::ParseFloat(text);
  if (!value || !std::isfinite(*value)) return false;
  out = *value;
  return true;
}

bool ParseInvariant(std::string_view text, double& out) {
  auto value = Halden::InvariantNumber::ParseDouble(text);
  if (!value || !std::isfinite(*value)) return false;
  out = *value;
  return true;
}

bool ABTest::HasInstance() { return Holder() != nullptr; }

ABTest& ABTest::Instance() {
  if (!Holder()) Holder() = std::make_unique<ABTest>();
  return *Holder();
}

// Ends the life of the object, so references obtained earlier from Instance dangle. The next
// Instance call builds a new one with the default values.
void ABTest::ClearInstance() { Holder().reset(); }

std::vector<std::string> ABTest::Load(const engine::Json& remote) {
  std::vector<std::string> refused;
  // A document that is not an object changes nothing and returns an empty list, just as a full
  // success does.
  if (!remote.is_object()) return refused;
// The parameter is spelled remote_ because the body uses the argument remote; sharing the name
// would replace the document with true or false. With rc_speed_rate, "abc" or 2.5 puts the name in
// the refused list and keeps the current value, which may come from an earlier Load.
#define TONERUN_AB_LOAD(type, name, fallback, remote_, property, scale) \
  if (auto it = remote.find(#name); remote_ && it != remote.end() && !IsEmptyText(*it)) { \
    type value = name;                                         \
    if (FromJson(*it, value))                                  \
      name = value;                                            \
    else                                                       \
      refused.push_back(#name);                                \
  }
  TONERUN_AB_TEST_VALUES(TONERUN_AB_LOAD)
#undef TONERUN_AB_LOAD
  return refused;
}

bool ABTest::SetValue(std::string_view name, std::string_view text) {
// The remote flag is not consulted, so fields that Load skips, such as rc_ad_newuser_intershow,
// can be set here. Unlike Load, an empty text does overwrite a text field.
#define TONERUN_AB_SET(type, field, fallback, remote, property, scale) \
  if (name == #field) {                                               \
    type value = field;                       \
    if (!FromText(text, value)) return false; \
    field = value;                            \
    return true;                              \
  }
  TONERUN_AB_TEST_VALUES(TONERUN_AB_SET)
#undef TONERUN_AB_SET
  return false;
}

}  // namespace Korvane
