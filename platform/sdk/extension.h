#pragma once
// Conversions of loose values (the boxed values of SDK answers and key/value bags) to JSON
// text and to numbers.
//
// Every number is read from the value's text in the invariant format ('.' as the decimal
// mark), whatever the device's language, through the number reader the framework's lenient
// conversions share. Only ToXDouble swallows failures (it answers 0); the others raise
// ConversionError, so a caller that may meet bad text guards them.

#include <any>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/sdk/x_json.h"

namespace Orvex {

class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Extension {
 public:
  template <typename T>
  static std::string ToXJson(const T& obj) {
    return XJson::ToJson(obj);
  }
  // The value's text as a number; 0 for an absent value or text that is not a number.
  static double ToXDouble(const std::any& obj);
  // A boxed 32-bit integer as it is; any other value (a 64-bit integer included) through its
  // text, which must be a whole number in range.
  static int32_t ToXInt(const std::any& obj);
  // A boxed 64-bit integer as it is; any other value through its text.
  static int64_t ToXLong(const std::any& obj);
  // A boxed float as it is; any other value (a double included) through its text.
  static float ToXFloat(const std::any& obj);
  // A boxed boolean (or a JSON boolean) as it is; anything else, the text "true" included,
  // raises.
  static bool ToXBool(const std::any& obj);
};

}  // namespace Orvex
