#include "platform/sdk/extension.h"

#include <optional>
#include <string_view>

#include "framework/services/conversion.h"
#include "framework/utils/invariant_number.h"

namespace Orvex {
namespace {

std::string Describe(const std::any& obj) {
  if (!obj.has_value()) return "an absent value";
  if (auto text = Halden::Extension::TextOf(obj)) return "\"" + *text + "\"";
  return std::string("a value of type ") + obj.type().name();
}

template <typename T>
T ParseOrRaise(const std::any& obj, std::optional<T> (*parse)(std::string_view),
               const char* what) {
  const auto text = Halden::Extension::TextOf(obj);
  if (text)
    if (auto v = parse(*text)) return *v;
  throw ConversionError(Describe(obj) + " is not " + what);
}

}  // namespace

double Extension::ToXDouble(const std::any& obj) {
  const auto text = Halden::Extension::TextOf(obj);
  if (!text) return 0.0;
  return Halden::InvariantNumber::ParseDouble(*text).value_or(0.0);
}

int32_t Extension::ToXInt(const std::any& obj) {
  if (const auto* i = std::any_cast<int32_t>(&obj)) return *i;
  return ParseOrRaise<int32_t>(obj, &Halden::InvariantNumber::ParseInt32,
                               "a 32-bit whole number");
}

int64_t Extension::ToXLong(const std::any& obj) {
  if (const auto* l = std::any_cast<int64_t>(&obj)) return *l;
  return ParseOrRaise<int64_t>(obj, &Halden::InvariantNumber::ParseInt64,
                               "a 64-bit whole number");
}

float Extension::ToXFloat(const std::any& obj) {
  if (const auto* f = std::any_cast<float>(&obj)) return *f;
  return ParseOrRaise<float>(obj, &Halden::InvariantNumber::ParseFloat, "a number");
}

bool Extension::ToXBool(const std::any& obj) {
  if (const auto* b = std::any_cast<bool>(&obj)) return *b;
  if (const auto* j = std::any_cast<engine::Json>(&obj); j && j->is_boolean()) return j->get<bool>();
  throw ConversionError(Describe(obj) + " is not a boolean");
}

}  // namespace Orvex
