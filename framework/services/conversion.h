#pragma once
// The conversion helpers the framework shares with the platform SDK bridge: values of loosely
// typed dictionaries (remote configuration, SDK answers) turned into numbers. Text is read in
// the invariant number format, so a value reads the same whatever the device's language, and
// text that is not a number reads as unset rather than failing. The platform's own
// conversions (Orvex::Extension), which raise instead, read numbers through the same TextOf
// and number reader.

#include <any>
#include <cstdint>
#include <optional>
#include <string>

namespace Halden {

class Extension {
 public:
  // The text form of a value: strings as they are, numbers and booleans in the invariant
  // format ("True"/"False"), JSON values by their text. Nothing for an empty value or null.
  static std::optional<std::string> TextOf(const std::any& value);
  // A boxed 32-bit integer as it is; otherwise its text parsed as a decimal integer.
  static std::optional<int32_t> ToXInt(const std::any& value);
  // Its text parsed as a number.
  static std::optional<double> ToXDouble(const std::any& value);
};

}  // namespace Halden
