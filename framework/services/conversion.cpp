/*
 * Turns loosely typed boxed values into text and numbers. TextOf is the common step: ToXInt and
 * ToXDouble pass its text to the InvariantNumber parsers. An empty optional travels through
 * unchanged, so a value without a text form also has no number.
 */
#include "framework/services/conversion.h"

#include "engine/io/json.h"
#include "framework/utils/invariant_number.h"

namespace Halden {

std::optional<std::string> Extension::TextOf(const std::any& value) {
  if (!value.has_value()) return std::nullopt;
  // The pointer form of any_cast matches the exact type and gives null otherwise, without throwing
  // or widening. That is why each integer width needs its own test.
  if (const auto* s = std::any_cast<std::string>(&value)) return *s;
  if (const auto* c = std::any_cast<const char*>(&value)) {
    // Building a std::string from a null pointer is undefined, so a boxed null counts as no value.
    if (!*c) return std::nullopt;
    return std::string(*c);
  }
  if (const auto* i = std::any_cast<int32_t>(&value)) return std::to_string(*i);
  if (const auto* l = std::any_cast<int64_t>(&value)) return std::to_string(*l);
  // The other integer widths a caller may box (`long long` is not int64_t's type here).
  if (const auto* ll = std::any_cast<long long>(&value)) return std::to_string(*ll);
  if (const auto* s16 = std::any_cast<int16_t>(&value)) return std::to_string(*s16);
  if (const auto* u16 = std::any_cast<uint16_t>(&value)) return std::to_string(*u16);
  if (const auto* u32 = std::any_cast<uint32_t>(&value)) return std::to_string(*u32);
  if (const auto* u64 = std::any_cast<uint64_t>(&value)) return std::to_string(*u64);
  if (const auto* d = std::any_cast<double>(&value)) return InvariantNumber::Format(*d);
  if (const auto* f = std::any_cast<float>(&value)) return InvariantNumber::Format(*f);
  if (const auto* b = std::any_cast<bool>(&value)) return std::string(*b ? "True" : "False");
  if (const auto* j = std::any_cast<engine::Json>(&value)) {
    if (j->is_null()) return std::nullopt;
    // Taken raw because dump() would keep the JSON quotes, and quoted digits would not parse as a
    // number.
    if (j->is_string()) return j->get<std::string>();
    if (j->is_boolean()) return std::string(j->get<bool>() ? "True" : "False");
    return j->dump();
  }
  return std::nullopt;
}

std::optional<int32_t> Extension::ToXInt(const std::any& value) {
  // Skips the round trip through text for the plain case. A boxed true instead becomes "True",
  // which is no number and reads as unset.
  if (const auto* i = std::any_cast<int32_t>(&value)) return *i;
  const auto text = TextOf(value);
  if (!text) return std::nullopt;
  return InvariantNumber::ParseInt32(*text);
}

std::optional<double> Extension::ToXDouble(const std::any& value) {
  const auto text = TextOf(value);
  if (!text) return std::nullopt;
  return InvariantNumber::ParseDouble(*text);
}

}  // namespace Halden
